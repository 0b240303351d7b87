#include "handwriting/dynamic_integer_array.h"

namespace glyphtide {

TDynamicIntegerArray::TDynamicIntegerArray(int32_t Rows, int32_t Columns, int32_t InitialValue) {
  if (Rows < 0 || Columns < 0) RaiseError(u"Invalid grid size %d x %d", {Rows, Columns});
  fRows = Rows;
  fColumns = Columns;
  fMatrix.assign(size_t(Rows) * size_t(Columns), InitialValue);
}

bool TDynamicIntegerArray::CaughtOutside(int32_t Row, int32_t Column) const {
  if (fAllowOneBorderAroundActualArray && (Row == -1 || Row == fRows || Column == -1 || Column == fColumns))
    return true;
  return fAllowOutOfBoundingBox;
}

int32_t TDynamicIntegerArray::OutsideValue(int32_t Row, int32_t Column) const {
  if (!CaughtOutside(Row, Column)) RaiseError(u"Grid cell (%d, %d) out of range", {Row, Column});
  return fOutOfBoundingValue;
}

void TDynamicIntegerArray::CheckOutsideWrite(int32_t Row, int32_t Column) const {
  if (!CaughtOutside(Row, Column)) RaiseError(u"Grid cell (%d, %d) out of range", {Row, Column});
}

}  // namespace glyphtide
