// One face split out of a font collection (CollectionFaceFont), as the
// template editor and font_roundtrip read a collection; the face is then
// read as an sfnt. The first byte picks the face. Seeds: a collection of one
// and of two faces around a font of our sfnt writer.
#include <cstdint>
#include <vector>

#include "fontio/collection_face.h"
#include "fontio/sfnt_writer.h"
#include "fontio/simple_truetype_font.h"
#include "fuzz/fuzz_support.h"

namespace glyphtide::fuzz {
namespace {

class TNoProgress : public IExportProgress {
 public:
  void CheckAbort() override {}
  void ReportProgress(TTextView, int32_t, bool) override {}
  void ReportPercent(int32_t) override {}
};

void PutUInt32(std::vector<uint8_t>& aBytes, size_t aAt, uint32_t aValue) {
  for (int i = 0; i < 4; ++i) aBytes[aAt + size_t(i)] = uint8_t(aValue >> (24 - 8 * i));
}

// A collection of aFaces faces that all point at one sfnt after the header;
// the sfnt's table offsets are moved by the header's length, as a
// collection's count from the start of the file.
std::vector<uint8_t> Collection(const std::vector<uint8_t>& aFont, uint32_t aFaces) {
  const size_t header = 12 + 4 * size_t{aFaces};
  std::vector<uint8_t> bytes(header, 0);
  PutUInt32(bytes, 0, 0x74746366);  // 'ttcf'
  PutUInt32(bytes, 4, 0x00010000);
  PutUInt32(bytes, 8, aFaces);
  for (uint32_t face = 0; face < aFaces; ++face) PutUInt32(bytes, 12 + 4 * size_t{face}, uint32_t(header));
  bytes.insert(bytes.end(), aFont.begin(), aFont.end());
  const size_t tables = (size_t{aFont[4]} << 8) | aFont[5];
  for (size_t i = 0; i < tables; ++i) {
    const size_t record = header + 12 + 16 * i + 8;
    const uint32_t offset = (uint32_t{bytes[record]} << 24) | (uint32_t{bytes[record + 1]} << 16) |
                            (uint32_t{bytes[record + 2]} << 8) | bytes[record + 3];
    PutUInt32(bytes, record, offset + uint32_t(header));
  }
  return bytes;
}

}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  TFontTables tables;
  for (const char* tag : {"head", "cmap", "glyf", "OS/2"}) {
    auto table = std::make_unique<TTableStream>(tag);
    table->Stream().WriteBuffer("\x01\x02\x03\x04\x05\x06", 6);
    tables.Add(std::move(table));
  }
  TNoProgress progress;
  TSfntWriter writer(tables, progress);
  TMemoryStream font;
  writer.WriteFontStream(font, kSfntVersionTrueType, false);
  aSeeds.Add(0, Collection(font.Bytes(), 1));
  aSeeds.Add(1, Collection(font.Bytes(), 2));
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  if (aSize < 1) return 0;
  const std::vector<uint8_t> rest(aData + 1, aData + aSize);
  fuzz::Refusable([&] {
    TMemoryStream face(CollectionFaceFont(rest, aData[0] % 4));
    TSimpleTrueTypeFont font;
    font.LoadFromStream(face);
  });
  return 0;
}
