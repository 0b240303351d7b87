/*
 * Compares, measures and stores lists of axis coordinates. Equality and the tests against the
 * default go through RoughlyEqual, while CompareVarTuples orders by scaled, rounded differences.
 * The loaders clear the list first and check the count against the bytes left before they reserve
 * memory; the count comes from the caller in LoadFromStream and from the stream in the other two.
 */
#include "fontdata/var_tuple.h"

#include <cmath>

#include "fontdata/comparisons.h"
#include "fontdata/font_stream.h"
#include "fontdata/project_stream_values.h"
#include "foundation/value_formatting.h"

namespace glyphtide {

void TVarTuple::Assign(const TVarTuple& aVarTuple) {
  // Without this test, assigning a tuple to itself would clear the source before it is copied.
  if (&aVarTuple == this) return;
  Clear();
  Reserve(aVarTuple.Count());
  for (double v : aVarTuple) Add(v);
}

bool TVarTuple::Equals(const TObjectEx* aObj) const {
  const auto* other = dynamic_cast<const TVarTuple*>(aObj);
  return other != nullptr && Equals(*other);
}

bool TVarTuple::Equals(const TVarTuple& aOther) const {
  if (Count() != aOther.Count()) return false;
  for (int32_t i = 0; i < Count(); ++i) {
    if (!RoughlyEqual(Values()[i], aOther.Values()[i])) return false;
  }
  return true;
}

double TVarTuple::Distance(const TVarTuple& aVarTuple) const {
  double sum = 0;
  // Only this tuple's axes are visited, so the order matters when counts differ: (0, 0.5) to (0)
  // gives 0.5, but (0) to (0, 0.5) gives 0.
  for (int32_t i = 0; i < Count(); ++i) {
    const double other = i < aVarTuple.Count() ? aVarTuple.Values()[i] : 0.0;
    const double d = Values()[i] - other;
    sum += d * d;
  }
  return std::sqrt(sum);
}

double TVarTuple::DistanceToDefault() const {
  double sum = 0;
  for (double v : *this) sum += v * v;
  return std::sqrt(sum);
}

bool TVarTuple::IsDefault() const {
  for (double v : *this) {
    if (!RoughlyEqual(v, 0)) return false;
  }
  return true;
}

bool TVarTuple::OnAxis() const {
  int32_t offAxis = 0;
  for (double v : *this) {
    if (!RoughlyEqual(v, 0)) ++offAxis;
  }
  // The default location passes too, with no item off zero; (0, 0.5, 0) has one and passes, (0.5,
  // 0.5) has two and fails.
  return offAxis < 2;
}

TText TVarTuple::ToLogString() const {
  TText result;
  for (double v : *this) result += FloatToInvariantStr(v) + u" | ";
  return result;
}

bool TVarTuple::LoadFromStream(TStream& aStream, int32_t aAxisCount) {
  Clear();
  // No axes is a valid empty tuple, while a negative count fails.
  if (aAxisCount <= 0) return aAxisCount == 0;
  // Each item takes two bytes, so 3 axes need 6; the product is 64-bit so that a huge count cannot
  // overflow.
  if (int64_t{aAxisCount} * 2 > aStream.Remaining()) return false;
  Reserve(aAxisCount);
  for (int32_t i = 0; i < aAxisCount; ++i) Add(ReadF2Dot14(aStream));
  return true;
}

void TVarTuple::SaveToStream(TStream& aStream) const {
  for (double v : *this) WriteF2Dot14(aStream, v);
}

void TVarTuple::LoadFromStreamEx2(TStream& aStream) {
  Clear();
  const int32_t count = ReadInteger(aStream);
  if (count <= 0) return;
  CheckListItemsLeft(aStream, count, 8);
  Reserve(count);
  for (int32_t i = 0; i < count; ++i) Add(ReadDouble(aStream));
}

void TVarTuple::SaveToStreamEx2(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (double v : *this) WriteDouble(aStream, v);
}

void TVarTuple::LoadFromStreamExOld(TStream& aStream) {
  Clear();
  const int32_t count = ReadInteger(aStream);
  if (count <= 0) return;
  CheckListItemsLeft(aStream, count, 2);
  Reserve(count);
  for (int32_t i = 0; i < count; ++i) Add(ReadF2Dot14(aStream));
}

int32_t CompareVarTuples(const TVarTuple& a, const TVarTuple& b) {
  if (a.Count() != b.Count()) return a.Count() - b.Count();
  for (int32_t i = 0; i < a.Count(); ++i) {
    // 0.5 against 0.25 gives 25000 and decides the order. 0.500001 against 0.5 gives about 0.1,
    // which rounds to 0, so the next axis is compared.
    const int32_t d = RoundToInt((a.Values()[i] - b.Values()[i]) * 100000);
    if (d != 0) return d;
  }
  return 0;
}

}  // namespace glyphtide
