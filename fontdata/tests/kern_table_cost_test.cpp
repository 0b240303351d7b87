// A format 0 subtable of 65,535 equal pairs (found by fuzzing: each
// duplicate once cost a move of every pair after it) reads to one pair.
// Tables of many subtables read in time linear in their size: overlapping
// subtables that each claim the rest of the table, and many subtables of
// one pair each.
#include <algorithm>
#include <string>
#include <vector>

#include "fontdata/kern_table.h"
#include "fontdata/warning_collector.h"
#include "testing/bounded_run.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

std::vector<uint8_t> RepeatedPairTable(uint16_t aPairs, uint16_t aDistinctEvery) {
  std::vector<uint8_t> table;
  auto word = [&](uint32_t aValue) {
    table.push_back(uint8_t(aValue >> 8));
    table.push_back(uint8_t(aValue));
  };
  word(0), word(1);                                 // version, one subtable
  word(0), word(14 + 6 * uint32_t(aPairs)), word(1);  // subtable version, length (wraps), horizontal format 0
  word(aPairs), word(0), word(0), word(0);          // search fields, left wrong: warnings only
  for (uint32_t i = 0; i < aPairs; ++i) word(3), word(4 + i / aDistinctEvery), word(uint16_t(-20));
  return table;
}

TEST(KernTableCost, RepeatedPairsCollapseInOnePass) {
  struct TCase {
    uint16_t Pairs, DistinctEvery;
    int32_t Kept;
  };
  for (const TCase c : {TCase{0xFFFF, 0xFFFF, 1}, TCase{0xFFFF, 1000, 66}, TCase{6, 2, 3}}) {
    SCOPED_TRACE(c.Pairs);
    TWarningCapture warnings;
    TTableKern table;
    TMemoryStream stream(RepeatedPairTable(c.Pairs, c.DistinctEvery));
    table.LoadFromStream(stream);
    ASSERT_EQ(table.Count(), c.Kept);
    for (int32_t i = 0; i < table.Count(); ++i) {
      EXPECT_EQ(table.Get(i).Left, 3);
      EXPECT_EQ(table.Get(i).Right, 4 + i);
      EXPECT_EQ(table.Get(i).Value, -20);
    }
    const auto list = warnings.Warnings();
    EXPECT_EQ(std::count_if(list.begin(), list.end(),
                            [](const TText& w) { return w.find(u"same kerning pair twice") != TText::npos; }),
              c.Pairs - c.Kept);
  }
}

// aCount subtables, each a header, a format 0 head that claims aClaimed
// pairs, and aPairs pairs; the pair of subtable i is (i / 256, i % 256, -i).
std::vector<uint8_t> ManySubtables(uint16_t aCount, uint16_t aClaimed, uint16_t aPairs) {
  std::vector<uint8_t> table;
  auto word = [&](uint32_t aValue) {
    table.push_back(uint8_t(aValue >> 8));
    table.push_back(uint8_t(aValue));
  };
  word(0), word(aCount);
  for (uint32_t i = 0; i < aCount; ++i) {
    word(0), word(14 + 6 * uint32_t(aPairs)), word(1);
    word(aClaimed), word(0), word(0), word(0);
    for (uint32_t p = 0; p < aPairs; ++p) word(i / 256), word(i % 256), word(uint16_t(-int32_t(i % 1000)));
  }
  return table;
}

TEST(KernTableCost, ManySubtablesReadInLinearTime) {
  struct TCase {
    const char* Name;
    uint16_t Count, Claimed, Pairs;
    std::string Answer;  // pairs read, then the first and the last
  };
  const TCase cases[] = {
      // Each subtable ends at its length, so none reads the later ones as
      // its pairs; the last reads none. 56 KB once took a minute.
      {"overlapping claims", 4000, 0xFFFF, 0, "0"},
      // One pair each: the pairs read so far are indexed once, not for
      // every subtable.
      {"a pair each", 30000, 1, 1, "30000 0,0,0 117,47,-999"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<uint8_t> bytes = ManySubtables(c.Count, c.Claimed, c.Pairs);
    const testing::TBoundedRun run = testing::RunBounded(
        [&] {
          TTableKern table;
          TMemoryStream stream(bytes);
          table.LoadFromStream(stream);
          TWarningCollector::Clear();
          std::string answer = std::to_string(table.Count());
          for (const int32_t i : {0, table.Count() - 1}) {
            if (table.Count() == 0) break;
            const TKerningPairEx& pair = table.Get(i);
            answer += " " + std::to_string(pair.Left) + "," + std::to_string(pair.Right) + "," +
                      std::to_string(pair.Value);
          }
          return answer;
        },
        testing::kBoundedSeconds);
    EXPECT_TRUE(run.Finished) << "not done within " << testing::kBoundedSeconds << " s";
    EXPECT_LT(run.AddedMegabytes, testing::kBoundedMegabytes);
    EXPECT_EQ(run.Answer, c.Answer);
  }
}

}  // namespace
}  // namespace glyphtide
