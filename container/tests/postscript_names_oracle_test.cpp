// fontTools' agl.toUnicode reads the names ForceValidPostScriptNames gives
// back to the glyphs' code points.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "container/tests/container_test_support.h"
#include "fontdata/glyph_names.h"
#include "foundation/text.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

// Name is set on the glyph before the renaming pass; Components is the text its final name must
// read back as, so u"f_i" pairs with the two letters f and i.
struct TLigature {
  const char16_t* Name;
  std::u32string Components;
};

// Has to match the script's '%04X' join character for character, since the two are compared as
// strings: U"fi" gives "0066 0069" and U+1F600 gives "1F600". An empty string gives an empty
// field, on which the script skips the read-back.
std::string Hex(const std::u32string& aCodepoints) {
  std::string result;
  char buffer[16];
  for (char32_t c : aCodepoints) {
    std::snprintf(buffer, sizeof buffer, "%s%04X", result.empty() ? "" : " ", static_cast<unsigned>(c));
    result += buffer;
  }
  return result;
}

TEST(PostScriptNamesOracle, AglReadsEveryNameBackToItsCodepoints) {
  testing::EnsureFontData();
  TFontContainer font;
  // Glyph 0, matched by the first entry of expected. From here each added glyph comes with one
  // push_back, so an index means the same in both.
  font.AddGlyph()->SetName(u".notdef");
  // One glyph per code point of the glyph-name list, then private use,
  // supplementary and ligature glyphs. "" marks a glyph left out of the
  // read-back (private use).
  std::vector<std::u32string> expected{U""};
  // Shared by both loops: a code point listed under several names gets one glyph, with the first
  // name, and the second loop skips what the list already covered.
  std::set<int32_t> seen;
  const TGlyphNames& list = GlobalDataModule()->GlyphList();
  for (int32_t i = 0; i < list.Count(); ++i) {
    const int32_t codepoint = list[i].Codepoint;
    if (codepoint <= 0 || !seen.insert(codepoint).second) continue;
    TGlyphContainer& glyph = *font.AddGlyph();
    glyph.SetName(list[i].GlyphName);
    font.AddCharacter(codepoint, glyph.GlyphIndex());
    const bool privateUse = (codepoint >= 0xE000 && codepoint <= 0xF8FF) || codepoint >= 0xF0000;
    expected.push_back(privateUse ? U"" : std::u32string(1, static_cast<char32_t>(codepoint)));
  }
  // The test gives these glyphs no name, only a character.
  for (int32_t codepoint : {0xE000, 0xF8FF, 0xF0001, 0x1F600, 0x10400, 0x20000, 0x1D11E}) {
    if (!seen.insert(codepoint).second) continue;
    TGlyphContainer& glyph = *font.AddGlyph();
    font.AddCharacter(codepoint, glyph.GlyphIndex());
    const bool privateUse = (codepoint >= 0xE000 && codepoint <= 0xF8FF) || codepoint >= 0xF0000;
    expected.push_back(privateUse ? U"" : std::u32string(1, static_cast<char32_t>(codepoint)));
  }
  // These glyphs have no character, so the components can be read from the name alone.
  const TLigature ligatures[] = {{u"f_i", U"fi"},
                                 {u"f_f_l", U"ffl"},
                                 {u"uni00660069", U"fi"},
                                 {u"A_uni0301", U"A\u0301"},
                                 {u"u1F600_u1F600", U"\U0001F600\U0001F600"},
                                 {u"T_h", U"Th"}};
  for (const TLigature& ligature : ligatures) {
    font.AddGlyph()->SetName(ligature.Name);
    expected.push_back(ligature.Components);
  }
  // Guards the indexing of expected in the loop that writes the table.
  ASSERT_EQ(static_cast<size_t>(font.Count()), expected.size());

  font.ForceValidPostScriptNames(false);

  testing::TempDir dir;
  const auto table = dir.path() / "names.txt";
  {
    // The enclosing block destroys the stream, so the file is flushed and closed before Python
    // opens it.
    std::ofstream out(table, std::ios::binary);
    for (int32_t i = 0; i < font.Count(); ++i) {
      out << ToUtf8(font.Glyph(i)->Name()) << '\t' << Hex(expected[static_cast<size_t>(i)]) << '\n';
    }
  }
  // Each name is checked for being unique, at most 63 characters long and of the permitted
  // characters, even where no code points are wanted.
  const std::string script =
      "import re, sys\n"
      "from fontTools import agl\n"
      "names = set(); bad = []\n"
      "for line in open(r'''" + table.string() + "''', encoding='utf-8'):\n"
      "    name, want = line.rstrip('\\n').split('\\t')\n"
      "    if name in names: bad.append('duplicate ' + name)\n"
      "    names.add(name)\n"
      "    if len(name) > 63 or not re.fullmatch(r'[A-Za-z0-9._]+', name): bad.append('invalid ' + name)\n"
      "    if not want: continue\n"
      "    got = ' '.join('%04X' % ord(c) for c in agl.toUnicode(name))\n"
      "    if got != want: bad.append('%s reads %s, not %s' % (name, got, want))\n"
      "print(len(names)); print('\\n'.join(bad[:40]))\n"
      "sys.exit(1 if bad else 0)\n";
  std::string output;
  EXPECT_EQ(testing::RunPython(script, output), 0) << output;
  // The first output line is the size of the script's name set, which equals the glyph count only
  // if every glyph was read and no name repeats.
  EXPECT_EQ(output.substr(0, output.find('\n')), std::to_string(font.Count()));
}

}  // namespace
}  // namespace glyphtide
