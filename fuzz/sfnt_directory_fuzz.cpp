// The raw table list of an sfnt font (TSimpleTrueTypeFont): a font read is
// sorted and saved back and read again. The first byte picks the reader:
// odd bytes give the order-file parser the rest as UTF-8 text. Seeds: a
// font of our sfnt writer and a short order file.
#include "fontio/sfnt_writer.h"
#include "fontio/simple_truetype_font.h"
#include "fuzz/fuzz_support.h"
#include "foundation/text.h"

namespace glyphtide::fuzz {
namespace {

class TNoProgress : public IExportProgress {
 public:
  void CheckAbort() override {}
  void ReportProgress(TTextView, int32_t, bool) override {}
  void ReportPercent(int32_t) override {}
};

void ReadFont(std::span<const uint8_t> aBytes) {
  TMemoryStream stream(std::vector<uint8_t>(aBytes.begin(), aBytes.end()));
  TSimpleTrueTypeFont font;
  if (!font.LoadFromStream(stream)) return;
  font.Tables().SortByOffset();
  font.Tables().SortByWOFF2Order();
  TMemoryStream saved;
  font.SaveToStream(saved);
  TSimpleTrueTypeFont again;
  again.LoadFromStream(saved);
}

}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  TFontTables tables;
  for (const char* tag : {"head", "cmap", "glyf", "OS/2", "abc"}) {
    auto table = std::make_unique<TTableStream>(tag);
    table->Stream().WriteBuffer("\x01\x02\x03\x04\x05\x06", 6);
    tables.Add(std::move(table));
  }
  TNoProgress progress;
  TSfntWriter writer(tables, progress);
  TMemoryStream font;
  writer.WriteFontStream(font, kSfntVersionTrueType, false);
  aSeeds.Add(0, font.Bytes());
  const std::string order = "; order\nglyf\nhead\ncvt\n";
  aSeeds.Add(1, std::span(reinterpret_cast<const uint8_t*>(order.data()), order.size()));
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  if (aSize < 1) return 0;
  const std::span<const uint8_t> rest(aData + 1, aSize - 1);
  fuzz::Refusable([&] {
    if (aData[0] % 2 == 0) {
      fuzz::ReadFont(rest);
    } else {
      ParseTableOffsetOrder(FromUtf8(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size())));
    }
  });
  return 0;
}
