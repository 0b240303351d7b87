// Reading of the 'name' table, full and light.
#include <algorithm>

#include "fontdata/font_stream.h"
#include "fontdata/name_record_text.h"
#include "fontdata/name_table.h"
#include "fontdata/warning_collector.h"

namespace glyphtide {

namespace {

constexpr int64_t cHeaderSize = 6;
constexpr int64_t cRecordSize = 12;

bool IsLightNameId(uint16_t aNameID) {
  return aNameID == 1 || aNameID == 2 || aNameID == 4 || aNameID == 6 || aNameID == 16 || aNameID == 17;
}

}  // namespace

void TTableName::LoadFromStream(TStream& aStreamData) { Load(aStreamData, false); }

void TTableName::LoadFromStreamLight(TStream& aStreamData) { Load(aStreamData, true); }

void TTableName::Load(TStream& aStreamData, bool aLight) {
  Clear();
  const int64_t start = aStreamData.Position();
  const int64_t size = aStreamData.Size();
  if (size - start < cHeaderSize) {
    TWarningCollector::AddFmt(u"Integrity: name table too short (%d bytes).", {std::max<int64_t>(size - start, 0)});
    return;
  }
  const uint16_t format = ReadUInt16BE(aStreamData);
  int32_t count = ReadUInt16BE(aStreamData);
  const uint16_t stringOffset = ReadUInt16BE(aStreamData);
  if (!aLight && format != 0) {
    TWarningCollector::AddFmt(u"(Warning level: low) FormatSelector is supposed to be zero but is %d", {format});
  }
  const int64_t room = (size - start - cHeaderSize) / cRecordSize;
  if (count > room) {
    TWarningCollector::AddFmt(u"Integrity: name table has %d records but room for only %d.", {count, room});
    count = static_cast<int32_t>(room);
  }
  int32_t skipped = 0;
  for (int32_t i = 0; i < count; ++i) {
    aStreamData.SetPosition(start + cHeaderSize + cRecordSize * i);
    const uint16_t platformID = ReadUInt16BE(aStreamData);
    const uint16_t encodingID = ReadUInt16BE(aStreamData);
    const uint16_t languageID = ReadUInt16BE(aStreamData);
    const uint16_t nameID = ReadUInt16BE(aStreamData);
    if (format != 0 && platformID > 4 && encodingID > 10 && nameID > 20) break;
    if (aLight && !IsLightNameId(nameID)) continue;
    const uint16_t length = ReadUInt16BE(aStreamData);
    const uint16_t offset = ReadUInt16BE(aStreamData);
    const int64_t position = start + stringOffset + offset;
    if (position + length > size) {
      ++skipped;
      continue;
    }
    aStreamData.SetPosition(position);
    SetNameString(platformID, encodingID, languageID, nameID,
                  name_record_text::Read(aStreamData, platformID, encodingID, length));
  }
  if (skipped > 0) {
    TWarningCollector::AddFmt(u"Integrity: %d name records point past the end of the name table.", {skipped});
  }
}

}  // namespace glyphtide
