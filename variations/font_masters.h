// The font's owning list of masters: the default master, masters made on
// demand at a tuple, a named location or every intersection of axis
// values, axis edits kept in step, and the cached interpolators of the
// font-wide metrics.
//
// Sections: font_masters.cpp (list, creation, look-ups),
// font_masters_metrics.cpp (metric evaluation, primary and intermediate
// masters, combined properties), font_masters_streams.cpp (project and
// undo streams).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/integer_list.h"
#include "variations/combined_properties.h"
#include "variations/font_master.h"
#include "variations/font_metrics_interpolator.h"
#include "variations/metrics_instance.h"
#include "variations/variation_axes.h"

namespace glyphtide {

// ForceIntersections refuses to make more masters than this.
inline constexpr int64_t kMaxMasterIntersections = 4096;

class TFontMasters : public TObjectEx {
 public:
  explicit TFontMasters(TVariationAxes& aVariationAxes);
  ~TFontMasters() override;
  TFontMasters(const TFontMasters&) = delete;
  TFontMasters& operator=(const TFontMasters&) = delete;

  TVariationAxes& VariationAxes() const { return *fVariationAxes; }
  int32_t Count() const { return static_cast<int32_t>(fMasters.size()); }
  // An index outside the list raises EListError.
  TFontMaster& Items(int32_t aIndex) const;
  TFontMaster& operator[](int32_t aIndex) const { return Items(aIndex); }
  int32_t IndexOf(const TFontMaster& aMaster) const;

  TFontMaster* DefaultMaster() const { return fDefaultMaster; }
  // Forces the master primary, makes it the default, drops the interpolators.
  void SetDefaultMaster(TFontMaster& aMaster);

  // A new primary master at the tuple, inserted at aIndex (appended when
  // aIndex < 0); aWithMetrics evaluates its metrics from the masters before.
  TFontMaster& InsertMasterAt(int32_t aIndex, const TVarTuple& aTuple, bool aWithMetrics);
  TFontMaster& AppendMaster(const TVarTuple& aTuple, bool aWithMetrics) {
    return InsertMasterAt(-1, aTuple, aWithMetrics);
  }
  // Appended without evaluation, with a copy of the default master's metrics.
  TFontMaster& AddMaster(const TVarTuple& aTuple);
  TFontMaster& AddMaster();
  // At the default master's tuple with the initial metrics.
  TFontMaster& InsertMaster(int32_t aIndex);
  // A selected primary default master at the default location.
  TFontMaster& AddDefault();
  // The master at the tuple, else a new one with evaluated metrics: primary
  // on an axis, intermediate elsewhere. aNeutralize first moves the
  // caller's tuple off sides without range.
  TFontMaster& ForceMaster(TVarTuple& aTuple, bool aNeutralize);
  TFontMaster* FindByLocation(const TDSLocation& aLocation, bool aSameName) const;
  TFontMaster& ForceByLocation(const TDSLocation& aLocation, bool aSameName);
  // A master at every combination of the minimum, default and maximum and
  // the masters' own coordinates, per used axis; then every master primary.
  // More than kMaxMasterIntersections combinations raise before anything is
  // added.
  void ForceIntersections(const TVarCoordinates& aCoordinatesMin, const TVarCoordinates& aCoordinatesDef,
                          const TVarCoordinates& aCoordinatesMax);
  // An intermediate master gets the metrics evaluated at its tuple.
  void ForcePrimary(TFontMaster& aFontMaster);
  void ForceIntermediate(TFontMaster& aFontMaster);
  void Reinterpolate(TFontMaster& aFontMaster);

  // The only master is never deleted (Exception); deleting the default
  // master makes the first remaining one the default.
  void DeleteMaster(int32_t aIndex);
  // DeleteMaster, handing the removed master to the caller; raises before
  // anything changed.
  std::unique_ptr<TFontMaster> ExtractMaster(int32_t aIndex);
  void DeleteNonDefault();
  // No masters, no default master.
  void ClearFull();
  // Copies; the default master is the first copy named like the source's.
  void Assign(const TFontMasters& aSource);

  bool FindByTuple(const TVarTuple& aTuple, TFontMaster*& aFontMaster) const;
  bool FindByCoordinates(const TVarCoordinates& aCoordinates, TFontMaster*& aFontMaster) const;
  bool FindByLayer(const TBaseLayer& aLayer, TFontMaster*& aFontMaster) const;
  bool FindByName(TTextView aName, TFontMaster*& aFontMaster) const;
  bool FindByID(TTextView aID, TFontMaster*& aFontMaster) const;
  // Cyclic; the first master for a layer not in the list; an empty list
  // raises EListError.
  TFontMaster& FindNextLayer(const TBaseLayer& aLayer) const;
  TFontMaster& FindPreviousLayer(const TBaseLayer& aLayer) const;

  void AddVariationAxis(int32_t aIndex);
  void DeleteVariationAxis(int32_t aIndex);
  void MoveVariationAxis(int32_t aIndexFrom, int32_t aIndexTo);

  // The metrics valid at a layer; the caller owns the answer.
  std::unique_ptr<TMetricsInstance> MetricsNeeded(const TBaseLayer& aLayer);
  // Both records at their own tuple.
  void GenerateMetrics(TVariationMetrics& aMetrics, TMetricsExtended& aMetricsEx);
  IFontMetricsInterpolator& MetricsInterpolator();
  IFontMetricsExInterpolator& MetricsExInterpolator();
  void ForceInterpolators();
  bool HasVariableMetrics();
  // Frees both interpolators; the next use builds them again.
  void InvalidateInstance();

  void NormalizeCaret();
  void ForceColors();
  // Later masters named like an earlier one become "name (n)".
  void ForceUniqueNames();
  void ForceUniqueName(TFontMaster& aFontMaster, TTextView aName);
  // By coordinates, stable.
  void SortByTags();
  void RebuildIds();
  void SyncSelection(TIntegerList& aSelection, bool aToList);
  void ClearSelection();
  TFontMaster* SingleSelected() const;
  TCombinedMasterProperties CalcCombinedProperties();

  // int32 version (5 written), int32 count, the masters. The axes must be
  // loaded first. Loading appends; a damaged stream raises EReadError and
  // leaves the list as it was.
  void LoadFromProjectStream(TStream& aStream);
  void SaveToProjectStream(TStream& aStream) const;
  // Every master's tuple (int32 count and doubles), no master count.
  // Loading sets the tuples and recomputes the coordinates without
  // extrapolation; a damaged stream changes nothing.
  void SaveToUndoStreamAxis(TStream& aStream) const;
  void LoadFromUndoStreamAxis(TStream& aStream);

  std::vector<std::unique_ptr<TFontMaster>>::const_iterator begin() const { return fMasters.begin(); }
  std::vector<std::unique_ptr<TFontMaster>>::const_iterator end() const { return fMasters.end(); }

 private:
  TVarTuple DefaultMasterTuple() const;
  void AddMasterMetrics(TCombinedMasterProperties& aProperties, TFontMaster& aMaster);

  TVariationAxes* fVariationAxes;  // not owned
  std::vector<std::unique_ptr<TFontMaster>> fMasters;
  TFontMaster* fDefaultMaster = nullptr;  // one of fMasters
  std::unique_ptr<IFontMetricsInterpolator> fInterpolator;
  std::unique_ptr<IFontMetricsExInterpolator> fInterpolatorEx;
};

}  // namespace glyphtide
