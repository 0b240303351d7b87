// The readers of project streams, one picked by the first byte: contours,
// selections, number lists, name lists, tags, variation tuples, global
// metrics and the legacy naming block. The second byte gives a version or an axis count where the
// reader takes one. Seeds are streams of our own writers.
#include <functional>

#include "container/font_naming.h"
#include "fontdata/global_metrics.h"
#include "fontdata/integer_list.h"
#include "fontdata/name_info_list.h"
#include "fontdata/project_stream_values.h"
#include "fontdata/single_list.h"
#include "fontdata/single_name_list.h"
#include "fontdata/tag_settings.h"
#include "fontdata/var_tuple.h"
#include "fuzz/fuzz_support.h"
#include "geometry/contour.h"
#include "geometry/contour_selection.h"
#include "geometry/point_selection.h"

namespace glyphtide::fuzz {
namespace {

using TReader = std::function<void(TStream& aStream, uint8_t aParameter)>;

// Two points flagged true with two flagged false between them, the pattern of a single cubic
// segment.
std::unique_ptr<TContour> SampleContour() {
  auto contour = std::make_unique<TContour>(bcCubicCFF);
  contour->AddNewPoint(0, 0, true);
  contour->AddNewPoint(10, 20, false);
  contour->AddNewPoint(30, 40, false);
  contour->AddNewPoint(50, 0, true);
  return contour;
}

// An entry's position is its selector, and the seeds name it by plain number, so an entry put in
// the middle shifts the later ones and their AddSeed calls must follow. Readers 5, 10 and 13 have
// no seed. Entries that use the parameter first cut it down to a small range: for the tuple of
// reader 11, a byte of 45 gives 45 % 20 = 5 axes. The table is static, so the returned reference
// stays valid.
const std::vector<TReader>& Readers() {
  static const std::vector<TReader> readers = {
      [](TStream& s, uint8_t) { TContour(bcCubicCFF).LoadFromStream(s); },
      [](TStream& s, uint8_t v) { TContour(bcCubicCFF).LoadFromProjectStream(s, v % 8); },
      [](TStream& s, uint8_t) { TPointSelection().LoadFromStream(s); },
      [](TStream& s, uint8_t) { TContourSelection().LoadFromStream(s); },
      [](TStream& s, uint8_t) { TIntegerList().LoadFromStream(s); },
      [](TStream& s, uint8_t) { TIntegerList().LoadFromStreamTL13(s); },
      [](TStream& s, uint8_t) { TVarCoordinates().LoadFromStreamTL14(s); },
      [](TStream& s, uint8_t v) { TSingleNameList().LoadFromStream(s, v & 1); },
      [](TStream& s, uint8_t) { TNameInfoList().LoadFromStream(s); },
      [](TStream& s, uint8_t) { TTagSettings().LoadFromStream(s); },
      [](TStream& s, uint8_t) {
        // A named object, because the tag object is given its address and the settings have to
        // outlive the load.
        TTagSettings tags;
        TTagObject(&tags).LoadFromStream(s);
      },
      [](TStream& s, uint8_t v) { TVarTuple().LoadFromStream(s, v % 20); },
      [](TStream& s, uint8_t) { TVarTuple().LoadFromStreamEx2(s); },
      [](TStream& s, uint8_t) { TVarTuple().LoadFromStreamExOld(s); },
      [](TStream& s, uint8_t v) { TGlobalMetrics().LoadFromStream(s, v % 8); },
      [](TStream& s, uint8_t) {
        // The four values are read back to back from one stream, so their order has to match the
        // writes in seed 15; swapping two would make each start at the wrong byte.
        ReadColor(s);
        ReadCoordinatePoint(s);
        ReadDoubleRect(s);
        ReadMatrix(s);
      },
      [](TStream& s, uint8_t) {
        TGlobalMetrics metrics;
        TVarInstance instance;
        TFontNaming().LoadFromStream(s, metrics, instance);
      },
  };
  return readers;
}

// The seed of reader aSelector with parameter aParameter.
void AddSeed(TSeedWriter& aSeeds, uint8_t aSelector, uint8_t aParameter, const std::function<void(TStream&)>& aWrite) {
  TMemoryStream stream;
  // The parameter goes ahead of the data, which gives the layout the entry point expects:
  // selector, parameter, then the stream from the third byte on.
  stream.WriteBuffer(&aParameter, 1);
  aWrite(stream);
  aSeeds.Add(aSelector, stream.Bytes());
}

}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  AddSeed(aSeeds, 0, 0, [](TStream& s) { SampleContour()->SaveToStream(s); });
  AddSeed(aSeeds, 1, 3, [](TStream& s) { SampleContour()->SaveToProjectStream(s); });
  AddSeed(aSeeds, 2, 0, [](TStream& s) {
    TPointSelection selection;
    selection.AddSelection(1, 2);
    selection.AddSelection(3, 4);
    selection.SaveToStream(s);
  });
  AddSeed(aSeeds, 3, 0, [](TStream& s) {
    TContourSelection selection;
    selection.AddSelection(2);
    selection.AddSelection(5);
    selection.SaveToStream(s);
  });
  AddSeed(aSeeds, 4, 0, [](TStream& s) {
    TIntegerList list;
    // Covers a negative number and one too large for 16 bits, besides a small one.
    for (int32_t v : {3, -1, 70000}) list.Add(v);
    list.SaveToStream(s);
  });
  AddSeed(aSeeds, 6, 0, [](TStream& s) {
    TVarCoordinates list;
    for (float v : {0.5f, -1.0f}) list.Add(v);
    list.SaveToStreamTL14(s);
  });
  AddSeed(aSeeds, 7, 0, [](TStream& s) {
    TSingleNameList names;
    names.SetDefaultName(u"Regular");
    names.ForceName(1031, u"Standard");
    names.SaveToStream(s);
  });
  AddSeed(aSeeds, 8, 0, [](TStream& s) {
    TNameInfoList names;
    names.SetDefaultName(1, u"Family");
    names.SaveToStream(s);
  });
  AddSeed(aSeeds, 9, 0, [](TStream& s) { TTagSettings().SaveToStream(s); });
  // The parameter 2 is the number of values added below. The reader is told the axis count from
  // outside, so the two have to change together.
  AddSeed(aSeeds, 11, 2, [](TStream& s) {
    TVarTuple tuple;
    for (double v : {0.25, -1.0}) tuple.Add(v);
    tuple.SaveToStream(s);
  });
  AddSeed(aSeeds, 12, 0, [](TStream& s) {
    TVarTuple tuple;
    tuple.Add(0.5);
    tuple.SaveToStreamEx2(s);
  });
  // The reader entry takes this version modulo 8, so it arrives unchanged only while the constant
  // is below 8.
  AddSeed(aSeeds, 14, cGlobalMetricsVersion, [](TStream& s) { TGlobalMetrics().SaveToStream(s); });
  AddSeed(aSeeds, 15, 0, [](TStream& s) {
    WriteColor(s, 0x80FF2000);
    WriteCoordinatePoint(s, {1.5, -2});
    WriteDoubleRect(s, {0, 1, 2, 3});
    WriteMatrix(s, {});
  });
  AddSeed(aSeeds, 16, 0, [](TStream& s) {
    // This seed is spelled out byte by byte. Numbers are four bytes, lowest first: 1031 is 0x0407
    // and becomes 07 04 00 00.
    const auto putInt = [&](int32_t aValue) {
      const uint8_t bytes[4] = {uint8_t(aValue), uint8_t(aValue >> 8), uint8_t(aValue >> 16), uint8_t(aValue >> 24)};
      s.WriteBuffer(bytes, 4);
    };
    // The length in front counts UTF-16 units, not bytes: "Kopie" is written as 5 followed by 10
    // bytes, 14 in all.
    const auto putText = [&](std::u16string_view aText) {
      putInt(static_cast<int32_t>(aText.size()));
      for (const char16_t c : aText) {
        const uint8_t bytes[2] = {uint8_t(c), uint8_t(c >> 8)};
        s.WriteBuffer(bytes, 2);
      }
    };
    for (int32_t v : {5, 1, 1031, 0}) putInt(v);  // version, one custom name of language 1031
    putText(u"Kopie");
    // Exactly one byte: the literal also holds its own terminator, which the size of 1 leaves out.
    s.WriteBuffer("\0", 1);
    for (const char16_t* text : {u"Full", u"Family", u"Copy"}) putText(text);
    // With the three texts above this makes 22 in a row, each with its own length; a "t" takes 6
    // bytes.
    for (int i = 0; i < 19; ++i) putText(u"t");
  });
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  // Selector and parameter must both be there; an input of just these two bytes is accepted and
  // gives the reader an empty stream.
  if (aSize < 2) return 0;
  const auto& readers = fuzz::Readers();
  // The table has 17 entries, so a first byte of 20 picks reader 3, the contour selection. Taking
  // the size from the table keeps the index in range when entries are added.
  const fuzz::TReader& read = readers[aData[0] % readers.size()];
  fuzz::Refusable([&] {
    TMemoryStream stream = fuzz::StreamOf(aData + 2, aSize - 2);
    read(stream, aData[1]);
  });
  return 0;
}
