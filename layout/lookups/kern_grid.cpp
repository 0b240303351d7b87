/*
 * Holds kerning pairs as a matrix whose rows and columns can be hidden one at a time, so that a
 * caller can shrink it and then take out what remains. Cells are filed under a line's fixed
 * Index(), while visibility depends on the line's current position in its vector; the two can
 * differ once a line has been hidden. CalculateWeights has to run after the cells are marked and
 * before the lowest line is sought or hidden, as hiding only adjusts the weights it finds.
 */
#include "layout/lookups/kern_grid.h"

#include <algorithm>

#include "container/glyph_container.h"
#include "layout/lookups/kern_pair_search_tree.h"

namespace glyphtide {

// The glyph is dereferenced here and must not be null, whereas the class is only stored.
TKernGridColumn::TKernGridColumn(TFontKerningClass* aGlyphClass, TGlyphContainer* aGlyph, int32_t aIndex)
    : fGlyphClass(aGlyphClass), fGlyph(aGlyph), fIndex(aIndex), fFirstCodePoint(aGlyph->FirstCodePoint()) {}

TKernGridColumn* TKernGrid::AddRow(TFontKerningClass* aClass, TGlyphContainer* aGlyph) {
  fRows.push_back(std::make_unique<TKernGridColumn>(aClass, aGlyph, static_cast<int32_t>(fRows.size())));
  // The visible count becomes the full size, so adding a row also brings hidden rows back.
  fRowCount = static_cast<int32_t>(fRows.size());
  return fRows.back().get();
}

TKernGridColumn* TKernGrid::AddColumn(TFontKerningClass* aClass, TGlyphContainer* aGlyph) {
  fColumns.push_back(std::make_unique<TKernGridColumn>(aClass, aGlyph, static_cast<int32_t>(fColumns.size())));
  fColumnCount = static_cast<int32_t>(fColumns.size());
  return fColumns.back().get();
}

TKernGridCell& TKernGrid::AddCell(TKernGridColumn& aRow, TKernGridColumn& aCol) {
  auto cell = std::make_unique<TKernGridCell>();
  cell->fRow = &aRow;
  cell->fCol = &aCol;
  const auto place = [](std::vector<TKernGridCell*>& aCells, int32_t aIndex, TKernGridCell* aCell) {
    // Slots are added only as far as needed: a cell in column 4 gives an empty row slots 0 to 4,
    // the first four null. A line may therefore have fewer slots than there are crossing lines,
    // which is why readers compare the index with the size first.
    if (aCells.size() <= size_t(aIndex)) aCells.resize(size_t(aIndex) + 1, nullptr);
    aCells[size_t(aIndex)] = aCell;
  };
  place(aRow.Cells(), aCol.Index(), cell.get());
  place(aCol.Cells(), aRow.Index(), cell.get());
  fCells.push_back(std::move(cell));
  return *fCells.back();
}

TKernGridColumn* TKernGrid::GetColumn(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= fColumnCount) RaiseError(u"Column index out of bounds (%d)", {aIndex});
  return fColumns[size_t(aIndex)].get();
}

TKernGridColumn* TKernGrid::GetRow(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= fRowCount) RaiseError(u"Row index out of bounds (%d)", {aIndex});
  return fRows[size_t(aIndex)].get();
}

int32_t TKernGrid::PositionOf(const TLines& aLines, int32_t aVisible, const TKernGridColumn* aLine) {
  for (int32_t i = 0; i < aVisible; ++i)
    if (aLines[size_t(i)].get() == aLine) return i;
  return -1;
}

void TKernGrid::Hide(TLines& aLines, int32_t& aVisible, int32_t aPosition, const TLines& aOthers,
                     int32_t aOtherVisible, int64_t& aOwnTotal, int64_t& aOtherTotal) {
  TKernGridColumn& line = *aLines[size_t(aPosition)];
  for (int32_t i = 0; i < aOtherVisible; ++i) {
    TKernGridColumn& other = *aOthers[size_t(i)];
    const TKernGridCell* cell = size_t(other.Index()) < line.Cells().size() ? line.Cells()[size_t(other.Index())]
                                                                            : nullptr;
    // Each marked cell of the hidden line takes one off the crossing line and one off that side's
    // total, which keeps both totals equal.
    if (cell != nullptr && cell->fMarked && other.Weight > 0) {
      --other.Weight;
      --aOtherTotal;
    }
  }
  aOwnTotal -= line.Weight;
  // Rotating keeps the order of the visible lines: hiding position 0 of A, B, C gives B, C, A with
  // two visible. Lines hidden earlier lie beyond the range and stay put.
  std::rotate(aLines.begin() + aPosition, aLines.begin() + aPosition + 1, aLines.begin() + aVisible);
  --aVisible;
}

void TKernGrid::HideColumn(int32_t aIndex) {
  // Called for its bounds check alone, which raises before Hide indexes the vector.
  GetColumn(aIndex);
  Hide(fColumns, fColumnCount, aIndex, fRows, fRowCount, fTotalColWeight, fTotalRowWeight);
}

void TKernGrid::HideColumn(const TKernGridColumn* aColumn) {
  const int32_t at = PositionOf(fColumns, fColumnCount, aColumn);
  // A column that is already hidden or not in this grid is ignored.
  if (at >= 0) HideColumn(at);
}

void TKernGrid::HideRow(int32_t aIndex) {
  GetRow(aIndex);
  Hide(fRows, fRowCount, aIndex, fColumns, fColumnCount, fTotalRowWeight, fTotalColWeight);
}

void TKernGrid::HideRow(const TKernGridColumn* aRow) {
  const int32_t at = PositionOf(fRows, fRowCount, aRow);
  if (at >= 0) HideRow(at);
}

// Weights are not restored, so CalculateWeights has to run again before they are relied on.
void TKernGrid::Reset() {
  fColumnCount = static_cast<int32_t>(fColumns.size());
  fRowCount = static_cast<int32_t>(fRows.size());
}

void TKernGrid::Clear() {
  fColumns.clear();
  fRows.clear();
  fCells.clear();
  fColumnCount = fRowCount = 0;
  fTotalColWeight = fTotalRowWeight = 0;
}

void TKernGrid::CalculateWeights() {
  for (int32_t c = 0; c < fColumnCount; ++c) fColumns[size_t(c)]->Weight = 0;
  fTotalColWeight = fTotalRowWeight = 0;
  for (int32_t r = 0; r < fRowCount; ++r) {
    TKernGridColumn& row = *fRows[size_t(r)];
    row.Weight = 0;
    for (int32_t c = 0; c < fColumnCount; ++c) {
      TKernGridColumn& column = *fColumns[size_t(c)];
      const TKernGridCell* cell =
          size_t(column.Index()) < row.Cells().size() ? row.Cells()[size_t(column.Index())] : nullptr;
      if (cell == nullptr || !cell->fMarked) continue;
      ++row.Weight;
      ++column.Weight;
    }
    fTotalRowWeight += row.Weight;
  }
  // Each marked cell counts once in its row and once in its column, so the totals agree.
  fTotalColWeight = fTotalRowWeight;
}

TKernGridColumn* TKernGrid::LowestWeight(const TLines& aLines, int32_t aVisible) {
  TKernGridColumn* best = nullptr;
  for (int32_t i = 0; i < aVisible; ++i) {
    TKernGridColumn* line = aLines[size_t(i)].get();
    // The strict comparisons leave a full tie with the earlier line. A glyph without a code point
    // has -1 and so loses a tie to an encoded one.
    if (best == nullptr || line->Weight < best->Weight ||
        (line->Weight == best->Weight && line->FirstCodePoint() > best->FirstCodePoint()))
      best = line;
  }
  return best;
}

void TKernGrid::ExtractPairs(std::vector<TGPOSPair*>& aPairs) {
  for (int32_t r = 0; r < fRowCount; ++r) {
    TKernGridColumn& row = *fRows[size_t(r)];
    for (int32_t c = 0; c < fColumnCount; ++c) {
      const int32_t index = fColumns[size_t(c)]->Index();
      TKernGridCell* cell = size_t(index) < row.Cells().size() ? row.Cells()[size_t(index)] : nullptr;
      if (cell == nullptr || cell->fPair == nullptr) continue;
      aPairs.push_back(cell->fPair);
      // With the pair cleared, a second call skips this cell and cannot hand out the pair twice.
      cell->fPair = nullptr;
      cell->fMarked = false;
      if (cell->fData != nullptr) {
        // The mark lets the search tree drop the node later; the pointer is cleared because that
        // removal destroys the node.
        cell->fData->Mark();
        cell->fData = nullptr;
      }
    }
  }
}

}  // namespace glyphtide
