#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "handwriting/optical_metrics.h"

namespace glyphtide {

namespace {

constexpr int32_t kMaxMeasuringThreads = 8;
constexpr size_t kPairsPerBatch = 512;
constexpr size_t kMinPairsPerThread = 8;

struct TPairJob {
  TKernPair Pair;
  const TCharacterRaster* Left = nullptr;
  const TCharacterRaster* Right = nullptr;
};

// Measures aJobs[aFirst, aLast) on aThreads threads, the caller's among them.
void MeasureJobs(std::vector<TPairJob>& aJobs, size_t aFirst, size_t aLast, int32_t aThreads, double aScaleFactor,
                 double aTarget) {
  std::atomic<size_t> next{aFirst};
  std::exception_ptr failure;
  std::atomic<bool> failed{false};
  auto work = [&] {
    TEdgeMatchBuffer buffer;
    try {
      for (size_t i = next++; i < aLast && !failed; i = next++) {
        TPairJob& job = aJobs[i];
        const TPairMetrics metrics = job.Left->CalculateOpticalDistance(*job.Right, aScaleFactor, aTarget, buffer);
        job.Pair.Found = metrics.Found;
        job.Pair.Value = metrics.Found ? metrics.KernValue : 0;
      }
    } catch (...) {
      if (!failed.exchange(true)) failure = std::current_exception();
    }
  };
  const size_t helpers =
      std::min<size_t>(static_cast<size_t>(std::max(aThreads, 1) - 1), (aLast - aFirst) / kMinPairsPerThread);
  std::vector<std::thread> threads;
  threads.reserve(helpers);
  try {
    for (size_t t = 0; t < helpers; ++t) threads.emplace_back(work);
  } catch (const std::system_error&) {
    // Fewer threads than asked: the ones started and the caller's do the work.
  }
  work();
  for (std::thread& thread : threads) thread.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

void TOpticalMetrics::MeasureCharPairsAhead(const std::vector<std::pair<int32_t, int32_t>>& aCharPairs) {
  if (PlainMeasurement) return;
  int32_t threads = MeasuringThreads;
  if (threads <= 0)
    threads = std::clamp(static_cast<int32_t>(std::thread::hardware_concurrency()), 1, kMaxMeasuringThreads);
  // The uncached pairs in their order of asking, each once; their rasters
  // are built here, on the caller's thread, and only read by the workers.
  std::vector<TPairJob> jobs;
  std::unordered_set<uint64_t> queued;
  for (const auto& [first, second] : aCharPairs) {
    int32_t left = 0, right = 0;
    if (!ResolveCharPair(first, second, left, right) || FindKernPair(left, right)) continue;
    if (!queued.insert(PairKey(left, right)).second) continue;
    BuildChar(left);
    BuildChar(right);
    TPairJob job{{false, first, second, left, right, 0}, FindRaster(left), FindRaster(right)};
    if (job.Left && job.Right) jobs.push_back(job);
    else StorePair(job.Pair);
  }
  for (size_t start = 0; start < jobs.size(); start += kPairsPerBatch) {
    if (AskTerminated()) return;
    const size_t end = std::min(jobs.size(), start + kPairsPerBatch);
    MeasureJobs(jobs, start, end, threads, fScaleFactor, fFaultFactor1);
    for (size_t i = start; i < end; ++i) StorePair(jobs[i].Pair);
  }
}

}  // namespace glyphtide
