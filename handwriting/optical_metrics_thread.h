// The side-bearing job: spaces a whole font in a fixed sequence of
// character sets (lower case, capitals, digits, punctuation, then the other
// Latin letters against the basic ones) and finally corrects implausible
// and nearly symmetric results. It runs in the caller's thread
// (ExecuteByGlyphtide) or as a worker behind a progress dialog.
#pragma once

#include <functional>

#include "foundation/progress_thread.h"
#include "handwriting/char_metrics.h"
#include "handwriting/optical_metrics.h"

namespace glyphtide {

class TOpticalMetricsThread : public TProgressThreadEx {
 public:
  // Percentages 0..100 and the stop question of a run in the caller's thread.
  using TProgressSink = std::function<void(TTextView aTitle, int32_t aPercentage)>;
  using TStopQuery = std::function<bool()>;

  static constexpr int32_t kCorrectedBearing = 50;
  static constexpr double kMaxOverhang = 0.75;
  static constexpr double kSymmetricScore = 0.9;

  TOpticalMetricsThread();

  void Abort() override;
  bool IsAborted() const { return fAborted; }

  // Neither is owned; both are set before running.
  TOpticalMetrics* OpticalMetrics = nullptr;
  TCharMetricsObjectList* vCharMetricsList = nullptr;

  // The job in the caller's thread; progress and the stop question go to
  // the given functions (either may be empty).
  void ExecuteByGlyphtide(TProgressSink aProgress = {}, TStopQuery aStopped = {});
  // The last step: implausible overhangs become 50, nearly symmetric
  // glyphs get their mean side bearing on both sides.
  static void FinalCorrections(TOpticalMetrics& aEngine, TCharMetricsObjectList& aList);

 protected:
  void DoExecute() override;

 private:
  void CalculateAllSideBearings(const TStopQuery& aStopped);

  bool fAborted = false;
};

// Applies results: for each entry whose code point is mapped, the default
// layer's expressions are cleared and its side bearings set.
void ApplyCharMetrics(TFontContainer& aFont, const TCharMetricsObjectList& aList);

}  // namespace glyphtide
