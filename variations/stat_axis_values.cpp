/*
 * Holds the axis values of a STAT table and edits, matches, trims, selects and streams them. A
 * TStatAxisValues list owns its values, and each value owns the axis and position pairs in its
 * TAxisCombinations, while the axes themselves belong to the font's axis list and are only pointed
 * to. Streams therefore store an axis by its position, and loading or assigning binds it again to
 * the axis at that position, so the axes must be in place first. Loaders and Assign on the lists
 * build new items aside and swap them in at the end, which keeps the old content when a read
 * raises.
 */
#include "variations/stat_axis_values.h"

#include <cmath>
#include <cstdio>

#include "fontdata/comparisons.h"
#include "fontdata/font_reader.h"
#include "fontdata/font_stream.h"
#include "fontdata/project_stream_values.h"
#include "variations/project_stream_checks.h"
#include "variations/variation_axes.h"

namespace glyphtide {

namespace {

// Flags, format, the name count, both bounds, the linked value, the pair count.
constexpr int64_t kMinValueRecordBytes = 1 + 1 + 2 + 4 + 4 + 4 + 8 + 4;
// An int32 axis position and a Double in project streams; the STAT pair below is a uint16 index
// and a four-byte Fixed.
constexpr int64_t kPairBytes = 4 + 8;
constexpr size_t kStatPairBytes = 6;

// Infinities are refused as well as NaN, so the comparisons and distances worked out later start
// from finite numbers.
double ReadFiniteDouble(TStream& aStream) {
  const double value = ReadDouble(aStream);
  if (!std::isfinite(value)) throw EReadError(u"A STAT axis value holds a value that is not a number");
  return value;
}

TVariationAxis& AxisAt(TVariationAxes* aAxes, int32_t aPosition) {
  if (aAxes == nullptr || aPosition < 0 || aPosition >= aAxes->Count())
    throw EReadError(SafeFormat(u"A STAT axis value refers to axis %d, which the font lacks", {aPosition}));
  return aAxes->Items(aPosition);
}

// These two allow for rounding: a position that differs from a bound only by a tiny conversion
// error counts as inside.
bool Above(double a, double b) { return GreaterNotAlmostEqual(a, b); }
bool Below(double a, double b) { return LessNotAlmostEqual(a, b); }

// The axis's minimum and maximum in the lists, false for an axis not in use.
bool AxisBounds(const TVariationAxis& aAxis, const TVarCoordinates& aMin, const TVarCoordinates& aMax, double& aLow,
                double& aHigh) {
  // The location index is looked up only for an axis in use, since the coordinate lists have
  // places for those alone; otherwise aLow and aHigh keep their old content.
  if (!aAxis.axisUsed) return false;
  const int32_t location = aAxis.LocationIndex();
  aLow = aMin[location];
  aHigh = aMax[location];
  return true;
}

}  // namespace

TText StatValueToString(double aValue) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.5f", aValue);
  // The five decimals put a point before the trailing zeros, so stripping stops there: "400.00000"
  // becomes "400." and then "400", while "87.50000" becomes "87.5". A tiny negative such as
  // -0.000001 ends as "-0" and is turned into "0".
  std::string text(buffer);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  if (text == "-0") text = "0";
  return TText(text.begin(), text.end());
}

// --- TAxisCombinations

TAxisItem& TAxisCombinations::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseErrorAs<EListError>(SafeFormat(u"List index out of bounds (%d)", {aIndex}));
  return *fItems[static_cast<size_t>(aIndex)];
}

TAxisItem& TAxisCombinations::AddAxisValue(TVariationAxis* aAxis, double aValue) {
  auto item = std::make_unique<TAxisItem>();
  item->axis = aAxis;
  item->value = aValue;
  fItems.push_back(std::move(item));
  return *fItems.back();
}

// Finds the pair by tag, not by pointer, so an axis object with the same tag updates the existing
// pair, whose axis pointer stays as it was. A null axis has no tag to look for and adds a new pair
// on each call.
void TAxisCombinations::ForceAxisValue(TVariationAxis* aAxis, double aValue) {
  if (aAxis != nullptr)
    if (TAxisItem* item = FindByTag(aAxis->AxisTag)) {
      item->value = aValue;
      return;
    }
  AddAxisValue(aAxis, aValue);
}

TAxisItem* TAxisCombinations::FindByTag(const TTag& aTag) const {
  for (const auto& item : fItems)
    if (item->axis != nullptr && item->axis->AxisTag == aTag) return item.get();
  return nullptr;
}

// Compares pointers, unlike FindByTag: another axis object with the same tag does not match, and
// null matches a pair without an axis.
bool TAxisCombinations::IncludesAxis(const TVariationAxis* aAxis) const {
  for (const auto& item : fItems)
    if (item->axis == aAxis) return true;
  return false;
}

// The copies start unselected, and a pair without an axis stays without one. The list is replaced
// only after every position has been found, so a raise leaves it as it was.
void TAxisCombinations::Assign(const TAxisCombinations& aSource) {
  std::vector<std::unique_ptr<TAxisItem>> items;
  for (const auto& source : aSource.fItems) {
    auto item = std::make_unique<TAxisItem>();
    item->value = source->value;
    if (source->axis != nullptr) {
      const int32_t position = source->axis->ItemIndex();
      if (fVariationAxes == nullptr || position < 0 || position >= fVariationAxes->Count())
        RaiseErrorAs<EListError>(SafeFormat(u"List index out of bounds (%d)", {position}));
      item->axis = &fVariationAxes->Items(position);
    }
    items.push_back(std::move(item));
  }
  fItems = std::move(items);
}

void TAxisCombinations::ClearSelection() {
  for (const auto& item : fItems) item->fSelected = false;
}

void TAxisCombinations::SyncSelection(TIntegerList& aSelection, bool aToList) {
  if (aToList) {
    aSelection.Clear();
    for (int32_t i = 0; i < Count(); ++i)
      if (fItems[static_cast<size_t>(i)]->fSelected) aSelection.Add(i);
    return;
  }
  // A dry pass that raises on a bad index before the old selection is cleared.
  for (int32_t index : aSelection) Items(index);
  ClearSelection();
  for (int32_t index : aSelection) Items(index).fSelected = true;
}

void TAxisCombinations::LoadFromProjectStream(TStream& aStream) {
  // The count is tested against 12 bytes per pair, so the reads in the loop need no length check
  // of their own and reserve cannot be driven by an impossible count.
  const int32_t count = ReadCheckedCount(aStream, kPairBytes);
  std::vector<std::unique_ptr<TAxisItem>> items;
  items.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    auto item = std::make_unique<TAxisItem>();
    item->axis = &AxisAt(fVariationAxes, ReadInteger(aStream));
    item->value = ReadFiniteDouble(aStream);
    items.push_back(std::move(item));
  }
  fItems = std::move(items);
}

void TAxisCombinations::SaveToProjectStream(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (const auto& item : fItems) {
    WriteInteger(aStream, item->axis != nullptr ? item->axis->ItemIndex() : -1);
    WriteDouble(aStream, item->value);
  }
}

bool TAxisCombinations::LoadFromStream(TFontReader& aReader, int32_t aCount, TVariationAxes& aVariationAxes) {
  if (aCount < 0 || !aReader.CheckRecords(static_cast<size_t>(aCount), kStatPairBytes)) return false;
  std::vector<std::unique_ptr<TAxisItem>> items;
  for (int32_t i = 0; i < aCount; ++i) {
    const int32_t axisIndex = aReader.ReadUInt16();
    const int32_t value = aReader.ReadFixed();
    if (axisIndex >= aVariationAxes.Count()) return false;
    auto item = std::make_unique<TAxisItem>();
    item->axis = &aVariationAxes.Items(axisIndex);
    // The Fixed value has 16 fraction bits: raw 0x00578000 is 5734400, and divided by 65536 it
    // gives 87.5.
    item->value = value / 65536.0;
    items.push_back(std::move(item));
  }
  fItems = std::move(items);
  return aReader.Ok();
}

// --- TStatAxisValue

uint16_t TStatAxisValue::Flags() const { return (fOlderSiblingFont ? 1 : 0) | (fElidable ? 2 : 0); }

void TStatAxisValue::SetFlags(uint16_t aFlags) {
  fOlderSiblingFont = (aFlags & 1) != 0;
  fElidable = (aFlags & 2) != 0;
}

// The pairs go first because binding them can raise on an axis position this font lacks, and the
// other fields are then still untouched. Selection and item index stay those of this value.
void TStatAxisValue::Assign(const TStatAxisValue& aSource) {
  axisCombinations.Assign(aSource.axisCombinations);
  fOlderSiblingFont = aSource.fOlderSiblingFont;
  fElidable = aSource.fElidable;
  format = aSource.format;
  ValueNames.Assign(aSource.ValueNames);
  rangeMinValue = aSource.rangeMinValue;
  rangeMaxValue = aSource.rangeMaxValue;
  linkedValue = aSource.linkedValue;
}

bool TStatAxisValue::ContainsAxis(int32_t aIndex) const {
  for (const auto& item : axisCombinations)
    if (item->axis != nullptr && item->axis->ItemIndex() == aIndex) return true;
  return false;
}

bool TStatAxisValue::ContainsAxisMarkedForDeletion() const {
  for (const auto& item : axisCombinations)
    if (item->axis != nullptr && item->axis->MarkedForDeletion()) return true;
  return false;
}

// Answers only for a value on exactly one axis, so format 4 gives false. A range includes both its
// ends: with 350 to 450 and 450 to 550, the position 450 lies in both. A bound at the minimum or
// maximum of its type means no limit on that side.
bool TStatAxisValue::InRange(double aValue) const {
  if (axisCombinations.Count() != 1) return false;
  const double value = axisCombinations.Items(0).value;
  switch (format) {
    case 1:
    case 3:
      return AlmostEqual(value, aValue);
    case 2: {
      const bool noLower = rangeMinValue.IsMin();
      const bool noUpper = rangeMaxValue.IsMax();
      if (noLower && noUpper) return true;
      if (noLower) return aValue <= rangeMaxValue.ToDouble();
      if (noUpper) return aValue >= rangeMinValue.ToDouble();
      return aValue >= rangeMinValue.ToDouble() && aValue <= rangeMaxValue.ToDouble();
    }
    default:
      return false;
  }
}

// Besides testing the value, this trims a format 2 range in place. With limits of 400 to 700, a
// range of 300 to 500 becomes 400 to 500 and stays. A range of 100 to 300 gets the lower bound
// 400, then fails because its upper bound 300 is below the limit. The range has already changed by
// then, so a value that gives false is meant to be dropped.
bool TStatAxisValue::SubSet(const TVarCoordinates& aCoordinatesMin, const TVarCoordinates& aCoordinatesMax) {
  double low = 0, high = 0;
  if (axisCombinations.Count() == 1) {
    const TAxisItem& item = axisCombinations.Items(0);
    if (item.axis == nullptr || !AxisBounds(*item.axis, aCoordinatesMin, aCoordinatesMax, low, high)) return true;
    if (format == 1 || format == 3) return !Above(item.value, high) && !Below(item.value, low);
    if (format != 2) return true;
    if (!rangeMinValue.IsMin()) {
      rangeMinValue.FromDouble(std::max(rangeMinValue.ToDouble(), low));
      if (Above(rangeMinValue.ToDouble(), high)) return false;
    }
    // An open end stays open instead of being cut to the limit, as with the lower bound above.
    if (rangeMaxValue.IsMax()) return true;
    rangeMaxValue.FromDouble(std::min(rangeMaxValue.ToDouble(), high));
    return !Below(rangeMaxValue.ToDouble(), low);
  }
  if (format != 4) return true;
  // One axis outside its limits is enough to drop the combination; axes not in use have no limits
  // to test.
  for (const auto& item : axisCombinations) {
    if (item->axis == nullptr || !AxisBounds(*item->axis, aCoordinatesMin, aCoordinatesMax, low, high)) continue;
    if (Above(item->value, high) || Below(item->value, low)) return false;
  }
  return true;
}

// True tells the caller that the name ID is this value's; names in several languages under that ID
// are entered one call at a time.
bool TStatAxisValue::ProcessNaming(int32_t aLanguageID, int32_t aNameID, TTextView aNameString) {
  if (aNameID != valueNameID) return false;
  ValueNames.ForceName(aLanguageID, aNameString);
  return true;
}

TText TStatAxisValue::FormatToString() const {
  switch (format) {
    case 1: return u"Value";
    case 2: return u"Range";
    case 3: return u"Linked";
    case 4: return u"Multiple";
    default: return u"Unknown";
  }
}

TText TStatAxisValue::FlagsToString() const {
  if (fOlderSiblingFont && fElidable) return u"Older sibling & Elided";
  if (fOlderSiblingFont) return u"Older sibling";
  if (fElidable) return u"Elided";
  return u"";
}

// Gives, for example, "wght 400 [350 - 450]" for a range and "wght 400 wdth 75" for a combination.
// Each pair ends in a space that parts it from what follows, and Trim removes the outer ones.
TText TStatAxisValue::ValuesToString() const {
  TText result;
  for (const auto& item : axisCombinations) {
    if (item->axis != nullptr) result += TagToString(item->axis->AxisTag).substr(0, 4);
    result += u" " + StatValueToString(item->value) + u" ";
  }
  if (format == 2) {
    const TText low = rangeMinValue.IsMin() ? TText(u"-INF") : StatValueToString(rangeMinValue.ToDouble());
    const TText high = rangeMaxValue.IsMax() ? TText(u"INF") : StatValueToString(rangeMaxValue.ToDouble());
    result += u"[" + low + u" - " + high + u"]";
  }
  return Trim(result);
}

TText TStatAxisValue::LinkedToString() const { return format == 3 ? StatValueToString(linkedValue) : TText(); }

// Reads the whole record into locals and changes the value only afterwards, so a damaged record
// leaves it as it was. The fields must come in the order SaveToProjectStream writes them.
void TStatAxisValue::LoadFromProjectStream(TStream& aStream, int32_t aVersion) {
  RequireStreamBytes(aStream, kMinValueRecordBytes);
  const bool olderSibling = ReadByte(aStream) != 0;
  const bool elidable = ReadByte(aStream) != 0;
  const int16_t valueFormat = ReadInt16BE(aStream);
  TSingleNameList names;
  names.LoadFromStream(aStream, aVersion < 2);
  // The names vary in length and may have used up bytes counted by the first check, so the fixed
  // part behind them, 20 bytes with the pair count, is checked again.
  RequireStreamBytes(aStream, 4 + 4 + 8 + 4);
  const TFixedRec low = TFixedRec::FromRaw(ReadInt32BE(aStream));
  const TFixedRec high = TFixedRec::FromRaw(ReadInt32BE(aStream));
  const double linked = ReadFiniteDouble(aStream);
  TAxisCombinations loaded(axisCombinations.VariationAxes());
  loaded.LoadFromProjectStream(aStream);
  fOlderSiblingFont = olderSibling;
  fElidable = elidable;
  format = valueFormat;
  ValueNames.Assign(names);
  rangeMinValue = low;
  rangeMaxValue = high;
  linkedValue = linked;
  axisCombinations.Adopt(loaded);
}

// Item index, selection and valueNameID are not part of the record, so loading leaves them alone.
void TStatAxisValue::SaveToProjectStream(TStream& aStream) const {
  WriteByte(aStream, fOlderSiblingFont ? 1 : 0);
  WriteByte(aStream, fElidable ? 1 : 0);
  WriteInt16BE(aStream, format);
  ValueNames.SaveToStream(aStream);
  WriteInt32BE(aStream, rangeMinValue.AsRaw());
  WriteInt32BE(aStream, rangeMaxValue.AsRaw());
  WriteDouble(aStream, linkedValue);
  axisCombinations.SaveToProjectStream(aStream);
}

// --- TStatAxisValues

TStatAxisValue& TStatAxisValues::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseError(u"List index out of bounds (%d)", {aIndex});
  return *fItems[static_cast<size_t>(aIndex)];
}

void TStatAxisValues::Delete(int32_t aIndex) {
  // Called for its range check, since erasing outside the vector is undefined.
  Items(aIndex);
  fItems.erase(fItems.begin() + aIndex);
}

// The values are held by pointer, so the returned reference stays good while the list grows or
// shifts, until the value itself is removed.
TStatAxisValue& TStatAxisValues::AddStatAxisValue() {
  fItems.push_back(NewValue());
  return *fItems.back();
}

TStatAxisValue& TStatAxisValues::InsertStatAxisValue(int32_t aIndex) {
  // An index equal to Count is allowed and appends.
  if (aIndex < 0 || aIndex > Count()) RaiseError(u"List index out of bounds (%d)", {aIndex});
  return **fItems.insert(fItems.begin() + aIndex, NewValue());
}

void TStatAxisValues::Assign(const TStatAxisValues& aSource) {
  std::vector<std::unique_ptr<TStatAxisValue>> items;
  for (const auto& source : aSource.fItems) {
    items.push_back(NewValue());
    items.back()->Assign(*source);
  }
  fItems = std::move(items);
}

// Drops every value that names the axis, even if it names others too. ContainsAxis reads the axis
// objects, so this has to run while they still exist and hold their old indexes. Going backwards
// keeps the positions still to be visited unchanged by Delete.
void TStatAxisValues::DeleteVariationAxis(int32_t aIndex) {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (fItems[static_cast<size_t>(i)]->ContainsAxis(aIndex)) Delete(i);
}

// Picks the nearest single-axis value by its own position; range bounds play no part. On equal
// distances the first wins: for 550 between 400 and 700, both 150 away, the earlier in the list is
// returned. Without a value on the axis the result is null.
TStatAxisValue* TStatAxisValues::GetBestValue(const TVariationAxis* aAxis, double aValue) const {
  TStatAxisValue* best = nullptr;
  double bestDistance = 0;
  for (const auto& value : fItems) {
    if (value->axisCombinations.Count() != 1 || value->axisCombinations.Items(0).axis != aAxis) continue;
    const double distance = std::fabs(value->axisCombinations.Items(0).value - aValue);
    if (best == nullptr || distance < bestDistance) {
      best = value.get();
      bestDistance = distance;
    }
  }
  return best;
}

void TStatAxisValues::SubSet(const TVarCoordinates& aCoordinatesMin, const TVarCoordinates& aCoordinatesMax) {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (!fItems[static_cast<size_t>(i)]->SubSet(aCoordinatesMin, aCoordinatesMax)) Delete(i);
}

// Inserting and deleting do not renumber the values, so fItemIndex can be stale until this runs;
// SyncSelection calls it first for that reason.
void TStatAxisValues::RebuildIds() {
  for (int32_t i = 0; i < Count(); ++i) fItems[static_cast<size_t>(i)]->fItemIndex = i;
}

void TStatAxisValues::ClearSelection() {
  for (const auto& value : fItems) value->fSelected = false;
}

void TStatAxisValues::SyncSelection(TIntegerList& aSelection, bool aToList) {
  RebuildIds();
  if (aToList) {
    aSelection.Clear();
    for (const auto& value : fItems)
      if (value->fSelected) aSelection.Add(value->fItemIndex);
    return;
  }
  for (int32_t index : aSelection) Items(index);
  ClearSelection();
  for (int32_t index : aSelection) Items(index).fSelected = true;
}

// Merges the selected values only. A combination adds just its first pair, and a value without
// pairs adds neither axis nor position. An axis index of -1 stands for a pair without an axis.
TCombinedAxisValueProperties TStatAxisValues::CalcCombinedProperties() const {
  TCombinedAxisValueProperties result;
  result.Init();
  for (const auto& value : fItems) {
    if (!value->fSelected) continue;
    result.fFormat.Add(value->format);
    result.fName.Add(value->ValueNames);
    if (value->axisCombinations.Count() > 0) {
      const TAxisItem& first = value->axisCombinations.Items(0);
      result.fAxisIndex.Add(first.axis != nullptr ? first.axis->ItemIndex() : -1);
      result.fValueDefault.Add(first.value);
    }
    result.fValueMin.Add(value->rangeMinValue);
    result.fValueMax.Add(value->rangeMaxValue);
    result.fValueLinked.Add(value->linkedValue);
    result.fElidable.Add(value->fElidable);
    result.fOlderSiblingFont.Add(value->fOlderSiblingFont);
  }
  return result;
}

void TStatAxisValues::LoadFromProjectStream(TStream& aStream, int32_t aVersion) {
  const int32_t count = ReadCheckedCount(aStream, kMinValueRecordBytes);
  std::vector<std::unique_ptr<TStatAxisValue>> items;
  items.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    items.push_back(NewValue());
    items.back()->LoadFromProjectStream(aStream, aVersion);
  }
  fItems = std::move(items);
}

void TStatAxisValues::SaveToProjectStream(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (const auto& value : fItems) value->SaveToProjectStream(aStream);
}

// Must run while the marked axes are still in the list, as their marks and indexes are read here.
// With B and D of A, B, C, D marked, it writes the count 2, then B with position 1 and D with
// position 3.
void TStatAxisValues::SaveToUndoStreamAxis(TStream& aStream) const {
  const int64_t start = aStream.Position();
  // Holds the place of the count, which is known only after the loop and is then written over it.
  WriteInteger(aStream, 0);
  int32_t count = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    const TStatAxisValue& value = *fItems[static_cast<size_t>(i)];
    if (!value.ContainsAxisMarkedForDeletion()) continue;
    WriteInteger(aStream, i);
    value.SaveToProjectStream(aStream);
    ++count;
  }
  const int64_t end = aStream.Position();
  aStream.SetPosition(start);
  WriteInteger(aStream, count);
  aStream.SetPosition(end);
}

// The axes must be restored before this, because each record looks up its axes by position. Stored
// positions refer to the full list, so inserting in ascending order rebuilds it: A, C takes B at
// 1, and the list of three then takes D at 3.
void TStatAxisValues::LoadFromUndoStreamAxis(TStream& aStream) {
  const int32_t count = ReadCheckedCount(aStream, 4 + kMinValueRecordBytes);
  std::vector<std::pair<int32_t, std::unique_ptr<TStatAxisValue>>> restored;
  // Follows the length the list will have after each insertion, so that all positions can be
  // checked before the first one is made.
  int32_t size = Count();
  for (int32_t i = 0; i < count; ++i) {
    RequireStreamBytes(aStream, 4);
    const int32_t position = ReadInteger(aStream);
    if (position < 0 || position > size)
      throw EReadError(SafeFormat(u"A STAT axis value is restored at position %d of %d", {position, size}));
    auto value = NewValue();
    value->LoadFromProjectStream(aStream, 2);
    restored.emplace_back(position, std::move(value));
    ++size;
  }
  for (auto& [position, value] : restored) fItems.insert(fItems.begin() + position, std::move(value));
}

}  // namespace glyphtide
