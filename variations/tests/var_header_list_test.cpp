// Merging of variation headers in the generic header list, on outline
// headers and advance-width headers.
#include <gtest/gtest.h>

#include "variations/advance_width_headers.h"
#include "variations/tests/variation_test_support.h"
#include "variations/tuple_variation_headers.h"

namespace glyphtide {
namespace {

using testing::Tuple;

// A header written as plain data, so that the tests below can state a region and its deltas in one
// brace list. The flag stands last with a default, which lets a case leave it out unless it is
// about incompatible headers.
struct THeaderSpec {
  TVarTuple start, peak, end;
  std::vector<TCoordinatePoint> deltas;
  bool incompatible = false;
};

void AddHeader(TTupleVariationHeaders& aList, const THeaderSpec& aSpec) {
  auto header = std::make_unique<TTupleVariationHeader>(nullptr, aSpec.start, aSpec.peak, aSpec.end, nullptr);
  for (const TCoordinatePoint& d : aSpec.deltas) header->Deltas().AddDelta(d.X, d.Y);
  header->SetIncompatible(aSpec.incompatible);
  aList.Add(std::move(header));
}

// Count and order stay the same, so the result lines up point for point with the source. Factor
// 0.5 turns (10, -4) into (5, -2); factor 0 gives three zero deltas, not an empty list.
std::vector<TCoordinatePoint> Scaled(const std::vector<TCoordinatePoint>& aDeltas, double aFactor) {
  std::vector<TCoordinatePoint> result;
  for (const TCoordinatePoint& d : aDeltas) result.push_back({d.X * aFactor, d.Y * aFactor});
  return result;
}

const std::vector<TCoordinatePoint> kDeltas = {{10, -4}, {0, 6}, {-8, 2}};

// Two headers may become one when the widened header yields the same deltas at the peak it
// swallows. Widening (0.5, 1, 1) to start at 0 gives it a scalar of 0.5 at 0.5, hence (5, -2) for
// the point (10, -4). That equals the half-scaled header, so one header is enough; with 0.3 the
// other header holds (3, -1.2) and both must stay.
TEST(VarHeaderList, CombinesWhenTheWidenedRegionCarriesTheDeltas) {
  struct TCase {
    const char* what;
    std::vector<THeaderSpec> headers;
    size_t remaining;
    // The expected region tells a real widening from a mere removal: in the first case the start
    // has to move from 0.5 to 0. Where both headers stay, it must still be 0.5.
    TVarTuple start, end;  // of header `checked` left
    int32_t checked = 0;
  };
  const TCase cases[] = {
      {"half the deltas at the middle peak",
       {{Tuple({0.5}), Tuple({1}), Tuple({1}), kDeltas}, {Tuple({0}), Tuple({0.5}), Tuple({1}), Scaled(kDeltas, 0.5)}},
       1, Tuple({0}), Tuple({1})},
      {"0.3 of the deltas stays",
       {{Tuple({0.5}), Tuple({1}), Tuple({1}), kDeltas}, {Tuple({0}), Tuple({0.5}), Tuple({1}), Scaled(kDeltas, 0.3)}},
       2, Tuple({0.5}), Tuple({1})},
      {"an incompatible header is never taken over",
       {{Tuple({0.5}), Tuple({1}), Tuple({1}), kDeltas},
        {Tuple({0}), Tuple({0.5}), Tuple({1}), Scaled(kDeltas, 0.5), true}},
       2, Tuple({0.5}), Tuple({1})},
      {"an incompatible header never widens",
       {{Tuple({0.5}), Tuple({1}), Tuple({1}), kDeltas, true},
        {Tuple({0}), Tuple({0.5}), Tuple({1}), Scaled(kDeltas, 0.5)}},
       2, Tuple({0.5}), Tuple({1})},
      {"headers differing on two axes stay",
       {{Tuple({0.5, 0}), Tuple({1, 1}), Tuple({1, 1}), kDeltas},
        {Tuple({0, 0}), Tuple({0.5, 0.5}), Tuple({1, 1}), Scaled(kDeltas, 0.5)}},
       2, Tuple({0.5, 0}), Tuple({1, 1})},
      {"the peak at the kept header's end widens its end",
       {{Tuple({0}), Tuple({0.5}), Tuple({0.5}), kDeltas}, {Tuple({0}), Tuple({0.5}), Tuple({1}), kDeltas},
        {Tuple({0.5}), Tuple({1}), Tuple({1}), Scaled(kDeltas, 0)}},
       2, Tuple({0}), Tuple({1}), 1},
  };
  for (const TCase& c : cases) {
    TTupleVariationHeaders list(nullptr);
    for (const THeaderSpec& h : c.headers) AddHeader(list, h);
    list.DoCombineEx();
    // This has to be an ASSERT, because a wrong count could make the indexing by `checked` below
    // run past the end of the list.
    ASSERT_EQ(static_cast<size_t>(list.Count()), c.remaining) << c.what;
    EXPECT_TRUE(list[c.checked].StartTuple().Equals(c.start)) << c.what;
    EXPECT_TRUE(list[c.checked].EndTuple().Equals(c.end)) << c.what;
  }
}

// The sign of a peak does not matter for its distance: (0, -0.5) and (0, 0.5) tie with (0.5, 0)
// and keep the order in which they were added, while (1, 1) moves from third place to the front.
TEST(VarHeaderList, SortsFarthestPeaksFirstKeepingTies) {
  TTupleVariationHeaders list(nullptr);
  AddHeader(list, {Tuple({0, 0}), Tuple({0.5, 0}), Tuple({1, 0}), kDeltas});
  AddHeader(list, {Tuple({0, 0}), Tuple({0, -0.5}), Tuple({0, 0}), kDeltas});
  AddHeader(list, {Tuple({0, 0}), Tuple({1, 1}), Tuple({1, 1}), kDeltas});
  AddHeader(list, {Tuple({0, 0}), Tuple({0, 0.5}), Tuple({0, 1}), kDeltas});
  list.SortForCombine();
  EXPECT_DOUBLE_EQ(list[0].PeakTuple()[1], 1);
  EXPECT_DOUBLE_EQ(list[1].PeakTuple()[0], 0.5);
  EXPECT_DOUBLE_EQ(list[2].PeakTuple()[1], -0.5);
  EXPECT_DOUBLE_EQ(list[3].PeakTuple()[1], 0.5);
}

// The result is an axis index when exactly one axis differs, and a different end alone is enough
// for that. Both several differing axes and none at all give -1, so a caller can't tell these two
// apart by the result.
TEST(VarHeaderList, SingleDifferingAxisAndTolerance) {
  const TTupleVariationHeader a(nullptr, Tuple({0, 0}), Tuple({1, 1}), Tuple({1, 1}), nullptr);
  const TTupleVariationHeader endOnly(nullptr, Tuple({0, 0}), Tuple({1, 1}), Tuple({1, 2}), nullptr);
  const TTupleVariationHeader two(nullptr, Tuple({0, 0}), Tuple({1, 0.5}), Tuple({2, 1}), nullptr);
  EXPECT_EQ(TTupleVariationHeaders::SingleDifferingAxis(a, endOnly), 1);
  EXPECT_EQ(TTupleVariationHeaders::SingleDifferingAxis(a, two), -1);
  EXPECT_EQ(TTupleVariationHeaders::SingleDifferingAxis(a, a), -1);
  EXPECT_TRUE(TTupleVariationHeaders::WithinTolerance(0.1, 0.5));
  EXPECT_FALSE(TTupleVariationHeaders::WithinTolerance(0.125, 0.5));
  // With a second argument of 0 even a first value of 0 is refused.
  EXPECT_FALSE(TTupleVariationHeaders::WithinTolerance(0, 0));
}

TEST(VarHeaderList, UselessAndOneHeader) {
  TTupleVariationHeaders list(nullptr);
  EXPECT_TRUE(list.Useless());
  // Both deltas round to 0, so a header that holds nothing else counts as useless.
  AddHeader(list, {Tuple({0}), Tuple({1}), Tuple({1}), {{0.4, -0.49}}});
  EXPECT_TRUE(list.Useless());
  // A single header has no partner. It must survive the call even though its deltas are useless.
  list.DoCombineEx();
  EXPECT_EQ(list.Count(), 1);
  // One header with a delta of 0.5 is enough to make the whole list useful, although the first
  // header still adds nothing.
  AddHeader(list, {Tuple({0}), Tuple({0.5}), Tuple({1}), {{0.5, 0}}});
  EXPECT_FALSE(list.Useless());
}

TEST(VarHeaderList, AdvanceWidthHeadersCombine) {
  TTupleVariationHeadersAdvanceWidth list(nullptr, nullptr);
  auto k = std::make_unique<TTupleVariationHeaderAdvanceWidth>(Tuple({0.5}), Tuple({1}), Tuple({1}), nullptr);
  k->fDeltaAdvanceWidth = 40;
  auto c = std::make_unique<TTupleVariationHeaderAdvanceWidth>(Tuple({0}), Tuple({0.5}), Tuple({1}), nullptr);
  c->fDeltaAdvanceWidth = 20;
  // The narrower peak goes in first, so the header to be kept starts at position 1. Both pointers
  // are empty after the moves, which is why the deltas are set before and read back through the
  // list.
  list.Add(std::move(c));
  list.Add(std::move(k));
  // Half of 40 is 20, exactly what the header at position 0 holds, so the distance is 0 and the
  // two can merge.
  EXPECT_DOUBLE_EQ(list.DeltaDistance(0, 1, 0.5), 0);
  list.DoCombineEx();
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0].fDeltaAdvanceWidth, 40);
  EXPECT_DOUBLE_EQ(list[0].StartTuple()[0], 0);
}

}  // namespace
}  // namespace glyphtide
