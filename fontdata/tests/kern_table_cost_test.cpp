// A format 0 subtable of 65,535 equal pairs (found by fuzzing: each
// duplicate once cost a move of every pair after it) reads to one pair.
#include <vector>

#include "fontdata/kern_table.h"
#include "fontdata/warning_collector.h"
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

}  // namespace
}  // namespace glyphtide
