// What a round trip keeps: subsets of Debian fonts (roundtrip_fixtures.py)
// imported and exported with their glyph names, then compared with their
// sources by fontTools and hb-shape: the glyph order (unencoded glyphs that
// MATH or GDEF's classes refer to included), the Unicode mappings and no
// other, name IDs 16 and 17, the style bits, the tables the export does not
// rebuild, and the shaped glyphs and advances.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "container/font_container.h"
#include "fontdata/warning_collector.h"
#include "fontio/export_style_bits.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/export_test_support.h"
#include "fontio/tests/sfnt_fixture.h"
#include "glyphtide_source_dir.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"
#include "variations/var_instance.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// What fontTools and hb-shape read of argv[1]; the text shaped is every
// mapped character above U+0020. A name record 16 or 17 equal to 1 or 2
// need not be written: their absence means the same.
constexpr char kReadFont[] = R"(
import json, subprocess, sys, hashlib
from fontTools.ttLib import TTFont
path = sys.argv[1]
font = TTFont(path)
unicode = {}
for table in font['cmap'].tables:
    if table.isUnicode() and table.format != 14:
        for code, glyph in table.cmap.items():
            unicode.setdefault(str(code), glyph)
REBUILT = {'glyf', 'loca', 'cmap', 'head', 'hhea', 'hmtx', 'maxp', 'OS/2', 'post', 'name', 'GSUB', 'GPOS', 'GDEF'}
kept = {tag: hashlib.sha1(font.reader[tag]).hexdigest() for tag in font.reader.keys() if tag not in REBUILT}
# IDs 16 and 17, or 1 and 2 where they are absent (what they stand for then).
found = {(n.nameID, n.langID): n.toUnicode() for n in font['name'].names
         if n.platformID == 3 and n.nameID in (1, 2, 16, 17)}
typographic = {(i if i > 2 else i + 15, l): v for (i, l), v in found.items() if i > 2 or (i + 15, l) not in found}
text = ''.join(chr(int(c)) for c in sorted(unicode, key=int) if int(c) > 0x20)
shaped = subprocess.run(['hb-shape', '--no-clusters', '--font-funcs=ot', path, text], capture_output=True,
                        text=True, check=True).stdout.strip()
print(json.dumps({
    'order': font.getGlyphOrder(), 'unicode': unicode,
    'names': sorted('%d %d %s' % (k[0], k[1], v) for k, v in typographic.items()),
    'fsSelection': font['OS/2'].fsSelection & 0x361, 'macStyle': font['head'].macStyle & 3,
    'kept': kept, 'shaped': shaped, 'postFormat': font['post'].formatType}))
)";

// Read and RoundTrip are static over one shared folder, so a test reads sources and exports side
// by side: Font("math") is math.ttf, and its round trip writes math_ours.ttf next to it. A test
// must not depend on an export another test left there.
class RoundTripKeepsTest : public ::testing::Test {
 protected:
  // The folder has to exist first, because the script gets its path as the argument and writes the
  // fixtures into it. Building them once serves all the tests of the suite.
  static void SetUpTestSuite() {
    fDir = new testing::TempDir;
    std::string output;
    ASSERT_EQ(testing::RunPython(testing::ReadText(GLYPHTIDE_TEST_DATA + "/roundtrip_fixtures.py"),
                                 {fDir->path().string()}, output),
              0)
        << output;
  }
  static void TearDownTestSuite() {
    delete fDir;
    fDir = nullptr;
  }

  static fs::path Font(const std::string& aName) { return fDir->path() / (aName + ".ttf"); }

  // EXPECT and not ASSERT, as ASSERT needs a function returning void. After a failed run the parse
  // of what was printed normally throws, which fails the test too. The JSON is taken from the last
  // line, so that messages printed before it do no harm.
  static json Read(const fs::path& aFont) {
    std::string output;
    EXPECT_EQ(testing::RunPython(kReadFont, {aFont.string()}, output), 0) << output;
    return json::parse(testing::SplitLines(output).back());
  }

  // aName imported, changed by aChange, and exported as font_roundtrip
  // does (the defaults, glyph names kept); the warnings of both halves.
  static fs::path RoundTrip(const std::string& aName, std::vector<TText>& aWarnings,
                            const std::function<void(TFontContainer&)>& aChange = nullptr) {
    // Made before the importer and read after the export, so that it spans both halves.
    TWarningCapture capture;
    const fs::path target = fDir->path() / (aName + "_ours.ttf");
    TFontContainer font;
    TOpenTypeImporter importer(font);
    importer.SetFixGlyphNames(fgnAuto);  // a font's own names stay
    importer.ImportFromFile(Font(aName));
    // The change goes between the two halves: the export sees it, and the importer has already
    // recorded what the file said. An empty function means a plain round trip.
    if (aChange) aChange(font);
    TCustomTTFExportOptions options;
    options.IncludeGlyphNames = gnsProduction;
    // Two tests export "oblique" to the same oblique_ours.ttf, so an existing file has to be
    // replaced.
    options.ExistingFiles = efaOverwrite;
    TOpenTypeExporter(font, options, nullptr).ExportToFile(target);
    aWarnings = capture.Warnings();
    EXPECT_EQ(testing::RunOts(target), "ots 0");
    return target;
  }

  // One text of all warnings, a line each: it can be searched in one go and shown when a check
  // fails.
  static std::string Joined(const std::vector<TText>& aWarnings) {
    std::string text;
    for (const TText& warning : aWarnings) text += ToUtf8(warning) + "\n";
    return text;
  }

  static testing::TempDir* fDir;
};

testing::TempDir* RoundTripKeepsTest::fDir = nullptr;

// The expected values come from the source font through the same script, not from constants, so a
// fixture can change without the test. Only the post format is fixed, since an export with names
// must carry them whatever the source had.
TEST_F(RoundTripKeepsTest, GlyphsMappingsNamesStyleBitsTablesAndShaping) {
  for (const char* name : {"math", "condensed", "oblique", "boldoblique", "regular", "null"}) {
    SCOPED_TRACE(name);
    std::vector<TText> warnings;
    const json source = Read(Font(name));
    const json ours = Read(RoundTrip(name, warnings));
    // Compared as an ordered list: a glyph that merely moved fails as well. MATH is carried over
    // as bytes and refers to glyphs by index, so it stays right only if no index shifts.
    EXPECT_EQ(ours["order"], source["order"]);
    EXPECT_EQ(ours["unicode"], source["unicode"]) << "no code point of the Macintosh subtable added";
    EXPECT_EQ(ours["names"], source["names"]);
    EXPECT_EQ(ours["fsSelection"], source["fsSelection"]);
    EXPECT_EQ(ours["macStyle"], source["macStyle"]);
    // A map from tag to hash, so a table lost, added or altered by one byte makes the two differ.
    EXPECT_EQ(ours["kept"], source["kept"]);
    // The text shaped is made from each font's own mappings, so a lost mapping shows here too,
    // besides changed substitutions, positions or advances.
    EXPECT_EQ(ours["shaped"], source["shaped"]);
    // Format 2 is the post format that stores a name for each glyph.
    EXPECT_EQ(ours["postFormat"], 2.0);
    // The warning about removed glyphs contains these words; here no glyph may be dropped.
    EXPECT_EQ(Joined(warnings).find("not written"), std::string::npos) << Joined(warnings);
  }
}

// Guards the test above, which compares an export with its source and would pass for a feature the
// source does not have. Each check pins the feature its fixture is there for.
TEST_F(RoundTripKeepsTest, TheFixturesShowWhatIsAtStake) {
  const json math = Read(Font("math"));
  EXPECT_TRUE(math["kept"].contains("MATH"));
  // The glyph that the export of "nomath" loses: here MATH is there to keep it.
  EXPECT_NE(std::find(math["order"].begin(), math["order"].end(), "uni239B"), math["order"].end());
  EXPECT_EQ(Read(Font("condensed"))["names"].size(), 2u);
  // 0x201 is bit 9 (oblique) and bit 0 (italic). The script masks with 0x361, which leaves bits 0,
  // 5, 6, 8 and 9, so a bit such as 7 never shows in these values.
  EXPECT_EQ(Read(Font("oblique"))["fsSelection"], 0x201);
  EXPECT_EQ(Read(Font("regular"))["fsSelection"], 0x40);
  // Code points are JSON keys, hence the text "0". U+0000 is a real mapping here and must not be
  // taken for "no code point".
  EXPECT_TRUE(Read(Font("null"))["unicode"].contains("0"));
}

TEST_F(RoundTripKeepsTest, AGlyphNothingUsesIsRemovedAndNamed) {
  // Without MATH, its size variants are used by nothing either.
  std::vector<TText> warnings;
  const json source = Read(Font("nomath"));
  const json ours = Read(RoundTrip("nomath", warnings));
  std::vector<std::string> removed;
  // The names missing from the export give both the count and the list the warning must state, so
  // neither is written down here.
  for (const json& name : source["order"])
    if (std::find(ours["order"].begin(), ours["order"].end(), name) == ours["order"].end()) removed.push_back(name);
  EXPECT_NE(std::find(removed.begin(), removed.end(), "unused"), removed.end());
  EXPECT_NE(std::find(removed.begin(), removed.end(), "uni239B"), removed.end());
  EXPECT_EQ(std::find(removed.begin(), removed.end(), "keep.mark"), removed.end()) << "GDEF classes it";
  // The other warning names the font box and widths the subset changed.
  std::erase_if(warnings, [](const TText& aWarning) { return aWarning.find(u"glyphs are not written") == TText::npos; });
  // ASSERT, because the next step indexes the first warning.
  ASSERT_EQ(warnings.size(), 1u) << Joined(warnings);
  const std::string warning = ToUtf8(warnings[0]);
  // rfind from position 0 matches at the start only. With a plain find, an expected "3 glyphs"
  // would also be found in a wrong "13 glyphs".
  EXPECT_EQ(warning.rfind(std::to_string(removed.size()) + " glyphs are not written", 0), 0u) << warning;
  for (const std::string& name : removed) EXPECT_NE(warning.find(name), std::string::npos) << name;
}

// Only the style name is changed. The file's bits say italic and oblique, the new name says
// neither, so they are built anew from the name instead of being kept.
TEST_F(RoundTripKeepsTest, AStyleTheUserChangedGetsTheBitsOfItsName) {
  std::vector<TText> warnings;
  const json ours = Read(RoundTrip("oblique", warnings, [](TFontContainer& aFont) {
    aFont.GetDefaultVarInstance().StyleName().SetDefaultName(u"Bold");
  }));
  // Bold (0x20) and WWS (0x100), together 0x120; the 0x201 of the source is gone.
  EXPECT_EQ(ours["fsSelection"], (1 << 5) | (1 << 8));
  EXPECT_EQ(ours["macStyle"], 1);
}

// The rows fix both directions of the comparison: a word without its bit disagrees (0x281 has no
// bold bit for "Bold Oblique"), and so does a bit without its word (0x01 for "Regular"). Bold and
// regular together (0x61) disagree with "Bold Italic". "SemiBold" does not count as bold, while
// the hyphenated "Extra-Bold" does.
TEST(ExportStyleBits, BitsAgreeWithTheWordsOfTheStyleName) {
  struct TCase {
    uint32_t Selection;
    const char16_t* Style;
    bool Agree;
  } cases[] = {
      {0x201, u"Oblique", true},        {0x281, u"Bold Oblique", false}, {0x221, u"BoldOblique", true},
      {0x21, u"Bold Italic", true},     {0x40, u"Book", true},           {0x40, u"Regular", true},
      {0x40, u"Bold", false},           {0x20, u"Bold", true},           {0x20, u"SemiBold", false},
      {0x01, u"Regular", false},        {0x00, u"Regular", false},       {0x61, u"Bold Italic", false},
      {0x01, u"Condensed Italic", true}, {0x20, u"Extra-Bold", true},   {0x20, u"Bold-Condensed", true},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(StyleBitsAgreeWithName(c.Selection, c.Style), c.Agree) << c.Selection << " " << ToUtf8(c.Style);
}

// Starts from a font that imports and takes away its outlines, so that their absence is the reason
// for the refusal.
TEST(BitmapOnlyFonts, AreRefusedWithAMessageSayingWhy) {
  testing::TSfntFixture fixture = testing::TSfntFixture::FromFile(testing::kAccentsFont);
  fixture.Remove("glyf");
  fixture.Remove("loca");
  fixture.Add({"CBDT", testing::Bytes{0, 3, 0, 0}, std::nullopt, std::nullopt});
  fixture.Add({"CBLC", testing::Bytes{0, 3, 0, 0, 0, 0, 0, 0}, std::nullopt, std::nullopt});
  TFontContainer font;
  TMemoryStream stream = fixture.Stream();
  try {
    TOpenTypeImporter(font).ImportFromStream(stream, TImportContext::Normal);
    // Reached only when the import returns; without it the test would pass if nothing were thrown.
    ADD_FAILURE() << "imported";
  } catch (const Exception& e) {
    EXPECT_EQ(ToUtf8(e.Message()),
              "The font has bitmap glyphs only (CBDT, CBLC, no glyf or CFF outlines): fonts without outlines, such "
              "as bitmap colour emoji fonts, cannot be imported.");
  }
}

// Three outcomes for tables the importer does not interpret: LTSH and VDMX are dropped with a
// warning, DSIG and PCLT are dropped silently, and FFTM is kept for the export.
TEST(DroppedTables, AreNamedInAWarningExceptDSIGAndPCLT) {
  testing::TSfntFixture fixture = testing::TSfntFixture::FromFile(testing::kAccentsFont);
  for (const char* tag : {"LTSH", "VDMX", "DSIG", "PCLT", "FFTM"})
    fixture.Add({tag, testing::Bytes(8, 0), std::nullopt, std::nullopt});
  TFontContainer font;
  TMemoryStream stream = fixture.Stream();
  TWarningCapture warnings;
  TOpenTypeImporter(font).ImportFromStream(stream, TImportContext::Normal);
  EXPECT_TRUE(warnings.Contains(u"The table LTSH is not imported"));
  EXPECT_TRUE(warnings.Contains(u"The table VDMX is not imported"));
  EXPECT_FALSE(warnings.Contains(u"FFTM")) << "kept: it holds no glyph index";
  // One entry also proves that the other four were not kept; ASSERT, because the next line indexes
  // it.
  ASSERT_EQ(font.UnknownTables().size(), 1u);
  EXPECT_EQ(font.UnknownTables()[0]->TableTag(), TTag("FFTM"));
  EXPECT_FALSE(warnings.Contains(u"DSIG"));
  EXPECT_FALSE(warnings.Contains(u"PCLT"));
}

}  // namespace
}  // namespace glyphtide
