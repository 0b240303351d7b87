// One variation axis: tag, names, range in user space, flags and the
// user-to-design map, with the conversions between user, design and
// normalised space.
#pragma once

#include <cstdint>
#include <vector>

#include "fontdata/single_name_list.h"
#include "fontdata/tag.h"
#include "foundation/exceptions.h"
#include "foundation/streams.h"
#include "foundation/text.h"
#include "variations/axis_value_maps.h"

namespace glyphtide {

class TNameList;

// One avar segment-map pair as stored: raw F2Dot14 values.
struct TAvarAxisValueMap {
  int16_t fromCoordinate = 0;
  int16_t toCoordinate = 0;
  friend bool operator==(const TAvarAxisValueMap&, const TAvarAxisValueMap&) = default;
};
using TAvarSegmentMap = std::vector<TAvarAxisValueMap>;

class TVariationAxis : public TObjectEx {
 public:
  TVariationAxis() = default;
  TVariationAxis(const TVariationAxis&) = delete;
  TVariationAxis& operator=(const TVariationAxis&) = delete;

  int32_t ItemIndex() const { return fItemIndex; }
  int32_t LocationIndex() const { return fLocationIndex; }
  const TText& InternalName() const { return fInternalName; }
  void SetInternalName(TTextView aName) { fInternalName = TText(aName); }
  bool Selected() const { return fSelected; }
  void SetSelected(bool aValue) { fSelected = aValue; }
  bool MarkedForDeletion() const { return fMarkedForDeletion; }
  void MarkForDeletion() { fMarkedForDeletion = true; }

  // Item and location index, tag, name id, names, ordering, flags, range and
  // maps; internal name, selection and deletion mark stay.
  void Assign(const TVariationAxis& aSource);
  // The tag (first four characters) and the English name: the registered
  // name of a known tag, else the padded tag.
  void InitByTag(const TTag& aTag);
  void AddMap(double aInput, double aOutput) { AxisValueMaps.AddMap(aInput, aOutput); }
  // At least three entries, one of them at the default.
  bool HasAxisValueMaps() const { return DefaultMapIndex() >= 0; }

  // fvar axis flags: bit 0 for hidden.
  uint16_t Flags() const { return axisHidden ? 1 : 0; }
  double DesignSpaceMin() const { return UserToDesignSpace(minValue); }
  double DesignSpaceDef() const { return UserToDesignSpace(defaultValue); }
  double DesignSpaceMax() const { return UserToDesignSpace(maxValue); }

  double UserToDesignSpace(double aValue) const { return AxisValueMaps.FromTo(aValue); }
  double DesignSpaceToUser(double aValue) const { return AxisValueMaps.ToFrom(aValue); }
  // Not clamped: values outside the range give results beyond -1 .. 1.
  double DesignSpaceToNormalized(double aValue) const;
  double NormalizedToDesignSpace(double aValue, bool aAllowExtrapolation) const;
  double NormalizedToUser(double aValue) const { return DesignSpaceToUser(NormalizedToDesignSpace(aValue, false)); }
  double NormalizedToUserRounded(double aValue) const { return RoundToAxisPrecision(NormalizedToUser(aValue)); }
  double UserToNormalized(double aValue) const { return DesignSpaceToNormalized(UserToDesignSpace(aValue)); }
  // Through the range alone, then RoundToAxisPrecision.
  double NormalizedToUserLinear(double aValue) const;
  // The fewest decimals (0 .. 6) that keep the value within 1/32768 of the range.
  double RoundToAxisPrecision(double aValue) const;
  // Index of the first entry within 0.0001 of defaultValue; -1 when none or
  // when the maps hold two entries or fewer.
  int32_t DefaultMapIndex() const;

  // True for a global axis; else minValue <= aValue <= maxValue.
  bool InRange(double aValue) const;
  // Clips the maps to a new user range; false, nothing changed, when the
  // three values coincide.
  bool SubSet(double aMin, double aDef, double aMax);

  // "from to | from to", numbers in display form with up to five decimals.
  TText MappingsString() const;
  // Replaces the maps by the parsed entries; a text that does not parse
  // leaves them unchanged, an empty text clears them.
  void SetMappingsString(TTextView aText);

  bool ProcessNaming(int32_t aLanguageID, int32_t aNameID, TTextView aNameString);
  void AddToName(TNameList& aNameTable);

  // One axis of the project stream (see TVariationAxes).
  void LoadFromProjectStream(TStream& aStream, int32_t aVersion);
  void SaveToProjectStream(TStream& aStream) const;

  // One avar segment map, read after the range is set from fvar. A map that
  // lacks (-1,-1), (0,0) or (1,1), or holds only those, leaves no maps;
  // pairs that do not increase are skipped.
  void LoadValueMaps(const TAvarSegmentMap& aSegmentMap);
  // Empty without HasAxisValueMaps. Entries are normalised against the
  // axis range and its design values.
  TAvarSegmentMap SaveValueMaps() const;
  // The same on a stream: uint16 positionMapCount and F2Dot14 pairs,
  // big-endian. A count past the end raises EReadError, the maps unchanged.
  void LoadValueMapsFromStream(TStream& aStream);
  void SaveValueMapsToStream(TStream& aStream) const;

  TTag AxisTag;
  uint16_t axisNameID = 0;
  TSingleNameList Names;
  uint16_t axisOrdering = 0;
  bool axisUsed = true;
  double minValue = 0;
  double defaultValue = 0;
  double maxValue = 0;
  bool axisHidden = false;
  bool axisDiscrete = false;
  TAxisValueMaps AxisValueMaps;

 private:
  friend class TVariationAxes;

  int32_t fItemIndex = 0;
  int32_t fLocationIndex = 0;
  TText fInternalName;
  bool fSelected = false;
  bool fMarkedForDeletion = false;
};

}  // namespace glyphtide
