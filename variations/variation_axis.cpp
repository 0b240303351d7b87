/*
 * Converts the values of one axis between user, design and normalised space, and its value maps to
 * and from avar segment maps, display text and the project stream. Normalised values run piecewise
 * from -1 at the minimum through 0 at the default to 1 at the maximum, with a separate slope on
 * each side. Loading a segment map turns F2Dot14 pairs into user-scale pairs, and saving divides
 * by the distances from the default to get back. Text and segment maps are parsed into a temporary
 * list, which replaces AxisValueMaps only at the end.
 */
#include "variations/variation_axis.h"

#include <algorithm>
#include <cmath>

#include "fontdata/comparisons.h"
#include "fontdata/fixed_point.h"
#include "fontdata/font_stream.h"
#include "fontdata/known_axes.h"
#include "fontdata/name_table_model.h"
#include "fontdata/name_text_helpers.h"
#include "fontdata/number_list.h"
#include "fontdata/project_stream_values.h"
#include "foundation/value_formatting.h"
#include "variations/project_stream_checks.h"

namespace glyphtide {

namespace {

constexpr int16_t kF2Dot14One = 16384;
// Added in LoadValueMaps to keep apart two successive outputs that would otherwise be equal.
constexpr double kSameToOffset = 0.0002;
// Tag, ordering, used, range, hidden, map count; the names take at least 4.
constexpr int64_t kAxisFixedBytes = 4 + 4 + 1 + 24 + 1 + 4;

// Ratio of two differences, 0 when the reference difference vanishes.
double RatioOrZero(double aDelta, double aReferenceFrom, double aReferenceTo) {
  if (RoughlyEqual(aReferenceFrom, aReferenceTo)) return 0;
  return aDelta / (aReferenceTo - aReferenceFrom);
}

}  // namespace

// Copies the numbering too, so a copy placed in another list needs RebuildIds there. The selection
// flag and the internal name are not copied.
void TVariationAxis::Assign(const TVariationAxis& aSource) {
  if (&aSource == this) return;
  fItemIndex = aSource.fItemIndex;
  fLocationIndex = aSource.fLocationIndex;
  AxisTag = aSource.AxisTag;
  axisNameID = aSource.axisNameID;
  Names.Assign(aSource.Names);
  axisOrdering = aSource.axisOrdering;
  axisUsed = aSource.axisUsed;
  minValue = aSource.minValue;
  defaultValue = aSource.defaultValue;
  maxValue = aSource.maxValue;
  axisHidden = aSource.axisHidden;
  axisDiscrete = aSource.axisDiscrete;
  AxisValueMaps.Assign(aSource.AxisValueMaps);
}

void TVariationAxis::InitByTag(const TTag& aTag) {
  AxisTag = aTag;
  TText name;
  // A tag without a known name is named by its own text.
  if (!TryGetAxisTagName(AxisTag, name)) name = TagToString(AxisTag);
  Names.ForceName(cDefaultNameLanguage, name);
}

double TVariationAxis::DesignSpaceToNormalized(double aValue) const {
  const double dmin = DesignSpaceMin(), ddef = DesignSpaceDef(), dmax = DesignSpaceMax();
  // An axis whose three values coincide has a single position, and the divisions below would have
  // a zero divisor.
  if (RoughlyEqual(dmin, ddef) && RoughlyEqual(ddef, dmax)) return 0;
  if (RoughlyEqual(aValue, ddef)) return 0;
  if (aValue > ddef) {
    // With no range above the default, the whole range sets the scale, and values start from 1.
    // For 100, 400, 400 (minimum, default, maximum) the value 550 gives 150 / 300 + 1 = 1.5, which
    // NormalizedToDesignSpace turns back into 550.
    if (RoughlyEqual(dmax, ddef)) return (aValue - ddef) / (dmax - dmin) + 1;
    // The result is not limited to 1: with default 400 and maximum 700, 550 gives 0.5 and 1000
    // gives 2.
    return (aValue - ddef) / (dmax - ddef);
  }
  // Mirrors the case above: for 400, 400, 700 the value 250 gives -150 / 300 - 1 = -1.5.
  if (RoughlyEqual(ddef, dmin)) return (aValue - ddef) / (dmax - dmin) - 1;
  return (aValue - ddef) / (ddef - dmin);
}

double TVariationAxis::NormalizedToDesignSpace(double aValue, bool aAllowExtrapolation) const {
  const double dmin = DesignSpaceMin(), ddef = DesignSpaceDef(), dmax = DesignSpaceMax();
  double n = aValue;
  if (!aAllowExtrapolation) n = std::clamp(n, -1.0, 1.0);
  if (AlmostEqual(n, 0)) return ddef;
  if (n > 0) {
    // Undoes the whole-range scale of DesignSpaceToNormalized. Between 0 and 1 such an axis has
    // nowhere to go, and the line below yields the default.
    if (n > 1 && AlmostEqual(dmax, ddef)) return dmax + (dmax - dmin) * (n - 1);
    return ddef + (dmax - ddef) * n;
  }
  if (n < -1 && AlmostEqual(ddef, dmin)) return dmin + (dmax - dmin) * (n + 1);
  return ddef + (ddef - dmin) * n;
}

// Uses the user range alone and leaves the value maps out, since LoadValueMaps calls it to build
// them. On 300, 400, 700 the value -0.5 gives 350.
double TVariationAxis::NormalizedToUserLinear(double aValue) const {
  double user;
  if (RoughlyEqual(aValue, 0)) {
    user = defaultValue;
  } else if (aValue < 0) {
    user = defaultValue + (defaultValue - minValue) * aValue;
  } else {
    user = defaultValue + (maxValue - defaultValue) * aValue;
  }
  return RoundToAxisPrecision(user);
}

// Finds the fewest decimals that keep the value within one step, the axis range divided by 32768.
// On 100 to 900 the step is about 0.024, so 449.99 becomes 450, while 87.512 is too far from 88
// and becomes 87.5.
double TVariationAxis::RoundToAxisPrecision(double aValue) const {
  const double step = (maxValue - minValue) / 32768.0;
  double m = 1;
  for (; m <= 100000; m *= 10) {
    if (std::fabs(std::nearbyint(m * aValue) - m * aValue) < m * step) break;
  }
  // Six decimals are the limit. An axis without range ends up here as well, because no difference
  // is below a step of 0.
  if (m > 100000) m = 1000000;
  return std::nearbyint(m * aValue) / m;
}

int32_t TVariationAxis::DefaultMapIndex() const {
  // Two pairs or fewer count as having no default pair, which makes SaveValueMaps return an empty
  // map.
  if (AxisValueMaps.Count() <= 2) return -1;
  for (int32_t i = 0; i < AxisValueMaps.Count(); ++i) {
    if (RoughlyEqual(AxisValueMaps.Items(i).fromCoordinate, defaultValue)) return i;
  }
  return -1;
}

bool TVariationAxis::InRange(double aValue) const {
  return !axisUsed || (minValue <= aValue && aValue <= maxValue);
}

// Clips the maps to a smaller range. The new ends, and the default if it has no pair, get outputs
// looked up in the old maps, so those must stay unchanged until the final Assign. A range reduced
// to a point returns false and leaves the maps alone. The pairs must be in ascending order of
// fromCoordinate.
bool TVariationAxis::SubSet(double aMin, double aDef, double aMax) {
  if (RoughlyEqual(aMin, aDef) && RoughlyEqual(aDef, aMax)) return false;
  if (AxisValueMaps.Empty()) return true;
  TAxisValueMaps clipped;
  clipped.AddMap(aMin, AxisValueMaps.FromTo(aMin));
  bool beforeDefault = true;
  for (const TAxisValueMap& e : AxisValueMaps.Values()) {
    if (beforeDefault) {
      // Pairs at aMin are skipped too, as that end has already been added.
      if (e.fromCoordinate < aMin || AlmostEqual(e.fromCoordinate, aMin)) continue;
      if (e.fromCoordinate < aDef && !AlmostEqual(e.fromCoordinate, aDef)) {
        clipped.AddMap(e.fromCoordinate, e.toCoordinate);
        continue;
      }
      beforeDefault = false;
      if (!AlmostEqual(e.fromCoordinate, aDef)) clipped.AddMap(aDef, AxisValueMaps.FromTo(aDef));
    }
    // A pair at aMax is left out because the end is added after the loop. Pairs from 100, 400 and
    // 900 clipped to 200, 400, 700 leave 200, 400 and 700.
    if (e.fromCoordinate > aMax || AlmostEqual(e.fromCoordinate, aMax)) break;
    clipped.AddMap(e.fromCoordinate, e.toCoordinate);
  }
  // No pair above aMin lies at or past the new default, so the maps are dropped instead of
  // clipped.
  if (beforeDefault) {
    AxisValueMaps.Clear();
    return true;
  }
  clipped.AddMap(aMax, AxisValueMaps.FromTo(aMax));
  AxisValueMaps.Assign(clipped);
  return true;
}

TText TVariationAxis::MappingsString() const {
  TText result;
  for (const TAxisValueMap& m : AxisValueMaps.Values()) {
    if (!result.empty()) result += u" | ";
    result += FloatToDisplayStr(m.fromCoordinate, true) + u" " + FloatToDisplayStr(m.toCoordinate, true);
  }
  return result;
}

void TVariationAxis::SetMappingsString(TTextView aText) {
  TAxisValueMaps parsed;
  const TText text = Trim(aText);
  size_t start = 0;
  // Blank text skips the loop, so the empty list assigned at the end clears the maps.
  while (!text.empty()) {
    const size_t bar = text.find(u'|', start);
    const TText piece = Trim(TTextView(text).substr(start, bar == TText::npos ? TText::npos : bar - start));
    TText left, right;
    double from = 0, to = 0;
    if (!TrySplitAtSeparator(piece, u" ", left, right) || !TryDisplayStrToFloat(Trim(left), from) ||
        !TryDisplayStrToFloat(Trim(right), to)) {
      // One unreadable piece rejects the whole text and keeps the present maps.
      return;
    }
    parsed.AddMap(from, to);
    if (bar == TText::npos) break;
    start = bar + 1;
  }
  AxisValueMaps.Assign(parsed);
}

bool TVariationAxis::ProcessNaming(int32_t aLanguageID, int32_t aNameID, TTextView aNameString) {
  if (aNameID != axisNameID) return false;
  Names.ForceName(aLanguageID, aNameString);
  return true;
}

void TVariationAxis::AddToName(TNameList& aNameTable) {
  // Stores the ID under which the names were filed, which is the one ProcessNaming compares with.
  axisNameID = static_cast<uint16_t>(aNameTable.ForceNameString(Names, vniAll));
}

void TVariationAxis::LoadFromProjectStream(TStream& aStream, int32_t aVersion) {
  RequireStreamBytes(aStream, 4);
  AxisTag = ReadTag(aStream);
  Names.LoadFromStream(aStream, aVersion < 2);
  // Covers everything after the names up to the map count: 34 bytes, or 35 from version 3 on,
  // which adds axisDiscrete. The reads below must keep the order of SaveToProjectStream.
  RequireStreamBytes(aStream, kAxisFixedBytes - 4 + (aVersion >= 3 ? 1 : 0));
  axisOrdering = static_cast<uint16_t>(ReadInteger(aStream));
  axisUsed = ReadBoolean(aStream);
  minValue = ReadDouble(aStream);
  defaultValue = ReadDouble(aStream);
  maxValue = ReadDouble(aStream);
  axisHidden = ReadBoolean(aStream);
  axisDiscrete = aVersion >= 3 ? ReadBoolean(aStream) : false;
  AxisValueMaps.Clear();
  AxisValueMaps.LoadFromProjectStream(aStream);
}

void TVariationAxis::SaveToProjectStream(TStream& aStream) const {
  WriteTag(aStream, AxisTag);
  Names.SaveToStream(aStream);
  WriteInteger(aStream, axisOrdering);
  WriteBoolean(aStream, axisUsed);
  WriteDouble(aStream, minValue);
  WriteDouble(aStream, defaultValue);
  WriteDouble(aStream, maxValue);
  WriteBoolean(aStream, axisHidden);
  WriteBoolean(aStream, axisDiscrete);
  AxisValueMaps.SaveToProjectStream(aStream);
}

void TVariationAxis::LoadValueMaps(const TAvarSegmentMap& aSegmentMap) {
  TAxisValueMaps read;
  const size_t n = aSegmentMap.size();
  const TAvarAxisValueMap kFirst{-kF2Dot14One, -kF2Dot14One}, kZero{0, 0}, kLast{kF2Dot14One, kF2Dot14One};
  bool hasZero = false;
  // Looks at inner pairs only. Writing i + 1 < n avoids n - 1, which would wrap round for an empty
  // map.
  for (size_t i = 1; i + 1 < n; ++i) hasZero = hasZero || aSegmentMap[i] == kZero;
  // A map counts only with -1, 0 and 1 each mapped to itself, the first and last at the ends.
  // Otherwise the axis ends up without maps.
  const bool complete = n > 0 && aSegmentMap.front() == kFirst && aSegmentMap.back() == kLast && hasZero;
  for (size_t i = 0; i < n; ++i) {
    const TAvarAxisValueMap& pair = aSegmentMap[i];
    // Both sides are put on the user scale. On 100, 400, 900 the pair 8192 to 4096, or 0.5 to
    // 0.25, becomes 650 to 525.
    const double input = NormalizedToUserLinear(F2Dot14ToDouble(pair.fromCoordinate));
    double output = NormalizedToUserLinear(F2Dot14ToDouble(pair.toCoordinate));
    if (i > 0) {
      const TAvarAxisValueMap& previous = aSegmentMap[i - 1];
      // Inputs must rise and outputs must not fall. The comparison is with the preceding pair of
      // the segment map, even if that one was skipped itself.
      if (pair.fromCoordinate <= previous.fromCoordinate || pair.toCoordinate < previous.toCoordinate) continue;
      if (pair.toCoordinate == previous.toCoordinate) output += kSameToOffset;
    }
    read.AddMap(input, output);
  }
  if (complete) {
    read.DropIdentity();
  } else {
    read.Clear();
  }
  AxisValueMaps.Assign(read);
}

TAvarSegmentMap TVariationAxis::SaveValueMaps() const {
  TAvarSegmentMap result;
  const int32_t defaultIndex = DefaultMapIndex();
  if (defaultIndex < 0) return result;
  const double defFrom = defaultValue, defTo = DesignSpaceDef();
  const double minFrom = minValue, minTo = DesignSpaceMin();
  const double maxFrom = maxValue, maxTo = DesignSpaceMax();
  result.push_back({-kF2Dot14One, -kF2Dot14One});
  for (int32_t i = 0; i < AxisValueMaps.Count(); ++i) {
    const TAxisValueMap& e = AxisValueMaps.Items(i);
    if (i == defaultIndex) {
      // Written as an exact zero pair, which LoadValueMaps demands, so rounding cannot disturb it.
      result.push_back({0, 0});
      continue;
    }
    // The -1 and 1 pairs are written separately, so pairs at or beyond the ends would repeat them
    // or break the order.
    if (e.fromCoordinate <= minFrom || RoughlyEqual(e.fromCoordinate, minFrom)) continue;
    if (e.fromCoordinate >= maxFrom || RoughlyEqual(e.fromCoordinate, maxFrom)) continue;
    double r, s;
    if (i < defaultIndex) {
      // The ratio is positive below the default as well, hence the minus. With default 400 and
      // minimum 100, 250 gives -150 / -300 = 0.5 and so -0.5.
      r = -RatioOrZero(e.fromCoordinate - defFrom, defFrom, minFrom);
      s = -RatioOrZero(e.toCoordinate - defTo, defTo, minTo);
    } else {
      r = RatioOrZero(e.fromCoordinate - defFrom, defFrom, maxFrom);
      s = RatioOrZero(e.toCoordinate - defTo, defTo, maxTo);
    }
    result.push_back({DoubleToF2Dot14(r), DoubleToF2Dot14(s)});
  }
  result.push_back({kF2Dot14One, kF2Dot14One});
  return result;
}

void TVariationAxis::LoadValueMapsFromStream(TStream& aStream) {
  uint16_t count = 0;
  if (!TryReadUInt16BE(aStream, count)) throw EReadError(u"Segment map ends before its positionMapCount");
  // Checked before the vector is sized and read. Each pair takes two 16-bit numbers, 4 bytes.
  if (int64_t{count} * 4 > aStream.Remaining()) {
    throw EReadError(SafeFormat(u"Segment map of %d pairs passes the end of the stream", {int32_t{count}}));
  }
  TAvarSegmentMap map(count);
  for (TAvarAxisValueMap& pair : map) {
    pair.fromCoordinate = ReadInt16BE(aStream);
    pair.toCoordinate = ReadInt16BE(aStream);
  }
  LoadValueMaps(map);
}

void TVariationAxis::SaveValueMapsToStream(TStream& aStream) const {
  const TAvarSegmentMap map = SaveValueMaps();
  // Without maps to save, this writes a count of 0, which LoadValueMapsFromStream reads back as no
  // maps.
  WriteUInt16BE(aStream, static_cast<int32_t>(map.size()));
  for (const TAvarAxisValueMap& pair : map) {
    WriteInt16BE(aStream, pair.fromCoordinate);
    WriteInt16BE(aStream, pair.toCoordinate);
  }
}

}  // namespace glyphtide
