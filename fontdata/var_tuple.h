// A location in a variable font's design space as normalised axis
// coordinates (-1 .. 1), one double per axis, with its stream forms.
#pragma once

#include <cstdint>

#include "fontdata/number_list.h"
#include "foundation/streams.h"
#include "foundation/text.h"

namespace glyphtide {

class TVarTuple : public TValueList<double> {
 public:
  using TValueList<double>::TValueList;

  void Assign(const TVarTuple& aVarTuple);
  // aObj is a TVarTuple with the same count and every item RoughlyEqual.
  bool Equals(const TObjectEx* aObj) const override;
  bool Equals(const TVarTuple& aOther) const;

  // Euclidean distance over this tuple's axes; axes the other lacks count as 0.
  double Distance(const TVarTuple& aVarTuple) const;
  // Euclidean length.
  double DistanceToDefault() const;
  // Every item RoughlyEqual 0 (true when empty).
  bool IsDefault() const;
  // Fewer than two items differ from 0.
  bool OnAxis() const;
  // Each item in invariant notation followed by " | ".
  TText ToLogString() const;

  // aAxisCount items as F2Dot14, big-endian, no count (tuple records of gvar
  // and the like). Returns false, the list cleared, when the stream holds
  // fewer bytes.
  bool LoadFromStream(TStream& aStream, int32_t aAxisCount);
  void SaveToStream(TStream& aStream) const;
  // Project forms, raising EReadError when the count passes the end of the
  // stream: int32 count and doubles, little-endian; the older form an int32
  // count (little-endian) and F2Dot14 items (big-endian).
  void LoadFromStreamEx2(TStream& aStream);
  void SaveToStreamEx2(TStream& aStream) const;
  void LoadFromStreamExOld(TStream& aStream);
};

// Orders two tuples: the count difference, else the first
// RoundToInt((a[i] - b[i]) * 100000) that is not 0, else 0.
int32_t CompareVarTuples(const TVarTuple& a, const TVarTuple& b);

}  // namespace glyphtide
