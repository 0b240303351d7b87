// Single-to-class conversion shaped by HarfBuzz: 200 glyphs adjusted by
// five values, written before and after AutoClass, keep every glyph's
// advance and offsets. Values alike in their x advance but not in their
// placements must stay apart.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <sstream>

#include "foundation/file_streams.h"
#include "glyphtide_source_dir.h"
#include "layout/lookups/gpos_single_lookup.h"
#include "layout/lookups/tests/anchor_lookup_test_font.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"
#include "testing/test_support.h"
#include "variations/font_masters.h"

namespace glyphtide {
namespace {

// Glyph 0 takes no part, so glyphs 1 to 200 are shaped.
constexpr int32_t kSingleClassGlyphs = 201;
// Passed to the oracle as the glyphs' advance and added again in the expected result: a value of
// -20 gives 480.
constexpr int32_t kSingleClassAdvance = 500;

struct TPlacement {
  int16_t XPlacement, YPlacement, XAdvance;
};
// No entry is zero throughout, so a shaped glyph with the plain advance and no offsets is one that
// has no item.
constexpr std::array<TPlacement, 5> kValues{{{0, 0, -20}, {5, 0, -20}, {0, 30, -20}, {0, 0, -40}, {-7, 12, 15}}};

// The value of a glyph, -1 for every thirteenth glyph, which has none.
int32_t ValueIndexOf(int32_t aGlyph) { return aGlyph % 13 == 0 ? -1 : (aGlyph * 7) % 11 % 5; }

// Runs both preparation steps and then writes each subtable to its own file, before0.bin and so
// on. The subtables are counted after the preparation, because PrepareForSave may split one.
std::vector<std::string> WriteLookup(testing::TAnchorLookupFont& aFont, const testing::TempDir& aDir, const char* aName) {
  aFont.lookup->PrepareForFontSave();
  aFont.lookup->PrepareForSave();
  std::vector<std::string> files;
  for (int32_t i = 0; i < aFont.lookup->SubTables().Count(); ++i) {
    files.push_back((aDir.path() / (std::string(aName) + std::to_string(i) + ".bin")).string());
    WriteFileBytes(files.back(), testing::WriteAnchorSubTable(aFont.Sub(i)));
  }
  return files;
}

TEST(SingleClassShaping, TwoHundredGlyphsOfFiveValuesShapeAlikeBeforeAndAfterAutoClass) {
  testing::TAnchorLookupFont font(kSingleClassGlyphs, 1);
  TOpenTypeFeatureSet& set = font.Set();
  auto& sub = dynamic_cast<TGPOSSingleLookupSub&>(font.Sub());
  for (int32_t glyph = 1; glyph < kSingleClassGlyphs; ++glyph) {
    // Spreads the values over the glyph ids so that equal ones are not neighbours: glyph 1 gives 7
    // and index 2, glyph 2 gives 14, then 3 and index 3, and glyph 13 gives -1.
    const int32_t index = ValueIndexOf(glyph);
    if (index < 0) continue;
    auto item = std::make_unique<TGPOSSingleItem>(&set, set.GlyphClasses().ForceByGlyphId(glyph));
    TOTGPOSValue& value = item->Layers().AddMaster(*font.font.FontMasters().DefaultMaster()).Value();
    value.SetXPlacement(kValues[size_t(index)].XPlacement);
    value.SetYPlacement(kValues[size_t(index)].YPlacement);
    value.SetXAdvance(kValues[size_t(index)].XAdvance);
    sub.Items().Add(std::move(item));
  }
  testing::TempDir dir;
  // Has to be written before AutoClass, which changes this same subtable.
  const std::vector<std::string> before = WriteLookup(font, dir, "before");
  sub.AutoClass();
  int32_t classItems = 0;
  for (const TGPOSSingleItem* item : sub.Items())
    if (!item->GlyphClass()->IsSingleClass()) ++classItems;
  // One class for each value. Grouping by the x advance alone would give three: -20, -40 and 15.
  EXPECT_EQ(classItems, static_cast<int32_t>(kValues.size()));
  const std::vector<std::string> after = WriteLookup(font, dir, "after");

  std::ifstream in(std::string(GLYPHTIDE_TEST_DATA) + "/pair_shaping_oracle.py");
  std::stringstream oracle;
  oracle << in.rdbuf();
  std::string args = "'single', '" + std::to_string(kSingleClassGlyphs) + "', '" + std::to_string(kSingleClassAdvance) + "', '" +
                     (dir.path() / "font").string() + "'";
  for (const std::string& file : before) args += ", '" + file + "'";
  // The number of files on each side is not fixed, so this mark tells the oracle where the first
  // list ends.
  args += ", '--'";
  for (const std::string& file : after) args += ", '" + file + "'";
  std::string output;
  ASSERT_EQ(testing::RunPython("import sys\nsys.argv = ['oracle', " + args + "]\n" + oracle.str(), output), 0)
      << "fontTools or hb-shape failed:\n" << output;

  std::istringstream lines(output);
  std::string word;
  int32_t shaped = 0;
  // A line is the word glyph, the id, then advance, x offset and y offset before and again after
  // the conversion. Glyph 1 has the value 0, 30, -20, so its line is "glyph 1 480 0 30 480 0 30".
  while (lines >> word) {
    ASSERT_EQ(word, "glyph") << output.substr(0, 2000);
    int32_t glyph = 0;
    std::array<int32_t, 3> first{}, second{};
    lines >> glyph >> first[0] >> first[1] >> first[2] >> second[0] >> second[1] >> second[2];
    const int32_t index = ValueIndexOf(glyph);
    const TPlacement expected = index < 0 ? TPlacement{0, 0, 0} : kValues[size_t(index)];
    // The advance comes first here, as in the output, while TPlacement keeps it last.
    const std::array<int32_t, 3> model{kSingleClassAdvance + expected.XAdvance, expected.XPlacement, expected.YPlacement};
    // Both results are held against the model and not just against each other, so an error common
    // to both would show as well.
    EXPECT_EQ(first, model) << "glyph " << glyph << " before";
    EXPECT_EQ(second, model) << "glyph " << glyph << " after";
    ++shaped;
  }
  // Without this count, empty or shortened output would pass, since the loop checks just the lines
  // it receives.
  EXPECT_EQ(shaped, kSingleClassGlyphs - 1);
}

}  // namespace
}  // namespace glyphtide
