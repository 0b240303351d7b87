/*
 * Checks how definition text finds, builds and counts glyphs. GlyphFromDefinition looks for a name
 * and then for a code point, DoAddGlyphByDefinition creates or rebuilds the glyph at an index from
 * a text such as name=member+member, and CheckGlyphDefinitions counts the definitions that the
 * font has or lacks. The building and counting tests each start from a fresh TDefinitionFont,
 * whose glyphs hold indices 0 to 2, so a new glyph goes to 3.
 */
#include <gtest/gtest.h>

#include "container/glyph_container.h"
#include "container/glyph_layers.h"
#include "foundation/rounding.h"
#include "outline/outline_metrics.h"
#include "container/tests/container_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(GlyphFromDefinition, NamesBeforeCodepoints) {
  testing::EnsureFontData();
  TFontContainer font;
  font.SetGlyphCount(5);
  // Glyph 2 is named 65, the decimal form of U+0041, which is mapped to glyph 1. The text 65 must
  // therefore give glyph 2, while $41 and 0x41 give glyph 1.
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
    // Starts on a real glyph, so a failed lookup has to be seen setting the pointer to null.
    TGlyphContainer* glyph = font.Glyph(0);
    const bool found = font.GlyphFromDefinition(c.fText, glyph);
    EXPECT_EQ(found, c.fGlyph >= 0) << testing::Show(c.fText);
    EXPECT_EQ(glyph, c.fGlyph >= 0 ? font.Glyph(c.fGlyph) : nullptr) << testing::Show(c.fText);
  }
}

// A font of .notdef, A and acutecomb, each with a default-master layer.
struct TDefinitionFont {
  TFontContainer font;
  TDefinitionFont() {
    testing::EnsureFontData();
    font.SetGlyphCount(3);
    const char16_t* names[] = {u".notdef", u"A", u"acutecomb"};
    for (int32_t i = 0; i < 3; ++i) {
      font.Glyph(i)->SetName(names[i]);
      testing::AddSquare(testing::GiveLayers(*font.Glyph(i)).Outline(), 0, 0, 100);
    }
    font.AddCharacter(0x41, 1);
    font.AddCharacter(0x301, 2);
  }
};

TEST(GlyphDefinitions, NewGlyphTakesItsCodepointAndMembers) {
  TDefinitionFont f;
  // The spaces around names are dropped, and the member called missing, which the font lacks, is
  // left out without an error.
  f.font.DoAddGlyphByDefinition(u" Aacute = A + acutecomb + missing ", 3, true);
  TGlyphContainer* glyph = f.font.Glyph(3);
  EXPECT_EQ(glyph->Name(), u"Aacute");
  EXPECT_EQ(f.font.GlyphIndexByCodepoint(0xC1), 3);
  EXPECT_TRUE(glyph->AutoAttach());
  EXPECT_EQ(glyph->Layers()->DefaultCompositeMembers(),
            (std::vector<TGlyphContainer*>{f.font.Glyph(1), f.font.Glyph(2)}));
  // Rebuilt without components: members go and a base gets 0.8 em.
  f.font.DoAddGlyphByDefinition(u"Aacute", 3, false);
  EXPECT_TRUE(glyph->Layers()->DefaultCompositeMembers().empty());
  EXPECT_EQ(glyph->DefaultMetrics()->ValueAW(), RoundHalfEven(f.font.GlobalMetrics().UnitsPerEm() * 0.8));
}

TEST(GlyphDefinitions, MappedCodepointKeepsTheNewGlyphsName) {
  TDefinitionFont f;
  // U+0041 already belongs to glyph 1 and stays there: the new glyph gets the name but not the
  // mapping.
  f.font.DoAddGlyphByDefinition(u"uni0041=A", 3, true);
  EXPECT_EQ(f.font.Glyph(3)->Name(), u"uni0041");
  EXPECT_EQ(f.font.GlyphIndexByCodepoint(0x41), 1);
  // Only four glyphs exist by now, so index 9 lies past the end and throws.
  EXPECT_THROW(f.font.DoAddGlyphByDefinition(u"B", 9, false), std::exception);
}

TEST(GlyphDefinitions, CheckCountsExistingOrMissingGlyphs) {
  TDefinitionFont f;
  TStringList input{u"A acutecomb B-D f_f_i=f+f+i"};
  // The list expands to six definitions. A and acutecomb exist, while B, C, D and f_f_i do not, so
  // the second flag switches the count from the 2 present to the 4 missing.
  EXPECT_EQ(f.font.CheckGlyphDefinitions(input, true, false, false), 2);
  EXPECT_EQ(f.font.CheckGlyphDefinitions(input, true, true, false), 4);
  EXPECT_EQ(input.Count(), 1u);
  EXPECT_EQ(input[0], u"A acutecomb B-D f_f_i=f+f+i");
  // Stopped at the limit, the input becomes the compact text of what was
  // expanded.
  TStringList large{u"u20000-u2FFFF"};
  f.font.CheckGlyphDefinitions(large, true, true, false);
  EXPECT_EQ(large.Text(), u"u20000-u2270F\r\n");
}

}  // namespace
}  // namespace glyphtide
