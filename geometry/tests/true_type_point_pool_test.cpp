#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "foundation/slot_pool.h"
#include "geometry/contour.h"
#include "geometry/true_type_point.h"

namespace glyphtide {
namespace {

// Points made on worker threads and freed on another stay intact meanwhile.
TEST(TrueTypePointPool, PointsCrossThreads) {
  constexpr int kPerThread = 5000;
  std::vector<std::unique_ptr<TContour>> contours(4);
  std::vector<std::thread> workers;
  for (size_t t = 0; t < contours.size(); ++t) {
    workers.emplace_back([&contours, t] {
      auto contour = std::make_unique<TContour>(bcQuadraticTTF);
      for (int i = 0; i < kPerThread; ++i) contour->AddNewPoint(i, static_cast<int>(t), i % 2 == 0);
      contours[t] = std::move(contour);
    });
  }
  for (auto& worker : workers) worker.join();
  std::set<const TTrueTypePoint*> seen;
  for (size_t t = 0; t < contours.size(); ++t) {
    ASSERT_EQ(contours[t]->Count(), kPerThread);
    for (int i = 0; i < kPerThread; ++i) {
      const TTrueTypePoint& point = *contours[t]->Items(i);
      ASSERT_EQ(point.Coordinate.X, i);
      ASSERT_EQ(point.Coordinate.Y, static_cast<double>(t));
      ASSERT_EQ(point.OnCurve, i % 2 == 0);
      seen.insert(&point);
    }
  }
  EXPECT_EQ(seen.size(), contours.size() * kPerThread);
  contours.clear();  // freed on this thread
  TContour reused(bcQuadraticTTF);
  for (int i = 0; i < kPerThread; ++i) reused.AddNewPoint(i, -i, true);
  for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(reused.Items(i)->Coordinate.Y, -i);
}

std::vector<const TTrueTypePoint*> Addresses(const TContour& aContour) { return {aContour.begin(), aContour.end()}; }

// A contour copied in one go and freed in one go leaves the pool as copying
// and freeing its points one at a time does: the same slots in the same order.
TEST(TrueTypePointPool, WholeContourCopiesAndFreesMatchSingleOnes) {
  if (!kSlotPoolsActive) GTEST_SKIP() << "points are plain heap blocks in this build";
  TContour source(bcQuadraticTTF);
  for (int i = 0; i < 150; ++i) source.AddNewPoint(i, i * 2, i % 2 == 0);
  std::vector<const TTrueTypePoint*> single;
  {
    TContour one(bcQuadraticTTF);
    for (const TTrueTypePoint* point : source) one.AddCopy(*point);
    single = Addresses(one);
    one.SetOwnsObjects(false);
    for (int i = one.Count() - 1; i >= 0; --i) delete one.Extract(i);  // last to first, one at a time
  }
  {
    TContour whole(bcQuadraticTTF);
    whole.Assign(source);
    EXPECT_EQ(Addresses(whole), single);
  }  // freed in one go
  TContour again(bcQuadraticTTF);
  for (const TTrueTypePoint* point : source) again.AddCopy(*point);
  EXPECT_EQ(Addresses(again), single);
}

// Points added in one go hold the given values, come after the points
// already there and, with pooled points, take the slots that adding them
// one at a time takes, across the pool's batches.
TEST(TrueTypePointPool, PointsAddedInOneGoMatchSingleAdds) {
  for (const int count : {1, 63, 64, 65, 150}) {
    std::vector<TAbstractPoint> points(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) points[static_cast<size_t>(i)] = {{i * 3.0, -i - 0.5}, i % 3 == 0};
    std::vector<const TTrueTypePoint*> single;
    {
      TContour one(bcQuadraticTTF);
      for (const TAbstractPoint& point : points) one.AddNewPointDouble(point.Coordinate.X, point.Coordinate.Y, point.OnCurve);
      single = Addresses(one);
    }
    TContour whole(bcQuadraticTTF);
    whole.AddNewPoints(points);
    if (kSlotPoolsActive) EXPECT_EQ(Addresses(whole), single) << count;
    whole.AddNewPoints({});
    whole.AddNewPoints(points);
    ASSERT_EQ(whole.Count(), 2 * count);
    for (int i = 0; i < whole.Count(); ++i) {
      const TTrueTypePoint& point = *whole.Items(i);
      const TAbstractPoint& given = points[static_cast<size_t>(i % count)];
      EXPECT_EQ(point.Coordinate, given.Coordinate) << count << " " << i;
      EXPECT_EQ(point.OnCurve, given.OnCurve) << count << " " << i;
      EXPECT_TRUE(point.Flags.Empty()) << count << " " << i;
    }
  }
}

}  // namespace
}  // namespace glyphtide
