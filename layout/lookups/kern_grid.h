// The grid of one pair of side-bearing groups: a row per first glyph, a
// column per second glyph, a cell per glyph pair. Lines are hidden by
// moving them behind the visible ones, whose order is kept; the weights
// count the marked cells among the visible lines.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/exceptions.h"

namespace glyphtide {

class TFontKerningClass;
class TGlyphContainer;
class TGPOSPair;
struct TKernGridCell;
struct TSearchTreeLevel2Node;

// A row or a column.
class TKernGridColumn : public TObjectEx {
 public:
  TKernGridColumn(TFontKerningClass* aGlyphClass, TGlyphContainer* aGlyph, int32_t aIndex);

  TFontKerningClass* GlyphClass() const { return fGlyphClass; }
  TGlyphContainer* Glyph() const { return fGlyph; }
  // The line's place among its kind in order of creation.
  int32_t Index() const { return fIndex; }
  // The glyph's first code point, -1 for none.
  int32_t FirstCodePoint() const { return fFirstCodePoint; }
  // A row's cells by column index, a column's by row index.
  std::vector<TKernGridCell*>& Cells() { return fCells; }
  const std::vector<TKernGridCell*>& Cells() const { return fCells; }

  int32_t Weight = 0;

 private:
  TFontKerningClass* fGlyphClass;  // not owned
  TGlyphContainer* fGlyph;         // not owned
  int32_t fIndex;
  int32_t fFirstCodePoint;
  std::vector<TKernGridCell*> fCells;  // not owned
};

struct TKernGridCell {
  TKernGridColumn* fRow = nullptr;  // not owned
  TKernGridColumn* fCol = nullptr;  // not owned
  bool fMarked = false;
  TGPOSPair* fPair = nullptr;               // not owned
  TSearchTreeLevel2Node* fData = nullptr;  // not owned
};

class TKernGrid : public TObjectEx {
 public:
  TKernGridColumn* AddRow(TFontKerningClass* aClass, TGlyphContainer* aGlyph);
  TKernGridColumn* AddColumn(TFontKerningClass* aClass, TGlyphContainer* aGlyph);
  TKernGridCell& AddCell(TKernGridColumn& aRow, TKernGridColumn& aCol);

  // The visible line at the index; another index raises.
  TKernGridColumn* GetColumn(int32_t aIndex) const;
  TKernGridColumn* GetRow(int32_t aIndex) const;
  // The line moves to the last visible place and is hidden; the weights of
  // the lines still visible lose its marked cells.
  void HideColumn(int32_t aIndex);
  void HideColumn(const TKernGridColumn* aColumn);
  void HideRow(int32_t aIndex);
  void HideRow(const TKernGridColumn* aRow);
  // Every line visible again, in the current order.
  void Reset();
  void Clear();
  void CalculateWeights();
  // The pairs of the visible cells, row by row; the cells and their
  // search-tree nodes let go of them, the nodes marked.
  void ExtractPairs(std::vector<TGPOSPair*>& aPairs);

  // Every cell in order of creation.
  const std::vector<std::unique_ptr<TKernGridCell>>& Cells() const { return fCells; }
  int32_t ColumnCount() const { return fColumnCount; }
  int32_t RowCount() const { return fRowCount; }
  int64_t CellCount() const { return int64_t(fColumnCount) * fRowCount; }
  int64_t TotalColWeight() const { return fTotalColWeight; }
  int64_t TotalRowWeight() const { return fTotalRowWeight; }
  // The visible line of lowest weight; of equal weights the one whose glyph
  // has the higher first code point, then the earlier one. Nil when none.
  TKernGridColumn* LowestWeightCol() const { return LowestWeight(fColumns, fColumnCount); }
  TKernGridColumn* LowestWeightRow() const { return LowestWeight(fRows, fRowCount); }

 private:
  using TLines = std::vector<std::unique_ptr<TKernGridColumn>>;
  static TKernGridColumn* LowestWeight(const TLines& aLines, int32_t aVisible);
  static int32_t PositionOf(const TLines& aLines, int32_t aVisible, const TKernGridColumn* aLine);
  // Moves the line at aPosition behind the other visible ones and hides it;
  // aOthers' visible lines lose its marked cells.
  static void Hide(TLines& aLines, int32_t& aVisible, int32_t aPosition, const TLines& aOthers, int32_t aOtherVisible,
                   int64_t& aOwnTotal, int64_t& aOtherTotal);

  TLines fColumns;
  TLines fRows;
  std::vector<std::unique_ptr<TKernGridCell>> fCells;
  int32_t fColumnCount = 0;
  int32_t fRowCount = 0;
  int64_t fTotalColWeight = 0;
  int64_t fTotalRowWeight = 0;
};

}  // namespace glyphtide
