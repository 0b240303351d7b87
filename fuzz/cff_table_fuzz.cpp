// The 'CFF ' table: the font read, then every glyph drawn (the first
// 2,000). Seeds are a small font of our own that calls local and global
// subroutines, and the CFF tables of the Debian fonts.
#include <algorithm>

#include "fuzz/fuzz_support.h"
#include "outline/outline_base.h"
#include "tables/cff/cff_index.h"
#include "tables/cff/cff_table.h"

namespace glyphtide::fuzz {
namespace {

constexpr int32_t kMaxDrawnGlyphs = 2000;

TCFFBytes IndexOf(const std::vector<TCFFBytes>& aItems) {
  TCFFBytes out;
  WriteCFFIndex(out, aItems);
  return out;
}

void Append(TCFFBytes& aOut, const TCFFBytes& aBytes) { aOut.insert(aOut.end(), aBytes.begin(), aBytes.end()); }

TCFFBytes Long(int32_t aValue) {
  const auto raw = static_cast<uint32_t>(aValue);
  return {29, uint8_t(raw >> 24), uint8_t(raw >> 16), uint8_t(raw >> 8), uint8_t(raw)};
}

}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  // 100 0 rmoveto 50 hlineto 0 50 rlineto endchar; a glyph with hints, a
  // mask, a curve and both kinds of call; a flex; a composite.
  const std::vector<TCFFBytes> glyphs = {
      {0xEF, 0x8B, 0x15, 0xBD, 0x06, 0x8B, 0xBD, 0x05, 0x0E},
      {0x8B, 0x95, 0xA9, 0x95, 0x12, 0x13, 0xC0, 0x8B, 0x8B, 0x15, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x91, 0x08,
       0x20, 0x0A, 0x20, 0x1D, 0x0E},
      {0x8B, 0x8B, 0x15, 0x95, 0x95, 0x95, 0x95, 0x95, 0x95, 0x95, 0x95, 0x95, 0x95, 0x95, 0x95, 0x90, 0x0C,
       0x23, 0x0E},
      {0x8B, 0x8B, 0xCC, 0xF7, 0x55, 0x0E}};
  const TCFFBytes localSubr = {0x95, 0x07, 0x0B};
  const TCFFBytes globalSubr = {0x95, 0x06, 0x0B};
  TCFFBytes head = {1, 0, 4, 4};
  Append(head, IndexOf({{'S', 'e', 'e', 'd'}}));
  const TCFFBytes rest = [&] {
    TCFFBytes bytes = IndexOf({});
    Append(bytes, IndexOf({globalSubr}));
    return bytes;
  }();
  const TCFFBytes charStrings = IndexOf(glyphs);
  TCFFBytes privateDict = {0xF7, 0x20, 0x14};  // defaultWidthX 140
  Append(privateDict, Long(static_cast<int32_t>(privateDict.size() + 6)));
  privateDict.push_back(19);
  const size_t topSize = 17;
  const size_t charStringsAt = head.size() + IndexOf({TCFFBytes(topSize)}).size() + rest.size();
  TCFFBytes top = Long(static_cast<int32_t>(charStringsAt));
  top.push_back(17);
  Append(top, Long(static_cast<int32_t>(privateDict.size())));
  Append(top, Long(static_cast<int32_t>(charStringsAt + charStrings.size())));
  top.push_back(18);
  TCFFBytes font = head;
  Append(font, IndexOf({top}));
  Append(font, rest);
  Append(font, charStrings);
  Append(font, privateDict);
  Append(font, IndexOf({localSubr}));
  aSeeds.Add(font);
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  fuzz::Refusable([&] {
    TTableCFF table;
    TMemoryStream stream = fuzz::StreamOf(aData, aSize);
    table.LoadFromStream(stream);
    const int32_t count = std::min(table.GlyphCount(), fuzz::kMaxDrawnGlyphs);
    for (int32_t i = 0; i < count; ++i) {
      TOutlineBase outline;
      try {
        table.GetGlyphOutlines(i, nullptr, outline);
      } catch (const Exception&) {
      }
    }
    TWarningCollector::Clear();
  });
  return 0;
}
