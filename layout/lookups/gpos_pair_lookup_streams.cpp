/*
 * Moves a pair subtable between its item list and the project, undo, master undo and font streams.
 * The project and full undo paths hand the work to the list, while the master undo path writes
 * just the pairs touched by a master deletion, with their list positions, so that they can be put
 * back or overwritten. Loader and saver of a stream must agree field by field. For fonts, reading
 * goes by the format number in the data and writing by fSaveFormat.
 */
#include "fontdata/stream_bytes.h"
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/model/feature_set_object.h"
#include "layout/model/feature_set.h"
#include "layout/model/project_stream_reading.h"

namespace glyphtide {

namespace {

// A flag, a position, two class ids and two layer counts.
constexpr int64_t kMinMasterUndoRecordSize = 1 + 4 + 16;

void WriteInt32(TStream& aStream, int32_t aValue) {
  stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(aValue));
}

}  // namespace

void TGPOSPairLookupSub::LoadFromProjectStreamTL13(TStream& aStream) {
  TAbstractGPOSLookupSub::LoadFromProjectStreamTL13(aStream);
  // Read after the base load, so the flag comes from the InternalFlags that load leaves behind.
  // UpdateInternalFlags sets the same bit from fPairPosFormat1.
  fPairPosFormat1 = (InternalFlags() & kLookupSubForcePairFormat1) != 0;
  fItems->LoadFromProjectStream(aStream);
}

void TGPOSPairLookupSub::SaveToProjectStreamTL14(TStream& aStream) const {
  TAbstractGPOSLookupSub::SaveToProjectStreamTL14(aStream);
  fItems->SaveToProjectStream(aStream);
}

void TGPOSPairLookupSub::SaveToUndoStream(TStream& aStream) const { fItems->SaveToUndoStream(aStream); }

void TGPOSPairLookupSub::LoadFromUndoStream(TStream& aStream) { fItems->LoadFromUndoStream(aStream); }

void TGPOSPairLookupSub::SaveToUndoStreamMasters(TStream& aStream) const {
  const int64_t countAt = aStream.Position();
  // Placeholder: the number of records is known only after the loop, which then seeks back here to
  // overwrite it.
  WriteInt32(aStream, 0);
  int32_t count = 0;
  for (int32_t i = 0; i < fItems->Count(); ++i) {
    const TGPOSPair* pair = fItems->Items(i);
    const TDeleteRange range = pair->ContainsMasterMarkedForDeletion();
    if (range == drNone) continue;
    stream_bytes::WriteLittleEndian<1>(aStream, range == drAll ? 1 : 0);
    // The position is the index in the full list, before the deletion. With pairs 0 to 4 and pairs
    // 1 and 3 lost entirely, the records say 1 and 3; inserting them in that ascending order into
    // the remaining 0, 2, 4 restores the old order.
    WriteInt32(aStream, i);
    pair->SaveToProjectStreamTL14(aStream);
    ++count;
  }
  const int64_t end = aStream.Position();
  aStream.Seek(countAt, soBeginning);
  WriteInt32(aStream, count);
  // Back to the end of the records, or the next writer would overwrite them.
  aStream.Seek(end, soBeginning);
}

void TGPOSPairLookupSub::LoadFromUndoStreamMasters(TStream& aStream) {
  const int32_t count = project_stream::ReadCount(aStream, kMinMasterUndoRecordSize, u"pair master undo");
  for (int32_t i = 0; i < count; ++i) {
    const bool recreate = project_stream::ReadUInt8(aStream) != 0;
    const int32_t position = project_stream::ReadInt32(aStream);
    // An insertion may also go behind the last pair, an overwrite needs an existing one: with 3
    // pairs the limits are 3 and 2.
    const int32_t limit = recreate ? fItems->Count() : fItems->Count() - 1;
    if (position < 0 || position > limit)
      TOpenTypeFeatureSet::RaiseError(u"Undo/Redo stream error: Pair index out of bounds (%d)", {position});
    if (recreate) {
      auto pair = std::make_unique<TGPOSPair>(FeatureSet(), nullptr, nullptr);
      pair->LoadFromProjectStreamTL13(aStream);
      fItems->Insert(position, std::move(pair));
    } else {
      fItems->Items(position)->LoadFromProjectStreamTL13(aStream);
    }
  }
}

// Font data: the subtable starts at the stream's position and may run to
// the stream's end; nothing is read outside that window.
void TGPOSPairLookupSub::LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) {
  const int64_t start = aStream.Position();
  const int64_t size = aStream.Size() - start;
  if (size < 0) return;
  // The reader begins at the subtable, so its positions count from there, as the offsets of an
  // OpenType pair subtable do.
  TFontReader sub(aStream.Memory() + start, static_cast<size_t>(size));
  const uint16_t format = sub.ReadUInt16();
  if (format == 1)
    LoadFormat1(sub);
  else if (format == 2)
    LoadFormat2(sub);
}

void TGPOSPairLookupSub::SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) {
  TAbstractGPOSLookupSub::SaveToFontStream(aStream, aOptimizer);
  if (fSaveFormat == plsfClasses)
    SaveFormat2(aStream, aOptimizer);
  else
    SaveFormat1(aStream, aOptimizer);
}

}  // namespace glyphtide
