// The glyf record reader, simple and composite. A record read is written
// back in its glyf and WOFF 2.0 composite forms and read again. Seeds are
// records of our writer and of the Debian fonts.
#include "fontdata/font_reader.h"
#include "fuzz/fuzz_support.h"
#include "outline/outline_base.h"

namespace glyphtide::fuzz {
namespace {

// Builds outlines, saves each as a glyf record and feeds such records to the reader. An input that
// loads gets its bounding boxes computed, then goes out in both forms, and the glyf form is loaded
// into a second outline. No results are compared: the steps are run for the faults they raise, and
// a refusal at one step skips those after it.
void AddRecord(TSeedWriter& aSeeds, const TOutlineBase& aOutline) {
  std::vector<uint8_t> record;
  aOutline.SaveToStreamTTF(record, false, true);
  aSeeds.Add(record);
}

}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  TOutlineBase simple;
  for (int k = 0; k < 2; ++k) {
    // The coordinates give deltas of several sizes: in the second contour y goes from 700 to 0
    // (two bytes), then to 20 (one byte).
    TContour& contour = simple.Elements().AddPath(bcQuadraticTTF)->Contour();
    contour.AddNewPoint(10 * k, 0, true);
    contour.AddNewPoint(300, 20 * k, false);
    contour.AddNewPoint(-400, 700, true);
  }
  simple.InstructionStream() = {0xB0, 0x01, 0x2C};
  AddRecord(aSeeds, simple);

  TOutlineBase composite;
  TCompositeMember& scaled = composite.Elements().AddComponent()->Component();
  scaled.GlyphIndexOrg = 3;
  scaled.offsetX = 200;
  scaled.xScale = 0.5;
  scaled.yScale = 0.75;
  TCompositeMember& matched = composite.Elements().AddComponent()->Component();
  matched.GlyphIndexOrg = 2;
  // With AreXYValues false the arguments are point numbers; 300 does not fit in a byte.
  matched.AreXYValues = false;
  matched.Match1 = 300;
  matched.Match2 = 4;
  TCompositeMember& rotated = composite.Elements().AddComponent()->Component();
  rotated.GlyphIndexOrg = 1;
  // An off-diagonal term needs the two-by-two matrix form.
  rotated.scale01 = 0.2;
  composite.InstructionStream() = {0x01, 0x02};
  AddRecord(aSeeds, composite);
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  fuzz::Refusable([&] {
    TOutlineBase outline;
    outline.LoadFromGlyfStream(TFontReader(aData, aSize), 1, 0, static_cast<int64_t>(aSize));
    outline.CalcBoundingBoxes();
    std::vector<uint8_t> record;
    outline.SaveToStreamTTF(record, false, true);
    TMemoryStream woff;
    outline.SaveToStreamWoffComposite(woff);
    TOutlineBase back;
    back.LoadFromGlyfStream(TFontReader(record), 1, 0, static_cast<int64_t>(record.size()));
  });
  return 0;
}
