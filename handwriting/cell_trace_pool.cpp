/*
 * Runs cell traces on a fixed set of threads fed by one first-in, first-out queue. Trace wraps a
 * cell in a task, queues it and hands back its future; each worker sleeps until there is a job or
 * the pool closes. The lock guards the queue and the closing flag.
 */
#include "handwriting/cell_trace_pool.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "handwriting/cell_tracing.h"

namespace glyphtide {

int32_t DefaultTraceThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency may report 0 when unknown, which the lower bound turns into 1.
  return int32_t(std::clamp(cores, 1u, 4u));
}

TCellTracePool::TCellTracePool(int32_t aThreads) {
  const int32_t n = std::max(1, aThreads);
  fThreads.reserve(size_t(n));
  try {
    for (int32_t i = 0; i < n; ++i) fThreads.emplace_back([this] { Work(); });
  } catch (...) {
    // A throwing constructor never reaches the destructor, and destroying a joinable thread ends
    // the program, so those already started are joined here.
    Close();
    throw;
  }
}

TCellTracePool::~TCellTracePool() { Close(); }

void TCellTracePool::Close() {
  {
    const std::lock_guard<std::mutex> lock(fLock);
    fClosing = true;
    // Futures of dropped jobs report a broken promise.
    fJobs.clear();
  }
  fWake.notify_all();
  for (std::thread& t : fThreads)
    if (t.joinable()) t.join();
  fThreads.clear();
}

std::future<std::unique_ptr<TOutlineContours>> TCellTracePool::Trace(TBitmap32 aCell, double aScale,
                                                                    double aBaselineOffset) {
  // std::function needs a copyable callable and a packaged_task only moves, hence the shared
  // pointer.
  auto task = std::make_shared<std::packaged_task<std::unique_ptr<TOutlineContours>()>>(
      [cell = std::move(aCell), aScale, aBaselineOffset]() -> std::unique_ptr<TOutlineContours> {
        try {
          return TraceCell(cell, aScale, aBaselineOffset);
        } catch (const std::exception&) {
          return nullptr;
        }
      });
  auto result = task->get_future();
  {
    const std::lock_guard<std::mutex> lock(fLock);
    fJobs.emplace_back([task] { (*task)(); });
  }
  fWake.notify_one();
  return result;
}

void TCellTracePool::Work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(fLock);
      fWake.wait(lock, [this] { return fClosing || !fJobs.empty(); });
      if (fClosing) return;
      job = std::move(fJobs.front());
      fJobs.pop_front();
    }
    // Runs outside the lock, so the workers can trace at the same time.
    job();
  }
}

}  // namespace glyphtide
