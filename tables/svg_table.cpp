/*
 * Reads, builds and writes the table through one list of records, each holding its glyph range and
 * a shared pointer to plain document bytes. Loading follows the header to the record list,
 * inflates each distinct stored byte range once and lets the records that name it share the
 * result. Saving runs the other way and compresses for each record separately, so bytes shared in
 * memory are written once per record. AddDocument looks only at the last record and nothing here
 * sorts, so glyphs have to be added in ascending order for ranges to grow and records to come out
 * ordered.
 */
#include "tables/svg_table.h"

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include <zlib.h>

#include "fontdata/warning_collector.h"
#include "foundation/xml_document.h"
#include "tables/big_endian_bytes.h"
#include "tables/table_bytes.h"

namespace glyphtide {

namespace {

// A 16-bit version, the 32-bit offset of the record list and 32 reserved bits: 2 + 4 + 4.
constexpr size_t kHeaderSize = 10;
// Two 16-bit glyph ids, then a 32-bit offset and a 32-bit length.
constexpr size_t kRecordSize = 12;
// zlib takes 15 as the largest window (32 KiB), and 16 added to it selects the gzip wrapper
// instead of the zlib one.
constexpr int kGzipWindowBits = 31;

bool IsGzip(std::span<const uint8_t> aBytes) {
  // The size test comes first because it guards the three reads; the third byte, 8, is gzip's
  // number for deflate.
  return aBytes.size() > 2 && aBytes[0] == 0x1F && aBytes[1] == 0x8B && aBytes[2] == 0x08;
}

// The inflated bytes of one gzip member; none when damaged, truncated or
// larger than kMaxSVGDocumentSize.
std::optional<std::vector<uint8_t>> Gunzip(std::span<const uint8_t> aBytes) {
  z_stream zs{};
  if (inflateInit2(&zs, kGzipWindowBits) != Z_OK) return std::nullopt;
  std::vector<uint8_t> out;
  uint8_t chunk[1 << 15];
  zs.next_in = const_cast<Bytef*>(aBytes.data());
  zs.avail_in = static_cast<uInt>(aBytes.size());
  int status = Z_OK;
  // The loop has no return inside, so inflateEnd below is reached whichever status ends it.
  while (status == Z_OK) {
    zs.next_out = chunk;
    zs.avail_out = sizeof chunk;
    status = inflate(&zs, Z_NO_FLUSH);
    const size_t produced = sizeof chunk - zs.avail_out;
    // Tested before the chunk is appended, so the result never grows past the limit however far a
    // small input would expand. The error code serves only to leave the loop.
    if (out.size() + produced > kMaxSVGDocumentSize) status = Z_MEM_ERROR;
    else out.insert(out.end(), chunk, chunk + produced);
    if (status == Z_OK && produced == 0 && zs.avail_in == 0) status = Z_BUF_ERROR;  // truncated
  }
  inflateEnd(&zs);
  // Only Z_STREAM_END means that the data was complete and its gzip checksum matched.
  if (status != Z_STREAM_END) return std::nullopt;
  return out;
}

std::vector<uint8_t> Gzip(std::span<const uint8_t> aBytes) {
  z_stream zs{};
  if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    RaiseFontException(u"SVG. The compressor could not start.");
  // deflateBound gives the worst-case size for these settings, which lets one deflate call with
  // Z_FINISH do all the work without a loop.
  std::vector<uint8_t> out(deflateBound(&zs, static_cast<uLong>(aBytes.size())));
  zs.next_in = const_cast<Bytef*>(aBytes.data());
  zs.avail_in = static_cast<uInt>(aBytes.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  // Raised only after deflateEnd, which has freed the compressor's state by then.
  if (status != Z_STREAM_END) RaiseFontException(u"SVG. A document could not be compressed.");
  return out;
}

// The document with its root's id set, or none when it is not XML or
// names the glyph already (an element of id "glyph" + index, as a document
// serving a range of glyphs does): that one is kept as it is.
std::optional<std::vector<uint8_t>> WithRootId(std::span<const uint8_t> aDocument, uint16_t aGlyphIndex) {
  const IXMLDocument document = NewOmniXmlDocument();
  // parse_full keeps comments, processing instructions, the declaration and the doctype, which the
  // save below would otherwise lose.
  if (!document->load_buffer(aDocument.data(), aDocument.size(), pugi::parse_full)) return std::nullopt;
  pugi::xml_node root = document->document_element();
  if (!root) return std::nullopt;
  const std::string id = "glyph" + std::to_string(aGlyphIndex);
  // A missing attribute yields an empty value in pugixml, so nodes without an id simply do not
  // match.
  const auto namesGlyph = [&id](pugi::xml_node aNode) { return id == aNode.attribute("id").value(); };
  // find_node visits descendants only, hence the separate test of the root.
  if (namesGlyph(root) || root.find_node(namesGlyph)) return std::nullopt;
  pugi::xml_attribute attribute = root.attribute("id");
  if (!attribute) attribute = root.append_attribute("id");
  attribute.set_value(id.c_str());
  std::ostringstream text;
  // Raw format adds no indentation or line breaks between the nodes.
  document->save(text, "", pugi::format_raw);
  const std::string bytes = std::move(text).str();
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

// The pointer must not be null, as Document() dereferences it without a test.
TSVGDocument::TSVGDocument(uint16_t aStartGlyphID, uint16_t aEndGlyphID, TBytes aDocument)
    : StartGlyphID(aStartGlyphID), EndGlyphID(aEndGlyphID), fDocument(std::move(aDocument)) {}

TTableSVG::TTableSVG(const TTag& aTag) : TFontTable(aTag) { CheckTableTag(aTag, "SVG ", u"TTableSVG"); }

void TTableSVG::AddDocument(uint16_t aGlyphIndex, std::span<const uint8_t> aColorSVGDocument) {
  std::optional<std::vector<uint8_t>> document = WithRootId(aColorSVGDocument, aGlyphIndex);
  // The next glyph of a range that one document serves: the record grows.
  if (!document && !SVGDocuments.empty()) {
    TSVGDocument& last = *SVGDocuments.back();
    const std::span<const uint8_t> held = last.Document();
    // The sum is computed as int, so an end of 0xFFFF gives 65536 and never matches glyph 0. With
    // a last record of 5 to 7 and the same bytes given for glyph 8, the record becomes 5 to 8.
    if (last.EndGlyphID + 1 == aGlyphIndex && std::equal(held.begin(), held.end(), aColorSVGDocument.begin(),
                                                           aColorSVGDocument.end())) {
      last.EndGlyphID = aGlyphIndex;
      return;
    }
  }
  auto bytes = std::make_shared<const std::vector<uint8_t>>(
      document ? std::move(*document) : std::vector<uint8_t>(aColorSVGDocument.begin(), aColorSVGDocument.end()));
  SVGDocuments.push_back(std::make_unique<TSVGDocument>(aGlyphIndex, aGlyphIndex, std::move(bytes)));
}

void TTableSVG::LoadFromStream(TStream& aStream) {
  Clear();
  const TTableBytes bytes(aStream);
  const TFontReader table = bytes.Reader();
  // A copy that moves forward, while the original reader stays as the base for offsets counted
  // from the table's start.
  TFontReader header = table;
  const uint16_t version = header.ReadUInt16();
  const uint32_t listOffset = header.ReadUInt32();
  if (version != 0) RaiseError(u"Unknown SVG table version (%d)", {version});
  if (table.Size() < kHeaderSize) RaiseError(u"SVG. The table is shorter than its header.");
  TFontReader list = table.SubReaderFrom(listOffset);
  const uint16_t count = list.ReadUInt16();
  // Checking room for all records here lets the loop read them without a test of its own.
  if (list.Failed() || !list.CheckRecords(count, kRecordSize))
    RaiseError(u"SVG. The document records lie outside the table.");
  // Records sharing stored bytes share one document.
  std::map<std::pair<uint32_t, uint32_t>, TSVGDocument::TBytes> documents;
  size_t total = 0;
  for (uint16_t i = 0; i < count; ++i) {
    const uint16_t start = list.ReadUInt16();
    const uint16_t end = list.ReadUInt16();
    const uint32_t offset = list.ReadUInt32();
    const uint32_t length = list.ReadUInt32();
    // A new entry starts as a null pointer and stays null if the document is skipped. Later
    // records with the same offset and length then find it, are dropped too, and repeat neither
    // the work nor the warning.
    auto [found, added] = documents.try_emplace({offset, length});
    if (added) {
      const TFontReader stored = table.SubReader(size_t{listOffset} + offset, length);
      if (stored.Failed())
        RaiseError(u"SVG. Document %d lies outside the table.", {static_cast<long long>(i)});
      std::optional<std::vector<uint8_t>> inflated;
      // A document stored without compression is taken as it is; only the table's total limits its
      // size.
      if (!IsGzip(stored.Bytes())) inflated.emplace(stored.Bytes().begin(), stored.Bytes().end());
      else inflated = Gunzip(stored.Bytes());
      // A skipped document does not count: at 250 MiB one of 10 MiB is passed over, yet a
      // following one of 5 MiB still fits.
      if (inflated && total + inflated->size() <= kMaxSVGTableSize) {
        total += inflated->size();
        found->second = std::make_shared<const std::vector<uint8_t>>(std::move(*inflated));
      } else {
        TWarningCollector::AddFmt(inflated ? u"SVG. Document %d for glyphs %d to %d passes the table's %d MiB; "
                                             u"it is skipped."
                                           : u"SVG. Document %d for glyphs %d to %d does not inflate; it is skipped.",
                                  {static_cast<long long>(i), static_cast<long long>(start),
                                   static_cast<long long>(end), static_cast<long long>(kMaxSVGTableSize >> 20)});
      }
    }
    if (found->second) SVGDocuments.push_back(std::make_unique<TSVGDocument>(start, end, found->second));
  }
}

void TTableSVG::SaveToStream(TStream& aStream) const {
  if (SVGDocuments.size() > 0xFFFF)
    RaiseError(u"SVG. %d documents do not fit into 16 bits.", {static_cast<long long>(SVGDocuments.size())});
  TBigEndianBytes out;
  out.U16(0);
  out.U32(static_cast<uint32_t>(kHeaderSize));
  out.U32(0);
  const size_t list = out.Size();
  out.U16(static_cast<uint32_t>(SVGDocuments.size()));
  const size_t records = out.Size();
  // Room for the records is reserved first because each compressed size is known only once its
  // document has been written.
  out.Zeros(kRecordSize * SVGDocuments.size());
  for (size_t i = 0; i < SVGDocuments.size(); ++i) {
    const TSVGDocument& document = *SVGDocuments[i];
    const std::vector<uint8_t> compressed = Gzip(document.Document());
    // Offsets count from the record list, not from the table. With two records the first document
    // lies at 2 + 2 * 12 = 26.
    const size_t offset = out.Size() - list;
    if (offset > 0xFFFFFFFFu || compressed.size() > 0xFFFFFFFFu) RaiseError(u"SVG. The documents pass 4 GiB.");
    const size_t at = records + kRecordSize * i;
    out.PatchU16(at, document.StartGlyphID);
    out.PatchU16(at + 2, document.EndGlyphID);
    out.PatchU32(at + 4, static_cast<uint32_t>(offset));
    out.PatchU32(at + 8, static_cast<uint32_t>(compressed.size()));
    out.Append(compressed);
  }
  // The stream is touched only here, so a raise above leaves nothing half written.
  out.WriteTo(aStream);
}

}  // namespace glyphtide
