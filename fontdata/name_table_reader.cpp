// Reading of the 'name' table, full and light.
#include "fontdata/font_reader_stream.h"
#include "fontdata/name_record_text.h"
#include "fontdata/name_table.h"
#include "fontdata/warning_collector.h"

namespace glyphtide {

namespace {

constexpr size_t cHeaderSize = 6;
constexpr size_t cRecordSize = 12;

bool IsLightNameId(uint16_t aNameID) {
  return aNameID == 1 || aNameID == 2 || aNameID == 4 || aNameID == 6 || aNameID == 16 || aNameID == 17;
}

}  // namespace

void TTableName::LoadFromStream(TStream& aStreamData) { Load(aStreamData, false); }

void TTableName::LoadFromStreamLight(TStream& aStreamData) { Load(aStreamData, true); }

void TTableName::Load(TStream& aStreamData, bool aLight) {
  Clear();
  TStreamFontReader source(aStreamData);
  const TFontReader table = source.Reader();
  // Done before any parsing, so a table that is too short leaves the stream at the same place as
  // one that is read in full.
  source.SetStreamPosition(table.Size());
  if (!table.CanRead(cHeaderSize)) {
    TWarningCollector::AddFmt(u"Integrity: name table too short (%d bytes).", {static_cast<int64_t>(table.Size())});
    return;
  }
  TFontReader header = table;
  const uint16_t format = header.ReadUInt16();
  size_t count = header.ReadUInt16();
  const uint16_t stringOffset = header.ReadUInt16();
  if (!aLight && format != 0) {
    TWarningCollector::AddFmt(u"(Warning level: low) FormatSelector is supposed to be zero but is %d", {format});
  }
  // Whole records only: a 100-byte table has 94 bytes after the header, room for 7 records with 10
  // bytes left over. Lowering count to this keeps the window for the records inside the table.
  const size_t room = header.Remaining() / cRecordSize;
  if (count > room) {
    TWarningCollector::AddFmt(u"Integrity: name table has %d records but room for only %d.",
                              {static_cast<int64_t>(count), static_cast<int64_t>(room)});
    count = room;
  }
  TFontReader records = table.SubReader(cHeaderSize, count * cRecordSize);
  int32_t skipped = 0;
  for (size_t i = 0; i < count; ++i) {
    TFontReader record = records.SubReader(i * cRecordSize, cRecordSize);
    const uint16_t platformID = record.ReadUInt16();
    const uint16_t encodingID = record.ReadUInt16();
    const uint16_t languageID = record.ReadUInt16();
    const uint16_t nameID = record.ReadUInt16();
    // All three ids must be out of range, and the format nonzero, for this to apply. It ends the
    // loop instead of skipping one record; names stored so far stay.
    if (format != 0 && platformID > 4 && encodingID > 10 && nameID > 20) break;
    // Filtered before the text is located, so a light load does not count unwanted names with bad
    // offsets as skipped.
    if (aLight && !IsLightNameId(nameID)) continue;
    const uint16_t length = record.ReadUInt16();
    const uint16_t offset = record.ReadUInt16();
    // A record's offset counts from the string storage, not from the table start: with the storage
    // at 42 and offset 10, the text begins at byte 52.
    const TFontReader text = table.SubReader(size_t{stringOffset} + offset, length);
    if (!text.Ok()) {
      ++skipped;
      continue;
    }
    SetNameString(platformID, encodingID, languageID, nameID, name_record_text::Read(text, platformID, encodingID));
  }
  if (skipped > 0) {
    TWarningCollector::AddFmt(u"Integrity: %d name records point past the end of the name table.", {skipped});
  }
}

}  // namespace glyphtide
