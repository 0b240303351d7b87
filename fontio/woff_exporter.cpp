/*
 * Loads an sfnt font and writes it as WOFF 1.0. A save needs a completed load, as it takes the
 * table bytes from fFontLight and the font revision from the importer's head table. Since
 * compressed sizes are unknown at first, the save leaves room for header and directory, appends
 * the tables while collecting their records in fTableStream, and then goes back to fill the gap.
 * Positions in the output count from fStreamStartPos.
 */
#include "fontio/woff_exporter.h"

#include <zlib.h>

#include <vector>

#include "container/font_container.h"
#include "fontdata/font_stream.h"
#include "fontio/opentype_importer.h"
#include "foundation/file_streams.h"
#include "tables/head_table.h"

namespace glyphtide {

namespace {

constexpr uint32_t kWoffSignature = 0x774F4646;  // 'wOFF'
constexpr int64_t kWoffHeaderSize = 44;
constexpr int64_t kWoffRecordSize = 20;
constexpr uint32_t kHeadMinimumSize = 54;

void PutUInt32(uint8_t* aAt, uint32_t aValue) {
  aAt[0] = static_cast<uint8_t>(aValue >> 24);
  aAt[1] = static_cast<uint8_t>(aValue >> 16);
  aAt[2] = static_cast<uint8_t>(aValue >> 8);
  aAt[3] = static_cast<uint8_t>(aValue);
}

// zlib's stream format at level 9; empty when it cannot make the bytes smaller.
std::vector<uint8_t> Deflate(const uint8_t* aData, size_t aSize) {
  // The largest size zlib can need for this input, so the buffer cannot prove too small; compress2
  // replaces it with the size used.
  uLongf size = compressBound(static_cast<uLong>(aSize));
  std::vector<uint8_t> out(size);
  const int result = compress2(out.data(), &size, aData, static_cast<uLong>(aSize), 9);
  if (result != Z_OK) throw EWOFFExportError(u"zlib compression error");
  out.resize(size);
  return out;
}

}  // namespace

void TWOFFExporter::PadTo4(TStream& aTarget, int64_t aStart) {
  static constexpr uint8_t kZeros[3] = {};
  // Counts from aStart to the end of the stream, not to its position: 46 bytes get 2 zeros, 48 get
  // none.
  aTarget.WriteBuffer(kZeros, (4 - (aTarget.Size() - aStart) % 4) % 4);
}

// The importer keeps to the container it is given here, so fFontContainer has to stay declared
// before fImporter, which also makes it outlive the importer.
TWOFFExporter::TWOFFExporter()
    : fFontContainer(std::make_unique<TFontContainer>()),
      fImporter(std::make_unique<TOpenTypeImporter>(*fFontContainer)),
      fFontLight(std::make_unique<TSimpleTrueTypeFont>()),
      fTableStream(std::make_unique<TMemoryStream>()),
      fTransformGlyf(std::make_unique<TMemoryStream>()) {}

// Defined here because the header only forward-declares the container and importer classes, and
// unique_ptr needs them complete to delete them.
TWOFFExporter::~TWOFFExporter() = default;

void TWOFFExporter::CheckAbort() const {
  // AbortRequested may be unset, and calling an empty std::function would throw, so it is tested
  // first.
  if (fAborted || (AbortRequested && AbortRequested())) throw EWOFFExportAborted();
}

void TWOFFExporter::LoadTTFFromFile(const std::filesystem::path& aFileName) {
  TMemoryStream stream(ReadFileBytes(aFileName));
  LoadTTFFromStream(stream);
}

void TWOFFExporter::SetImportLimits(const TImportLimits& aLimits) { fImporter->SetLimits(aLimits); }

void TWOFFExporter::LoadTTFFromStream(TStream& aStream) {
  fFontLight->LoadFromStream(aStream);
  CheckRequiredTables();
  // The raw load has moved the position, and the importer has to read the same font from the
  // start.
  aStream.SetPosition(0);
  fImporter->ImportFromStream(aStream, TImportContext::ForWoffExport);
  // A head table can be long enough for CheckRequiredTables and still not be imported; WriteHeader
  // depends on it.
  if (fImporter->FontTableHead() == nullptr) RaiseError(u"Input font does not contain a (valid) HEAD table");
}

void TWOFFExporter::CheckRequiredTables() const {
  const TTrueTypeTableInfo* head = fFontLight->Tables().GetTableByTag(u"head");
  if (head == nullptr || head->Entry.Length < kHeadMinimumSize)
    RaiseError(u"Input font does not contain a (valid) HEAD table");
  // Only glyf calls for loca, so a font without glyf outlines passes.
  if (fFontLight->Tables().GetTableByTag(u"glyf") != nullptr &&
      fFontLight->Tables().GetTableByTag(u"loca") == nullptr)
    RaiseError(u"Input font does not contain a (valid) loca table");
}

void TWOFFExporter::WriteHeader(TStream& aTarget, uint32_t aSignature, int64_t aEnd,
                                std::optional<uint32_t> aCompressedSize) const {
  const TTableHead* head = fImporter->FontTableHead();
  if (head == nullptr) RaiseError(u"Input font does not contain a (valid) HEAD table");
  // Leaves the position right behind the header, where the caller goes on with the directory.
  aTarget.SetPosition(fStreamStartPos);
  WriteUInt32BE(aTarget, aSignature);
  WriteUInt32BE(aTarget, fFontLight->Header().SFNTVersion);
  WriteUInt32BE(aTarget, static_cast<uint32_t>(aEnd - fStreamStartPos));
  WriteUInt16BE(aTarget, fFontLight->Tables().Count());
  WriteUInt16BE(aTarget, 0);
  WriteUInt32BE(aTarget, static_cast<uint32_t>(fFontLight->Size()));
  // This extra field makes the header 48 bytes long; without it the header has the 44 bytes of
  // kWoffHeaderSize.
  if (aCompressedSize) WriteUInt32BE(aTarget, *aCompressedSize);
  WriteUInt16BE(aTarget, head->fFontRevision.Major);
  WriteUInt16BE(aTarget, head->fFontRevision.Minor);
  for (int32_t i = 0; i < 5; ++i) WriteUInt32BE(aTarget, 0);  // metadata and private block
}

void TWOFFExporter::SaveWOFFToStreamWoff(TStream& aTarget) {
  fWOFFStream = &aTarget;
  fStreamStartPos = aTarget.Position();
  TTrueTypeTableInfoList& tables = fFontLight->Tables();
  const int32_t count = tables.Count();
  fTableStream->Clear();
  fTableStream->SetSize(kWoffRecordSize * count);
  // Zeros hold the place of header and directory. With 12 tables that is 44 + 240 = 284 bytes, the
  // offset of the first table.
  const std::vector<uint8_t> skipped(static_cast<size_t>(kWoffHeaderSize + kWoffRecordSize * count), 0);
  aTarget.WriteBuffer(skipped.data(), static_cast<int64_t>(skipped.size()));
  // Table data keeps the order it has in the input file, whatever the order of the directory.
  tables.SortByOffset();
  for (int32_t i = 0; i < count; ++i) {
    CheckAbort();
    const TTrueTypeTableInfo& info = tables.Items(i);
    const TMemoryStream& bytes = info.Stream();
    const uint32_t offset = static_cast<uint32_t>(aTarget.Position() - fStreamStartPos);
    const std::vector<uint8_t> packed = Deflate(bytes.Memory(), bytes.Bytes().size());
    uint32_t compLength = info.Entry.Length;
    // Deflate can return as many bytes as it was given or more, as with very small tables, so the
    // raw bytes are kept unless packing saves something. Equal lengths in the record then tell a
    // reader that the table is stored.
    if (packed.size() < bytes.Bytes().size()) {
      compLength = static_cast<uint32_t>(packed.size());
      aTarget.WriteBuffer(packed.data(), compLength);
    } else {
      aTarget.WriteBuffer(bytes.Memory(), static_cast<int64_t>(bytes.Bytes().size()));
    }
    PadTo4(aTarget, fStreamStartPos);
    // Ids start at 1 and give the directory place, so records land in the input's directory order
    // although the loop runs by offset: id 3 goes to byte 40.
    uint8_t* record = fTableStream->Memory() + kWoffRecordSize * (info.Id() - 1);
    PutUInt32(record, info.Entry.tag);
    PutUInt32(record + 4, offset);
    PutUInt32(record + 8, compLength);
    PutUInt32(record + 12, info.Entry.Length);
    PutUInt32(record + 16, info.Entry.CheckSum);
  }
  // Undoes the sort by offset, so the list is back in directory order for later use.
  tables.SortByIndex();
  CheckAbort();
  // Taken before the position moves back; the last table's padding is included.
  const int64_t end = aTarget.Size();
  WriteHeader(aTarget, kWoffSignature, end, std::nullopt);
  fTableStream->SaveToStream(aTarget);
  aTarget.SetPosition(end);
}

void TWOFFExporter::SaveWOFFToFileWoff(const std::filesystem::path& aFileName) {
  TMemoryStream stream;
  // The conversion finishes in memory first, so an error or abort leaves the file untouched.
  SaveWOFFToStreamWoff(stream);
  SaveMemoryStreamToFile(stream, aFileName);
}

}  // namespace glyphtide
