// cmap format 2: mixed one- and two-byte codes; one sub-header per upper
// byte, and groups whose glyphs are another group's plus a constant share
// that group's glyph array.
#include <array>

#include "tables/cmap_formats.h"

namespace glyphtide {

namespace {

// Converts between mappings and sub-headers, each of which covers a run of low bytes under one
// upper byte. For writing, a temporary TFormat2MappingGroups gathers the mappings by upper byte,
// looks for groups that can read another group's glyphs, and then lays out keys, sub-headers and
// glyph arrays. Sharing has to be settled before the layout, because only unshared groups get an
// array and the others take their offsets from it. The reader follows the keys by peeking at
// positions in the subtable and skips an upper byte whose data does not fit.
constexpr uint32_t kMinFormat2Length = 512;
constexpr size_t kSubHeaderKeysAt = 6;
constexpr size_t kSubHeadersAt = kSubHeaderKeysAt + 2 * 256;
constexpr uint32_t kSubHeaderSize = 8;

// EntryCount 0 marks an upper byte without mappings. FirstCode and LastCode are low bytes, and a
// low byte between them that has no mapping keeps glyph 0. SharedGroup and SharedStart mean
// something only while Shared is set.
struct TFormat2Group {
  uint16_t FirstCode = 0;
  uint16_t LastCode = 0;
  uint16_t EntryCount = 0;
  int16_t IdDelta = 0;
  bool Shared = false;
  uint8_t SharedGroup = 0;             // the group whose glyph array this one reads
  uint8_t SharedStart = 0;             // where in that array its part starts (a low byte)
  uint16_t GlyphOffset = 0;            // of its glyph data in the glyph array area
  std::array<uint16_t, 256> Glyphs{};  // by low byte
};

}  // namespace

// The writer's work object: one group per upper byte.
class TFormat2MappingGroups {
 public:
  TFormat2MappingGroups(uint32_t aSubTableLanguage, std::span<const TCharacterToGlyphIndexMapping> aMappings);
  void SaveFormat(TBigEndianBytes& aOut);

 private:
  void Collect(std::span<const TCharacterToGlyphIndexMapping> aMappings);
  void Share();
  bool TryShare(size_t aGroup, size_t aTarget);

  uint32_t TheSubTableLanguage;
  std::array<TFormat2Group, 256> Groups{};
};

TFormat2MappingGroups::TFormat2MappingGroups(uint32_t aSubTableLanguage,
                                             std::span<const TCharacterToGlyphIndexMapping> aMappings)
    : TheSubTableLanguage(aSubTableLanguage) {
  Collect(aMappings);
  Share();
}

// FirstCode comes from the first mapping met in a group and is not lowered later, so the mappings
// must be in ascending code order. The upper byte indexes 256 groups, which limits codes to 0 to
// 0xFFFF.
void TFormat2MappingGroups::Collect(std::span<const TCharacterToGlyphIndexMapping> aMappings) {
  std::array<bool, 256> used{};
  for (const TCharacterToGlyphIndexMapping& mapping : aMappings) {
    TFormat2Group& group = Groups[static_cast<size_t>(mapping.Character) >> 8];
    const auto low = static_cast<uint16_t>(mapping.Character & 0xFF);
    if (!used[mapping.Character >> 8]) {
      used[mapping.Character >> 8] = true;
      group.FirstCode = group.LastCode = low;
    }
    group.LastCode = std::max(group.LastCode, low);
    group.Glyphs[low] = mapping.GlyphIndex;
  }
  // The count includes the holes: low bytes 0x40 and 0x43 alone give 4 entries, two of them glyph
  // 0.
  for (size_t i = 0; i < Groups.size(); ++i) {
    if (used[i]) Groups[i].EntryCount = static_cast<uint16_t>(Groups[i].LastCode - Groups[i].FirstCode + 1);
  }
}

// Goes from the smallest groups to the largest. A target has a lower index and at least as many
// entries, and is not shared at that moment, but it may become shared when its own turn comes.
// SaveFormat resolves the chains this produces.
void TFormat2MappingGroups::Share() {
  for (uint16_t n = 1; n <= 255; ++n) {
    for (size_t j = 256; j-- > 0;) {
      if (Groups[j].EntryCount != n) continue;
      for (size_t k = 0; k < j; ++k) {
        if (!Groups[k].Shared && Groups[k].EntryCount >= n && TryShare(j, k)) break;
      }
    }
  }
}

// Lays the group over part of the target's glyphs and takes the difference of the first pair as
// the delta, which then has to hold for the rest, modulo 65536. Glyphs 20, 21 and 25 fit on 10, 11
// and 15 with delta 10.
bool TFormat2MappingGroups::TryShare(size_t aGroup, size_t aTarget) {
  TFormat2Group& group = Groups[aGroup];
  const TFormat2Group& target = Groups[aTarget];
  const uint16_t n = group.EntryCount;
  const int attempts = std::max(1, int(target.EntryCount) - int(n) - 1);
  for (int attempt = 0; attempt < attempts; ++attempt) {
    const size_t s = target.FirstCode + size_t(attempt);
    const auto delta = static_cast<int16_t>(static_cast<uint16_t>(group.Glyphs[group.FirstCode] - target.Glyphs[s]));
    bool fits = true;
    for (size_t m = 0; m < n && fits; ++m) {
      const uint16_t own = group.Glyphs[group.FirstCode + m];
      const uint16_t other = target.Glyphs[s + m];
      // A hole may only lie on a hole: a stored 0 means no glyph and gets no delta, so it can
      // neither yield a glyph nor be produced by one.
      fits = other == 0 ? own == 0 : own != 0 && own == static_cast<uint16_t>(other + delta);
    }
    if (fits) {
      group.Shared = true;
      group.SharedGroup = static_cast<uint8_t>(aTarget);
      group.SharedStart = static_cast<uint8_t>(s);
      group.IdDelta = delta;
      return true;
    }
  }
  return false;
}

void TFormat2MappingGroups::SaveFormat(TBigEndianBytes& aOut) {
  const size_t start = aOut.Size() - 2;  // the format field is written
  aOut.U16(0);                           // length
  aOut.U16(TheSubTableLanguage);
  // Sub-header numbers: upper byte 0 and every used group.
  std::array<int, 256> number{};
  std::vector<size_t> order;
  for (size_t i = 0; i < Groups.size(); ++i) {
    const bool used = i == 0 || Groups[i].EntryCount != 0;
    number[i] = used ? static_cast<int>(order.size()) : 0;
    if (used) order.push_back(i);
    // A key is the byte offset of a sub-header, hence the factor 8. Key 0 serves both upper byte 0
    // and the upper bytes without mappings.
    aOut.U16(8 * static_cast<uint32_t>(number[i]));
  }
  uint32_t offset = 0;
  // Offsets are handed out in the same order in which the last loop writes the arrays; the two
  // loops must keep skipping the same groups.
  for (size_t i : order) {
    TFormat2Group& group = Groups[i];
    if (group.EntryCount == 0 || group.Shared) continue;
    group.GlyphOffset = static_cast<uint16_t>(offset);
    offset += 2 * group.EntryCount;
  }
  // A target comes earlier in this order, so its offset and delta are already final. With the
  // target at offset 40, FirstCode 32 and SharedStart 37, the group starts at 40 + 2 * 5 = 50. A
  // target that is shared itself passes on its delta, as the stored glyphs belong to the group at
  // the end of the chain.
  for (size_t i : order) {
    TFormat2Group& group = Groups[i];
    if (group.EntryCount == 0 || !group.Shared) continue;
    const TFormat2Group& target = Groups[group.SharedGroup];
    group.GlyphOffset = static_cast<uint16_t>(target.GlyphOffset + 2 * (group.SharedStart - target.FirstCode));
    if (target.Shared) group.IdDelta = static_cast<int16_t>(static_cast<uint16_t>(group.IdDelta + target.IdDelta));
  }
  const auto subHeaders = static_cast<uint32_t>(order.size());
  // The offset field lies 6 bytes into its sub-header. With 3 sub-headers, number 1 at GlyphOffset
  // 10 gets 8 * 2 + 10 - 6 = 20.
  for (size_t n = 0; n < order.size(); ++n) {
    const TFormat2Group& group = Groups[order[n]];
    aOut.U16(group.FirstCode);
    aOut.U16(group.EntryCount);
    aOut.U16(static_cast<uint16_t>(group.IdDelta));
    // From this idRangeOffset field to the group's glyph data.
    aOut.U16(kSubHeaderSize * (subHeaders - static_cast<uint32_t>(n)) + group.GlyphOffset - 6);
  }
  for (size_t i : order) {
    const TFormat2Group& group = Groups[i];
    if (group.EntryCount == 0 || group.Shared) continue;
    for (uint32_t code = group.FirstCode; code <= group.LastCode; ++code) aOut.U16(group.Glyphs[code]);
  }
  aOut.PatchU16(start + 2, static_cast<uint32_t>(aOut.Size() - start));
}

void ReadCmapFormat2(TFontReader& aSubTable, TCmapMappingSink& aSink, uint32_t& aLanguage) {
  const uint16_t length = aSubTable.ReadUInt16();
  aLanguage = aSubTable.ReadUInt16();
  // The length serves for this test alone; the checks below go by the size of the subtable.
  if (length < kMinFormat2Length) return;
  if (!aSubTable.CanRead(2 * 256)) {
    aSink.WarnOnce(TCmapProblem::cpOutside, u"[cmap encoding format %d] The sub-header keys lie outside the table.",
                   {2});
    return;
  }
  // Unused upper bytes share key 0, so only the first upper byte with that key is read. Otherwise
  // the glyphs of the one-byte codes would turn up again under each unused upper byte.
  bool zeroKeyRead = false;
  for (uint32_t upper = 0; upper < 256; ++upper) {
    const uint16_t key = aSubTable.PeekUInt16(kSubHeaderKeysAt + 2 * upper);
    if (key == 0) {
      if (zeroKeyRead) continue;
      zeroKeyRead = true;
    }
    const size_t at = kSubHeadersAt + key;
    if (at + kSubHeaderSize > aSubTable.Size()) {
      aSink.WarnOnce(TCmapProblem::cpOutside,
                     u"[cmap encoding format %d] The sub-header of upper byte %d lies outside the table.", {2, upper});
      continue;
    }
    const uint16_t firstCode = aSubTable.PeekUInt16(at);
    uint32_t entryCount = aSubTable.PeekUInt16(at + 2);
    const uint16_t idDelta = aSubTable.PeekUInt16(at + 4);
    const uint16_t idRangeOffset = aSubTable.PeekUInt16(at + 6);
    if (entryCount == 0) continue;
    // Low bytes end at 255, and a longer run would spill into the codes of the next upper byte.
    // From first code 64 there is room for 192 entries.
    const uint32_t room = firstCode < 256 ? 256u - firstCode : 0u;
    if (entryCount > room) {
      aSink.WarnOnce(TCmapProblem::cpCount,
                     u"[cmap encoding format %d] Entry count %d from first code %d is limited to %d.",
                     {2, entryCount, firstCode, room});
      entryCount = room;
    }
    // The range offset counts from its own field, 6 bytes into the sub-header, and not from the
    // start of the subtable.
    const size_t glyphsAt = at + 6 + idRangeOffset;
    if (glyphsAt + 2 * size_t{entryCount} > aSubTable.Size()) {
      aSink.WarnOnce(TCmapProblem::cpOutside,
                     u"[cmap encoding format %d] The glyphs of upper byte %d lie outside the table.", {2, upper});
      continue;
    }
    for (uint32_t n = 0; n < entryCount; ++n) {
      const uint16_t value = aSubTable.PeekUInt16(glyphsAt + 2 * n);
      // The zero test comes before the delta, which would otherwise turn a missing glyph into a
      // real one. The sum wraps at 16 bits: value 5 with delta 0xFFFE gives glyph 3.
      if (value != 0) aSink.Add(upper * 256 + firstCode + n, (value + idDelta) & 0xFFFF);
    }
  }
}

void WriteCmapFormat2(std::span<const TCharacterToGlyphIndexMapping> aMappings, uint32_t aLanguage,
                      TBigEndianBytes& aOut) {
  aOut.U16(2);
  TFormat2MappingGroups(aLanguage, aMappings).SaveFormat(aOut);
}

}  // namespace glyphtide
