// Damaged streams, random and mutated from valid ones, either load or fail
// with EReadError; they never read out of bounds or allocate beyond what
// the stream can hold.
#include <random>

#include "foundation/streams.h"
#include "geometry/contour_selection.h"
#include "geometry/point_selection.h"
#include "geometry/tests/geometry_test_support.h"

namespace glyphtide {
namespace {

// Two on-curve ends with two off-curve points between them give a stream holding both values of
// the on-curve flag.
std::vector<uint8_t> ValidContourStream(bool aProject) {
  auto contour = testing::MakeContour(bcCubicCFF, {{0, 0, true}, {1, 2, false}, {3, 4, false}, {5, 6, true}});
  TMemoryStream stream;
  if (aProject)
    contour->SaveToProjectStream(stream);
  else
    contour->SaveToStream(stream);
  return stream.Bytes();
}

std::vector<uint8_t> ValidPointSelectionStream() {
  TPointSelection selection;
  selection.AddSelection(1, 2);
  selection.AddSelection(3, 4);
  TMemoryStream stream;
  selection.SaveToStream(stream);
  return stream.Bytes();
}

// Random bytes, or a valid stream with a few bytes changed and its end cut.
std::vector<uint8_t> Damaged(std::mt19937& aEngine, const std::vector<uint8_t>& aValid) {
  // The distribution works on int because the standard does not allow it for 8-bit character
  // types; the results are narrowed afterwards.
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<uint8_t> bytes;
  // About a third of the streams are pure noise of 0 to 63 bytes; the rest keep enough structure
  // to get past the first checks of a loader.
  if (aEngine() % 3 == 0) {
    bytes.resize(aEngine() % 64);
    for (auto& b : bytes) b = uint8_t(byte(aEngine));
    return bytes;
  }
  bytes = aValid;
  const int changes = 1 + int(aEngine() % 4);
  // Needs a non-empty valid stream, since the index is taken modulo its size. The same byte may be
  // hit twice.
  for (int i = 0; i < changes; ++i) bytes[aEngine() % bytes.size()] = uint8_t(byte(aEngine));
  // The new length runs from 0 to the full size inclusive, so some streams are changed but not
  // cut: 21 bytes leave 0 to 21.
  bytes.resize(aEngine() % (bytes.size() + 1));
  return bytes;
}

// Only EReadError is swallowed. Another exception, such as a failed huge allocation, escapes and
// fails the test.
template <class Load>
void LoadOrReadError(const std::vector<uint8_t>& aBytes, Load aLoad) {
  TMemoryStream stream(aBytes);
  try {
    aLoad(stream);
  } catch (const EReadError&) {
  }
}

TEST(StreamRobustness, DamagedContourStreams) {
  // The fixed seed repeats the same damage on each run, so a failure can be reproduced.
  std::mt19937 engine(2024);
  const std::vector<uint8_t> project = ValidContourStream(true), plain = ValidContourStream(false);
  int loaded = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::vector<uint8_t> a = Damaged(engine, project), b = Damaged(engine, plain);
    TContour contour(bcQuadraticTTF);
    LoadOrReadError(a, [&](TStream& s) { contour.LoadFromProjectStream(s, 3); });
    // Each loaded point must be backed by a full record in the stream: 63 bytes allow at most
    // three points of 18 bytes.
    EXPECT_LE(contour.Count() * TTrueTypePoint::kProjectRecordSize, int64_t(a.size()));
    loaded += contour.Count() > 0;
    TContour plainContour(bcQuadraticTTF);
    LoadOrReadError(b, [&](TStream& s) { plainContour.LoadFromStream(s); });
    EXPECT_LE(plainContour.Count() * TTrueTypePoint::kPlainRecordSize, int64_t(b.size()));
    // Whatever loaded can be walked and written again.
    plainContour.ToPath(false);
    TMemoryStream again;
    plainContour.SaveToStream(again);
  }
  // Guards against an empty test: if the loader refused each stream, the bounds above would hold
  // trivially.
  EXPECT_GT(loaded, 0);
}

TEST(StreamRobustness, DamagedSelectionStreams) {
  std::mt19937 engine(77);
  const std::vector<uint8_t> valid = ValidPointSelectionStream();
  for (int i = 0; i < 3000; ++i) {
    const std::vector<uint8_t> bytes = Damaged(engine, valid);
    TPointSelection points;
    LoadOrReadError(bytes, [&](TStream& s) { points.LoadFromStream(s); });
    EXPECT_LE(points.Count() * 8, int64_t(bytes.size()));
    TContourSelection contours;
    // The same bytes are read again from the start as a contour selection, whose entries take 4
    // bytes instead of 8.
    LoadOrReadError(bytes, [&](TStream& s) { contours.LoadFromStream(s); });
    EXPECT_LE(contours.Count() * 4, int64_t(bytes.size()));
  }
}

}  // namespace
}  // namespace glyphtide
