#include <gtest/gtest.h>

#include "container/glyph_container.h"
#include "container/tests/container_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(GlyphFromDefinition, NamesBeforeCodepoints) {
  testing::EnsureFontData();
  TFontContainer font;
  font.SetGlyphCount(5);
  const char16_t* names[] = {u".notdef", u"A", u"65", u"Aacute", u"smile"};
  for (int32_t i = 0; i < 5; ++i) font.Glyph(i)->SetName(names[i]);
  font.AddCharacter(0x41, 1);
  font.AddCharacter(0xC1, 3);
  font.AddCharacter(0x1F600, 4);
  struct TCase {
    const char16_t* fText;
    int32_t fGlyph;  // -1: none
  };
  for (const TCase& c : {TCase{u"A", 1}, TCase{u"  A\t", 1}, TCase{u"65", 2}, TCase{u"uni0041", 1},
                         TCase{u"u0041", 1}, TCase{u"$41", 1}, TCase{u"0x41", 1}, TCase{u"uni00C1", 3},
                         TCase{u"u1F600", 4}, TCase{u"128512", 4}, TCase{u"Aacute", 3}, TCase{u"", -1},
                         TCase{u"B", -1}, TCase{u"uniD800", -1}, TCase{u"u110000", -1}, TCase{u"-65", -1},
                         TCase{u"99999999999999999999999", -1}, TCase{u"uni00411", -1}}) {
    TGlyphContainer* glyph = font.Glyph(0);
    const bool found = font.GlyphFromDefinition(c.fText, glyph);
    EXPECT_EQ(found, c.fGlyph >= 0) << testing::Show(c.fText);
    EXPECT_EQ(glyph, c.fGlyph >= 0 ? font.Glyph(c.fGlyph) : nullptr) << testing::Show(c.fText);
  }
}

}  // namespace
}  // namespace glyphtide
