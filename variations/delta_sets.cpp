/*
 * Holds the delta rows of a variation data subtable, works out which columns need more than 8
 * bits, and writes the map that leads from glyph IDs to rows. TDeltaSets owns its rows and takes
 * the column count from the first one, so the rows must be equally long. TDeltaSetIndexMap only
 * points at its records, which must outlive their use in the map.
 */
#include "variations/delta_sets.h"

#include <algorithm>
#include <bit>

#include "fontdata/font_exception.h"
#include "fontdata/font_stream.h"
#include "fontdata/sfnt_values.h"

namespace glyphtide {

int32_t TDeltaSet::CalcShortDeltaCount() const {
  // Scanning from the back makes the first wide value found the last one in the row: 5, 300, -7
  // gives 2.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (!IsInt8Value(Values()[static_cast<size_t>(i)])) return i + 1;
  return 0;
}

TDeltaSet& TDeltaSets::Items(int32_t aIndex) const {
  if (!ValidIndex(aIndex)) RaiseError(u"List index out of bounds (%d)", {aIndex});
  return *fItems[static_cast<size_t>(aIndex)];
}

TDeltaSet& TDeltaSets::Add(std::unique_ptr<TDeltaSet> aDeltaSet) {
  fItems.push_back(std::move(aDeltaSet));
  return *fItems.back();
}

std::unique_ptr<TDeltaSet> TDeltaSets::Extract(int32_t aIndex) {
  // Called for its range check alone, as the unchecked access below relies on a valid index.
  Items(aIndex);
  std::unique_ptr<TDeltaSet> result = std::move(fItems[static_cast<size_t>(aIndex)]);
  fItems.erase(fItems.begin() + aIndex);
  return result;
}

void TDeltaSets::Assign(const TDeltaSets& aOther) {
  fItems.reserve(fItems.size() + aOther.fItems.size());
  for (const auto& row : aOther.fItems) {
    auto copy = std::make_unique<TDeltaSet>();
    copy->Assign(*row);
    fItems.push_back(std::move(copy));
  }
}

bool TDeltaSets::Matches(const TDeltaSets& aOther) const {
  if (Count() != aOther.Count()) return false;
  for (size_t i = 0; i < fItems.size(); ++i)
    if (!fItems[i]->Matches(*aOther.fItems[i])) return false;
  return true;
}

bool TDeltaSets::AllZero() const {
  for (const auto& row : fItems)
    if (!row->AllZero()) return false;
  return true;
}

void TDeltaSets::InsertZero(int32_t aIndex) {
  for (const auto& row : fItems) row->Insert(aIndex, 0);
}

bool TDeltaSets::IndexFitsInINT8(int32_t aIndex) const {
  for (const auto& row : fItems)
    if (!IsInt8Value((*row)[aIndex])) return false;
  return true;
}

int32_t TDeltaSets::CalcShortDeltaCount() const {
  for (int32_t i = ColumnCount() - 1; i >= 0; --i)
    if (!IndexFitsInINT8(i)) return i + 1;
  return 0;
}

int32_t TDeltaSets::CalcOptimizedShortDeltaCount() const {
  int32_t result = 0;
  // Counts wide columns wherever they stand: a single row 5, 300, -7 gives 1 here but 2 from
  // CalcShortDeltaCount.
  for (int32_t i = 0; i < ColumnCount(); ++i)
    if (!IndexFitsInINT8(i)) ++result;
  return result;
}

bool TDeltaSets::AddDeltaSetMaintainsOptimizedShortDeltaCount(const TDeltaSet& aDeltaSet) const {
  if (fItems.empty()) return true;
  // Comparing with one row is enough only while the rows already held are wide in the same
  // columns.
  const TDeltaSet& first = *fItems.front();
  for (int32_t i = 0; i < first.Count(); ++i)
    if (IsInt8Value(first[i]) != IsInt8Value(aDeltaSet[i])) return false;
  return true;
}

// Glyph IDs past the end of a map use its last entry, so a repeated tail can go. One entry is kept
// even if all are equal.
void TDeltaSetIndexMap::TrimTrailing() {
  while (fItems.size() > 1 && fItems[fItems.size() - 1]->EqualIndexes(*fItems[fItems.size() - 2])) fItems.pop_back();
}

// Largest indexes 2 and 300 need 2 and 9 bits, 11 together, hence 2 bytes per entry and the result
// 0x18. The inner index gets at least 1 bit because the low nibble stores its width minus one.
uint8_t DeltaSetIndexMapEntryFormat(uint32_t aMaxOuter, uint32_t aMaxInner) {
  const int32_t outerBits = std::bit_width(aMaxOuter);
  const int32_t innerBits = std::max<int32_t>(1, std::bit_width(aMaxInner));
  const int32_t entrySize = (outerBits + innerBits - 1) / 8 + 1;
  return static_cast<uint8_t>((entrySize - 1) << 4 | (innerBits - 1));
}

void TDeltaSetIndexMap::SaveToStream(TStream& aStream) {
  TrimTrailing();
  if (Count() > 0xFFFF) RaiseFontExceptionFmt(u"The delta-set index map has too many entries (%d)", {Count()});
  uint32_t maxOuter = 0;
  uint32_t maxInner = 0;
  for (const TVarValueRecord* record : fItems) {
    maxOuter = std::max<uint32_t>(maxOuter, record->deltaSetOuterIndex);
    maxInner = std::max<uint32_t>(maxInner, record->deltaSetInnerIndex);
  }
  const uint8_t entryFormat = DeltaSetIndexMapEntryFormat(maxOuter, maxInner);
  const int32_t innerBits = (entryFormat & 0x0F) + 1;
  const int32_t entrySize = (entryFormat >> 4) + 1;
  // As a 16-bit value this yields two bytes: the format number 0, then entryFormat.
  WriteUInt16BE(aStream, entryFormat);
  WriteUInt16BE(aStream, Count());
  for (const TVarValueRecord* record : fItems)
    WriteUIntBE(aStream, uint32_t(record->deltaSetOuterIndex) << innerBits | record->deltaSetInnerIndex, entrySize);
}

}  // namespace glyphtide
