/*
 * Keeps a list of coordinate pairs and evaluates it as a piecewise-linear function in either
 * direction. Both directions share one template, which is given the accessor of the side to search
 * and that of the side to answer. The lookup expects the searched side to ascend and does not
 * sort, so pairs appended or loaded out of order need FixOrder or Optimize first. Streams hold a
 * count followed by the pairs, and loading adds to the entries already present.
 */
#include "variations/axis_value_maps.h"

#include <algorithm>

#include "fontdata/comparisons.h"
#include "fontdata/number_list.h"
#include "fontdata/project_stream_values.h"

namespace glyphtide {

namespace {

// Two 8-byte doubles; lets a count be checked against the stream before memory is reserved for it.
constexpr int64_t kMapEntryBytes = 16;

// Walks to the first entry at or above aValue (or the last) by aKey and
// interpolates aAnswer between it and the entry before.
template <class Key, class Answer>
double MapValue(const std::vector<TAxisValueMap>& aMaps, double aValue, Key aKey, Answer aAnswer) {
  if (aMaps.size() < 2) return aValue;
  // Starting at 1 guarantees an entry before. A value below the first or above the last entry is
  // extrapolated along the outer segment.
  size_t i = 1;
  while (i + 1 < aMaps.size() && aKey(aMaps[i]) < aValue) ++i;
  const TAxisValueMap& hi = aMaps[i];
  const TAxisValueMap& lo = aMaps[i - 1];
  // A hit returns the stored answer itself, free of rounding from the interpolation.
  if (RoughlyEqual(aKey(hi), aValue)) return aAnswer(hi);
  // Two entries with the same key would otherwise make the division below divide by zero.
  if (RoughlyEqual(aKey(hi), aKey(lo))) return aAnswer(lo);
  // Between (0, 0) and (100, 50), the value 40 gives 0 + 40 * 50 / 100 = 20.
  return aAnswer(lo) + (aValue - aKey(lo)) * (aAnswer(hi) - aAnswer(lo)) / (aKey(hi) - aKey(lo));
}

double From(const TAxisValueMap& aMap) { return aMap.fromCoordinate; }
double To(const TAxisValueMap& aMap) { return aMap.toCoordinate; }

}  // namespace

const TAxisValueMap& TAxisValueMaps::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseError(u"Axis value map index out of bounds (%d)", {aIndex});
  return fMaps[static_cast<size_t>(aIndex)];
}

void TAxisValueMaps::AddMap(double aInput, double aOutput) { fMaps.push_back({aInput, aOutput}); }

void TAxisValueMaps::Assign(const TAxisValueMaps& aSource) {
  if (&aSource != this) fMaps = aSource.fMaps;
}

double TAxisValueMaps::FromTo(double aValue) const { return MapValue(fMaps, aValue, From, To); }

double TAxisValueMaps::ToFrom(double aValue) const { return MapValue(fMaps, aValue, To, From); }

void TAxisValueMaps::FixOrder() {
  std::stable_sort(fMaps.begin(), fMaps.end(), [](const TAxisValueMap& a, const TAxisValueMap& b) {
    const int32_t byFrom = CompareDoubles(a.fromCoordinate, b.fromCoordinate);
    if (byFrom != 0) return byFrom < 0;
    return CompareDoubles(a.toCoordinate, b.toCoordinate) < 0;
  });
}

void TAxisValueMaps::RemoveDuplicates() {
  // Runs from the back, so an erase moves only entries that have already been compared.
  for (size_t i = fMaps.size(); i-- > 1;) {
    if (AlmostEqual(fMaps[i].fromCoordinate, fMaps[i - 1].fromCoordinate) &&
        AlmostEqual(fMaps[i].toCoordinate, fMaps[i - 1].toCoordinate)) {
      fMaps.erase(fMaps.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

bool TAxisValueMaps::NonLinear() const {
  return std::any_of(fMaps.begin(), fMaps.end(),
                     [](const TAxisValueMap& m) { return !RoughlyEqual(m.fromCoordinate, m.toCoordinate); });
}

void TAxisValueMaps::Optimize() {
  FixOrder();
  RemoveDuplicates();
  // Pairs such as (0, 0) and (100, 100) are dropped, because an empty map returns its input
  // unchanged anyway.
  if (!NonLinear()) Clear();
}

void TAxisValueMaps::DropIdentity() {
  if (fMaps.size() < 4) Clear();
}

void TAxisValueMaps::LoadFromProjectStream(TStream& aStream) {
  const int32_t count = ReadInteger(aStream);
  CheckListItemsLeft(aStream, count, kMapEntryBytes);
  // Read into a local list first, so an exception halfway through leaves fMaps as it was.
  std::vector<TAxisValueMap> read;
  read.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const double from = ReadDouble(aStream);
    read.push_back({from, ReadDouble(aStream)});
  }
  fMaps.insert(fMaps.end(), read.begin(), read.end());
}

void TAxisValueMaps::SaveToProjectStream(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (const TAxisValueMap& m : fMaps) {
    WriteDouble(aStream, m.fromCoordinate);
    WriteDouble(aStream, m.toCoordinate);
  }
}

}  // namespace glyphtide
