// cmap formats 12 (segmented coverage) and 13 (many-to-one ranges): groups
// of consecutive 32-bit codes, format 12 on consecutive glyphs, format 13
// on one glyph.
#include "tables/cmap_formats.h"
#include "tables/cmap_subtable.h"

namespace glyphtide {

namespace {

// Converts between single character mappings and groups of a start code, an end code and a glyph.
// Both formats take the same path; the format number alone decides whether the glyph counts up
// with the code or stays the same. The reader first settles how many groups it can read, reserves
// room in the sink and then adds group by group. The writer joins neighbouring mappings, which
// must come in ascending code order to form long groups, and fills in the length and the group
// count last.
constexpr uint32_t kFormat12HeaderSize = 16;
constexpr uint32_t kGroupSize = 12;

// The codes the valid groups at the reader's position cover, at most one
// per code point.
size_t CodesOfGroups(const TFontReader& aGroups, uint32_t aCount) {
  size_t codes = 0;
  for (uint32_t i = 0; i < aCount && codes < kMaxCmapCodePoint + 1u; ++i) {
    // Peeking leaves the reader's position alone, so the caller can still read the same groups
    // from the first one. Overlapping groups are counted more than once, which is why the sum is
    // capped.
    const size_t at = aGroups.Position() + kGroupSize * i;
    const uint32_t start = aGroups.PeekUInt32(at), end = aGroups.PeekUInt32(at + 4);
    if (start <= end && end <= kMaxCmapCodePoint) codes += end - start + 1;
  }
  return std::min<size_t>(codes, kMaxCmapCodePoint + 1u);
}

}  // namespace

void ReadCmapFormat12(TFontReader& aSubTable, TCmapMappingSink& aSink, uint32_t& aLanguage) {
  const uint16_t format = aSink.Format();
  aSubTable.ReadUInt16();  // reserved
  const uint32_t length = aSubTable.ReadUInt32();
  aLanguage = aSubTable.ReadUInt32();
  const uint32_t declared = aSubTable.ReadUInt32();
  // A length shorter than the header would wrap around in the subtraction, so it counts as no
  // groups. A length of 52 gives (52 - 16) / 12 = 3.
  const uint32_t byLength = length >= kFormat12HeaderSize ? (length - kFormat12HeaderSize) / kGroupSize : 0;
  const uint32_t byTable = static_cast<uint32_t>(aSubTable.Remaining() / kGroupSize);
  const uint32_t count = std::min({declared, byLength, byTable});
  if (count < declared) {
    aSink.WarnOnce(TCmapProblem::cpCount,
                   u"[cmap encoding format %d] %d groups declared, but the subtable holds only %d; the rest are "
                   u"ignored.",
                   {format, static_cast<long long>(declared), static_cast<long long>(count)});
  }
  aSink.Reserve(CodesOfGroups(aSubTable, count));
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t start = aSubTable.ReadUInt32();
    const uint32_t end = aSubTable.ReadUInt32();
    const uint32_t glyph = aSubTable.ReadUInt32();
    if (start > kMaxCmapCodePoint || end > kMaxCmapCodePoint || end < start) {
      aSink.WarnOnce(TCmapProblem::cpRange, u"[cmap encoding format %d] invalid character range %d-%d.",
                     {format, static_cast<long long>(start), static_cast<long long>(end)});
      continue;
    }
    if (!aSink.GlyphInRange(glyph)) {  // and so every glyph of the group
      aSink.AddRangeOutOfRange(start, end, glyph);
      continue;
    }
    aSink.AddRange(start, end, [&](uint32_t aCode) -> int64_t {
      // For a group from 65 to 67 at glyph 10, code 67 gets glyph 12 in format 12 and glyph 10 in
      // format 13. The 64-bit sum cannot wrap round to a small glyph number.
      return format == 12 ? int64_t{glyph} + (aCode - start) : int64_t{glyph};
    });
  }
}

void WriteCmapFormat12(uint16_t aFormat, std::span<const TCharacterToGlyphIndexMapping> aMappings, uint32_t aLanguage,
                       TBigEndianBytes& aOut) {
  const size_t start = aOut.Size();
  aOut.Reserve(start + kFormat12HeaderSize + kGroupSize * aMappings.size());
  aOut.U16(aFormat);
  aOut.U16(0);
  aOut.U32(0);  // length
  aOut.U32(aLanguage);
  aOut.U32(0);  // number of groups
  uint32_t groups = 0;
  size_t i = 0;
  // Codes 65, 66 and 67 on glyphs 10, 11 and 12 make one group in format 12 but three in format
  // 13, which needs the same glyph throughout. A repeated code also ends a group.
  while (i < aMappings.size()) {
    const TCharacterToGlyphIndexMapping& first = aMappings[i];
    size_t length = 1;
    while (i + length < aMappings.size()) {
      const TCharacterToGlyphIndexMapping& next = aMappings[i + length];
      const uint32_t expectedGlyph = aFormat == 12 ? first.GlyphIndex + length : first.GlyphIndex;
      if (int64_t{next.Character} != int64_t{first.Character} + int64_t(length) || next.GlyphIndex != expectedGlyph) {
        break;
      }
      ++length;
    }
    aOut.U32(static_cast<uint32_t>(first.Character));
    aOut.U32(static_cast<uint32_t>(first.Character + static_cast<int32_t>(length) - 1));
    aOut.U32(first.GlyphIndex);
    ++groups;
    i += length;
  }
  // The length lies 4 bytes and the group count 12 bytes into the subtable, which need not start
  // at the beginning of aOut.
  aOut.PatchU32(start + 4, static_cast<uint32_t>(aOut.Size() - start));
  aOut.PatchU32(start + 12, groups);
}

}  // namespace glyphtide
