// fontTools' agl.toUnicode as the reference of the names GlyphFromDefinition
// takes as code points: every AGLFN name and its uniXXXX, uXXXX and uXXXXX
// forms, on DejaVu Sans's glyph names and character map as fontTools reads
// them.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "container/tests/container_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(GlyphDefinitionAglOracle, EveryAglfnFormFindsTheGlyphOfItsCodePoint) {
  testing::EnsureFontData();
  // Prints three lists, each after its length: glyph names, code points with glyph indices, and
  // forms with the code point fontTools reads, or -1 when a form is not exactly one character. For
  // U+0041 the numeric forms are uni0041, u0041 and u00041.
  const std::string script = std::string(
                                 "from fontTools.ttLib import TTFont\n"
                                 "from fontTools import agl\n"
                                 "font = TTFont('") +
                             kDejaVuSans +
                             "')\n"
                             "order = font.getGlyphOrder()\n"
                             "print(len(order))\n"
                             "for name in order: print(name)\n"
                             "cmap = font.getBestCmap()\n"
                             "print(len(cmap))\n"
                             "for cp, name in sorted(cmap.items()): print(cp, order.index(name))\n"
                             "forms = []\n"
                             "for name, cp in sorted(agl.AGL2UV.items()):\n"
                             "    forms += [name, 'uni%04X' % cp, 'u%04X' % cp, 'u%05X' % cp]\n"
                             "print(len(forms))\n"
                             "for form in forms:\n"
                             "    text = agl.toUnicode(form)\n"
                             "    print(form, ord(text) if len(text) == 1 else -1)\n";
  std::string output;
  ASSERT_EQ(testing::RunPython(script, output), 0) << output;
  std::istringstream in(output);

  TFontContainer font;
  testing::EnsureDefaultMaster(font);
  size_t glyphs = 0;
  ASSERT_TRUE(in >> glyphs);
  // The character map refers to glyphs by their place in the printed order, so they must be added
  // in that order to an empty font for the indices to fit.
  font.BeginUpdate();
  for (size_t i = 0; i < glyphs; ++i) {
    std::string name;
    ASSERT_TRUE(in >> name);
    font.AddGlyph()->SetName(FromUtf8(name));
  }
  size_t mapped = 0;
  ASSERT_TRUE(in >> mapped);
  std::map<int32_t, int32_t> cmap;
  for (size_t i = 0; i < mapped; ++i) {
    int32_t codepoint = 0, glyph = 0;
    ASSERT_TRUE(in >> codepoint >> glyph);
    // Kept beside the font's own mapping, so that the code point's expected glyph does not come
    // from the code under test.
    cmap[codepoint] = glyph;
    font.AddCharacter(codepoint, glyph);
  }
  font.EndUpdate();
  ASSERT_GT(glyphs, 5000u);

  size_t forms = 0;
  ASSERT_TRUE(in >> forms);
  ASSERT_GT(forms, 2000u);
  size_t checked = 0;
  for (size_t i = 0; i < forms; ++i) {
    std::string form;
    int32_t codepoint = 0;
    ASSERT_TRUE(in >> form >> codepoint);
    // A form that fontTools reads as no character or as several has no reference value, so -1 ends
    // the test here.
    ASSERT_GE(codepoint, 0) << form;
    // A glyph of that very name comes first; else the glyph of the code point.
    TGlyphContainer* named = nullptr;
    // Stays -1 when neither a name nor the character map gives a glyph, and GlyphFromDefinition
    // must then fail as well. The form uni0041 goes to the map's glyph of 0x41 unless a glyph
    // bears that very name.
    int32_t expected = -1;
    if (font.GlyphByName(FromUtf8(form), named))
      expected = named->GlyphIndex();
    else if (const auto it = cmap.find(codepoint); it != cmap.end())
      expected = it->second;
    TGlyphContainer* glyph = nullptr;
    const bool found = font.GlyphFromDefinition(FromUtf8(form), glyph);
    EXPECT_EQ(found, expected >= 0) << form;
    if (found && expected >= 0) {
      EXPECT_EQ(glyph->GlyphIndex(), expected) << form;
      ++checked;
    }
  }
  // Forms found on neither side agree too, so this lower bound keeps the test from passing with
  // hardly anything found.
  EXPECT_GT(checked, 1500u);
}

}  // namespace
}  // namespace glyphtide
