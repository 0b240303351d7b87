// Worker threads that trace cells while the page thread cuts the next
// ones. Each job owns its cell; results come back through futures, which
// the page thread takes in cell order, so the font is the same as when the
// cells are traced one after another.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "geometry/outline_contours.h"
#include "outline/drawing/bitmap32.h"

namespace glyphtide {

// Threads for tracing by default: the machine's cores, at most four.
int32_t DefaultTraceThreads();

class TCellTracePool {
 public:
  explicit TCellTracePool(int32_t aThreads);
  // Jobs not started are dropped; running ones finish first.
  ~TCellTracePool();
  TCellTracePool(const TCellTracePool&) = delete;
  TCellTracePool& operator=(const TCellTracePool&) = delete;

  // The contours of aCell as TraceCell gives them; a project or standard
  // exception of the tracer gives nullptr (the cell is lost), any other
  // arrives through the future.
  std::future<std::unique_ptr<TOutlineContours>> Trace(TBitmap32 aCell, double aScale, double aBaselineOffset);

 private:
  void Work();
  void Close();

  std::mutex fLock;
  std::condition_variable fWake;
  std::deque<std::function<void()>> fJobs;
  bool fClosing = false;
  std::vector<std::thread> fThreads;
};

}  // namespace glyphtide
