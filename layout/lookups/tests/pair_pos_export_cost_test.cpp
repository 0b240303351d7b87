// The export of a PairPos format 2 read with 20,000 first classes against
// second class 0 (every glyph of the font): the class lists were built and
// searched with a copy and hash of both classes per pair (5.3 s optimised;
// 30,000 classes took 16 s).
// The export runs in a child under the bounded-run limits; fontTools then
// reads every subtable written and finds each first glyph's value.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/file_streams.h"
#include "layout/lookups/tests/pair_test_font.h"
#include "testing/bounded_run.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

constexpr uint32_t kExportClasses = 20000;

void AppendWords(std::vector<uint8_t>& aBytes, std::initializer_list<uint32_t> aWords) {
  for (const uint32_t w : aWords) {
    aBytes.push_back(uint8_t(w >> 8));
    aBytes.push_back(uint8_t(w));
  }
}

// First glyph i (1 ... kExportClasses) in first class i, XAdvance i % 50 + 1
// against second class 0; Class2Count 1, so ClassDef2 is empty.
std::vector<uint8_t> ThirtyThousandClassesSubtable() {
  const uint32_t records = 16 + 2 * (kExportClasses + 1);
  const uint32_t coverage = records;
  const uint32_t classDef1 = coverage + 10;
  std::vector<uint8_t> bytes;
  AppendWords(bytes, {2, coverage, 4, 0, classDef1, 0, kExportClasses + 1, 1});
  for (uint32_t i = 0; i <= kExportClasses; ++i) AppendWords(bytes, {i % 50 + 1});
  AppendWords(bytes, {2, 1, 1, kExportClasses, 0, 1, 1, kExportClasses});
  for (uint32_t i = 1; i <= kExportClasses; ++i) AppendWords(bytes, {i});
  return bytes;
}

// Each file a PairPos subtable; prints "glyph xadvance" for every covered
// first glyph's record against the second glyph g1, and the formats seen.
constexpr char kExportedReader[] = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables
from fontTools.ttLib.tables.otBase import OTTableReader
glyphs = int(sys.argv[1])
font = TTFont()
font.setGlyphOrder(["g%d" % i for i in range(glyphs)])
formats = set()
for path in sys.argv[2:]:
    table = otTables.PairPos()
    table.decompile(OTTableReader(open(path, "rb").read(), tableTag="GPOS"), font)
    formats.add(table.Format)
    if table.Format != 2:
        continue
    classes = table.ClassDef1.classDefs if table.ClassDef1 else {}
    second = table.ClassDef2.classDefs.get("g1", 0) if table.ClassDef2 else 0
    for first in table.Coverage.glyphs:
        record = table.Class1Record[classes.get(first, 0)].Class2Record[second]
        print(first[1:], getattr(record.Value1, "XAdvance", 0) or 0)
print("formats", *sorted(formats))
)";

TEST(PairPosExportCost, TwentyThousandFirstClassesExportInLinearTime) {
  testing::TPairTestFont f(int32_t(kExportClasses) + 2);
  testing::ReadSubTable(f.Sub(), ThirtyThousandClassesSubtable());
  ASSERT_EQ(f.Sub().GetItemCount(), int32_t(kExportClasses));
  testing::TempDir dir;
  const testing::TBoundedRun run = testing::RunBounded(
      [&] {
        f.lookup->PrepareForFontSave();
        f.lookup->PrepareForSave();
        for (int32_t s = 0; s < f.lookup->SubTables().Count(); ++s)
          WriteFileBytes(dir.path() / ("sub" + std::to_string(s) + ".bin"), testing::WriteSubTable(f.Sub(s)));
        return std::to_string(f.lookup->SubTables().Count());
      },
      testing::kBoundedSeconds);
  ASSERT_TRUE(run.Finished) << run.Seconds << " s";
  EXPECT_LT(run.AddedMegabytes, testing::kBoundedMegabytes);
  std::cout << "export: " << run.Seconds << " s, " << run.AddedMegabytes << " MB\n";
  const int32_t subtables = std::stoi(run.Answer);
  ASSERT_GT(subtables, 1);  // too large for one subtable's 16-bit offsets
  std::vector<std::string> arguments{std::to_string(kExportClasses + 2)};
  for (int32_t s = 0; s < subtables; ++s) arguments.push_back((dir.path() / ("sub" + std::to_string(s) + ".bin")).string());
  std::string output;
  ASSERT_EQ(testing::RunPython(kExportedReader, arguments, output), 0) << output.substr(0, 2000);
  std::istringstream lines(output);
  std::vector<int32_t> values(kExportClasses + 1, -1);
  std::string word;
  std::string formats;
  while (lines >> word) {
    if (word == "formats") {
      std::getline(lines, formats);
      break;
    }
    const uint32_t glyph = static_cast<uint32_t>(std::stoul(word));
    int32_t value = 0;
    lines >> value;
    ASSERT_TRUE(glyph >= 1 && glyph <= kExportClasses) << glyph;
    EXPECT_EQ(values[glyph], -1) << "glyph " << glyph << " covered twice";
    values[glyph] = value;
  }
  EXPECT_EQ(formats, " 2");
  int32_t wrong = 0;
  for (uint32_t i = 1; i <= kExportClasses; ++i) wrong += values[i] != int32_t(i % 50 + 1);
  EXPECT_EQ(wrong, 0);
}

// The export finds a class met again by its address: pairs that share class
// objects write the same bytes as pairs whose classes are separate objects
// with the same glyphs, found by content.
TEST(PairPosExportCost, SharedAndSeparateClassObjectsWriteTheSameBytes) {
  const auto exported = [](bool aShared) {
    testing::TPairTestFont f(40);
    std::vector<TGlyphClass*> firsts, seconds;
    const auto firstGlyphs = [](int32_t i) { return std::vector<int32_t>{1 + 3 * i, 2 + 3 * i, 3 + 3 * i}; };
    const auto secondGlyphs = [](int32_t j) { return std::vector<int32_t>{25 + 2 * j, 26 + 2 * j}; };
    for (int32_t i = 0; i < 7; ++i) firsts.push_back(f.Class(firstGlyphs(i)));
    for (int32_t j = 0; j < 5; ++j) seconds.push_back(f.Class(secondGlyphs(j)));
    for (int32_t i = 0; i < 7; ++i)
      for (int32_t j = 0; j < 5; ++j) {
        if ((i + j) % 3 == 0) continue;
        TGlyphClass* first = aShared ? firsts[size_t(i)] : f.Class(firstGlyphs(i));
        TGlyphClass* second = aShared ? seconds[size_t(j)] : f.Class(secondGlyphs(j));
        f.AddPair(f.Sub(), first, second, int16_t(-10 * i - j - 1), int16_t(j));
      }
    f.lookup->PrepareForFontSave();
    f.lookup->PrepareForSave();
    EXPECT_EQ(f.lookup->SubTables().Count(), 1);
    EXPECT_EQ(f.Sub().SaveFormat(), plsfClasses);
    std::vector<uint8_t> bytes = testing::WriteSubTable(f.Sub());
    EXPECT_EQ(testing::FontToolsMap(bytes, 0, 40), testing::ModelMap(f.Sub()));
    return bytes;
  };
  EXPECT_EQ(exported(true), exported(false));
}

}  // namespace
}  // namespace glyphtide
