// A variable TrueType font for the glyph-variation tests and benchmarks:
// its glyphs on the default master with the fvar axes, and the gvar table
// split into one window per glyph. The tables are found through the
// bounded reader; a missing table leaves an empty window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "container/font_container.h"
#include "fontdata/font_reader.h"
#include "testing/sfnt_container_loader.h"
#include "variations/var_tuples.h"
#include "variations/variation_axes.h"
#include "variations/variation_axis.h"

namespace glyphtide::testing {

inline constexpr char kInterVariable[] = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

struct TGvarFont {
  TSfntFile fFile;
  TFontReader fGvar, fFvar;
  TVarTuples fShared;
  std::vector<uint32_t> fOffsets;  // glyphCount + 1, from the data array
  uint32_t fArray = 0;
  std::vector<std::string> fAxisTags;

  // The window of glyph aIndex's record (empty for a glyph without data).
  TFontReader Record(int32_t aIndex) const {
    const size_t i = static_cast<size_t>(aIndex);
    if (i + 1 >= fOffsets.size() || fOffsets[i + 1] <= fOffsets[i]) return TFontReader();
    return fGvar.SubReader(fArray + fOffsets[i], fOffsets[i + 1] - fOffsets[i]);
  }
  int32_t GlyphCount() const { return fOffsets.empty() ? 0 : static_cast<int32_t>(fOffsets.size() - 1); }
};

inline TFontReader FindTable(const std::vector<uint8_t>& aBytes, const char* aTag) {
  TFontReader file(aBytes);
  file.Skip(4);
  const uint16_t tables = file.ReadUInt16();
  file.Skip(6);
  for (uint16_t i = 0; i < tables; ++i) {
    const TTag tag = file.ReadTag();
    file.Skip(4);
    const uint32_t offset = file.ReadUInt32(), length = file.ReadUInt32();
    if (tag == TTag(aTag)) return TFontReader(aBytes).SubReader(offset, length);
  }
  return TFontReader();
}

// Reads the file, fills aFont's axes from fvar and its glyphs from glyf.
inline void LoadGvarFont(const std::string& aPath, TGvarFont& aGvar, TFontContainer& aFont) {
  aGvar.fFile = ReadSfntFile(aPath);
  aGvar.fGvar = FindTable(aGvar.fFile.fBytes, "gvar");
  aGvar.fFvar = FindTable(aGvar.fFile.fBytes, "fvar");
  TFontReader fvar = aGvar.fFvar;
  fvar.Skip(4);
  const uint16_t axesOffset = fvar.ReadUInt16();
  fvar.Skip(2);
  const uint16_t axisCount = fvar.ReadUInt16(), axisSize = fvar.ReadUInt16();
  for (uint16_t a = 0; a < axisCount; ++a) {
    TFontReader record = aGvar.fFvar.SubReader(axesOffset + size_t(a) * axisSize, axisSize);
    const TTag tag = record.ReadTag();
    TVariationAxis& axis = aFont.VariationAxes().AddVariationAxis();
    const std::string text = tag.AsString();
    axis.InitByTag(text.c_str());
    axis.minValue = record.ReadFixed() / 65536.0;
    axis.defaultValue = record.ReadFixed() / 65536.0;
    axis.maxValue = record.ReadFixed() / 65536.0;
    aGvar.fAxisTags.push_back(text);
  }
  LoadSfntGlyphs(aGvar.fFile, aFont);

  TFontReader gvar = aGvar.fGvar;
  gvar.Skip(4);
  const uint16_t gvarAxes = gvar.ReadUInt16(), sharedCount = gvar.ReadUInt16();
  const uint32_t sharedOffset = gvar.ReadUInt32();
  const uint16_t glyphCount = gvar.ReadUInt16(), flags = gvar.ReadUInt16();
  aGvar.fArray = gvar.ReadUInt32();
  for (uint32_t i = 0; i <= glyphCount; ++i) aGvar.fOffsets.push_back(flags & 1 ? gvar.ReadUInt32() : 2u * gvar.ReadUInt16());
  TFontReader shared = aGvar.fGvar.SubReaderFrom(sharedOffset);
  aGvar.fShared.LoadFromStream(shared, sharedCount, gvarAxes);
}

}  // namespace glyphtide::testing
