// AutoClass on every pair lookup of Noto Sans and Noto Serif, whose 'kern'
// lookup holds a glyph-pair subtable ahead of a class subtable: every pair
// of their Latin letters kerns as before, in our shaping (member kerning)
// and in HarfBuzz's shaping of the export; ots-sanitize accepts the export.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "container/font_container.h"
#include "fontdata/font_data_module.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/export_test_support.h"
#include "foundation/text.h"
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature_set.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"
#include "variations/font_masters.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

// Per line of PAIRS (two characters), HarfBuzz's kerning of the first
// glyph in SOURCE and in EXPORT: its shaped advance less its hmtx advance.
constexpr const char* kShapePairs = R"(
import json, subprocess, sys
from fontTools.ttLib import TTFont
source, export, pairs = sys.argv[1:4]
def kerns(path):
    font = TTFont(path)
    order = font.getGlyphOrder()
    hmtx = font["hmtx"]
    out = subprocess.run(["hb-shape", "--output-format=json", "--no-glyph-names", "--no-clusters",
                          "--features=-liga,-clig,-calt,-dlig,-ccmp,-locl", "--text-file=" + pairs, path],
                         check=True, capture_output=True, text=True).stdout
    values = []
    for line in out.splitlines():
        glyphs = json.loads(line)
        first = glyphs[0]
        values.append(first["ax"] - hmtx[order[first["g"]]][0] if len(glyphs) == 2 else 99999)
    return values
for a, b in zip(kerns(source), kerns(export)):
    print(a, b)
)";

// Basic Latin and Latin-1 letters.
std::vector<int32_t> LatinLetters() {
  std::vector<int32_t> letters;
  for (int32_t c = 'A'; c <= 'Z'; ++c) letters.push_back(c);
  for (int32_t c = 'a'; c <= 'z'; ++c) letters.push_back(c);
  // U+00D7 and U+00F7 are the multiplication and division signs. Without them this range gives 62
  // letters, and with the 52 basic ones 114 in all.
  for (int32_t c = 0xC0; c <= 0xFF; ++c)
    if (c != 0xD7 && c != 0xF7) letters.push_back(c);
  return letters;
}

class PairAutoClassNoto : public ::testing::TestWithParam<const char*> {};

TEST_P(PairAutoClassNoto, ClassingEveryPairSubtableChangesNoLatinKerning) {
  // The suite runs this body once per font in one process, so the data module may already be there
  // from the first run.
  if (GlobalDataModule() == nullptr) InitFontData();
  RegisterLookupClasses();
  const fs::path source = GetParam();
  testing::TempDir dir;
  TFontContainer font;
  TOpenTypeImporter(font).ImportFromFile(source);
  std::vector<TGlyphContainer*> glyphs;
  std::vector<int32_t> codes;
  for (const int32_t c : LatinLetters()) {
    TGlyphContainer* glyph = nullptr;
    if (font.GlyphByCodepoint(c, glyph) && glyph != nullptr) {
      // Both lists grow together, so an index names the same letter in each; letters the font does
      // not map are left out of both.
      glyphs.push_back(glyph);
      codes.push_back(c);
    }
  }
  // At least 101 of the 114 letters must be mapped, or the comparison would cover too little.
  ASSERT_GT(glyphs.size(), 100u);
  const TFontMaster& master = *font.FontMasters().DefaultMaster();
  // Values are stored row by row, with the first glyph as the row, so pair i is i / n and i % n.
  // With 114 letters, i = 120 gives 1 and 6, the pair B, G.
  auto kerning = [&] {
    std::vector<int32_t> values;
    for (TGlyphContainer* first : glyphs)
      for (TGlyphContainer* second : glyphs) {
        const auto kern = font.ShapedMemberKerning(*first, *second, master);
        // A pair without a kerning value counts as 0, so gaining or losing an explicit zero is no
        // change.
        values.push_back(kern ? kern->XAdvance : 0);
      }
    return values;
  };
  // This must run before the loop below, since AutoClass changes the font's own lookups in place.
  const std::vector<int32_t> before = kerning();
  int32_t pairLookups = 0, subTablesBefore = 0, subTablesAfter = 0;
  for (TAbstractFeatureSetLookup* lookup : font.FeatureSet().Lookups()) {
    if (dynamic_cast<TGPOSPairLookup*>(lookup) == nullptr) continue;
    ++pairLookups;
    subTablesBefore += lookup->SubTables().Count();
    lookup->AutoClass();
    subTablesAfter += lookup->SubTables().Count();
  }
  ASSERT_GT(pairLookups, 0);
  const std::vector<int32_t> after = kerning();
  int32_t kerned = 0, changed = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] != 0) ++kerned;
    if (after[i] == before[i]) continue;
    // Each changed pair is counted, but only the first ten are reported one by one, as a broken
    // class could change thousands.
    if (++changed <= 10) {
      const size_t n = glyphs.size();
      ADD_FAILURE() << "U+" << std::hex << codes[i / n] << " U+" << codes[i % n] << std::dec << ": " << before[i]
                    << " before AutoClass, " << after[i] << " after";
    }
  }
  // Without enough kerned pairs, equal results before and after would prove nothing.
  EXPECT_GT(kerned, 500);
  EXPECT_EQ(changed, 0) << "of " << before.size() << " pairs in our shaping";

  const fs::path exported = dir.path() / "classed.ttf";
  TCustomTTFExportOptions options;
  options.ExistingFiles = efaOverwrite;
  // The font is exported with its lookups already classed, so HarfBuzz reads the result of
  // AutoClass.
  TOpenTypeExporter(font, options, nullptr).ExportToFile(exported);
  EXPECT_EQ(testing::RunOts(exported), "ots 0");
  const fs::path pairs = dir.path() / "pairs.txt";
  {
    // The block closes the stream, which flushes the file before Python reads it. The loops run in
    // the order of kerning(), so output line i belongs to before[i].
    std::ofstream out(pairs);
    for (const int32_t a : codes)
      for (const int32_t b : codes) out << ToUtf8(TText{char16_t(a), char16_t(b)}) << "\n";
  }
  std::string output;
  // The script gives 99999 for a line not shaped to exactly two glyphs. Both fonts may give it and
  // so agree with each other, but it then differs from before[i] and counts in sourceDiffers.
  ASSERT_EQ(testing::RunPython(kShapePairs, {source.string(), exported.string(), pairs.string()}, output), 0)
      << output.substr(0, 2000);
  const std::vector<std::string> lines = testing::SplitLines(output);
  ASSERT_EQ(lines.size(), before.size());
  int32_t sourceDiffers = 0, exportDiffers = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    int32_t inSource = 0, inExport = 0;
    ASSERT_EQ(std::sscanf(lines[i].c_str(), "%d %d", &inSource, &inExport), 2) << lines[i];
    if (inSource != before[i]) ++sourceDiffers;
    // The counter rises only when the values differ, because && stops at the first false operand.
    if (inExport != inSource && ++exportDiffers <= 10) {
      const size_t n = glyphs.size();
      ADD_FAILURE() << "U+" << std::hex << codes[i / n] << " U+" << codes[i % n] << std::dec << ": HarfBuzz "
                    << inSource << " in the source, " << inExport << " in the export";
    }
  }
  // Agreement on the source font ties our shaping to HarfBuzz's; only then do the two checks,
  // before against after and source against export, speak of the same kerning.
  EXPECT_EQ(sourceDiffers, 0) << "pairs our shaping kerns otherwise than HarfBuzz in the source";
  EXPECT_EQ(exportDiffers, 0) << "of " << lines.size() << " pairs in HarfBuzz's shaping of the export";
  std::cout << source.filename().string() << ": " << before.size() << " pairs, " << kerned << " kerned; "
            << subTablesBefore << " pair subtables before AutoClass, " << subTablesAfter << " after\n";
}

INSTANTIATE_TEST_SUITE_P(NotoFonts, PairAutoClassNoto,
                         ::testing::Values("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                                           "/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf"));

}  // namespace
}  // namespace glyphtide
