// cmap format 6: one run of consecutive 16-bit codes.
#include "tables/cmap_formats.h"

namespace glyphtide {

namespace {

constexpr uint32_t kFormat6Codes = 0x10000;
// The writer stores codes up to this one; mappings above it are left out.
constexpr int32_t kFormat6LastCode = 255;

}  // namespace

void ReadCmapFormat6(TFontReader& aSubTable, TCmapMappingSink& aSink, uint32_t& aLanguage) {
  const uint16_t length = aSubTable.ReadUInt16();
  aLanguage = aSubTable.ReadUInt16();
  if (length == 0) return;
  const uint32_t firstCode = aSubTable.ReadUInt16();
  const uint32_t declared = aSubTable.ReadUInt16();
  // Codes must stay within 16 bits: first code 0xFFF0 with 32 declared entries leaves 0x10000 -
  // 0xFFF0 = 16.
  uint32_t count = std::min(declared, kFormat6Codes - firstCode);
  count = std::min<uint32_t>(count, static_cast<uint32_t>(aSubTable.Remaining() / 2));
  if (count < declared) {
    aSink.WarnOnce(
        TCmapProblem::cpCount, u"[cmap encoding format %d] Entry count %d from code %d is limited to %d entries.",
        {6, static_cast<long long>(declared), static_cast<long long>(firstCode), static_cast<long long>(count)});
  }
  // Consecutive codes cannot repeat, which meets Add's demand that the code is new.
  for (uint32_t n = 0; n < count; ++n) aSink.Add(firstCode + n, aSubTable.ReadUInt16());
}

void WriteCmapFormat6(std::span<const TCharacterToGlyphIndexMapping> aMappings, uint32_t aLanguage,
                      TBigEndianBytes& aOut) {
  // The glyph of each code 0 to 255; -1 when unmapped.
  int32_t glyphs[kFormat6LastCode + 1];
  std::fill(std::begin(glyphs), std::end(glyphs), -1);
  for (const TCharacterToGlyphIndexMapping& mapping : aMappings) {
    if (mapping.Character >= 0 && mapping.Character <= kFormat6LastCode) glyphs[mapping.Character] = mapping.GlyphIndex;
  }
  int32_t lowest = 0;
  while (lowest <= kFormat6LastCode && glyphs[lowest] < 0) ++lowest;
  const size_t start = aOut.Size();
  aOut.U16(6);
  // Placeholder for the length, which is known and patched at start + 2 once the glyphs are
  // written.
  aOut.U16(0);
  aOut.U16(aLanguage);
  // With no code mapped, one entry sends code 0 to glyph 0, giving a 12-byte subtable.
  if (lowest > kFormat6LastCode) {
    aOut.U16(0);
    aOut.U16(1);
    aOut.U16(0);
  } else {
    int32_t largest = kFormat6LastCode;
    while (glyphs[largest] < 0) --largest;
    aOut.U16(lowest);
    aOut.U16(largest - lowest + 1);
    // Gaps become glyph 0: codes 65 and 68 alone give first code 65, count 4 and zeros for 66 and
    // 67.
    for (int32_t code = lowest; code <= largest; ++code) aOut.U16(std::max(glyphs[code], 0));
  }
  aOut.PatchU16(start + 2, static_cast<uint32_t>(aOut.Size() - start));
}

}  // namespace glyphtide
