/*
 * Checks the point and contour selection lists by filling them, changing them and comparing the
 * whole list in order. The Fill overloads add through AddSelection, so duplicate handling applies
 * to the test data too, and the Entries overloads flatten a list into plain values that compare
 * and print easily. The stream cases pin exact bytes, which makes them a guard on the stored
 * format, and check that a failed load leaves the earlier selection standing.
 */
#include "fontdata/project_stream_values.h"
#include "foundation/streams.h"
#include "geometry/contour_selection.h"
#include "geometry/geometry_types.h"
#include "geometry/point_selection.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using Pair = std::pair<int32_t, int32_t>;

// Pairs come out in list order, not sorted, so comparisons with this result check positions as
// well as membership.
std::vector<Pair> Entries(const TPointSelection& aSelection) {
  std::vector<Pair> result;
  for (int32_t i = 0; i < aSelection.Count(); ++i)
    result.emplace_back(aSelection.Items(i).ElementIndex, aSelection.Items(i).PointIndex);
  return result;
}

std::vector<int32_t> Entries(const TContourSelection& aSelection) {
  std::vector<int32_t> result;
  for (int32_t i = 0; i < aSelection.Count(); ++i) result.push_back(aSelection.Items(i).ContourIndex);
  return result;
}

// Each pair passes through AddSelection singly, so a repeated pair is dropped and OnNotify fires
// as it would for separate calls.
void Fill(TPointSelection& aSelection, std::initializer_list<Pair> aPairs) {
  for (const auto& [e, p] : aPairs) aSelection.AddSelection(e, p);
}

void Fill(TContourSelection& aSelection, std::initializer_list<int32_t> aIndexes) {
  for (const int32_t i : aIndexes) aSelection.AddSelection(i);
}

TEST(PointSelection, AddingKeepsEachPairOnce) {
  TPointSelection selection;
  // The second {1, 3} is dropped, while {3, 1} stays: element and point index are not
  // interchangeable.
  Fill(selection, {{1, 3}, {1, 3}, {3, 1}, {1, 4}});
  EXPECT_EQ(Entries(selection), (std::vector<Pair>{{1, 3}, {3, 1}, {1, 4}}));
  EXPECT_TRUE(selection.PointSelectionExists(3, 1));
  EXPECT_FALSE(selection.PointSelectionExists(1, 1));
  selection.RemoveSelection(9, 9);  // absent: nothing
  selection.RemoveSelection(3, 1);
  EXPECT_EQ(Entries(selection), (std::vector<Pair>{{1, 3}, {1, 4}}));
  // Toggling removes the present {1, 3} and appends the absent {2, 2}, which leaves {1, 4} in
  // front.
  selection.ToggleSelection(1, 3);
  selection.ToggleSelection(2, 2);
  EXPECT_EQ(Entries(selection), (std::vector<Pair>{{1, 4}, {2, 2}}));
}

TEST(PointSelection, AddFirstMovesThePairToTheFront) {
  TPointSelection selection;
  Fill(selection, {{0, 1}, {0, 3}, {0, 5}});
  selection.AddFirstSelection(0, 3);
  EXPECT_EQ(Entries(selection), (std::vector<Pair>{{0, 3}, {0, 1}, {0, 5}}));
  // An absent pair is simply inserted in front, so the three entries become four; the call above
  // only moved one and kept the count.
  selection.AddFirstSelection(7, 7);
  EXPECT_EQ(Entries(selection).front(), (Pair{7, 7}));
  EXPECT_EQ(selection.Count(), 4);
}

TEST(PointSelection, FindFirstSortAndPointInserted) {
  TPointSelection a, b, c;
  Fill(a, {{0, 4}, {0, 2}});
  Fill(b, {{0, 2}, {0, 4}});
  Fill(c, {{0, 7}});
  // Both lists hold the same pairs in opposite order. Looking up b's first pair {0, 2} in a would
  // give 1, so the expected 0 rules that reading out.
  EXPECT_EQ(a.FindFirst(b), 0);
  EXPECT_EQ(a.FindFirst(c), -1);

  TPointSelection points;
  Fill(points, {{1, 1}, {1, 2}, {1, 5}, {2, 3}});
  // A point inserted at index 2 of element 1 pushes up the selected points from that index on: 2
  // becomes 3 and 5 becomes 6. Point 1 lies before it and {2, 3} belongs to another element, so
  // both stay.
  points.PointInserted(1, 2);
  EXPECT_EQ(Entries(points), (std::vector<Pair>{{1, 1}, {1, 3}, {1, 6}, {2, 3}}));

  TPointSelection unsorted;
  Fill(unsorted, {{2, 1}, {1, 9}, {1, 2}, {0, 5}});
  unsorted.SortByIndex();
  EXPECT_EQ(Entries(unsorted), (std::vector<Pair>{{0, 5}, {1, 2}, {1, 9}, {2, 1}}));

  TPointSelection restricted;
  Fill(restricted, {{2, 7}, {1, 4}, {2, 3}, {1, 9}});
  // The lowest point index of each element survives, not the first one added: element 2 keeps 3
  // although 7 came earlier, and element 1 keeps 4 over 9. The result is ordered by element.
  restricted.RestrictOnePerElement();
  EXPECT_EQ(Entries(restricted), (std::vector<Pair>{{1, 4}, {2, 3}}));
}

TEST(PointSelection, NotifiesEveryAdditionAndRemoval) {
  TPointSelection selection;
  int changes = 0;
  selection.OnNotify = [&] { ++changes; };
  Fill(selection, {{0, 0}, {0, 1}, {0, 1}});
  // Three additions give two notifications because the duplicate {0, 1} changes nothing.
  EXPECT_EQ(changes, 2);
  selection.AddFirstSelection(0, 1);  // a removal and an insertion
  EXPECT_EQ(changes, 4);
  // Clear reports each of the two remaining entries, not one change for the whole list, so the
  // count goes from 4 to 6.
  selection.Clear();
  EXPECT_EQ(changes, 6);
}

TEST(PointSelection, StreamAndAssign) {
  TPointSelection selection;
  selection.SetPointSelectionMode(psmRotateAndSkew);
  // A negative index and one above 65535 show that indexes are stored as full signed 32-bit
  // values.
  Fill(selection, {{1, -2}, {70000, 3}});
  TMemoryStream stream;
  selection.SaveToStream(stream);
  // One mode byte, a little-endian 32-bit count, then element and point index of each entry: -2
  // becomes FE FF FF FF and 70000, hex 11170, becomes 70 11 01 00. That makes 1 + 4 + 2 * 8 = 21
  // bytes.
  EXPECT_EQ(stream.Bytes(),
            (std::vector<uint8_t>{2, 2, 0, 0, 0, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0, 3, 0, 0, 0}));
  TPointSelection copy;
  // The copy starts with an entry of its own, so the comparison fails if Assign appends instead of
  // replacing.
  Fill(copy, {{5, 5}});
  copy.Assign(selection);
  EXPECT_EQ(Entries(copy), Entries(selection));
  EXPECT_EQ(copy.PointSelectionMode(), psmRotateAndSkew);
}

TEST(PointSelection, DamagedStreamsFailCleanly) {
  const std::vector<std::vector<uint8_t>> damaged = {
      {},                                             // no mode
      {3, 0, 0, 0, 0},                                // unknown mode
      {0, 1, 0},                                      // count cut short
      {0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0},        // a huge count
      {0, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0},  // the second entry cut short
  };
  for (const auto& bytes : damaged) {
    TPointSelection selection;
    // The entry set before loading must survive the exception, so a load may not touch the list
    // until the whole stream has proved readable. The last case needs this most, as its first
    // entry is complete.
    Fill(selection, {{4, 4}});
    TMemoryStream stream(bytes);
    // The byte count tells the cases apart in a failure message, as the five lengths 0, 5, 3, 9
    // and 15 differ.
    EXPECT_THROW(selection.LoadFromStream(stream), EReadError) << bytes.size();
    EXPECT_EQ(Entries(selection), (std::vector<Pair>{{4, 4}}));
  }
  // A count of -1 is no error: it loads as an empty list, replaces the old entry and still takes
  // over the mode.
  TMemoryStream negative(std::vector<uint8_t>{1, 0xFF, 0xFF, 0xFF, 0xFF});
  TPointSelection selection;
  Fill(selection, {{4, 4}});
  selection.LoadFromStream(negative);
  EXPECT_EQ(selection.Count(), 0);
  EXPECT_EQ(selection.PointSelectionMode(), psmResize);
}

TEST(PointSelection, IndexOutsideRaises) {
  TPointSelection selection;
  // On an empty list index 0 is already out of range, for reading and for deleting.
  EXPECT_THROW(selection.Items(0), EListError);
  EXPECT_THROW(selection.Delete(0), EListError);
}

TEST(ContourSelection, AddFirstKeepsAPresentContourInPlace) {
  TContourSelection selection;
  Fill(selection, {1, 3, 5});
  // Unlike the point selection, a contour already in the list is not moved to the front; only an
  // absent one is inserted there.
  selection.AddFirstSelection(3);
  EXPECT_EQ(Entries(selection), (std::vector<int32_t>{1, 3, 5}));
  TContourSelection other;
  Fill(other, {1, 5});
  other.AddFirstSelection(3);
  EXPECT_EQ(Entries(other), (std::vector<int32_t>{3, 1, 5}));
}

TEST(ContourSelection, SetOperations) {
  TContourSelection selection;
  Fill(selection, {4, 2, 4, 9});
  EXPECT_EQ(Entries(selection), (std::vector<int32_t>{4, 2, 9}));
  selection.ToggleSelection(2);
  selection.ToggleSelection(7);
  EXPECT_EQ(Entries(selection), (std::vector<int32_t>{4, 9, 7}));
  EXPECT_TRUE(selection.ContourSelectionExists(7));
  selection.RemoveSelection(4);
  // The second removal finds nothing and must leave the list alone.
  selection.RemoveSelection(4);
  EXPECT_EQ(Entries(selection), (std::vector<int32_t>{9, 7}));
  selection.SortByIndex();
  EXPECT_EQ(Entries(selection), (std::vector<int32_t>{7, 9}));
  TContourSelection a, b;
  Fill(a, {4, 2});
  Fill(b, {2, 4});
  EXPECT_EQ(a.FindFirst(b), 0);
  EXPECT_EQ(b.FindFirst(a), 0);
  TContourSelection none;
  Fill(none, {7});
  EXPECT_EQ(a.FindFirst(none), -1);
}

TEST(ContourSelection, StreamAndAssign) {
  TContourSelection selection;
  selection.SetContourSelectionMode(csmRotateAndSkew);
  Fill(selection, {3, 1});
  TMemoryStream stream;
  selection.SaveToStream(stream);
  EXPECT_EQ(stream.Bytes(), (std::vector<uint8_t>{1, 2, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0}));
  TContourSelection copy;
  int changes = 0;
  copy.OnNotify = [&] { ++changes; };
  copy.Assign(selection);
  EXPECT_EQ(Entries(copy), (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(copy.ContourSelectionMode(), csmRotateAndSkew);
  // Two entries copied into an empty list give two notifications; taking over the mode adds none.
  EXPECT_EQ(changes, 2);

  // Mode 2 is refused here although the point selection accepts it, because the two mode
  // enumerations number their values differently.
  TMemoryStream bad(std::vector<uint8_t>{2, 0, 0, 0, 0});
  EXPECT_THROW(copy.LoadFromStream(bad), EReadError);
  // The count is hex 40000000. Times 4 bytes per entry that is 2^32, which wraps to 0 in 32 bits,
  // so a size check needs wider arithmetic to catch it.
  TMemoryStream huge(std::vector<uint8_t>{0, 0, 0, 0, 0x40, 1, 0, 0, 0});
  EXPECT_THROW(copy.LoadFromStream(huge), EReadError);
  EXPECT_EQ(Entries(copy), (std::vector<int32_t>{3, 1}));
}

}  // namespace
}  // namespace glyphtide
