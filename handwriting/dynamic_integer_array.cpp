#include "handwriting/dynamic_integer_array.h"

namespace glyphtide {

namespace {

// The cells of the grid freed last on this thread. A tracer makes and
// frees grids of one size over and over; taking the memory again saves
// the system from handing out and clearing fresh pages every time.
thread_local std::vector<int32_t> tSpareCells;

}  // namespace

TDynamicIntegerArray::TDynamicIntegerArray(int32_t Rows, int32_t Columns, int32_t InitialValue) {
  fMatrix.assign(TakeCells(Rows, Columns), InitialValue);
}

TDynamicIntegerArray::TDynamicIntegerArray(int32_t Rows, int32_t Columns, TForOverwrite) {
  fMatrix.resize(TakeCells(Rows, Columns));
}

size_t TDynamicIntegerArray::TakeCells(int32_t Rows, int32_t Columns) {
  if (Rows < 0 || Columns < 0) RaiseError(u"Invalid grid size %d x %d", {Rows, Columns});
  fRows = Rows;
  fColumns = Columns;
  const size_t count = size_t(Rows) * size_t(Columns);
  if (tSpareCells.capacity() >= count) fMatrix.swap(tSpareCells);
  return count;
}

TDynamicIntegerArray::~TDynamicIntegerArray() {
  if (fMatrix.capacity() > tSpareCells.capacity()) fMatrix.swap(tSpareCells);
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
