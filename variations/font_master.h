// One master of the font: a named layer at a fixed location, kept as a
// normalised tuple and as design-space coordinates, with its colour,
// visibility, note and, for a primary master, its own font-wide metrics.
#pragma once

#include <cstdint>
#include <memory>

#include "fontdata/alpha_color.h"
#include "fontdata/enum_set.h"
#include "fontdata/single_list.h"
#include "variations/base_layer.h"
#include "variations/variation_metric_layers.h"

namespace glyphtide {

class TDSLocation;
class TFontMasters;

enum class TMasterState : uint8_t { msProcessed };
using enum TMasterState;
using TMasterStates = TEnumSet<TMasterState>;

class TFontMaster : public TBaseLayer {
 public:
  explicit TFontMaster(TFontMasters& aOwner);
  ~TFontMaster() override;

  const TVarTuple& Tuple() const override { return fTuple; }
  TLayerType LayerType() const override { return fLayerType; }
  TText Name() const override { return fName; }

  TFontMasters& Owner() const { return *fOwner; }
  const TText& ID() const { return fID; }
  void SetID(TTextView aID) { fID = TText(aID); }
  bool IsPrimary() const { return fLayerType == ltPrimaryMaster; }
  // The master is its list's default master.
  bool IsDefault() const;

  // The master's own records (bound to it); meaningful for a primary master.
  TVariationMetrics& Metrics() { return *fMetrics; }
  const TVariationMetrics& Metrics() const { return *fMetrics; }
  TMetricsExtended& MetricsEx() { return *fMetricsEx; }
  const TMetricsExtended& MetricsEx() const { return *fMetricsEx; }

  const TVarCoordinates& Coordinates() const { return fCoordinates; }
  // Copies the tuple and recomputes the coordinates (with extrapolation).
  void SetTuple(const TVarTuple& aTuple);
  // Copies the coordinates and recomputes the tuple.
  void SetCoordinates(const TVarCoordinates& aCoordinates);
  void RecalcCoordinates();
  void RecalcTuple();

  void SetName(TTextView aName) { fName = TText(aName); }
  // The display name of the coordinates, e.g. "wght 700 wdth 75".
  void SetNameFromCoordinates();
  // Every used axis: the location's value for its tag (the axis's design
  // default when the location has none) within 0.0001 of the coordinate.
  bool MatchLocation(const TDSLocation& aLocation) const;
  // By coordinates (CompareVarCoordinates), ties by name.
  int32_t Compare(const TFontMaster& aMaster) const;

  bool Visible() const { return fVisible; }
  void SetVisible(bool aValue) { fVisible = aValue; }
  TAlphaColor Color() const { return fColor; }
  void SetColor(TAlphaColor aValue) { fColor = aValue; }
  // The palette colour of ItemIndex mod 12.
  void ForceColor();
  bool Selected() const { return fSelected; }
  void SetSelected(bool aValue) { fSelected = aValue; }
  const TText& Note() const { return fNote; }
  void SetNote(TTextView aNote) { fNote = TText(aNote); }
  TMasterStates States() const { return fStates; }
  void MarkProcessed() { fStates.Include(msProcessed); }
  void ResetStates() { fStates = TMasterStates(); }
  bool MarkedForDeletion() const { return fMarkedForDeletion; }
  void MarkForDeletion() { fMarkedForDeletion = true; }

  // A primary master whose caret is upright (rise 1, run 0) gets offset 0.
  void NormalizeCaret();

  // Item index, Enabled, type, name, metrics (when primary), note, tuple,
  // coordinates, Visible, locked flag, colour.
  void Assign(const TFontMaster& aSource);

  // One master of the list's project stream (see TFontMasters); answers the
  // default flag. A damaged record raises EReadError; the master may then
  // be partly read.
  bool LoadFromProjectStream(TStream& aStream, int32_t aVersion);
  void SaveToProjectStream(TStream& aStream) const;
  // Name and both metric records; a damaged record raises EReadError with
  // the master unchanged.
  void LoadFromUndoStream(TStream& aStream);
  void SaveToUndoStream(TStream& aStream) const;

 private:
  friend class TFontMasters;

  TFontMasters* fOwner;  // not owned
  TText fID;
  TLayerType fLayerType = ltPrimaryMaster;
  TText fName;
  std::unique_ptr<TVariationMetricsPrimary> fMetrics;
  std::unique_ptr<TVariationMetricsExPrimary> fMetricsEx;
  TVarTuple fTuple;
  TVarCoordinates fCoordinates;
  bool fVisible = true;
  TAlphaColor fColor = 0;
  bool fSelected = false;
  TText fNote;
  TMasterStates fStates;
  bool fMarkedForDeletion = false;
};

}  // namespace glyphtide
