// The LookupList: lookupCount and offsets, the Lookup tables, the subtable
// area (subtables of the lookups written in place, the 8-byte records of
// extension lookups, then the deferred data of the in-place subtables) and
// the extension area.
#include "fontdata/font_exception.h"
#include "fontdata/font_stream.h"
#include "layout/anchors/glyph_anchors.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_reference_list.h"
#include "layout/tables/feature_set_writer.h"
#include "layout/tables/lookup_object_list.h"
#include "layout/tables/table_optimizer.h"

namespace glyphtide {

namespace {

// The lookup type numbers that mark an extension lookup; the real type is stored in each extension
// record instead.
constexpr int32_t kExtensionGSUB = 7;
constexpr int32_t kExtensionGPOS = 9;

// Drops everything behind aSize and moves the position there too, so that the next write continues
// at the cut.
void CutBack(TStream& aStream, int64_t aSize) {
  aStream.SetSize(aSize);
  aStream.SetPosition(aSize);
}

}  // namespace

void TOpenTypeFeatureSetWriter::RaiseOverrun() const {
  LogError(u"Offset overrun; should never happen!");
  const int32_t percentage = fHelper->fOverrunPercentage;
  const TText by = percentage > 0 ? SafeFormat(u" by %d percent", {percentage}) : TText();
  RaiseError(u"The font contains too many OpenType features. Try to reduce the number of lookups, subtables, and rules%s.",
             {by});
}

// Builds the list in three streams whose final order is Lookup tables, subtable area, extension
// area. Offsets are written before the later parts exist, so they rest on sizes the helper worked
// out in Build; the size checks below confirm that the streams really came out that way.
void TOpenTypeFeatureSetWriter::WriteLookupList(TStream& aStream) {
  fHelper->Build(*fFeatureSet);
  fLookupListSize = fHelper->fLookupHeaderSize;
  const int64_t lookupCount = fFeatureSet->Lookups().Count();
  if (lookupCount > 0xFFFF) RaiseOverrun();
  TMemoryStream head;
  WriteUInt16BE(head, static_cast<int32_t>(lookupCount));
  TTableOptimizer optimizer(fSubTableStream, fSubTableStream.Size());
  optimizer.fAnchorStore = &AnchorStoreOf(*fFeatureSet);
  for (int32_t i = 0; i < fHelper->Count(); ++i) {
    TLookup& entry = fHelper->Items(i);
    // A duplicate points at the Lookup table of its original and writes none of its own. The
    // original must come earlier in the list, because its offset is copied here.
    if (entry.fDupe) {
      entry.fOffset = entry.fDupe->fOffset;
    } else {
      entry.fOffset = fLookupStream.Size();
      WriteLookupTable(entry, optimizer);
    }
    // Counts from the start of the LookupList. With three lookups the count and offsets take 2 + 2
    // * 3 = 8 bytes, so a table at fOffset 20 is found at 28.
    const int64_t offset = 2 + 2 * lookupCount + entry.fOffset;
    if (offset > 0xFFFF) RaiseOverrun();
    WriteUInt16BE(head, static_cast<int32_t>(offset));
  }
  // Up to here the area holds the in-place subtables and the extension records; the deferred data
  // must start exactly where the helper placed it.
  if (fSubTableStream.Size() != fHelper->fOptimizerOffset) RaiseError(u"Feature Optimizer Mismatch.");
  optimizer.ProcessAll(fSubTableStream, fSubTableStream.Size());
  // Fails when the helper holds more or fewer entries than the set has lookups, which would shift
  // everything behind the offsets.
  if (head.Size() != 2 + 2 * lookupCount) RaiseError(u"Internal error: LookupListSize calculation failed");
  // Each subtable offset was computed with this size, so a difference would make them all wrong.
  if (fLookupStream.Size() != fLookupListSize) RaiseError(u"Internal error: LookupSize calculation failed");
  // Has to wait for ProcessAll, since the distance to the extension area depends on the final size
  // of the subtable area.
  FillExtensionRecords();
  head.SaveToStream(aStream);
  fLookupStream.SaveToStream(aStream);
  fSubTableStream.SaveToStream(aStream);
  fExtensionStream.SaveToStream(aStream);
}

void TOpenTypeFeatureSetWriter::WriteLookupTable(TLookup& aEntry, TTableOptimizer& aOptimizer) {
  TAbstractFeatureSetLookup& lookup = *aEntry.fLookup;
  const int32_t type = aEntry.fExtended ? (lookup.IsGPOS() ? kExtensionGPOS : kExtensionGSUB)
                                        : LookupTypeNumber(lookup.GetLookupType());
  if (type == 0) LogError(u"Unable to determine lookup type!");
  lookup.UpdateFlags();
  WriteUInt16BE(fLookupStream, type);
  // The mark attachment type (the upper byte) is never written.
  WriteUInt16BE(fLookupStream, lookup.Flags() & 0xFF);
  WriteUInt16BE(fLookupStream, aEntry.SubCount());
  if (aEntry.fExtended) {
    WriteExtensionSubTables(aEntry);
  } else {
    WriteSubTables(aEntry, aOptimizer);
  }
  // The filter class index ends the Lookup table, so it can only be written once all subtable
  // offsets are out.
  if (TGlyphClass* filterClass = lookup.FilterClass())
    WriteUInt16BE(fLookupStream, lookup.FeatureSet()->FilterClasses().AddUnique(filterClass));
}

void TOpenTypeFeatureSetWriter::WriteSubTableOffset(const TLookup& aEntry) {
  // The distance runs over the rest of the Lookup tables into the subtable area. With 100 bytes of
  // Lookup tables, this one at 20 and 30 bytes of subtables so far, it is 100 - 20 + 30 = 110.
  const int64_t offset = fLookupListSize - aEntry.fOffset + fSubTableStream.Size();
  if (offset > 0xFFFF) RaiseOverrun();
  WriteUInt16BE(fLookupStream, static_cast<int32_t>(offset));
}

void TOpenTypeFeatureSetWriter::WriteSubTables(TLookup& aEntry, TTableOptimizer& aOptimizer) {
  for (int32_t i = 0; i < aEntry.SubCount(); ++i) {
    TLookupSub& sub = aEntry.Sub(i);
    // The offset is the current end of the area, so it must be written before the subtable makes
    // the area grow.
    WriteSubTableOffset(aEntry);
    const int64_t start = fSubTableStream.Size();
    fSubTableStream.SetPosition(start);
    aOptimizer.fSubOffset = start;
    sub.fLookupSub->SaveToFontStream(fSubTableStream, &aOptimizer);
    // The subtable must come out as long as its bytes in sub.fStream.
    if (fSubTableStream.Size() - start != sub.fStream.Size()) RaiseFontException(u"Lookup Size Mismatch!");
  }
}

// First tries to let all subtables of the lookup share their deferred data. If an offset gets too
// large, the three streams are cut back to their sizes before the attempt, and the second run puts
// each subtable's data right behind it, which costs space but keeps distances short.
void TOpenTypeFeatureSetWriter::WriteExtensionSubTables(TLookup& aEntry) {
  const int64_t lookupSize = fLookupStream.Size();
  const int64_t subTableSize = fSubTableStream.Size();
  const int64_t extensionSize = fExtensionStream.Size();
  try {
    WriteExtensionAttempt(aEntry, true);
  } catch (const TableOptimizerOffsetException&) {
    CutBack(fLookupStream, lookupSize);
    CutBack(fSubTableStream, subTableSize);
    CutBack(fExtensionStream, extensionSize);
    WriteExtensionAttempt(aEntry, false);
  }
}

void TOpenTypeFeatureSetWriter::WriteExtensionAttempt(TLookup& aEntry, bool aShared) {
  static const uint8_t kEmptyRecord[kExtensionRecordSize] = {};
  TTableOptimizer optimizer(fExtensionStream, fExtensionStream.Size());
  optimizer.fAnchorStore = &AnchorStoreOf(*fFeatureSet);
  for (int32_t i = 0; i < aEntry.SubCount(); ++i) {
    TLookupSub& sub = aEntry.Sub(i);
    WriteSubTableOffset(aEntry);
    sub.fLookupOffset = fSubTableStream.Size();
    fSubTableStream.Seek(0, soEnd);
    // Reserves the record with zeros; FillExtensionRecords overwrites it later through
    // fLookupOffset.
    fSubTableStream.WriteBuffer(kEmptyRecord, kExtensionRecordSize);
    sub.fExtensionOffset = fExtensionStream.Size();
    optimizer.fSubOffset = sub.fExtensionOffset;
    fExtensionStream.SetPosition(sub.fExtensionOffset);
    sub.fLookupSub->SaveToFontStream(fExtensionStream, &optimizer);
    // Without sharing, the deferred data is written out and the optimizer emptied after each
    // subtable, so that no later one refers back to it.
    if (!aShared) {
      optimizer.ProcessAll(fExtensionStream, fExtensionStream.Size());
      optimizer.ClearFull();
    }
  }
  if (aShared) optimizer.ProcessAll(fExtensionStream, fExtensionStream.Size());
}

void TOpenTypeFeatureSetWriter::FillExtensionRecords() {
  const int64_t areaSize = fSubTableStream.Size();
  for (int32_t i = 0; i < fHelper->Count(); ++i) {
    const TLookup& entry = fHelper->Items(i);
    // A duplicate uses the records of its original, and a lookup written in place has none.
    if (entry.fDupe || !entry.fExtended) continue;
    for (int32_t s = 0; s < entry.SubCount(); ++s) {
      const TLookupSub& sub = entry.Sub(s);
      // Counts from the record itself. In an area of 200 bytes, a record at 40 whose subtable lies
      // 16 bytes into the extension area gets 200 - 40 + 16 = 176.
      const int64_t offset = areaSize - sub.fLookupOffset + sub.fExtensionOffset;
      if (offset > 0xFFFFFFFF) RaiseFontException(u"The extension subtables exceed 4 GB");
      fSubTableStream.SetPosition(sub.fLookupOffset);
      WriteUInt16BE(fSubTableStream, 1);
      WriteUInt16BE(fSubTableStream, LookupTypeNumber(entry.fLookup->GetLookupType()));
      WriteUInt32BE(fSubTableStream, static_cast<uint32_t>(offset));
    }
  }
  fSubTableStream.Seek(0, soEnd);
}

}  // namespace glyphtide
