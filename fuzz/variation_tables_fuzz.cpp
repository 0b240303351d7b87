// The variation table readers of the importer: fvar, avar, gvar, STAT,
// MVAR and HVAR into a font of four glyphs (glyph 1 a four-point contour),
// then the masters. The first byte picks the table; every table but fvar
// is read after a fixed two-axis fvar. Seeds are small valid tables built
// here, the item variation stores by our writer.
#include <stdexcept>
#include <vector>

#include "container/font_container.h"
#include "container/glyph_layers.h"
#include "fontio/var_importer.h"
#include "fuzz/fuzz_support.h"
#include "geometry/contour.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "variations/font_masters.h"
#include "variations/item_variation_store.h"
#include "variations/variation_axes.h"

namespace glyphtide::fuzz {

namespace {

// Builds a small font, reads one variation table into it through the importer and, for the tables
// other than HVAR, instantiates the masters. The axes come first: either the input is the fvar
// table itself, or the fixed one built here is loaded before it. The same byte builders make the
// seeds, so their axis count, glyph count and point count have to agree with the font that
// FillFont sets up.
constexpr int32_t kGlyphs = 4;
// The values double as the first input byte; tcCount is the modulus that keeps the choice in
// range.
enum TTableChoice : uint8_t { tcFvar, tcAvar, tcGvar, tcStat, tcMvar, tcHvar, tcCount };

// Collects big-endian table bytes; each call returns the object, so that a line of calls can
// follow the field order of a table.
class TBytes {
 public:
  TBytes& U16(uint32_t aValue) {
    fBytes.push_back(uint8_t(aValue >> 8));
    fBytes.push_back(uint8_t(aValue));
    return *this;
  }
  // High half first: 0x00010002 becomes 00 01 00 02.
  TBytes& U32(uint32_t aValue) { return U16(aValue >> 16).U16(aValue & 0xFFFF); }
  TBytes& Tag(const char* aTag) {
    // Takes exactly four characters, so a shorter tag must be padded with spaces by the caller.
    for (int i = 0; i < 4; ++i) fBytes.push_back(uint8_t(aTag[i]));
    return *this;
  }
  TBytes& Raw(std::initializer_list<uint8_t> aBytes) {
    fBytes.insert(fBytes.end(), aBytes);
    return *this;
  }
  TBytes& Append(const std::vector<uint8_t>& aBytes) {
    fBytes.insert(fBytes.end(), aBytes.begin(), aBytes.end());
    return *this;
  }
  size_t Size() const { return fBytes.size(); }
  const std::vector<uint8_t>& Bytes() const { return fBytes; }

 private:
  std::vector<uint8_t> fBytes;
};

// wght 100..400..900, wdth 75..100..125; two instances with PostScript ids.
std::vector<uint8_t> FvarTable() {
  TBytes b;
  // The header fills 16 bytes, which is the offset of the axes. An axis record takes 20 bytes and
  // an instance 14: 4 for name and flags, 2 * 4 for coordinates, 2 for the PostScript name.
  b.U16(1).U16(0).U16(16).U16(2).U16(2).U16(20).U16(2).U16(14);
  b.Tag("wght").U32(100 << 16).U32(400 << 16).U32(900 << 16).U16(0).U16(256);
  b.Tag("wdth").U32(75 << 16).U32(100 << 16).U32(125 << 16).U16(0).U16(257);
  b.U16(258).U16(0).U32(400 << 16).U32(100 << 16).U16(259);
  b.U16(260).U16(0).U32(700 << 16).U32(75 << 16).U16(261);
  return b.Bytes();
}

std::vector<uint8_t> AvarTable() {
  TBytes b;
  b.U16(1).U16(0).U16(0).U16(2);
  // Pairs in 2.14 fixed point: 0xC000 is -1, 0x4000 is 1, and 0x2000 to 0x3000 maps 0.5 to 0.75.
  b.U16(4).U16(0xC000).U16(0xC000).U16(0).U16(0).U16(0x2000).U16(0x3000).U16(0x4000).U16(0x4000);
  b.U16(3).U16(0xC000).U16(0xC000).U16(0).U16(0).U16(0x4000).U16(0x4000);
  return b.Bytes();
}

// Glyph 1 varies at the shared tuple wght = 1: eight x deltas, zero y.
std::vector<uint8_t> GvarTable() {
  TBytes record;
  // One tuple whose data starts at byte 8 and is 10 bytes long; index 0 takes its peak from the
  // shared tuples.
  record.U16(1).U16(8).U16(10).U16(0);
  // 0x07 announces eight byte-sized deltas, 0x87 eight zeros. Eight are four contour points plus
  // the four phantom points.
  record.Raw({0x07, 10, 10, 20, 20, 0, 15, 0, 0, 0x87});
  TBytes b;
  // The 20-byte header and five 2-byte offsets put the shared tuple at 30; its 4 bytes put the
  // glyph data at 34.
  b.U16(1).U16(0).U16(2).U16(1).U32(20 + 2 * (kGlyphs + 1)).U16(kGlyphs).U16(0);
  b.U32(20 + 2 * (kGlyphs + 1) + 4);
  // Short offsets store half the byte position: the record's 18 bytes give 9. The offsets 0, 0, 9,
  // 9, 9 leave only glyph 1 with data.
  const uint16_t end = static_cast<uint16_t>((record.Size() + 1) / 2);
  b.U16(0).U16(0).U16(end).U16(end).U16(end);
  b.U16(0x4000).U16(0);
  b.Append(record.Bytes());
  if (b.Size() % 2) b.Raw({0});
  return b.Bytes();
}

std::vector<uint8_t> StatTable() {
  TBytes b;
  b.U16(1).U16(1).U16(8).U16(3).U32(20).U16(3).U32(20 + 3 * 8).U16(2);
  b.Tag("wght").U16(256).U16(0).Tag("wdth").U16(257).U16(1).Tag("ital").U16(262).U16(2);
  // Offsets count from the start of this array: 6 bytes of offsets, then a 12-byte format 1 and a
  // 20-byte format 2 value, giving 6, 18 and 38.
  b.U16(6).U16(6 + 12).U16(6 + 12 + 20);
  b.U16(1).U16(0).U16(2).U16(263).U32(400 << 16);
  b.U16(2).U16(0).U16(0).U16(264).U32(700 << 16).U32(550 << 16).U32(800 << 16);
  b.U16(4).U16(2).U16(0).U16(265).U16(0).U32(900 << 16).U16(1).U32(75 << 16);
  return b.Bytes();
}

std::vector<uint8_t> StoreBytes(const TVariationAxes& aAxes, int32_t aRows) {
  TItemVariationStore store;
  store.ForceRegion(TVariationRegion(TVarTuple({0, 0}), TVarTuple({1, 0}), TVarTuple({1, 0}), nullptr));
  TItemVariationDataSubtable& subtable = store.AddDataSubtable();
  subtable.RegionIndexes.Add(0);
  // Row r holds the single delta 20 + r, matching the one region index above.
  for (int32_t r = 0; r < aRows; ++r) subtable.AddDeltaSet().Assign(TIntegerList({20 + r}));
  TMemoryStream stream;
  store.SaveToStream(stream, aAxes, u"MVAR");
  return stream.Bytes();
}

std::vector<uint8_t> MvarTable(const TVariationAxes& aAxes) {
  TBytes b;
  // The store follows a 12-byte header and two 8-byte records, at 28. The records point to rows 0
  // and 1, hence the two rows asked for below.
  b.U16(1).U16(0).U16(0).U16(8).U16(2).U16(12 + 2 * 8);
  b.Tag("cpht").U16(0).U16(0).Tag("xhgt").U16(0).U16(1);
  return b.Append(StoreBytes(aAxes, 2)).Bytes();
}

std::vector<uint8_t> HvarTable(const TVariationAxes& aAxes) {
  TBytes b;
  // With no advance mapping the glyph index itself selects the row, so the store needs one row for
  // each glyph.
  b.U16(1).U16(0).U32(20).U32(0).U32(0).U32(0);
  return b.Append(StoreBytes(aAxes, kGlyphs)).Bytes();
}

void FillFont(TFontContainer& aFont) {
  aFont.SetGlyphCount(kGlyphs);
  // The default master must exist before the loop below dereferences it.
  aFont.ForceDefaultInstance();
  // As the importer gives each glyph its default-master layer.
  for (int32_t i = 0; i < kGlyphs; ++i) aFont.Glyph(i)->Layers()->AddMaster(*aFont.FontMasters().DefaultMaster());
  TOutlineBase* main = aFont.Glyph(1)->Layers()->MainOutline();
  // The set-up does not depend on the input, so a missing layer is an error of the harness and not
  // a refused table.
  if (main == nullptr) throw std::logic_error("the fuzz font has no default layer");
  TOutlineBase& outline = *main;
  TContour& contour = outline.Elements().AddPath(bcQuadraticTTF)->Contour();
  constexpr double kBox[4][2] = {{100, 0}, {100, 700}, {500, 700}, {500, 0}};
  for (const auto& point : kBox) contour.AddNewPointDouble(point[0], point[1], true);
  outline.Changed();
}

void ReadTable(uint8_t aChoice, std::span<const uint8_t> aTable) {
  TFontContainer font;
  FillFont(font);
  TVarImporter importer(font);
  if (aChoice == tcFvar) {
    importer.LoadFromStreamFvar(aTable);
    importer.InstantiateMasters();
    return;
  }
  importer.LoadFromStreamFvar(FvarTable());
  TVarTuple bold({1, 0});
  switch (aChoice) {
    case tcAvar: importer.LoadFromStreamAvar(aTable); break;
    case tcGvar: importer.LoadFromStreamGvar(aTable); break;
    case tcStat: importer.LoadFromStreamSTAT(aTable); break;
    case tcMvar:
      // The master sits at wght = 1, the peak of the region in the seed's store, and has to exist
      // before the table is read.
      font.FontMasters().ForceMaster(bold, false);
      importer.LoadFromStreamMVAR(aTable);
      break;
    default:
      // Runs to index 5, so two indices past the last glyph are asked for as well.
      if (importer.LoadFromStreamHVAR(aTable))
        for (int32_t g = 0; g < kGlyphs + 2; ++g) importer.AdvanceDelta(g, bold);
      return;
  }
  importer.InstantiateMasters();
}

}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  TVariationAxes axes;
  for (const char* tag : {"wght", "wdth"}) axes.AddVariationAxis().InitByTag(tag);
  axes.RebuildIds();
  aSeeds.Add(tcFvar, FvarTable());
  aSeeds.Add(tcAvar, AvarTable());
  aSeeds.Add(tcGvar, GvarTable());
  aSeeds.Add(tcStat, StatTable());
  aSeeds.Add(tcMvar, MvarTable(axes));
  aSeeds.Add(tcHvar, HvarTable(axes));
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  // Without a first byte there is no choice to make; a single byte gives an empty table.
  if (aSize == 0) return 0;
  fuzz::Refusable([&] { fuzz::ReadTable(aData[0] % fuzz::tcCount, std::span<const uint8_t>(aData + 1, aSize - 1)); });
  return 0;
}
