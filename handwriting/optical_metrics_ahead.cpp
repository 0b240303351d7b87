#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "container/font_container.h"
#include "handwriting/optical_metrics.h"
#include "outline/drawing/canvas_bitmap.h"
#include "outline/outline_base.h"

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

// Runs aWork(i) for i in [0, aCount) on aThreads threads, the caller's among
// them; each thread makes its own state with aMakeState first.
template <typename TState, typename TMake, typename TWork>
void RunOnThreads(size_t aCount, int32_t aThreads, size_t aMinPerThread, TMake&& aMakeState, TWork&& aWork) {
  std::atomic<size_t> next{0};
  std::exception_ptr failure;
  std::atomic<bool> failed{false};
  auto work = [&] {
    try {
      TState state = aMakeState();
      for (size_t i = next++; i < aCount && !failed; i = next++) aWork(state, i);
    } catch (...) {
      if (!failed.exchange(true)) failure = std::current_exception();
    }
  };
  const size_t helpers = std::min<size_t>(static_cast<size_t>(std::max(aThreads, 1) - 1), aCount / aMinPerThread);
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

// Measures aJobs[aFirst, aLast) on aThreads threads, the caller's among them.
void MeasureJobs(std::vector<TPairJob>& aJobs, size_t aFirst, size_t aLast, int32_t aThreads, double aScaleFactor,
                 double aTarget) {
  RunOnThreads<TEdgeMatchBuffer>(
      aLast - aFirst, aThreads, kMinPairsPerThread, [] { return TEdgeMatchBuffer(); },
      [&](TEdgeMatchBuffer& aBuffer, size_t i) {
        TPairJob& job = aJobs[aFirst + i];
        const TPairMetrics metrics = job.Left->CalculateOpticalDistance(*job.Right, aScaleFactor, aTarget, aBuffer);
        job.Pair.Found = metrics.Found;
        job.Pair.Value = metrics.Found ? metrics.KernValue : 0;
      });
}

}  // namespace

bool TOpticalMetrics::DrawsAlone(int32_t aGlyphIndex) const {
  // A master layer of its own (no interpolation) and no members (no other
  // glyph read): drawing it touches this glyph's own data only.
  if (!Layer().Enabled() || !fFontContainer.ValidGlyphId(aGlyphIndex)) return false;
  const TGlyphLayerMaster* master = fFontContainer.Glyph(aGlyphIndex)->Layers()->FindByLayer(Layer());
  return master && !master->Outline().HasComposites();
}

void TOpticalMetrics::BuildChars(const std::vector<int32_t>& aGlyphIndexes, int32_t aThreads) {
  std::vector<int32_t> alone;
  std::unordered_set<int32_t> queued;
  for (int32_t glyph : aGlyphIndexes) {
    if (glyph == -1 || FindRaster(glyph) || !queued.insert(glyph).second) continue;
    if (aThreads > 1 && DrawsAlone(glyph))
      alone.push_back(glyph);
    else
      BuildChar(glyph);
  }
  std::vector<std::unique_ptr<TCharacterRaster>> built(alone.size());
  RunOnThreads<std::unique_ptr<TCanvasBitmap>>(
      alone.size(), aThreads, 2, [] { return std::make_unique<TCanvasBitmap>(); },
      [&](std::unique_ptr<TCanvasBitmap>& aBitmap, size_t i) {
        auto raster = std::make_unique<TCharacterRaster>(alone[i], UnitsPerEm());
        raster->PrepareOutline(fFontContainer, Layer(), *aBitmap, fBitmapHeight, fScaleFactor, rbNone);
        built[i] = std::move(raster);
      });
  for (size_t i = 0; i < alone.size(); ++i) fCharacterRasters.emplace(alone[i], std::move(built[i]));
}

void TOpticalMetrics::MeasureCharPairsAhead(const std::vector<std::pair<int32_t, int32_t>>& aCharPairs) {
  if (PlainMeasurement) return;
  int32_t threads = MeasuringThreads;
  if (threads <= 0)
    threads = std::clamp(static_cast<int32_t>(std::thread::hardware_concurrency()), 1, kMaxMeasuringThreads);
  // The uncached pairs in their order of asking, each once; their rasters
  // are built first, on several threads where a glyph draws alone, and only
  // read by the workers.
  std::vector<TPairJob> jobs;
  std::vector<int32_t> glyphs;
  std::unordered_set<uint64_t> queued;
  for (const auto& [first, second] : aCharPairs) {
    int32_t left = 0, right = 0;
    if (!ResolveCharPair(first, second, left, right) || FindKernPair(left, right)) continue;
    if (!queued.insert(PairKey(left, right)).second) continue;
    jobs.push_back({{false, first, second, left, right, 0}, nullptr, nullptr});
    glyphs.insert(glyphs.end(), {left, right});
  }
  BuildChars(glyphs, threads);
  size_t kept = 0;
  for (TPairJob& job : jobs) {
    job.Left = FindRaster(job.Pair.GlyphIndexLeft);
    job.Right = FindRaster(job.Pair.GlyphIndexRight);
    if (job.Left && job.Right)
      jobs[kept++] = job;
    else
      StorePair(job.Pair);
  }
  jobs.resize(kept);
  for (size_t start = 0; start < jobs.size(); start += kPairsPerBatch) {
    if (AskTerminated()) return;
    const size_t end = std::min(jobs.size(), start + kPairsPerBatch);
    MeasureJobs(jobs, start, end, threads, fScaleFactor, fFaultFactor1);
    for (size_t i = start; i < end; ++i) StorePair(jobs[i].Pair);
  }
}

}  // namespace glyphtide
