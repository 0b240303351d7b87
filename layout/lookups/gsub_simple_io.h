// Internal: what the simple substitution formats share for reading and
// writing: windows of the tables an offset points at, the Coverage table
// read from one, and big-endian fields.
#pragma once

#include <cstdint>
#include <vector>

#include "fontdata/font_reader.h"
#include "fontdata/stream_bytes.h"
#include "foundation/exceptions.h"
#include "foundation/streams.h"
#include "layout/tables/coverage_table.h"

namespace glyphtide::gsub_simple_io {

// The window of a table at aOffset inside the subtable; an offset past its
// end raises aError's class through aRaise.
template <class TOwner>
TFontReader TableAt(const TOwner& /*aOwner*/, const TFontReader& aSub, uint32_t aOffset, TTextView aFormat,
                    TTextView aWhat) {
  TFontReader table = aSub.SubReaderFrom(aOffset);
  if (table.Failed())
    TOwner::RaiseError(u"%s: the %s offset %d lies past the %d bytes of the subtable",
                       {TText(aFormat), TText(aWhat), int64_t(aOffset), int64_t(aSub.Size())});
  return table;
}

// The subtable's window: from the stream's position to its end.
inline TFontReader SubTableWindow(TMemoryStream& aStream) {
  const int64_t start = aStream.Position();
  const int64_t size = aStream.Size() - start;
  if (start < 0 || size < 0) return TFontReader();
  return TFontReader(aStream.Memory() + start, static_cast<size_t>(size));
}

inline void WriteUInt16(TStream& aStream, uint32_t aValue) {
  stream_bytes::WriteBigEndian<2>(aStream, aValue & 0xFFFF);
}

// A format-1 subtable of sets: the coverage and one set offset per covered glyph.
struct TCoveredSets {
  explicit TCoveredSets(TOpenTypeFeatureSet* aFeatureSet) : Coverage(aFeatureSet) {}
  TOpenTypeCoverageTable Coverage;
  std::vector<uint16_t> Offsets;
};

// Reads the header behind the format word; aCountMismatch is raised when
// the coverage and the set count differ.
template <class TOwner>
void ReadCoveredSets(const TOwner& aOwner, TFontReader& aSub, TTextView aFormat, TTextView aCountMismatch,
                     TCoveredSets& aSets) {
  const uint16_t coverageOffset = aSub.ReadUInt16();
  const uint16_t count = aSub.ReadUInt16();
  if (aSub.Failed()) TOwner::RaiseError(u"%s: the header does not fit the %d bytes", {TText(aFormat), int64_t(aSub.Size())});
  if (!aSub.CheckRecords(count, 2))
    TOwner::RaiseError(u"%s: %d set offsets do not fit the %d bytes left",
                       {TText(aFormat), int64_t(count), int64_t(aSub.Remaining())});
  aSets.Offsets.resize(count);
  aSub.ReadUInt16Array(aSets.Offsets.data(), aSets.Offsets.size());
  TFontReader coverage = TableAt(aOwner, aSub, coverageOffset, aFormat, u"Coverage");
  aSets.Coverage.LoadFromStream(coverage);
  if (aSets.Coverage.Count() != count) TOwner::RaiseError(TText(aCountMismatch));
}

// A counted array of glyph ids at the reader's position.
template <class TOwner>
std::vector<uint16_t> ReadGlyphArray(TFontReader& aSet, TTextView aWhat) {
  const uint16_t count = aSet.ReadUInt16();
  if (aSet.Failed() || !aSet.CheckRecords(count, 2))
    TOwner::RaiseError(u"%s: %d glyph ids do not fit the %d bytes of the table",
                       {TText(aWhat), int64_t(count), int64_t(aSet.Size())});
  std::vector<uint16_t> glyphs(count);
  aSet.ReadUInt16Array(glyphs.data(), glyphs.size());
  return glyphs;
}

// A count that does not fit 16 bits raises before it is written.
template <class TOwner>
void WriteCount(TStream& aStream, int64_t aCount, TTextView aField) {
  if (aCount < 0 || aCount > 0xFFFF) TOwner::RaiseError(u"%s %d does not fit 16 bits", {TText(aField), aCount});
  WriteUInt16(aStream, static_cast<uint32_t>(aCount));
}

}  // namespace glyphtide::gsub_simple_io
