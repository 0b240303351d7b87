/*
 * Stores two language texts as UTF-8 behind a header and a directory of data maps. Loading walks
 * the directory and follows each usable map to its bytes; saving writes header, maps and texts in
 * that order. The global metrics carry the texts between import and export.
 */
#include "tables/meta_table.h"

#include <algorithm>

#include "fontdata/global_metrics.h"
#include "fontdata/warning_collector.h"
#include "tables/big_endian_bytes.h"
#include "tables/table_bytes.h"

namespace glyphtide {

namespace {

constexpr uint32_t kMetaHeaderSize = 16;
constexpr uint32_t kDataMapSize = 12;
constexpr uint32_t kTagDlng = 0x646C6E67;
constexpr uint32_t kTagSlng = 0x736C6E67;

void AddMap(TBigEndianBytes& aOut, uint32_t aTag, uint32_t aOffset, const std::string& aData) {
  aOut.U32(aTag);
  aOut.U32(aOffset);
  aOut.U32(static_cast<uint32_t>(aData.size()));
}

}  // namespace

TTableMeta::TTableMeta(const TTag& aTag) : TFontTable(aTag) { CheckTableTag(aTag, "meta", u"TTableMeta"); }

void TTableMeta::LoadFromStream(TStream& aStream) {
  const TTableBytes bytes(aStream);
  // This reader stays at the table start, from where map offsets count, while its copy advances
  // through header and maps.
  const TFontReader table = bytes.Reader();
  TFontReader reader = table;
  const uint32_t version = reader.ReadUInt32();
  reader.ReadUInt32();  // flags
  reader.ReadUInt32();  // offset of the data
  const uint32_t declared = reader.ReadUInt32();
  if (version == 1) {
    // Limits the loop to maps that are really present: a 40-byte table has 24 bytes after the
    // header, so at most 2 maps whatever it declares.
    const auto count = static_cast<uint32_t>(std::min<size_t>(declared, reader.Remaining() / kDataMapSize));
    if (count < declared) {
      TWarningCollector::AddFmt(u"meta. %d data maps declared, but the table holds only %d.",
                                {static_cast<long long>(declared), static_cast<long long>(count)});
    }
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t tag = reader.ReadUInt32();
      const uint32_t offset = reader.ReadUInt32();
      const uint32_t length = reader.ReadUInt32();
      // Overlong data and other tags are passed over without a warning, before their offset is
      // looked at.
      if (length > kMaxMetaDataLength || (tag != kTagDlng && tag != kTagSlng)) continue;
      const TFontReader data = table.SubReader(offset, length);
      if (data.Failed()) {
        TWarningCollector::AddFmt(u"meta. The data of map %d lie outside the table.", {static_cast<long long>(i)});
        continue;
      }
      // If a tag occurs twice, the later map replaces the text of the earlier one.
      const std::string_view text(reinterpret_cast<const char*>(data.Data()), data.Size());
      (tag == kTagDlng ? fDataDlng : fDataSlng) = FromUtf8(text);
    }
  } else {
    FontTraceFmt(u"Unknown meta table version (%d)", {static_cast<long long>(version)});
  }
  fVersion = 1;
  fFlags = 0;
}

void TTableMeta::SaveToStream(TStream& aStream) const {
  // Converted first because the maps need lengths in UTF-8 bytes.
  const std::string dlng = ToUtf8(fDataDlng);
  const std::string slng = ToUtf8(fDataSlng);
  const uint32_t maps = NumDataMaps();
  // With both texts this is 16 + 2 * 12 = 40; if dlng takes 5 bytes, slng starts at 45.
  const uint32_t dataOffset = kMetaHeaderSize + kDataMapSize * maps;
  TBigEndianBytes out;
  out.U32(fVersion);
  out.U32(fFlags);
  out.U32(dataOffset);
  out.U32(maps);
  if (!dlng.empty()) AddMap(out, kTagDlng, dataOffset, dlng);
  if (!slng.empty()) AddMap(out, kTagSlng, dataOffset + static_cast<uint32_t>(dlng.size()), slng);
  out.WriteTo(aStream);
  // The texts must follow in the order of their maps and without padding, as the offsets above
  // assume.
  aStream.WriteBuffer(dlng.data(), static_cast<int64_t>(dlng.size()));
  aStream.WriteBuffer(slng.data(), static_cast<int64_t>(slng.size()));
}

void TTableMeta::GlobalMetricsImport(TGlobalMetrics& aGlobalMetrics) const {
  aGlobalMetrics.SetDataDlng(fDataDlng);
  aGlobalMetrics.SetDataSlng(fDataSlng);
}

void TTableMeta::GlobalMetricsExport(const TGlobalMetrics& aGlobalMetrics) {
  fDataDlng = aGlobalMetrics.DataDlng();
  fDataSlng = aGlobalMetrics.DataSlng();
}

}  // namespace glyphtide
