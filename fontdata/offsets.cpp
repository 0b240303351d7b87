/*
 * Loads glyph offsets, settles their stored form and writes them in that form. The list itself
 * keeps the unpadded offsets, while fOffsets16 holds the padded copy that the short form writes.
 * Finalize must run after the last change and before saving, because neither loading nor adding
 * refreshes the format or the copy.
 */
#include "fontdata/offsets.h"

#include "fontdata/font_stream.h"

namespace glyphtide {

namespace {

// A halved offset must fit in a uint16, so 131070 (65535 * 2) is the largest the short form can
// hold.
constexpr int64_t cShortFormLimit = 131072;  // 2 * 65536

}  // namespace

TOffsets::TOffsets() : fOffsets16(std::make_unique<TIntegerList>()) {}

TOffsets::~TOffsets() = default;

void TOffsets::Finalize() {
  fFormat = ofuint16;
  fOffsets16->Clear();
  if (Empty()) return;
  if (Last() >= cShortFormLimit) {
    fFormat = ofuint32;
    return;
  }
  int64_t pad = 0;
  for (int32_t offset : *this) {
    // The padding of earlier glyphs carries over to later offsets: 0, 3, 6 become 0, 4, 8, with
    // pad going 0, 1, 2.
    const int64_t padded = (offset + pad + 1) & ~int64_t{1};
    if (padded >= cShortFormLimit) break;
    pad = padded - offset;
    fOffsets16->Add(static_cast<int32_t>(padded));
  }
  // A shorter copy means the loop stopped at the limit, so the partial copy is dropped.
  if (fOffsets16->Count() < Count()) {
    fFormat = ofuint32;
    fOffsets16->Clear();
  }
}

bool TOffsets::LoadFromFontStream(TStream& aStream, int32_t aCount, TOffsetFormat aFormat) {
  const int64_t items = int64_t{aCount} + 1;
  const int64_t itemSize = aFormat == ofuint16 ? 2 : 4;
  if (aCount < 0 || items * itemSize > aStream.Remaining()) return false;
  Reserve(static_cast<int32_t>(items));
  for (int64_t i = 0; i < items; ++i) {
    if (aFormat == ofuint16) {
      Add(ReadUInt16BE(aStream) * 2);
    } else {
      Add(static_cast<int32_t>(ReadUInt32BE(aStream)));
    }
  }
  return true;
}

void TOffsets::SaveToFontStream(TStream& aStream) const {
  if (fFormat == ofuint16) {
    for (int32_t offset : *fOffsets16) WriteUInt16BE(aStream, offset / 2);
  } else {
    for (int32_t offset : *this) WriteUInt32BE(aStream, static_cast<uint32_t>(offset));
  }
}

}  // namespace glyphtide
