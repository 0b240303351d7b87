/*
 * Keeps a font's tables sorted by tag and derives from them a second sequence for laying out their
 * data. That sequence holds raw pointers and positions into the owning list, so adding or removing
 * a table empties it. Lookups go through IndexOf, and removals by index or name end in Extract.
 */
#include "tables/font_tables.h"

#include <string>

namespace glyphtide {

namespace {

// The order of the raw tag bytes, a shorter tag first on a common start:
// capitals before small letters, "CFF" before "CFF ".
bool TagSortsBefore(const TTag& a, const TTag& b) { return a.AsString() < b.AsString(); }

}  // namespace

bool TPreferredTableOffsetOrder::ContainsTag(const TTag& aTag) const {
  for (const TPreferredTableOffsetOrderItem& item : fPreferredTableOffsetOrderList) {
    if (item.FontTable->TableTag() == aTag) return true;
  }
  return false;
}

// aFontTable must not be null, as its tag is read first.
void TFontTables::Add(std::unique_ptr<TFontTable>&& aFontTable) {
  const TTag& tag = aFontTable->TableTag();
  if (TableByName(tag)) RaiseError(u"Table %s already exists!", {TagToString(tag)});
  // Stops at the first table that sorts after the new one: "glyf" added to "cmap", "head" goes to
  // index 1.
  auto position = fTheFontTables.begin();
  while (position != fTheFontTables.end() && !TagSortsBefore(tag, (*position)->TableTag())) ++position;
  fTheFontTables.insert(position, std::move(aFontTable));
  fPreferredTableOffsetOrder.Clear();
}

TFontTable* TFontTables::TableByName(const TTag& aTableTag) const {
  const int32_t index = IndexOf(aTableTag);
  return index < 0 ? nullptr : fTheFontTables[index].get();
}

int32_t TFontTables::IndexOf(const TTag& aTableTag) const {
  for (size_t i = 0; i < fTheFontTables.size(); ++i) {
    if (SameTag(fTheFontTables[i]->TableTag(), aTableTag)) return static_cast<int32_t>(i);
  }
  return -1;
}

// The returned pointer is discarded, which destroys the table.
void TFontTables::Delete(int32_t aIndex) { Extract(aIndex); }

// An absent tag changes nothing.
void TFontTables::DeleteTableByName(const TTag& aTableName) { ExtractTableByName(aTableName); }

std::unique_ptr<TFontTable> TFontTables::Extract(int32_t aIndex) {
  if (aIndex < 0 || aIndex >= Count()) RaiseError(u"Table index %d out of bounds (%d tables)", {aIndex, Count()});
  std::unique_ptr<TFontTable> table = std::move(fTheFontTables[aIndex]);
  fTheFontTables.erase(fTheFontTables.begin() + aIndex);
  fPreferredTableOffsetOrder.Clear();
  return table;
}

std::unique_ptr<TFontTable> TFontTables::ExtractTableByName(const TTag& aTableName) {
  const int32_t index = IndexOf(aTableName);
  return index < 0 ? nullptr : Extract(index);
}

void TFontTables::Clear() {
  fPreferredTableOffsetOrder.Clear();
  fTheFontTables.clear();
}

// After an erase the next table slides into the same index, so the index advances only past a
// table that stays.
void TFontTables::RemoveEmptyTables() {
  size_t index = 0;
  while (index < fTheFontTables.size()) {
    if (fTheFontTables[index]->IsEmpty()) {
      fTheFontTables.erase(fTheFontTables.begin() + static_cast<std::ptrdiff_t>(index));
      fPreferredTableOffsetOrder.Clear();
    } else {
      ++index;
    }
  }
}

// With tables cmap, glyf, head and the list head, cmap, the items become head (2), cmap (0), glyf
// (1).
void TFontTables::InitialisePreferredTableOffsetOrder(const std::vector<TText>& aList) {
  fPreferredTableOffsetOrder.Clear();
  auto addItem = [this](size_t aIndex) {
    fPreferredTableOffsetOrder.Add({fTheFontTables[aIndex].get(), static_cast<uint16_t>(aIndex)});
  };
  for (const TText& text : aList) {
    for (size_t i = 0; i < fTheFontTables.size(); ++i) {
      const TTag& tag = fTheFontTables[i]->TableTag();
      // The ContainsTag test keeps a text repeated in aList from adding its table twice.
      if (TagToString(tag) == text && !fPreferredTableOffsetOrder.ContainsTag(tag)) addItem(i);
    }
  }
  for (size_t i = 0; i < fTheFontTables.size(); ++i) {
    if (!fPreferredTableOffsetOrder.ContainsTag(fTheFontTables[i]->TableTag())) addItem(i);
  }
}

}  // namespace glyphtide
