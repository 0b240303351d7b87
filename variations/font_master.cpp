/*
 * Keeps one master's location in two forms, a normalised tuple and design-space coordinates, and
 * converts between them through the axes of the owning list. Setting one form recomputes the
 * other, while Assign and loading a recent project stream take both as given. The default master
 * is known only to the list, so the master asks its owner for it. The project stream carries the
 * whole record, the undo stream only name and metrics.
 */
#include "variations/font_master.h"

#include <array>

#include "fontdata/comparisons.h"
#include "fontdata/font_stream.h"
#include "fontdata/font_stream_text.h"
#include "fontdata/project_stream_values.h"
#include "variations/ds_location.h"
#include "variations/font_masters.h"
#include "variations/project_stream_checks.h"

namespace glyphtide {

namespace {

// Colours without their top byte, which ForceColor fills in. The number of entries must agree with
// the 12 used there.
constexpr std::array<uint32_t, 12> kMasterPalette = {0xB94030, 0x558416, 0x2A3BAB, 0xB24A90, 0xB19C1D, 0x497D87,
                                                     0xDC762E, 0xA66712, 0x5E3DB7, 0xE9BC30, 0x9DBA24, 0x5083DE};
// Default, visible and locked flags and the colour.
constexpr int64_t kMasterFlagsBytes = 3 + 4;

}  // namespace

// The metric records receive this master before fTuple and fCoordinates are constructed, so their
// constructors may keep the reference but must not read the location.
TFontMaster::TFontMaster(TFontMasters& aOwner)
    : fOwner(&aOwner),
      fMetrics(std::make_unique<TVariationMetricsPrimary>(*this)),
      fMetricsEx(std::make_unique<TVariationMetricsExPrimary>(*this)) {}

TFontMaster::~TFontMaster() = default;

bool TFontMaster::IsDefault() const { return fOwner->DefaultMaster() == this; }

void TFontMaster::SetTuple(const TVarTuple& aTuple) {
  fTuple.Assign(aTuple);
  RecalcCoordinates();
}

void TFontMaster::SetCoordinates(const TVarCoordinates& aCoordinates) {
  fCoordinates.Assign(aCoordinates);
  RecalcTuple();
}

// The tuple is the source here and the coordinates are overwritten; RecalcTuple goes the other
// way.
void TFontMaster::RecalcCoordinates() { fOwner->VariationAxes().SetCoordinates(fCoordinates, fTuple, true); }

void TFontMaster::RecalcTuple() { fOwner->VariationAxes().SetTuple(fTuple, fCoordinates); }

void TFontMaster::SetNameFromCoordinates() { fName = fOwner->VariationAxes().DisplayName(fCoordinates); }

bool TFontMaster::MatchLocation(const TDSLocation& aLocation) const {
  for (const TVariationAxis* axis : fOwner->VariationAxes().UsedAxes()) {
    const TAxisValue* value = aLocation.FindAxis(axis->AxisTag);
    // A location that names only some axes can still match: with just wght 700, the remaining used
    // axes must be at their design default. Tags that belong to no used axis are ignored.
    const double wanted = value != nullptr ? value->Value : axis->DesignSpaceDef();
    if (!RoughlyEqual(wanted, fCoordinates[axis->LocationIndex()])) return false;
  }
  return true;
}

int32_t TFontMaster::Compare(const TFontMaster& aMaster) const {
  const int32_t byCoordinates = CompareVarCoordinates(fCoordinates, aMaster.fCoordinates);
  if (byCoordinates != 0) return byCoordinates;
  return fName < aMaster.fName ? -1 : (fName > aMaster.fName ? 1 : 0);
}

void TFontMaster::ForceColor() {
  // The second modulo keeps a negative item index inside the palette: -1 gives 11, and 13 gives 1.
  const int32_t index = ((ItemIndex() % 12) + 12) % 12;
  fColor = 0xFF000000u | kMasterPalette[static_cast<size_t>(index)];
}

void TFontMaster::NormalizeCaret() {
  if (IsPrimary() && fMetrics->CaretSlopeRun() == 0 && fMetrics->CaretSlopeRise() == 1) fMetrics->SetCaretOffset(0);
}

void TFontMaster::Assign(const TFontMaster& aSource) {
  if (&aSource == this) return;
  SetItemIndex(aSource.ItemIndex());
  SetEnabled(aSource.Enabled());
  // Set before the IsPrimary test below, which therefore asks about the source's type. For an
  // intermediate source this master keeps its own metrics.
  fLayerType = aSource.fLayerType;
  fName = aSource.fName;
  if (IsPrimary()) {
    fMetrics->Assign(*aSource.fMetrics);
    fMetricsEx->Assign(*aSource.fMetricsEx);
  }
  fNote = aSource.fNote;
  // Both forms are copied without recalculation, so the two masters need the same axes in the same
  // order.
  fTuple.Assign(aSource.fTuple);
  fCoordinates.Assign(aSource.fCoordinates);
  fVisible = aSource.fVisible;
  SetLocked(aSource.Locked());
  fColor = aSource.fColor;
}

bool TFontMaster::LoadFromProjectStream(TStream& aStream, int32_t aVersion) {
  RequireStreamBytes(aStream, 4);
  fName = ReadString(aStream);
  RequireStreamBytes(aStream, 1);
  // Must be known early, because the type decides whether metrics and note follow at the end of
  // the record.
  fLayerType = ReadBoolean(aStream) ? ltPrimaryMaster : ltIntermediateMaster;
  if (aVersion >= 4) {
    fTuple.LoadFromStreamEx2(aStream);
  } else {
    fTuple.LoadFromStreamExOld(aStream);
  }
  const int32_t used = fOwner->VariationAxes().Used();
  // Later code indexes the location by axis, so a count other than the number of used axes is
  // refused.
  if (fTuple.Count() != used) {
    throw EReadError(SafeFormat(u"Master location has %d values for %d axes", {fTuple.Count(), used}));
  }
  if (aVersion >= 5) {
    fCoordinates.LoadFromStreamTL14(aStream);
    if (fCoordinates.Count() != used) {
      throw EReadError(SafeFormat(u"Master coordinates have %d values for %d axes", {fCoordinates.Count(), used}));
    }
  } else {
    // Streams before version 5 hold no coordinates; they are derived from the tuple just read.
    RecalcCoordinates();
  }
  RequireStreamBytes(aStream, kMasterFlagsBytes);
  const bool isDefault = ReadBoolean(aStream);
  fVisible = ReadBoolean(aStream);
  SetLocked(ReadBoolean(aStream));
  fColor = ReadCardinal(aStream);
  if (IsPrimary()) {
    fMetrics->LoadFromProjectStream(aStream);
    if (aVersion >= 3) fMetricsEx->LoadFromProjectStream(aStream);
    if (aVersion >= 2) {
      RequireStreamBytes(aStream, 4);
      fNote = ReadString(aStream);
    }
  }
  // Only reported, since the default is a property of the list and has to be set by the caller.
  return isDefault;
}

// The field order must stay the one that LoadFromProjectStream reads for version 5.
void TFontMaster::SaveToProjectStream(TStream& aStream) const {
  WriteString(aStream, fName);
  WriteBoolean(aStream, IsPrimary());
  fTuple.SaveToStreamEx2(aStream);
  fCoordinates.SaveToStreamTL14(aStream);
  WriteBoolean(aStream, IsDefault());
  WriteBoolean(aStream, fVisible);
  WriteBoolean(aStream, Locked());
  WriteCardinal(aStream, fColor);
  if (IsPrimary()) {
    fMetrics->SaveToProjectStream(aStream);
    fMetricsEx->SaveToProjectStream(aStream);
    WriteString(aStream, fNote);
  }
}

void TFontMaster::LoadFromUndoStream(TStream& aStream) {
  RequireStreamBytes(aStream, 4);
  TText name = ReadString(aStream);
  // Temporary records take the data first, so a failed read leaves the master untouched. Their
  // empty tuple does not matter, as only the values read are passed on.
  TVariationMetricsInterpolated metrics{TVarTuple()};
  TVariationMetricsExInterpolated metricsEx{TVarTuple()};
  metrics.LoadFromProjectStream(aStream);
  metricsEx.LoadFromProjectStream(aStream);
  fName = std::move(name);
  fMetrics->Assign(metrics);
  fMetricsEx->Assign(metricsEx);
}

void TFontMaster::SaveToUndoStream(TStream& aStream) const {
  WriteString(aStream, fName);
  fMetrics->SaveToProjectStream(aStream);
  fMetricsEx->SaveToProjectStream(aStream);
}

}  // namespace glyphtide
