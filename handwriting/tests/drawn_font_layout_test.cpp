// A font generated from drawn pages, kerned through a "latn_kern" pair
// lookup, exported with its layout tables: checked with ots-sanitize,
// fontTools and hb-shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "fontio/open_type_exporter.h"
#include "fontio/tests/export_test_support.h"
#include "foundation/file_streams.h"
#include "foundation/streams.h"
#include "generation_fixtures.h"
#include "handwriting/container_cell_target.h"
#include "handwriting/template_to_font_thread.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/tables/tests/layout_writer_fixtures.h"

namespace glyphtide {
namespace {

using testing::TTestPair;

// Prints exactly four lines, which the tests read by position: those of the four named tables that
// are present, usMaxContext, the length of DSIG or 0, and the advance widths in glyph order. With
// none of the tables the first line is empty but still printed, so the positions hold. FONT must
// be set before the script runs.
constexpr const char* kFacts = R"(
from fontTools.ttLib import TTFont
f = TTFont(FONT)
print(' '.join(t for t in sorted(f.keys()) if t in ('GSUB', 'GPOS', 'GDEF', 'DSIG')))
print(f['OS/2'].usMaxContext)
print(len(f.reader['DSIG']) if 'DSIG' in f else 0)
print(' '.join(str(f['hmtx'][g][0]) for g in f.getGlyphOrder()))
)";

// A newline at the end of the text adds no empty last line, while empty lines inside the text are
// kept. That is what lets the fact about the tables be "" and still count as a line.
std::vector<std::string> Lines(const std::string& aText) {
  std::vector<std::string> lines;
  std::istringstream in(aText);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// hb-shape's glyph ids and advances of the text, "gid+advance|...".
std::string Shape(const std::filesystem::path& aFont, const std::string& aText) {
  // The path and the text stand in single quotes, so neither may contain one. Error output is
  // merged into the result, so that the tool's own message shows up when the check below fails.
  const std::string command = "hb-shape --no-glyph-names --no-clusters '" + aFont.string() + "' '" + aText + "' 2>&1";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
  }
  const std::vector<std::string> lines = Lines(output);
  // Exactly one line is expected for one text. If the command could not be started the output is
  // empty, and this check reports it.
  EXPECT_EQ(lines.size(), 1u) << "hb-shape failed:\n" << output;
  return lines.empty() ? output : lines.back();
}

// The font is generated once and shared by the tests of the suite. A test that adds lookups first
// copies it with AssignTL14, so fFont itself stays without kerning and can be exported as the
// plain font.
class DrawnFontLayout : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testing::RegisterTestLookups();
    fDir = new testing::TempDir;
    auto aTemplate = testing::BuiltInTemplate(u"Basic and Extended Characters");
    // The eight letters written are those that the lookups of the tests name: the pairs AV, To, Va
    // and We, the pair of o and y, and the substitution of a by e.
    const auto pages = testing::DrawTemplatePages(*aTemplate, fDir->path(), "--dpi 150 --write --only AVTWoaey");
    fFont = new TFontContainer;
    fFont->Init(aTemplate->IsSymbol, 0);
    TContainerCellTarget target(*fFont);
    TTemplatePageStage stage(target, stNone, 100);
    TTemplateToFontThread thread(*fFont, *aTemplate, nullptr, pages, u"Kerned Hand", fsfsRegular, u"",
                                 TGenerationSettings{});
    TGenerationFinishing finishing(*fFont, *aTemplate, TGenerationSettings{});
    testing::TFinishingWithoutSpacing withoutSpacing(finishing);
    thread.SetPageStage(&stage);
    thread.SetFinishing(&withoutSpacing);
    thread.SetThreshold(-1);
    thread.CellPauseMs = 0;
    thread.Start();
    // The thread works with the stage, the finishing and the target through pointers and
    // references to these locals, so it has to be done before the function returns.
    EXPECT_TRUE(thread.WaitFor(120000));
  }
  static void TearDownTestSuite() {
    delete fFont;
    delete fDir;
  }

  // Expects a mapped character. For others GlyphIndexByCodepoint gives -1, which is no usable
  // glyph id.
  static TGlyphID Gid(char aCharacter) { return static_cast<TGlyphID>(fFont->GlyphIndexByCodepoint(aCharacter)); }
  // Sorted by glyph ids, as a subtable holds them.
  std::vector<TTestPair> KernPairs() const {
    std::vector<TTestPair> pairs = {
        {Gid('A'), Gid('V'), -80}, {Gid('T'), Gid('o'), -60}, {Gid('V'), Gid('a'), -50}, {Gid('W'), Gid('e'), -40}};
    // The tuples sort by first glyph and then by second. The ids depend on the order in which the
    // glyphs were added, so the order written above need not be the sorted one.
    std::sort(pairs.begin(), pairs.end());
    return pairs;
  }

  // The font exported with the options, written to a file of the folder.
  std::filesystem::path Export(const TFontContainer& aFont, const char* aName, bool aLegacy,
                               std::vector<std::string>* aGDEFClasses = nullptr) {
    TCustomTTFExportOptions options;
    options.IncludeHinting = tsvNever;
    options.ExcludeLegacyFontData = !aLegacy;
    // DSIG is never excluded outright, so whether it appears is left to the legacy option and to
    // the font's layout data.
    options.ExcludeDSIG = false;
    TOpenTypeExporter exporter(aFont, options, nullptr);
    TMemoryStream stream;
    exporter.ExportToStream(stream);
    // Has to follow the export, because the classes are read from the copy the exporter worked on
    // and not from aFont.
    if (aGDEFClasses) {
      // Each glyph's class as GDEF should hold it: its OpenType type in use.
      const TFontContainer& copy = exporter.WorkingCopy();
      for (int32_t i = 0; i < copy.Count(); ++i) {
        const int type = static_cast<int>(copy.Glyph(i)->OTTypeUsed());
        // GDEF knows the classes 1 to 4: base, ligature, mark and component. A glyph of another
        // type has no entry, so no line is expected for it.
        if (type >= 1 && type <= 4)
          aGDEFClasses->push_back("glyphclass " + std::to_string(copy.Glyph(i)->GlyphIndex()) + " " +
                                  std::to_string(type));
      }
    }
    const std::filesystem::path file = fDir->path() / aName;
    SaveMemoryStreamToFile(stream, file);
    return file;
  }

  static testing::TempDir* fDir;
  static TFontContainer* fFont;
};

testing::TempDir* DrawnFontLayout::fDir = nullptr;
TFontContainer* DrawnFontLayout::fFont = nullptr;

// The widths were printed in glyph order, so the index into the result is the glyph id.
std::vector<int> Advances(const std::string& aLine) {
  std::vector<int> advances;
  std::istringstream in(aLine);
  for (int value; in >> value;) advances.push_back(value);
  return advances;
}

TEST_F(DrawnFontLayout, AKernedFontGetsGposAndGdefButNoGsubNorDsig) {
  // Glyph 0 is .notdef, so a written letter must have a higher id.
  ASSERT_GT(Gid('W'), 0);
  TFontContainer font;
  font.AssignTL14(*fFont);
  const std::vector<TTestPair> pairs = KernPairs();
  testing::AddKerningLookup(font.FeatureSet(), pairs);
  std::vector<std::string> classes;
  const std::filesystem::path file = Export(font, "kerned.ttf", false, &classes);
  EXPECT_EQ(testing::RunOts(file), "ots 0");
  const std::vector<std::string> facts = Lines(testing::RunFontTools(file, kFacts));
  ASSERT_EQ(facts.size(), 4u);
  EXPECT_EQ(facts[0], "GDEF GPOS");
  // Pair kerning looks at two glyphs at a time, so the longest context is 2.
  EXPECT_EQ(facts[1], "2");
  EXPECT_EQ(facts[2], "0");
  std::vector<std::string> expected = {"GPOS version 0x00010000", "script latn default [0]",
                                       "feature 0 kern lookups [0]", "lookup 0 type 2 flag 0 subtables 1"};
  for (const std::string& line : testing::PairLines(pairs)) expected.push_back(line);
  expected.push_back("GDEF version 0x00010000");
  for (const std::string& line : classes) expected.push_back(line);
  // Compares the whole summary in order, so an unexpected script, feature, lookup or pair fails as
  // well as a missing one.
  EXPECT_EQ(testing::FontToolsSummary(file.string()), expected);
  // hb-shape: each glyph its advance, the first of a pair plus the pair's value.
  const std::vector<int> advances = Advances(facts[3]);
  for (const std::string text : {"AV", "To", "Va", "We"}) {
    const TGlyphID first = Gid(text[0]), second = Gid(text[1]);
    const auto pair = std::find_if(pairs.begin(), pairs.end(), [&](const TTestPair& p) {
      return std::get<0>(p) == first && std::get<1>(p) == second;
    });
    ASSERT_NE(pair, pairs.end()) << text;
    // Only the first glyph's advance changes: an A of width 700 before V would show as 700 - 80 =
    // 620, while the V keeps its own width.
    EXPECT_EQ(Shape(file, text), "[" + std::to_string(first) + "+" + std::to_string(advances.at(first) + std::get<2>(*pair)) +
                                     "|" + std::to_string(second) + "+" + std::to_string(advances.at(second)) + "]")
        << text;
  }
}

// The legacy option alone is not enough for a DSIG. The kerned font gets one, and the same font
// without lookups does not, although both are exported with legacy data.
TEST_F(DrawnFontLayout, DsigOnlyWithLegacyDataAndLayout) {
  TFontContainer kerned;
  kerned.AssignTL14(*fFont);
  testing::AddKerningLookup(kerned.FeatureSet(), KernPairs());
  const std::filesystem::path withLayout = Export(kerned, "legacy.ttf", true);
  EXPECT_EQ(testing::RunOts(withLayout), "ots 0");
  const std::vector<std::string> facts = Lines(testing::RunFontTools(withLayout, kFacts));
  ASSERT_EQ(facts.size(), 4u);
  EXPECT_EQ(facts[0], "DSIG GDEF GPOS");
  // Eight bytes are a bare DSIG header: the version, a signature count and the flags, with no
  // signature after them.
  EXPECT_EQ(facts[2], "8");
  const std::filesystem::path plain = Export(*fFont, "plain.ttf", true);
  const std::vector<std::string> plainFacts = Lines(testing::RunFontTools(plain, kFacts));
  ASSERT_EQ(plainFacts.size(), 4u);
  // An empty line: none of the four tables is there. Without lookups the maximum context below is
  // 0 too.
  EXPECT_EQ(plainFacts[0], "");
  EXPECT_EQ(plainFacts[1], "0");
}

TEST_F(DrawnFontLayout, OversizedPairLookupsBecomeExtensionsBesideGsub) {
  TFontContainer font;
  font.AssignTL14(*fFont);
  TOpenTypeFeatureSet& set = font.FeatureSet();
  const std::vector<TTestPair> pairs = KernPairs();
  testing::AddKerningLookup(set, pairs);
  // Four more lookups of 22 to 25 KB on the glyph pair (o, y): with
  // "latn_kern" they do not fit the 16-bit area until the two largest go.
  for (int32_t i = 0; i < 4; ++i) {
    auto lookup = std::make_unique<testing::TTestPairLookup>(&set);
    lookup->SetName(u"big" + TText(1, char16_t(u'0' + i)));
    auto& sub = static_cast<testing::TTestPairSub&>(*lookup->AddSubTable());
    sub.fPairs = {{Gid('o'), Gid('y'), static_cast<int16_t>(-1 - i)}};
    // The padding counts 16-bit units, so the four take about 22000, 23000, 24000 and 25000 bytes,
    // 94000 together. Offsets of 16 bits reach 65535. Without the largest 69000 bytes remain,
    // still too many; without the second largest as well, 45000, which fit.
    sub.fPadding = 11000 + 500 * i;
    // Taken before the move: the set then owns the lookup, but linking it to the feature still
    // needs a pointer to it.
    testing::TTestPairLookup* raw = lookup.get();
    set.Lookups().Add(std::move(lookup));
    set.AddLookupToFeature(TOpenTypeScriptTag(OTSignature("latn")), TOpenTypeFeatureTagRec(OTSignature("kern")), raw,
                           false);
  }
  auto single = std::make_unique<testing::TTestSingleSubstLookup>(&set);
  single->SetName(u"alternates");
  static_cast<testing::TTestSingleSubstSub&>(*single->AddSubTable()).fMapping = {{Gid('a'), Gid('e')}};
  testing::TTestSingleSubstLookup* singleRaw = single.get();
  set.Lookups().Add(std::move(single));
  // A substitution lookup makes the font need a GSUB. That table has its own lookup list, so this
  // lookup gets index 0 there although five kerning lookups exist in GPOS.
  set.AddLookupToFeature(TOpenTypeScriptTag(OTSignature("latn")), TOpenTypeFeatureTagRec(OTSignature("ss01")),
                         singleRaw, false);
  std::vector<std::string> classes;
  const std::filesystem::path file = Export(font, "extended.ttf", false, &classes);
  EXPECT_EQ(testing::RunOts(file), "ots 0");
  const std::vector<std::string> summary = testing::FontToolsSummary(file.string());
  // Looks for a line anywhere in the summary, so these checks do not depend on the order of lines.
  auto has = [&summary](const std::string& aLine) {
    return std::find(summary.begin(), summary.end(), aLine) != summary.end();
  };
  EXPECT_TRUE(has("GSUB version 0x00010000"));
  EXPECT_TRUE(has("feature 0 ss01 lookups [0]"));
  EXPECT_TRUE(has("single " + std::to_string(Gid('a')) + " " + std::to_string(Gid('e'))));
  EXPECT_TRUE(has("feature 0 kern lookups [0, 1, 2, 3, 4]"));
  // The two largest are promoted.
  EXPECT_TRUE(has("lookup 0 type 2 flag 0 subtables 1"));
  EXPECT_TRUE(has("lookup 1 type 2 flag 0 subtables 1"));
  EXPECT_TRUE(has("lookup 2 type 2 flag 0 subtables 1"));
  // Type 9 is the extension type of GPOS, which reaches its subtable through a 32-bit offset.
  // Lookups 3 and 4 are "big2" and "big3"; promotion leaves their place in the list unchanged.
  EXPECT_TRUE(has("lookup 3 type 9 flag 0 subtables 1"));
  EXPECT_TRUE(has("lookup 4 type 9 flag 0 subtables 1"));
  for (const std::string& line : testing::PairLines(pairs)) EXPECT_TRUE(has(line)) << line;
  // The pairs of the four padded lookups, with the values -1 to -4, must still be readable, also
  // through the extensions.
  for (int16_t i = 0; i < 4; ++i)
    EXPECT_TRUE(has(testing::PairLines({{Gid('o'), Gid('y'), static_cast<int16_t>(-1 - i)}})[0])) << i;
  for (const std::string& line : classes) EXPECT_TRUE(has(line)) << line;
  // Positions as in the font with "latn_kern" alone.
  TFontContainer small;
  small.AssignTL14(*fFont);
  testing::AddKerningLookup(small.FeatureSet(), pairs);
  const std::filesystem::path reference = Export(small, "small.ttf", false);
  // The added lookups must not show here. None of the texts has o followed by y, and HarfBuzz does
  // not apply ss01 unless asked, so no a turns into an e.
  for (const std::string& text : {"AV", "To", "Va", "We", "Wave"})
    EXPECT_EQ(Shape(file, text), Shape(reference, text)) << text;
}

}  // namespace
}  // namespace glyphtide
