// The tracer's work grid: a fixed rows x columns matrix of 32-bit integers
// with two optional ways of answering reads and swallowing writes outside
// it. The tracer uses Row as the image x and Column as the image y.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/exceptions.h"

namespace glyphtide {

// A grid of a negative size, or an access outside a grid that allows none.
GLYPHTIDE_DECLARE_EXCEPTION(EDynamicIntegerArrayError, Exception);

class TDynamicIntegerArray {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EDynamicIntegerArrayError)

  // Every cell holds InitialValue. Negative sizes raise.
  TDynamicIntegerArray(int32_t Rows, int32_t Columns, int32_t InitialValue);
  // The cells' values are undefined: for a caller that writes every cell.
  struct TForOverwrite {};
  TDynamicIntegerArray(int32_t Rows, int32_t Columns, TForOverwrite);
  ~TDynamicIntegerArray();
  TDynamicIntegerArray(const TDynamicIntegerArray&) = delete;
  TDynamicIntegerArray& operator=(const TDynamicIntegerArray&) = delete;

  int32_t Rows() const { return fRows; }
  int32_t Columns() const { return fColumns; }

  // Row -1 or Rows, or Column -1 or Columns, reads the out-of-bounds value.
  bool AllowOneBorderAroundActualArray() const { return fAllowOneBorderAroundActualArray; }
  void SetAllowOneBorderAroundActualArray(bool aValue) { fAllowOneBorderAroundActualArray = aValue; }
  // Any cell outside the grid reads the out-of-bounds value.
  bool AllowOutOfBoundingBox() const { return fAllowOutOfBoundingBox; }
  void SetAllowOutOfBoundingBox(bool aValue) { fAllowOutOfBoundingBox = aValue; }
  int32_t OutOfBoundingValue() const { return fOutOfBoundingValue; }
  void SetOutOfBoundingValue(int32_t aValue) { fOutOfBoundingValue = aValue; }

  // Outside the grid: the out-of-bounds value when a flag allows it, else
  // EDynamicIntegerArrayError. Writes that a flag catches are ignored.
  int32_t GetValue(int32_t Row, int32_t Column) const {
    if (Inside(Row, Column)) return fMatrix[Index(Row, Column)];
    return OutsideValue(Row, Column);
  }
  void SetValue(int32_t Row, int32_t Column, int32_t Value) {
    if (Inside(Row, Column)) {
      fMatrix[Index(Row, Column)] = Value;
      return;
    }
    CheckOutsideWrite(Row, Column);
  }

  // Unchecked access for loops that stay inside the grid.
  int32_t Cell(int32_t Row, int32_t Column) const { return fMatrix[Index(Row, Column)]; }
  int32_t& Cell(int32_t Row, int32_t Column) { return fMatrix[Index(Row, Column)]; }

  // The cells of one column, rows 0 to Rows - 1 side by side (in the
  // tracer: the pixels of one image line).
  int32_t* ColumnCells(int32_t Column) { return fMatrix.data() + size_t(Column) * size_t(fRows); }
  const int32_t* ColumnCells(int32_t Column) const { return fMatrix.data() + size_t(Column) * size_t(fRows); }

  bool Inside(int32_t Row, int32_t Column) const {
    return static_cast<uint32_t>(Row) < static_cast<uint32_t>(fRows) &&
           static_cast<uint32_t>(Column) < static_cast<uint32_t>(fColumns);
  }

 private:
  // Cells of one column lie side by side, so a walk over the rows of one
  // column (the pixels of one image line) reads memory in order.
  size_t Index(int32_t Row, int32_t Column) const { return size_t(Column) * size_t(fRows) + size_t(Row); }
  // Checks the size and takes the spare cells when they are large enough.
  size_t TakeCells(int32_t Rows, int32_t Columns);
  bool CaughtOutside(int32_t Row, int32_t Column) const;
  int32_t OutsideValue(int32_t Row, int32_t Column) const;
  void CheckOutsideWrite(int32_t Row, int32_t Column) const;

  std::vector<int32_t> fMatrix;
  int32_t fRows = 0;
  int32_t fColumns = 0;
  bool fAllowOneBorderAroundActualArray = false;
  bool fAllowOutOfBoundingBox = false;
  int32_t fOutOfBoundingValue = 0;
};

}  // namespace glyphtide
