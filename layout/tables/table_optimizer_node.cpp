/*
 * Remembers where the offset to each deferred table goes and fills it in once that table has a
 * place. A recursive node takes its fOffset in SaveToStream before it writes, and
 * WriteChildPlaceholder hands that start to the children as their base. PatchOffset later follows
 * fUse to the node finally placed, subtracts the base and overwrites the placeholder, so it may
 * run only after the node and its parent have their offsets. Matches tells whether two nodes are
 * equal, plain ones by bytes and recursive ones by content.
 */
#include "layout/tables/table_optimizer_node.h"

#include "fontdata/font_stream.h"
#include "layout/tables/layout_storage_setting.h"
#include "layout/tables/stream_range_helper.h"
#include "layout/tables/table_optimizer.h"

namespace glyphtide {

uint32_t OffsetPlaceholder(TOffsetFormat aOffsetFormat) {
  return aOffsetFormat == ofuint16 ? kOffsetPlaceholder16 : kOffsetPlaceholder32;
}

void WriteOffsetPlaceholder(TStream& aStream, TOffsetFormat aOffsetFormat) {
  if (aOffsetFormat == ofuint16) {
    WriteUInt16BE(aStream, kOffsetPlaceholder16);
  } else {
    WriteUInt32BE(aStream, kOffsetPlaceholder32);
  }
}

bool TTableOptimizerBase::Matches(const TTableOptimizerBase& aEntry) const {
  // A recursive node's table comes from WriteTable, not from fStream, so comparing its bytes would
  // say nothing about it.
  if (aEntry.IsRecursive()) return false;
  const auto& mine = fStream.Bytes();
  const auto& theirs = aEntry.fStream.Bytes();
  return mine.size() == theirs.size() &&
         TStreamRangeHelper::EqualMemoryRange(fStream, aEntry.fStream, 0, 0, static_cast<int64_t>(mine.size()));
}

const TTableOptimizerBase& TTableOptimizerBase::Placed() const {
  const TTableOptimizerBase* node = this;
  while (node->fUse) node = node->fUse;
  return *node;
}

void TTableOptimizerBase::PatchOffset(TStream& aStreamDest, const TTableOptimizer& aOptimizer) const {
  // A node placed at 500 whose parent starts at 420 gets the offset 80; with fSubOffset 0 the
  // optimiser's own base is subtracted instead.
  const int64_t value = Placed().fOffset - (fSubOffset != 0 ? fSubOffset : aOptimizer.fOffset);
  // Leaves before the range check, so a measuring run does not throw for an offset that would not
  // fit.
  if (aOptimizer.fDummyMode) return;
  const bool is16 = fOffsetFormat == ofuint16;
  const int64_t limit = is16 ? 0xFFFF : 0xFFFFFFFF;
  if (value < 0 || value > limit) {
    TText message = SafeFormat(is16 ? u"%s Offset out of ofuint16 bounds (%d)!" : u"%s Offset out of ofuint32 bounds (%d)!",
                               {TText(NodeClassName()), value});
    if (!OptimizeLayoutStorage())
      message += u" Do consider enabling Optimize storage of OpenType layout features from the Options dialog, and then try again.";
    throw TableOptimizerOffsetException(std::move(message));
  }
  // The stream is left just behind the patched offset, so a caller that wants to append must seek
  // to the end first.
  aStreamDest.SetPosition(fPosition);
  if (is16) {
    WriteUInt16BE(aStreamDest, static_cast<int32_t>(value));
  } else {
    WriteUInt32BE(aStreamDest, static_cast<uint32_t>(value));
  }
}

bool TTableOptimizerRecursive::Matches(const TTableOptimizerBase& aEntry) const {
  // The cast gives null for a plain entry, so mixed kinds never match. SameEx may still receive
  // another recursive kind and has to tell them apart itself.
  const auto* other = dynamic_cast<const TTableOptimizerRecursive*>(&aEntry);
  return other && SameEx(*other);
}

void TTableOptimizerRecursive::SaveToStream(TStream& aStream) {
  // Must come before WriteTable, which passes fOffset on to the children as their base.
  fOffset = aStream.Position();
  WriteTable(aStream);
  fRegularCandidate = false;
}

void TTableOptimizerRecursive::WriteChildPlaceholder(TStream& aStream, TTableOptimizerBase* aChild,
                                                     TOffsetFormat aNoneFormat) const {
  if (!aChild) {
    WriteUIntBE(aStream, 0, aNoneFormat == ofuint16 ? 2 : 4);
    return;
  }
  // Replaces the position and base given at registration, when the place of the parent's table was
  // not yet known.
  aChild->fPosition = aStream.Position();
  aChild->fSubOffset = fOffset;
  WriteOffsetPlaceholder(aStream, aChild->fOffsetFormat);
}

}  // namespace glyphtide
