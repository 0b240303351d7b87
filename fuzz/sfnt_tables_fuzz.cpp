// The readers of the basic sfnt tables, one picked by the first byte (the
// order of kTables, as make_seeds.py "sfnt" writes them). Bytes 1-4 give the
// glyph count and the count of long metrics (for loca: indexToLocFormat)
// that the font reader sets before reading 'hmtx', 'vmtx' and 'loca'. A
// table read is written back. Seeds are tables of our writers and of the
// Debian fonts.
#include <functional>

#include "fuzz/fuzz_support.h"
#include "tables/head_table.h"
#include "tables/hhea_table.h"
#include "tables/hmtx_table.h"
#include "tables/loca_table.h"
#include "tables/maxp_table.h"
#include "tables/os2_table.h"
#include "tables/post_table.h"
#include "tables/vhea_table.h"
#include "tables/vmtx_table.h"

namespace glyphtide::fuzz {
namespace {

struct TCounts {
  uint16_t fGlyphs;
  uint16_t fLong;
};

using TMakeTable = std::function<std::unique_ptr<TFontTable>(TCounts aCounts)>;

template <class T>
std::unique_ptr<TFontTable> Plain(TCounts) {
  return std::make_unique<T>();
}

std::unique_ptr<TFontTable> Hmtx(TCounts aCounts) {
  auto table = std::make_unique<TTableHmtx>();
  table->InitializeNumGlyphs(aCounts.fGlyphs);
  table->SetnumberOfHMetrics(aCounts.fLong);
  return table;
}

std::unique_ptr<TFontTable> Vmtx(TCounts aCounts) {
  auto table = std::make_unique<TTableVmtx>();
  table->InitializeNumGlyphs(aCounts.fGlyphs);
  table->fNumOfLongVerMetrics = aCounts.fLong;
  return table;
}

std::unique_ptr<TFontTable> Loca(TCounts aCounts) {
  auto table = std::make_unique<TTableLoca>();
  table->NumGlyphs = aCounts.fGlyphs;
  table->indexToLocFormat = static_cast<int16_t>(aCounts.fLong);
  return table;
}

// Selector order: head, hhea, vhea, maxp, hmtx, vmtx, loca, OS/2, post.
const std::vector<TMakeTable>& Tables() {
  static const std::vector<TMakeTable> tables = {
      Plain<TTableHead>, Plain<TTableHhea>, Plain<TTableVhea>, Plain<TTableMaxp>, Hmtx,
      Vmtx,              Loca,              Plain<TTableOS_2>, Plain<TTablePost>,
  };
  return tables;
}

void AddSeed(TSeedWriter& aSeeds, uint8_t aSelector, TCounts aCounts, const TFontTable& aTable) {
  TMemoryStream stream;
  const uint8_t counts[4] = {uint8_t(aCounts.fGlyphs >> 8), uint8_t(aCounts.fGlyphs), uint8_t(aCounts.fLong >> 8),
                             uint8_t(aCounts.fLong)};
  stream.WriteBuffer(counts, 4);
  aTable.SaveToStream(stream);
  aSeeds.Add(aSelector, stream.Bytes());
}

}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  AddSeed(aSeeds, 0, {}, TTableHead());
  AddSeed(aSeeds, 1, {}, TTableHhea());
  AddSeed(aSeeds, 2, {}, TTableVhea());
  AddSeed(aSeeds, 3, {}, TTableMaxp());
  TTableHmtx hmtx;
  for (int i = 0; i < 4; ++i) hmtx.AddHorizontalMetrics(10 * i - 5, i < 2 ? 500 + i : 600);
  hmtx.SetAllowRepeatLastWidth(true);
  TMemoryStream ignored;
  hmtx.SaveToStream(ignored);  // brings numberOfHMetrics up to date
  AddSeed(aSeeds, 4, {4, hmtx.numberOfHMetrics()}, hmtx);
  TTableVmtx vmtx;
  for (int i = 0; i < 3; ++i) vmtx.AddVerticalMetrics(i, 1000 - i);
  AddSeed(aSeeds, 5, {3, 3}, vmtx);
  for (int16_t format : {0, 1}) {
    TTableLoca loca;
    for (uint32_t offset : {0u, 0u, 24u, 100u}) loca.AddOffset(offset);
    loca.NumGlyphs = 3;
    loca.indexToLocFormat = format;
    AddSeed(aSeeds, 6, {3, uint16_t(format)}, loca);
  }
  AddSeed(aSeeds, 7, {}, TTableOS_2());
  TTablePost post;
  for (const char16_t* name : {u".notdef", u"A", u"uni0414", u"f_f_i"}) post.AddPostScriptName(name);
  AddSeed(aSeeds, 8, {}, post);
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  if (aSize < 5) return 0;
  const auto& tables = fuzz::Tables();
  const fuzz::TCounts counts{uint16_t(aData[1] << 8 | aData[2]), uint16_t(aData[3] << 8 | aData[4])};
  std::unique_ptr<TFontTable> table = tables[aData[0] % tables.size()](counts);
  fuzz::Refusable([&] {
    TMemoryStream stream = fuzz::StreamOf(aData + 5, aSize - 5);
    table->LoadFromStream(stream);
    TMemoryStream saved;
    table->SaveToStream(saved);
  });
  return 0;
}
