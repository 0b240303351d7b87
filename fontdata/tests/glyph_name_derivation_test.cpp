/*
 * Checks the glyph names that are formed from entries of the character database. A fixed name or
 * the glyph list's name is used where one applies; otherwise the name is derived from the words of
 * the character's name, with a script suffix such as "-cyrl". Chosen cases pin down the rules,
 * fontTools serves as a second source for U+0000 to U+00FF, and a final pass examines the whole
 * derived list.
 */
#include "fontdata/glyph_name_derivation.h"

#include <map>
#include <set>
#include <sstream>

#include "fontdata/glyph_name_lookup.h"
#include "fontdata/tests/character_data_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

// Loads the font data on demand. A missing entry raises because the function returns a reference
// and has no null to hand back.
const TUnicodeMapping& Mapping(int32_t aCodepoint) {
  const TUnicodeMapping* mapping = testing::LoadedFontData().Names().GetUnicodeCodePointInfo(aCodepoint);
  if (!mapping) throw Exception(u"no character database entry");
  return *mapping;
}

TEST(GlyphNameDerivation, NamesOfTheCharacterDatabase) {
  testing::LoadedFontData();
  struct Case {
    int32_t codepoint;
    const char16_t* expected;
  };
  // An empty expected name means that the character gets none. CYRILLIC CAPITAL LETTER A shows the
  // usual path: the script word becomes the suffix, the case word decides the capital, and
  // "A-cyrl" remains. U+11C51 and U+11C5A are digit one and number one of the same script, so the
  // names keep the word that tells them apart. A positional form such as ".init" follows the
  // script suffix.
  const Case cases[] = {
      // fixed names and the glyph list's names
      {0x002D, u"hyphenminus"},
      {0x00A0, u"nbspace"},
      {0x00AB, u"guillemetleft"},
      {0x0041, u"A"},
      {0x00E9, u"eacute"},
      {0x2014, u"emdash"},
      {0x1E9E, u"Germandbls"},
      {0x1F313, u"firstquartermoonsymbol"},
      // derived
      {0x0100, u"Amacron"},
      {0x0101, u"amacron"},
      {0x0300, u"gravecomb"},
      {0x2153, u"onethird"},
      {0xFB01, u"fi"},
      {0x0410, u"A-cyrl"},
      {0x0628, u"beh-arab"},
      {0xFE91, u"beh-arab.init"},
      {0x0141, u"Lslash"},
      {0x2160, u"Oneromannumeral"},
      {0x1F600, u"grinningface"},
      {0x00B2, u"twosuperior"},  // not in the glyph list: derived
      {0x2000, u"enquad"},
      {0x0110, u"Dcroat"},
      {0x0126, u"Hbar"},
      {0x01E2, u"AEmacron"},
      {0x0391, u"Alpha-grek"},
      {0x03B1, u"alpha-grek"},
      {0x0250, u"aturned"},
      {0x0308, u"dieresiscomb"},
      {0x1E60, u"Sdotaccent"},
      {0x1F30E, u"globeamericas"},
      {0x1F3FB, u"em12"},
      {0x2170, u"oneromannumeral"},
      {0x11C51, u"onedigit-bhks"},
      {0x11C5A, u"onenumber-bhks"},
      {0xE0041, u"taglatincapitallettera"},  // format characters keep every word
      {0xE0061, u"taglatinsmalllettera"},
      {0x0F60, u"alow-tibt"},
      {0x2460, u"onecircled"},
      {0x0E01, u"kokai-thai"},
      {0x0915, u"ka-dev2"},
      {0x2070, u"zerosuperior"},
      {0x2080, u"zeroinferior"},
      {0x1D00, u"asmallcapital"},
      {0x30A2, u"katakanaa-kana"},
      {0x13000, u"a001-egyp"},
      // scripts that give the value of a script without a tag: the suffix
      // is the script's name, which is removed from the character's name
      {0x1401, u"e-canadianaboriginal"},
      {0x12000, u"signa-cuneiform"},
      {0x0001, u""},  // control
      {0x4E00, u""},  // range entry
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(GlyphNameForUnicodeMapping(Mapping(c.codepoint))), Show(c.expected)) << std::hex << c.codepoint;
  }
}

TEST(GlyphNameDerivation, StrokeNames) {
  // The code point decides what replaces "stroke": a bar for U+0127, a slash for U+00F8.
  EXPECT_EQ(ApplyStrokeNames(0x0127, u"hstroke"), u"hbar");
  EXPECT_EQ(ApplyStrokeNames(0x00F8, u"ostroke"), u"oslash");
  // For this code point the whole name is fixed and the given one is ignored.
  EXPECT_EQ(ApplyStrokeNames(0xA745, u"anything"), u"kbarslash");
  EXPECT_EQ(ApplyStrokeNames(0x0041, u"stroke"), u"stroke");
}

TEST(GlyphNameDerivation, WithoutScriptsOrGlyphList) {
  const TUnicodeMapping& cyrillicA = Mapping(0x0410);
  // Without script data there is no suffix, and the script's name stays in the glyph name as an
  // ordinary word.
  EXPECT_EQ(Show(DeriveGlyphName(cyrillicA, nullptr, nullptr)), "Cyrillica");
  EXPECT_EQ(Show(GlyphNameForUnicodeMapping(Mapping(0x00E9), nullptr, nullptr, nullptr)), "latineacute");
}

// The glyph list's names of U+0000..00FF as fontTools carries AGLFN.
std::map<int32_t, std::string> FontToolsAglfnLatin1() {
  std::string output;
  // Lines starting with # are skipped before the split, since unpacking into three fields would
  // fail on them. Code points are printed in decimal so that the extraction below needs no base.
  const int code = testing::RunPython(
      "from fontTools import agl\n"
      "for line in agl._aglfnText.splitlines():\n"
      "    if line.startswith('#'): continue\n"
      "    cp, name, _ = line.split(';')\n"
      "    if int(cp, 16) <= 0xFF: print(int(cp, 16), name)\n",
      output);
  // An ASSERT macro cannot be used in a function that returns a value. If the script fails, the
  // size check in the calling test stops it.
  EXPECT_EQ(code, 0);
  std::map<int32_t, std::string> names;
  std::istringstream lines(output);
  int32_t cp;
  std::string name;
  while (lines >> cp >> name) names[cp] = name;
  return names;
}

TEST(GlyphNameDerivation, Latin1NamesAreTheGlyphListsOnes) {
  const TdmGlobalNon& data = testing::LoadedFontData();
  const std::map<int32_t, std::string> aglfn = FontToolsAglfnLatin1();
  ASSERT_GT(aglfn.size(), 180u);
  for (int32_t cp = 0; cp <= 0xFF; ++cp) {
    const auto it = aglfn.find(cp);
    // Checked in both directions: a code point that AGLFN lacks must have no name in our list
    // either.
    EXPECT_EQ(Show(data.GlyphList().GetGlyphName(cp)), it == aglfn.end() ? "" : it->second) << cp;
    // Fixed names take precedence over the list, as with U+002D, which is "hyphenminus" here and
    // "hyphen" in AGLFN, so comparing those would fail.
    if (it == aglfn.end() || !GlyphNameException(cp).empty()) continue;
    EXPECT_EQ(Show(GlyphNameForUnicodeMapping(Mapping(cp))), it->second) << cp;
    EXPECT_EQ(Show(DefaultGlyphName(cp)), it->second) << cp;
  }
}

TEST(GlyphNameDerivation, EveryCharacterGetsAValidName) {
  const TdmGlobalNon& data = testing::LoadedFontData();
  const TGlyphNames& derived = data.DerivedGlyphNameList();
  EXPECT_TRUE(derived.SortedByCodepoint());
  EXPECT_GT(derived.Count(), 30000);
  std::set<TText> seen;
  int duplicates = 0;
  for (int32_t i = 0; i < derived.Count(); ++i) {
    const TGlyphName& item = derived[i];
    ASSERT_FALSE(item.GlyphName.empty());
    for (char16_t c : item.GlyphName) {
      // Allows 33 to 126, the printable ASCII characters without the space.
      ASSERT_TRUE(c > 32 && c < 127) << Show(item.GlyphName);
    }
    // Counts repeats and not distinct names: a name used three times adds two.
    if (!seen.insert(item.GlyphName).second) ++duplicates;
  }
  // The derivation rules keep nearly every name apart (Unicode 15.0: six
  // pairs such as "gscript" for U+0261 and U+210A).
  EXPECT_LE(duplicates, 10);
}

}  // namespace
}  // namespace glyphtide
