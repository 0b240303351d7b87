// cmap format 0: a byte per character code 0 to 255.
#include "fontdata/warning_collector.h"
#include "tables/cmap_formats.h"

namespace glyphtide {

namespace {

// Turns an array indexed by character code into mappings and back. The reader starts behind the
// format field and hands the sink one mapping per glyph byte; the writer fills a zeroed array
// first and then emits it whole, so its output has a fixed size.
constexpr uint32_t kFormat0HeaderSize = 6;
constexpr uint32_t kFormat0Entries = 256;

}  // namespace

void ReadCmapFormat0(TFontReader& aSubTable, TCmapMappingSink& aSink, uint32_t& aLanguage) {
  const uint16_t length = aSubTable.ReadUInt16();
  aLanguage = aSubTable.ReadUInt16();
  if (length <= kFormat0HeaderSize) {
    TWarningCollector::AddFmt(u"Cmap Format 0 seems to be empty as the length value is %d bytes", {length});
    return;
  }
  uint32_t entries = length - kFormat0HeaderSize;
  if (entries > kFormat0Entries) {
    TWarningCollector::AddFmt(
        u"Length Cmap Format 0 is limited to 256 glyphs, while this table has a length value of %d bytes", {length});
    entries = kFormat0Entries;
  }
  // The declared length is cut twice, to 256 entries and then to the bytes present: a length of
  // 300 gives 294, then 256, and 200 if that many bytes remain.
  if (entries > aSubTable.Remaining()) {
    aSink.WarnOnce(TCmapProblem::cpOutside, u"[cmap encoding format %d] %d of %d glyph bytes lie outside the table.",
                   {0, static_cast<long long>(entries - aSubTable.Remaining()), static_cast<long long>(entries)});
    entries = static_cast<uint32_t>(aSubTable.Remaining());
  }
  for (uint32_t code = 0; code < entries; ++code) aSink.Add(code, aSubTable.ReadUInt8());
}

void WriteCmapFormat0(std::span<const TCharacterToGlyphIndexMapping> aMappings, uint32_t aLanguage,
                      TBigEndianBytes& aOut) {
  // A code without a mapping keeps glyph 0. A code or glyph above 255 has no place here and is
  // passed over, and of duplicate codes the last one wins.
  uint8_t glyphs[kFormat0Entries] = {};
  for (const TCharacterToGlyphIndexMapping& mapping : aMappings) {
    if (mapping.Character >= 0 && mapping.Character <= 255 && mapping.GlyphIndex <= 255) {
      glyphs[mapping.Character] = static_cast<uint8_t>(mapping.GlyphIndex);
    }
  }
  aOut.U16(0);
  aOut.U16(kFormat0HeaderSize + kFormat0Entries);
  aOut.U16(aLanguage);
  for (uint8_t glyph : glyphs) aOut.U8(glyph);
}

}  // namespace glyphtide
