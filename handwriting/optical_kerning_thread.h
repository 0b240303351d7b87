// The optical kerning job: groups the Latin glyphs of a font into automatic
// classes of glyphs that kern alike (once as first, once as second members
// of pairs), measures one representative pair per class pair with the
// spacing engine and writes the pairs whose adjustment reaches the trim
// value into a pair lookup; or refreshes the values of an existing one.
// It runs in the caller's thread (ExecuteByGlyphtide) or as a worker
// behind a progress dialog.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/progress_thread.h"
#include "handwriting/char_metrics.h"
#include "handwriting/optical_metrics.h"

namespace glyphtide {

class TGPOSPairLookup;
class TGPOSPairLookupSub;
class TKerningCalibration;

// The figures of the last build or refresh.
struct TOpticalKerningFigures {
  int32_t LeftClasses = 0;
  int32_t RightClasses = 0;
  int32_t ClassPairs = 0;   // class pairs whose representative pair was asked for
  int32_t PairsKept = 0;    // pairs written into the lookup (or refreshed)
  // Where a build's time goes: measuring the pairs of the similarity tests,
  // forming the classes, measuring and keeping the class pairs.
  double ReferencePairsMs = 0;
  double ClassesMs = 0;
  double ClassPairsMs = 0;
};

class TOpticalKerningThread : public TProgressThreadEx {
 public:
  using TProgressSink = std::function<void(TTextView aTitle, int32_t aPercentage)>;
  using TStopQuery = std::function<bool()>;

  static constexpr TTextView kFirstClassPrefix = u"Kern_First";
  static constexpr TTextView kSecondClassPrefix = u"Kern_Second";

  TOpticalKerningThread();

  // true: refresh the values of Lookup's pairs; false: build new classes
  // and pairs into Lookup's first subtable.
  bool PerformOnExistingLookup = false;
  // Neither is owned; both are set before running.
  TGPOSPairLookup* Lookup = nullptr;
  TOpticalMetrics* OpticalMetrics = nullptr;

  const TOpticalKerningFigures& Figures() const { return fFigures; }

  // The job in the caller's thread; progress and the stop question go to
  // the given functions (either may be empty). Answers false when it was
  // stopped, in which case a build has taken out what it added.
  bool ExecuteByGlyphtide(TProgressSink aProgress = {}, TStopQuery aStopped = {});

 protected:
  // Raises the worker's abort when terminated.
  void DoExecute() override;

 private:
  // Both answer false when stopped early.
  bool Run(const TStopQuery& aStopped);
  bool BuildKerningLookup(const TStopQuery& aStopped);
  bool UpdateExistingLookup(const TStopQuery& aStopped);
  bool UpdateSubTablePairs(TGPOSPairLookupSub& aSub, TKerningCalibration& aCalibration, int32_t& aCounter,
                           int32_t aTotal, const TStopQuery& aStopped);

  TOpticalKerningFigures fFigures;
};

}  // namespace glyphtide
