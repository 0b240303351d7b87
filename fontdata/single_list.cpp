/*
 * Compares, copies and stores lists of singles. Equality and the per-axis tests use tolerant
 * comparisons, while CompareVarCoordinates yields a signed number from scaled differences. The
 * project form carries a count, the font form only the values.
 */
#include "fontdata/single_list.h"

#include "fontdata/comparisons.h"
#include "fontdata/font_stream.h"
#include "fontdata/project_stream_values.h"

namespace glyphtide {

int32_t TSingleList::AddUnique(double aValue) {
  // Narrowed before the search: a double such as 0.1 differs from its stored single, so comparing
  // the double would miss it.
  const auto value = static_cast<float>(aValue);
  const int32_t index = IndexOf(value);
  return index >= 0 ? index : Add(value);
}

void TSingleList::Assign(const TSingleList& aSrc) {
  if (&aSrc == this) return;
  Clear();
  Reserve(aSrc.Count());
  for (float v : aSrc) Add(v);
}

bool TVarCoordinates::Equals(const TObjectEx* aObj) const {
  // The cast gives null for a null aObj as well as for another type, so both compare unequal.
  const auto* other = dynamic_cast<const TVarCoordinates*>(aObj);
  return other != nullptr && Equals(*other);
}

bool TVarCoordinates::Equals(const TVarCoordinates& aOther) const {
  if (Count() != aOther.Count()) return false;
  for (int32_t i = 0; i < Count(); ++i) {
    if (!RoughlyEqual(Values()[i], aOther.Values()[i])) return false;
  }
  return true;
}

bool TVarCoordinates::Less(const TVarCoordinates& aVarCoordinates) const {
  if (Count() != aVarCoordinates.Count()) return true;
  for (int32_t i = 0; i < Count(); ++i) {
    // Each axis is judged on its own, so (1, 5) against (2, 3) is both Less and More.
    if (LessNotAlmostEqual(Values()[i], aVarCoordinates.Values()[i])) return true;
  }
  return false;
}

bool TVarCoordinates::More(const TVarCoordinates& aVarCoordinates) const {
  if (Count() != aVarCoordinates.Count()) return true;
  for (int32_t i = 0; i < Count(); ++i) {
    if (GreaterNotAlmostEqual(Values()[i], aVarCoordinates.Values()[i])) return true;
  }
  return false;
}

void TVarCoordinates::LoadFromStreamTL14(TStream& aStream) {
  Clear();
  const int32_t count = ReadInteger(aStream);
  if (count <= 0) return;
  // Each item takes 4 bytes, so the count is tested against the stream before Reserve trusts it.
  CheckListItemsLeft(aStream, count, 4);
  Reserve(count);
  for (int32_t i = 0; i < count; ++i) Add(ReadSingle(aStream));
}

void TVarCoordinates::SaveToStreamTL14(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (float v : *this) WriteSingle(aStream, v);
}

void TVarCoordinates::SaveToFontStream(TStream& aStream) const {
  for (float v : *this) WriteFixedFromDouble(aStream, v);
}

int32_t CompareVarCoordinates(const TVarCoordinates& a, const TVarCoordinates& b) {
  if (a.Count() != b.Count()) return a.Count() - b.Count();
  for (int32_t i = 0; i < a.Count(); ++i) {
    // 0.25 against 0.5 gives -25000. Items 0.000001 apart scale to 0.1, which rounds to 0, and the
    // next axis decides.
    const int32_t d = RoundToInt((double(a.Values()[i]) - double(b.Values()[i])) * 100000);
    if (d != 0) return d;
  }
  return 0;
}

}  // namespace glyphtide
