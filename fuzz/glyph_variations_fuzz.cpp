// The gvar GlyphVariationData reader: one glyph's record over a glyph of
// n points in one contour (simple) or of n members (composite), with
// three shared tuples. The first byte picks the glyph and the axis count;
// a record read is written back and read again. Seeds are records of our
// writer.
#include <algorithm>
#include <memory>

#include "fontdata/font_reader.h"
#include "fuzz/fuzz_support.h"
#include "geometry/contour.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "variations/tuple_variation_headers.h"
#include "variations/var_tuples.h"
#include "variations/variation_glyph.h"

namespace glyphtide::fuzz {
namespace {

// The glyph the records vary: its default outline only.
class TFuzzGlyph : public IVariationGlyph {
 public:
  // Bits 0 and 1 give one to four axes, bit 2 chooses members over points, and bits 3 to 7 give a
  // count of 0 to 31. For example, 0x43 is a simple glyph of 8 points on 4 axes. A simple glyph
  // with a count of 0 gets no contour.
  TFuzzGlyph(uint8_t aSelector) : fAxes(1 + (aSelector & 3)) {
    const int32_t count = (aSelector >> 3) & 31;
    if (aSelector & 4) {
      for (int32_t i = 0; i < count; ++i) fOutline.Elements().AddComponent();
    } else if (count > 0) {
      TContour& contour = fOutline.Elements().AddPath(bcQuadraticTTF)->Contour();
      for (int32_t i = 0; i < count; ++i) contour.AddNewPointDouble(i * 37 % 101, i * 53 % 89, i % 3 != 0);
    }
    fOutline.Changed();
  }
  TOutlineBase* DefaultOutline() const override { return &fOutline; }
  TOutlineMetrics* DefaultMetrics() const override { return &fMetrics; }
  const TFontMaster* DefaultFontMaster() const override { return nullptr; }
  int32_t GlyphIndex() const override { return 7; }
  TText GlyphName() const override { return u"fuzz"; }
  int32_t AxisCount() const override { return fAxes; }
  int32_t LayerCount() const override { return 0; }
  TVariationMasterLayer Layer(int32_t) const override { return {}; }
  TVariationMasterLayer FindByMaster(const TFontMaster&) const override { return {}; }
  std::unique_ptr<IVariationGlyphLayer> NewLayerAt(const TVarTuple&) override { return nullptr; }
  // Throws our own exception, so under Refusable a request for a layer counts as a refused input.
  IVariationGlyphLayer& AddMasterLayer(const TFontMaster&) override { throw Exception(u"no layers"); }

 private:
  int32_t fAxes;
  // Mutable because the const accessors hand out pointers through which the outline can be
  // changed.
  mutable TOutlineBase fOutline;
  mutable TOutlineMetrics fMetrics{nullptr};
};

// Records can name a peak by its index in this list, so writer and reader need the same tuples in
// the same order. For two axes they are (1, -0.5), (-1, 0.5) and (0.5, -0.25).
TVarTuples SharedTuples(int32_t aAxes) {
  TVarTuples shared;
  for (double value : {1.0, -1.0, 0.5}) {
    TVarTuple tuple;
    for (int32_t a = 0; a < aAxes; ++a) tuple.Add(a == 0 ? value : -value / 2);
    shared.Force(tuple);
  }
  return shared;
}

void ReadRecord(uint8_t aSelector, const uint8_t* aData, size_t aSize) {
  TFuzzGlyph glyph(aSelector);
  const TVarTuples shared = SharedTuples(glyph.AxisCount());
  TTupleVariationHeaders headers(&glyph);
  TFontReader record(aData, aSize);
  headers.LoadFromStream(record, shared);
  TVarTuples written = SharedTuples(glyph.AxisCount());
  TMemoryStream stream;
  headers.SaveToStream(stream, written);
  TTupleVariationHeaders again(&glyph);
  TFontReader back(stream.Bytes());
  // Loads against the list the save was given. An empty stream means there is no record to read.
  if (stream.Size() > 0) again.LoadFromStream(back, written);
}

}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  for (uint8_t selector : {uint8_t(0x20), uint8_t(0x21), uint8_t(0x1C), uint8_t(0x43)}) {
    TFuzzGlyph glyph(selector);
    TTupleVariationHeaders headers(&glyph);
    // One delta for each point or member, plus four for the phantom points: 4 + 4 = 8 for 0x20, 3
    // + 4 = 7 for 0x1C.
    const int32_t entries = (selector & 4 ? 0 : glyph.DefaultOutline()->NumberOfPoints()) +
                            (selector & 4 ? glyph.DefaultOutline()->Elements().OutlineComponents().Count() : 0) + 4;
    for (int32_t h = 0; h < 3; ++h) {
      TVarTuple start, peak, end;
      // Same values and order as in SharedTuples, so each peak is also a shared tuple.
      const double value = h == 1 ? -1.0 : (h == 2 ? 0.5 : 1.0);
      for (int32_t a = 0; a < glyph.AxisCount(); ++a) {
        peak.Add(a == 0 ? value : -value / 2);
        start.Add(std::min(0.0, peak[a]));
        // The range normally runs between zero and the peak, which a record may leave implied. The
        // third header ends at 1 with its peak at 0.5 on the first axis, so its range has to be
        // written out.
        end.Add(h == 2 && a == 0 ? 1.0 : std::max(0.0, peak[a]));
      }
      auto header = std::make_unique<TTupleVariationHeader>(&glyph, start, peak, end, nullptr);
      // The first value stays within -4 to 4; the second is 300 for the first header, too large
      // for a byte delta, and then alternates between 0 and 1.
      for (int32_t i = 0; i < entries; ++i) header->Deltas().AddDelta((i * (h + 3)) % 9 - 4, h == 0 ? 300 : i % 2);
      headers.Add(std::move(header));
    }
    TVarTuples shared = SharedTuples(glyph.AxisCount());
    TMemoryStream stream;
    headers.SaveToStream(stream, shared);
    // The selector goes in front so that the target rebuilds the glyph the record was made for.
    aSeeds.Add(selector, stream.Bytes());
  }
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  if (aSize < 1) return 0;
  fuzz::Refusable([&] { fuzz::ReadRecord(aData[0], aData + 1, aSize - 1); });
  return 0;
}
