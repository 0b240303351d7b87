// WOFF 2.0: the compact directory in tag order, then one Brotli stream of
// all table data, glyf and loca transformed where that is not larger.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "container/font_container.h"
#include "container/glyph_layers.h"
#include "fontdata/font_stream.h"
#include "fontdata/woff2_integers.h"
#include "fontio/brotli_compression_stream.h"
#include "fontio/opentype_importer.h"
#include "fontio/woff2_encoding.h"
#include "fontio/woff2_glyf_transform.h"
#include "fontio/woff_exporter.h"
#include "foundation/file_streams.h"
#include "outline/outline_base.h"
#include "tables/loca_table.h"

namespace glyphtide {

namespace {

constexpr uint32_t kWoff2Signature = 0x774F4632;  // 'wOF2'
constexpr int64_t kWoff2HeaderSize = 48;
constexpr uint32_t kGlyfTag = 0x676C7966;
constexpr uint32_t kLocaTag = 0x6C6F6361;
constexpr uint8_t kNotTransformed = 0xC0;  // transformation version 3

bool IsGlyfOrLoca(uint32_t aTag) { return aTag == kGlyfTag || aTag == kLocaTag; }

}  // namespace

// Whether a glyph whose record loca marks as not empty came in without an
// outline (a damaged record the importer dropped): the transform would lose it.
bool TWOFFExporter::LostGlyphRecords(const TTableLoca& aLoca) const {
  for (int32_t i = 0; i + 1 < aLoca.Count() && i < fFontContainer->Count(); ++i) {
    if (aLoca.Get(i + 1) > aLoca.Get(i) && fFontContainer->Glyph(i)->Layers()->MainOutline()->IsEmpty()) return true;
  }
  return false;
}

// A loca whose length does not fit the glyph count cannot be rebuilt by a
// decoder from the transformed table, and a glyph the import dropped would
// be lost: such fonts keep both tables as they are.
bool TWOFFExporter::BuildTransformedGlyf() {
  const TTrueTypeTableInfoList& tables = fFontLight->Tables();
  const TTrueTypeTableInfo* glyf = tables.GetTableByTag(u"glyf");
  const TTrueTypeTableInfo* loca = tables.GetTableByTag(u"loca");
  fTransformGlyf->Clear();
  fTransformStreams = {};
  if (glyf == nullptr || loca == nullptr) return false;
  const TTableLoca* parsedLoca = fImporter->FontTableLoca();
  if (parsedLoca == nullptr) RaiseError(u"Input font does not contain a (valid) loca table");
  const int16_t indexFormat = parsedLoca->indexToLocFormat;
  const uint64_t locaLength = uint64_t(fFontContainer->Count() + 1) * (indexFormat == 0 ? 2 : 4);
  if (locaLength != loca->Entry.Length || LostGlyphRecords(*parsedLoca)) return false;
  // The boxes the records hold: a decoder rebuilds the same glyf.
  const auto* glyfBytes = static_cast<const uint8_t*>(glyf->Stream().Memory());
  const std::vector<uint8_t> glyfData(glyfBytes, glyfBytes + glyf->Stream().Size());
  std::vector<uint32_t> offsets;
  for (int32_t i = 0; i < parsedLoca->Count(); ++i) offsets.push_back(parsedLoca->Get(i));
  const TGlyphRecordBoxes boxes = ReadGlyphRecordBoxes(glyfData, offsets);
  fTransformStreams = WriteWOFF2TransformedGlyf(*fFontContainer, indexFormat, *fTransformGlyf, &boxes);
  return uint64_t(fTransformGlyf->Size()) <= uint64_t{glyf->Entry.Length} + loca->Entry.Length;
}

void TWOFFExporter::WriteWoff2Directory(TStream& aTarget, bool aTransform, TMemoryStream& aData) {
  TTrueTypeTableInfoList& tables = fFontLight->Tables();
  for (int32_t i = 0; i < tables.Count(); ++i) {
    CheckAbort();
    const TTrueTypeTableInfo& info = tables.Items(i);
    const uint32_t tag = info.Entry.tag;
    const int32_t index = WOFF2KnownTagIndex(tag);
    const uint8_t flags = static_cast<uint8_t>(index | (!aTransform && IsGlyfOrLoca(tag) ? kNotTransformed : 0));
    aTarget.WriteBuffer(&flags, 1);
    if (index == 63) WriteUInt32BE(aTarget, tag);
    WriteUIntBase128(aTarget, info.Entry.Length);
    if (!aTransform || !IsGlyfOrLoca(tag)) {
      aData.WriteBuffer(info.Stream().Memory(), info.Stream().Size());
    } else if (tag == kGlyfTag) {
      WriteUIntBase128(aTarget, static_cast<uint32_t>(fTransformGlyf->Size()));
      aData.WriteBuffer(fTransformGlyf->Memory(), fTransformGlyf->Size());
    } else {
      WriteUIntBase128(aTarget, 0);
    }
  }
}

void TWOFFExporter::SaveWOFFToStreamWoff2(TStream& aTarget) {
  fWOFFStream = &aTarget;
  fStreamStartPos = aTarget.Position();
  static constexpr uint8_t kHeader[kWoff2HeaderSize] = {};
  aTarget.WriteBuffer(kHeader, kWoff2HeaderSize);
  TTrueTypeTableInfoList& tables = fFontLight->Tables();
  tables.SortByWOFF2Order();
  fGlyfTransformed = BuildTransformedGlyf();
  TMemoryStream data;
  WriteWoff2Directory(aTarget, fGlyfTransformed, data);
  tables.SortByIndex();
  int64_t compressedSize = 0;
  {
    TBrotliCompressionStream brotli(aTarget, bcMax, 30);
    brotli.SetFontMode();
    brotli.SetSizeHint(static_cast<uint32_t>(data.Size()));
    brotli.WriteBuffer(data.Memory(), data.Size());
    brotli.Finish();
    compressedSize = brotli.TotalOut();
  }
  PadTo4(aTarget, fStreamStartPos);
  CheckAbort();
  const int64_t end = aTarget.Size();
  WriteHeader(aTarget, kWoff2Signature, end, static_cast<uint32_t>(compressedSize));
  aTarget.SetPosition(end);
}

void TWOFFExporter::SaveWOFFToFileWoff2(const std::filesystem::path& aFileName) {
  TMemoryStream stream;
  SaveWOFFToStreamWoff2(stream);
  SaveMemoryStreamToFile(stream, aFileName);
}

}  // namespace glyphtide
