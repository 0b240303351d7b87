#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <vector>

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

}  // namespace
}  // namespace glyphtide
