// The base of every interpolator: collect the masters taking part, solve
// them nearest to the default master first (a region from a pair of
// masters, the master's data predicted from the headers solved so far, the
// difference stored as its header), then let the header list merge.
#pragma once

#include <cstdint>

#include "fontdata/var_tuple.h"
#include "variations/font_master_reference_list.h"

namespace glyphtide {

class TBaseLayer;
class TVariationAxes;

// The region of a master's header: found, with its start and end.
struct TChosenRegion {
  bool fFound = false;
  TVarTuple fStart;
  TVarTuple fEnd;
};

class TGlyphLayerInterpolatorBase : public TObjectEx {
 public:
  explicit TGlyphLayerInterpolatorBase(const TVariationAxes* aVariationAxes) : fVariationAxes(aVariationAxes) {}
  TGlyphLayerInterpolatorBase(const TGlyphLayerInterpolatorBase&) = delete;
  TGlyphLayerInterpolatorBase& operator=(const TGlyphLayerInterpolatorBase&) = delete;

  // "Interpolator", shared by every interpolator.
  static uint32_t LogTag();

  const TVariationAxes* VariationAxes() const { return fVariationAxes; }
  const TFontMasterReferenceList& Masters() const { return fMasters; }

  // Once after creation.
  void Prepare();
  void SolveMasters();
  // The region between two masters of fMasters with aMaster's location as
  // peak. Answers are cached process-wide by the masters' locations.
  bool ChooseRegion(const TFontMaster& aMaster, TVarTuple& aStart, TVarTuple& aEnd) const;

 protected:
  virtual const TFontMaster* GetDefaultMaster() const = 0;
  virtual void SolveMaster(const TFontMaster& aMaster, const TVarTuple& aStartTuple, const TVarTuple& aEndTuple) = 0;
  virtual void CollectMasterLayers() = 0;
  virtual void FinishPrepare() {}

  const TVariationAxes* fVariationAxes;  // not owned
  TFontMasterReferenceList fMasters;
};

// The region choice itself, without the cache: the pair of masters (P, Q)
// of aMasters, in list order, that holds aMaster strictly inside on most
// axes, then lies nearest; the later of equal pairs.
TChosenRegion ChooseRegionUncached(const TFontMasterReferenceList& aMasters, const TFontMaster& aMaster);

}  // namespace glyphtide
