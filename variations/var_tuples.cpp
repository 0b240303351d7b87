/*
 * Keeps an owned list of tuples in which equal ones share an index, and reads and writes their
 * values as F2Dot14 numbers. Stored indexes stay valid because Force appends and Truncate cuts
 * from the end.
 */
#include "variations/var_tuples.h"

#include "fontdata/font_reader.h"
#include "fontdata/font_stream.h"
#include "fontdata/number_list.h"

namespace glyphtide {

const TVarTuple& TVarTuples::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count())
    RaiseErrorAs<EListError>(SafeFormat(u"List index out of bounds (%d)", {aIndex}));
  return *fItems[static_cast<size_t>(aIndex)];
}

int32_t TVarTuples::Force(const TVarTuple& aVarTuple) {
  for (int32_t i = 0; i < Count(); ++i)
    if (fItems[static_cast<size_t>(i)]->Equals(aVarTuple)) return i;
  auto copy = std::make_unique<TVarTuple>();
  copy->Assign(aVarTuple);
  fItems.push_back(std::move(copy));
  return Count() - 1;
}

void TVarTuples::Truncate(int32_t aCount) {
  if (aCount >= 0 && aCount < Count()) fItems.resize(static_cast<size_t>(aCount));
}

bool TVarTuples::LoadFromStream(TFontReader& aReader, int32_t aTupleCount, int32_t aAxisCount) {
  // Negative counts must be refused before the casts, which would turn them into huge sizes. Each
  // value takes 2 bytes.
  if (aTupleCount < 0 || aAxisCount < 0 ||
      !aReader.CheckRecords(static_cast<size_t>(aTupleCount) * static_cast<size_t>(aAxisCount), 2))
    return false;
  for (int32_t t = 0; t < aTupleCount; ++t) {
    auto tuple = std::make_unique<TVarTuple>();
    for (int32_t a = 0; a < aAxisCount; ++a) tuple->Add(aReader.ReadF2Dot14());
    fItems.push_back(std::move(tuple));
  }
  return true;
}

void TVarTuples::SaveToStream(TStream& aStream) const {
  // Neither count is written, so the reader must get the tuple and axis counts from elsewhere to
  // call LoadFromStream.
  for (const auto& tuple : fItems)
    for (double value : *tuple) WriteF2Dot14(aStream, value);
}

}  // namespace glyphtide
