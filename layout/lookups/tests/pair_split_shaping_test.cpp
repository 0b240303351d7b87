// A class lookup too large for one subtable, split and shaped by HarfBuzz:
// every pair of class primaries must keep its adjustment. A class subtable
// answers for every first glyph it covers, pair or not, so splitting one
// first class over two subtables loses the later one's pairs; the
// quadrant split does that, the split by first classes does not.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "foundation/file_streams.h"
#include "glyphtide_source_dir.h"
#include "layout/lookups/tests/pair_test_font.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/gpos_value_layers.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::TPairTestFont;

// 80 x 85 records of 10 bytes: past 64 KB.
constexpr int32_t kFirstClasses = 80;
constexpr int32_t kSecondClasses = 85;
constexpr int32_t kSplitAdvance = 600;
// Two glyphs per class: firsts from glyph 1, seconds behind them.
constexpr int32_t kSecondBase = 1 + 2 * kFirstClasses;
constexpr int32_t kSplitGlyphs = kSecondBase + 2 * kSecondClasses;
// The primaries' pairs and every fifth pair of the other members.
constexpr int32_t kShapedPairs = kFirstClasses * kSecondClasses + kFirstClasses * kSecondClasses / 5;

int16_t ValueOf(int32_t aFirst, int32_t aSecond) { return int16_t(-1 - (aFirst * 7 + aSecond * 3) % 50); }

void FillClasses(TPairTestFont& aFont) {
  std::vector<TGlyphClass*> seconds;
  for (int32_t j = 0; j < kSecondClasses; ++j) seconds.push_back(aFont.Class({kSecondBase + 2 * j, kSecondBase + 2 * j + 1}));
  for (int32_t i = 0; i < kFirstClasses; ++i) {
    TGlyphClass* first = aFont.Class({1 + 2 * i, 2 + 2 * i});
    for (int32_t j = 0; j < kSecondClasses; ++j) {
      // Every field of the first glyph and the X placement of the second.
      TGPOSPair* pair = aFont.AddPair(aFont.Sub(), first, seconds[size_t(j)], ValueOf(i, j), 7);
      TOTGPOSValue& value = pair->LayersFirst().DefaultMaster()->Value();
      value.SetXPlacement(3);
      value.SetYPlacement(4);
      value.SetYAdvance(5);
    }
  }
}

struct TShaped {
  int32_t Pairs = 0;
  int32_t Lost = 0;
  int32_t Wrong = 0;
};

// HarfBuzz's advances of every pair of class primaries through the
// lookup's subtables as written.
TShaped Shape(TPairTestFont& aFont) {
  testing::TempDir dir;
  std::vector<std::string> files;
  for (int32_t i = 0; i < aFont.lookup->SubTables().Count(); ++i) {
    const std::vector<uint8_t> bytes = testing::WriteSubTable(aFont.Sub(i));
    EXPECT_LE(bytes.size(), 65535u) << "subtable " << i;
    files.push_back((dir.path() / ("sub" + std::to_string(i) + ".bin")).string());
    WriteFileBytes(files.back(), bytes);
  }
  const std::string pairs = (dir.path() / "pairs.txt").string();
  {
    std::ofstream out(pairs);
    // Every pair of class primaries, and words of the other members.
    for (int32_t i = 0; i < kFirstClasses; ++i)
      for (int32_t j = 0; j < kSecondClasses; ++j) {
        out << 1 + 2 * i << " " << kSecondBase + 2 * j << "\n";
        if ((i + j) % 5 == 0) out << 2 + 2 * i << " " << kSecondBase + 2 * j + 1 << "\n";
      }
  }
  std::ifstream in(std::string(GLYPHTIDE_TEST_DATA) + "/pair_shaping_oracle.py");
  std::stringstream oracle;
  oracle << in.rdbuf();
  std::string args = "'" + std::to_string(kSplitGlyphs) + "', '" + std::to_string(kSplitAdvance) + "', '" + pairs + "', '" +
                     (dir.path() / "font.ttf").string() + "'";
  for (const std::string& file : files) args += ", '" + file + "'";
  std::string output;
  const int code = testing::RunPython("import sys\nsys.argv = ['oracle', " + args + "]\n" + oracle.str(), output);
  EXPECT_EQ(code, 0) << "fontTools or hb-shape failed:\n" << output;
  TShaped shaped;
  std::istringstream lines(output);
  int32_t first = 0, second = 0, advance = 0;
  while (lines >> first >> second >> advance) {
    const int32_t i = (first - 1) / 2, j = (second - kSecondBase) / 2;
    ++shaped.Pairs;
    if (advance == kSplitAdvance)
      ++shaped.Lost;
    else if (advance != kSplitAdvance + ValueOf(i, j))
      ++shaped.Wrong;
  }
  return shaped;
}

TEST(PairSplitShaping, TheQuadrantSplitOfAClassSubtableLosesPairsTheFirstClassSplitKeepsAll) {
  // The quadrant split alone, as far as it goes.
  TPairTestFont quadrants(kSplitGlyphs);
  FillClasses(quadrants);
  quadrants.lookup->PrepareForFontSave();
  ASSERT_EQ(quadrants.Sub().SaveFormat(), plsfClasses);
  ASSERT_GT(quadrants.Sub().MeasureSize(), 65535);
  for (int32_t i = 0; i < quadrants.lookup->SubTables().Count(); ++i)
    while (quadrants.Sub(i).MeasureSize() > 65535 && quadrants.Sub(i).SplitInFour()) {
    }
  const TShaped lost = Shape(quadrants);
  EXPECT_EQ(lost.Pairs, kShapedPairs);
  EXPECT_GT(lost.Lost, 0) << "the quadrant split lost no pair";
  std::printf("quadrant split: %d subtables, %d of %d shaped pairs lost\n",
              quadrants.lookup->SubTables().Count(), lost.Lost, lost.Pairs);

  TPairTestFont split(kSplitGlyphs);
  FillClasses(split);
  split.lookup->PrepareForFontSave();
  split.lookup->PrepareForSave();
  EXPECT_GT(split.lookup->SubTables().Count(), 1);
  for (int32_t i = 0; i < split.lookup->SubTables().Count(); ++i) EXPECT_EQ(split.Sub(i).SaveFormat(), plsfClasses);
  const TShaped kept = Shape(split);
  EXPECT_EQ(kept.Pairs, kShapedPairs);
  EXPECT_EQ(kept.Lost, 0);
  EXPECT_EQ(kept.Wrong, 0);
  std::printf("first-class split: %d subtables, %d pairs lost\n", split.lookup->SubTables().Count(), kept.Lost);
}

}  // namespace
}  // namespace glyphtide
