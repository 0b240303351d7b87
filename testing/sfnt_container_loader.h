// Fills a font container with the glyphs of a TrueType file: the glyf
// records through the outline reader and the hmtx advances and side
// bearings, in glyph order, on the default master. Names and character
// maps are left to the caller. For tests and benchmarks only: the tables
// are found without checks beyond the reader's bounds.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "container/font_container.h"
#include "fontdata/font_reader.h"

namespace glyphtide::testing {

struct TSfntFile {
  std::vector<uint8_t> fBytes;
  TFontReader fGlyf, fLoca, fHead, fMaxp, fHhea, fHmtx;
};

inline TSfntFile ReadSfntFile(const std::string& aPath) {
  TSfntFile t;
  std::ifstream in(aPath, std::ios::binary);
  t.fBytes.assign(std::istreambuf_iterator<char>(in), {});
  TFontReader file(t.fBytes);
  file.Skip(4);
  const uint16_t tables = file.ReadUInt16();
  file.Skip(6);
  for (uint16_t i = 0; i < tables; ++i) {
    const TTag tag = file.ReadTag();
    file.Skip(4);
    const uint32_t offset = file.ReadUInt32(), length = file.ReadUInt32();
    const TFontReader table = TFontReader(t.fBytes).SubReader(offset, length);
    if (tag == TTag("glyf")) t.fGlyf = table;
    if (tag == TTag("loca")) t.fLoca = table;
    if (tag == TTag("head")) t.fHead = table;
    if (tag == TTag("maxp")) t.fMaxp = table;
    if (tag == TTag("hhea")) t.fHhea = table;
    if (tag == TTag("hmtx")) t.fHmtx = table;
  }
  return t;
}

// The font gets a default master when it has none; glyphs are appended.
inline void LoadSfntGlyphs(const TSfntFile& aFile, TFontContainer& aFont) {
  if (aFont.FontMasters().DefaultMaster() == nullptr) aFont.ForceDefaultInstance();
  aFont.GlobalMetrics().SetUnitsPerEm(aFile.fHead.PeekUInt16(18));
  const uint32_t count = aFile.fMaxp.PeekUInt16(4);
  const bool longOffsets = aFile.fHead.PeekUInt16(50) != 0;
  const uint32_t longMetrics = aFile.fHhea.PeekUInt16(34);
  auto offset = [&](uint32_t i) { return longOffsets ? aFile.fLoca.PeekUInt32(4 * i) : 2u * aFile.fLoca.PeekUInt16(2 * i); };
  const size_t first = static_cast<size_t>(aFont.Count());
  aFont.BeginUpdate();
  for (uint32_t i = 0; i < count; ++i) aFont.AddGlyph();
  for (uint32_t i = 0; i < count; ++i) {
    TGlyphContainer& glyph = *aFont.Items(static_cast<int32_t>(first + i));
    glyph.MainOutline()->LoadFromGlyfStream(aFile.fGlyf, static_cast<int32_t>(i), offset(i), offset(i + 1));
    const uint32_t metric = std::min(i, longMetrics - 1);
    const uint16_t advance = aFile.fHmtx.PeekUInt16(4 * metric);
    const int16_t lsb = static_cast<int16_t>(
        i < longMetrics ? aFile.fHmtx.PeekUInt16(4 * i + 2) : aFile.fHmtx.PeekUInt16(4 * longMetrics + 2 * (i - longMetrics)));
    glyph.DefaultMetrics()->InitHmtxMetrics(lsb, advance);
  }
  // Members are bound once every glyph they may name exists.
  for (uint32_t i = 0; i < count; ++i) {
    TOutlineBase& outline = *aFont.Items(static_cast<int32_t>(first + i))->MainOutline();
    outline.InitCompositeConnections();
    outline.Changed();
  }
  aFont.EndUpdate();
}

}  // namespace glyphtide::testing
