// The base of the converters that turn glyph-level adjustments into class
// items: a walk over the feature set's single and pair adjustment lookups
// that hands every subtable to the converter's own operation.
#pragma once

#include "foundation/exceptions.h"
#include "foundation/performance_manager.h"

namespace glyphtide {

class TAbstractFeatureSetLookup;
class TFontContainer;
class TGPOSPairLookupSub;
class TGPOSSingleLookupSub;
class TOpenTypeFeatureSet;

GLYPHTIDE_DECLARE_EXCEPTION(EKernConverterException, Exception);

// A step's stopwatch: the given timing instance's, else the class-level one.
class TKernConverterTimer {
 public:
  TKernConverterTimer(TPerformanceManagerInstance* aTimers, TTextView aName) : fTimers(aTimers), fName(aName) {
    if (fTimers != nullptr) fTimers->StartTimer(fName);
    else TPerformanceManager::StartTimer(fName);
  }
  ~TKernConverterTimer() {
    if (fTimers != nullptr) fTimers->PauseTimer(fName);
    else TPerformanceManager::PauseTimer(fName);
  }
  TKernConverterTimer(const TKernConverterTimer&) = delete;
  TKernConverterTimer& operator=(const TKernConverterTimer&) = delete;

 private:
  TPerformanceManagerInstance* fTimers;  // not owned, may be nil
  TTextView fName;                       // a literal
};

class TAbstractKernConverter : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EKernConverterException)

  explicit TAbstractKernConverter(TOpenTypeFeatureSet& aFeatureSet);
  ~TAbstractKernConverter() override;

  static uint32_t GetLogTag();

  TOpenTypeFeatureSet& FeatureSet() const { return *fFeatureSet; }
  // Nil for a set without a font.
  TFontContainer* FontContainer() const { return fFontContainer; }

  // Where the steps' stopwatches run; nil (the default) for the class-level
  // timers.
  TPerformanceManagerInstance* Timers() const { return fTimers; }
  void SetTimers(TPerformanceManagerInstance* aTimers) { fTimers = aTimers; }

  // ConvertLookups, then FinishConversion.
  void Convert();

  // Every single adjustment lookup (ConvertSingleLookup) and pair
  // adjustment lookup (ConvertPairLookup) of the set in order, each sorted
  // afterwards; other lookups stay as they are.
  virtual void ConvertLookups();
  virtual void FinishConversion() {}
  virtual void ConvertPairLookupSub(TGPOSPairLookupSub& /*aLookupSub*/) {}
  virtual void ConvertSingleLookupSub(TGPOSSingleLookupSub& /*aLookupSub*/) {}
  virtual void ConvertPairLookup(TAbstractFeatureSetLookup& aLookup);
  virtual void ConvertSingleLookup(TAbstractFeatureSetLookup& aLookup);

 private:
  TOpenTypeFeatureSet* fFeatureSet;  // not owned
  TFontContainer* fFontContainer;    // not owned
  TPerformanceManagerInstance* fTimers = nullptr;  // not owned
};

}  // namespace glyphtide
