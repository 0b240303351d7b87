/*
 * Reads the 8-byte signature header, drops the signatures behind it and writes the header back
 * alone.
 */
#include "tables/dsig_table.h"

#include "fontdata/warning_collector.h"
#include "tables/big_endian_bytes.h"
#include "tables/table_bytes.h"

namespace glyphtide {

TTableDSIG::TTableDSIG(const TTag& aTag) : TFontTable(aTag) { CheckTableTag(aTag, "DSIG", u"TTableDSIG"); }

void TTableDSIG::LoadFromStream(TStream& aStream) {
  TTableBytes bytes(aStream);
  bytes.RequireLayout(kDsigHeaderSize, TableTag());
  TLayoutReader reader(bytes);
  FTableVersionNumber = reader.ReadUInt32();
  const uint16_t signatures = reader.ReadUInt16();
  FFlag = reader.ReadUInt16();
  // The count must agree with what SaveToStream writes, which is no signature data; version and
  // flag are kept as read.
  FNumSigs = 0;
  if (signatures != 0) {
    TWarningCollector::AddFmt(u"DSIG. The %d signatures of the table are not kept.", {signatures});
  }
}

void TTableDSIG::SaveToStream(TStream& aStream) const {
  TBigEndianBytes out;
  // 4 + 2 + 2 bytes make up kDsigHeaderSize.
  out.U32(FTableVersionNumber);
  out.U16(FNumSigs);
  out.U16(FFlag);
  out.WriteTo(aStream);
}

}  // namespace glyphtide
