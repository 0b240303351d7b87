/*
 * Checks how a template's characters become lines of sample text: up to twenty UTF-16 units a
 * line, and the signature on a line of its own at the end. One test takes a built-in template, the
 * others fill a template by hand and set its signature to 0, which adds no line.
 */
#include "shell/generation/template_sample_text.h"

#include <gtest/gtest.h>

#include "handwriting/font_template.h"
#include "handwriting/font_templates.h"
#include "handwriting/template_characters.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

TEST(TemplateSampleTextTest, TheBasicSetFillsFiveLinesOfTwentyThenTheRestAndTheSignature) {
  TFontTemplates templates;
  templates.AddBuiltInTemplates();
  const TFontTemplate* basic = nullptr;
  for (int32_t i = 0; i < templates.Count(); ++i)
    if (templates.Items(i)->Name() == u"Basic Character Set") basic = templates.Items(i);
  ASSERT_NE(basic, nullptr);
  const std::vector<TText> lines = TemplateCharacterLines(*basic);
  ASSERT_EQ(lines.size(), 7u);
  // Five lines of 20 and one of 6 make 106 characters, the number the template itself must report
  // below.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[i].size(), 20u) << i;
  EXPECT_EQ(lines[5].size(), 6u);
  EXPECT_EQ(Show(lines[6]), "^");
  // Every character in template order.
  TText all;
  for (int i = 0; i < 6; ++i) all += lines[i];
  ASSERT_EQ(int32_t(all.size()), CharacterCount(*basic->Characters));
  for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(int32_t(all[i]), CharacterAt(*basic->Characters, int32_t(i))) << i;
}

TEST(TemplateSampleTextTest, SymbolTemplatesShowOnlyTheirSymbolRange) {
  TFontTemplate symbol;
  symbol.IsSymbol = true;
  symbol.SignatureCodepoint = 0;
  symbol.Characters = std::make_unique<TTemplateCharacters>();
  // $F041, $F042 and $F07E come out as 0x41, 0x42 and 0x7E, so A, B and ~; $E000 and $F07F are
  // dropped.
  AssignCharacters(*symbol.Characters, u"$F041,$F042,$E000,$F07F,$F07E");
  EXPECT_EQ(TemplateCharacterLines(symbol), std::vector<TText>{u"AB~"});
}

TEST(TemplateSampleTextTest, LongCharactersCountTheirUnits) {
  TFontTemplate wide;
  wide.SignatureCodepoint = 0;
  wide.Characters = std::make_unique<TTemplateCharacters>();
  // Eleven characters beyond the BMP: two units each, so a line after ten.
  AssignCharacters(*wide.Characters, u"$1F600-$1F60A");
  const std::vector<TText> lines = TemplateCharacterLines(wide);
  ASSERT_EQ(lines.size(), 2u);
  // Ten pairs fill the 20 units; the eleventh character moves on whole with its 2.
  EXPECT_EQ(lines[0].size(), 20u);
  EXPECT_EQ(lines[1].size(), 2u);
}

}  // namespace
}  // namespace glyphtide
