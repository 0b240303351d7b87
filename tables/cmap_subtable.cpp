/*
 * Reads one cmap subtable into a list of character-to-glyph mappings, edits that list and writes
 * it back. Loading reads the format field, picks the reader for that format and lets it fill the
 * list through a sink, which checks glyphs and gives each kind of warning once. Saving sorts the
 * list, narrows it to what the format can hold and hands it to the matching writer. Between the
 * two, the list may be unsorted and hold duplicates, so lookups scan it from the start and the
 * first match wins.
 */
#include "tables/cmap_subtable.h"

#include <algorithm>

#include "fontdata/mac_roman.h"
#include "fontdata/warning_collector.h"
#include "tables/cmap_formats.h"
#include "tables/table_bytes.h"

namespace glyphtide {

namespace {

// The mappings a format holds: sorted, the first of each character, and
// only the characters the format can store. Mappings that already are so
// are used in place; otherwise aCopy holds the ones to write.
std::span<const TCharacterToGlyphIndexMapping> WritableMappings(
    const std::vector<TCharacterToGlyphIndexMapping>& aSorted, int32_t aLastCode,
    std::vector<TCharacterToGlyphIndexMapping>& aCopy) {
  // Compares with the neighbour in aSorted, not in the copy, so equal characters must be adjacent:
  // 65, 65, 70 yields the first 65 and 70.
  const auto writable = [&](size_t i) {
    const int32_t character = aSorted[i].Character;
    return character >= 0 && character <= aLastCode && (i == 0 || aSorted[i - 1].Character != character);
  };
  size_t i = 0;
  while (i < aSorted.size() && writable(i)) ++i;
  // The result views either aSorted or aCopy, so both must outlive it and stay unchanged while it
  // is used. An empty list also ends here.
  if (i == aSorted.size()) return aSorted;
  aCopy.assign(aSorted.begin(), aSorted.begin() + static_cast<std::ptrdiff_t>(i));
  for (; i < aSorted.size(); ++i) {
    if (writable(i)) aCopy.push_back(aSorted[i]);
  }
  return aCopy;
}

}  // namespace

void TCharacterToGlyphIndexMappings::Add(int32_t aCharacter, uint16_t aGlyphIndex) {
  TCharacterToGlyphIndexMapping mapping;
  mapping.Character = aCharacter;
  mapping.GlyphIndex = aGlyphIndex;
  fList.push_back(mapping);
}

void TCharacterToGlyphIndexMappings::SortTheMappings() {
  const auto byCharacter = [](const TCharacterToGlyphIndexMapping& a, const TCharacterToGlyphIndexMapping& b) {
    return a.Character < b.Character;
  };
  // The sort must be stable: WritableMappings keeps the first mapping of a character, and
  // GetGlyphIndex answers with it, so reordering equals would change which glyph wins.
  if (!std::is_sorted(fList.begin(), fList.end(), byCharacter))
    std::stable_sort(fList.begin(), fList.end(), byCharacter);
}

bool TCmapMappingSink::ValidGlyph(uint32_t aGlyph) {
  if (GlyphInRange(aGlyph)) return true;
  if (fWarned[static_cast<int>(TCmapProblem::cpInvalidGlyph)]) return false;
  WarnOnce(TCmapProblem::cpInvalidGlyph, u"[cmap encoding format %d] A character maps to an invalid glyphindex %d.",
           {fFormat, static_cast<long long>(aGlyph)});
  return false;
}

void TCmapMappingSink::AddRangeOutOfRange(uint32_t aFirst, uint32_t aLast, uint32_t aGlyph) {
  bool fresh = false;
  const bool overlapped = fSeen.AddRange(aFirst, aLast, [&](uint32_t, uint32_t) { fresh = true; });
  // If all the codes were seen before, just the overlap is reported. Room comes first, so a full
  // sink reports its limit instead of the glyph.
  if (fresh && Room()) ValidGlyph(aGlyph);
  if (overlapped) WarnOverlap(aFirst, aLast);
}

void TCmapMappingSink::WarnOverlap(uint32_t aFirst, uint32_t aLast) {
  WarnOnce(TCmapProblem::cpOverlap,
           u"[cmap encoding format %d] Codes from %d to %d were mapped before; the first mapping is kept.",
           {fFormat, static_cast<long long>(aFirst), static_cast<long long>(aLast)});
}

bool TCmapMappingSink::Room() {
  if (fOut.size() < fMaxMappings) return true;
  WarnOnce(TCmapProblem::cpLimit, u"[cmap encoding format %d] More than %d mappings; the rest are ignored.",
           {fFormat, static_cast<long long>(fMaxMappings)});
  return false;
}

void TCmapMappingSink::WarnOnce(TCmapProblem aProblem, TTextView aText, const TFormatArgs& aArgs) {
  bool& warned = fWarned[static_cast<int>(aProblem)];
  if (warned) return;
  // The flags belong to the sink, and each load creates its own, so the next load reports the same
  // problem again.
  warned = true;
  TWarningCollector::AddFmt(aText, aArgs);
}

void TCmapEncodingSubTable::LoadFromStream(TStream& aStream, uint32_t aInitialNumGlyphs) {
  const TTableBytes bytes(aStream);
  LoadFromReader(bytes.Reader(), aInitialNumGlyphs);
}

void TCmapEncodingSubTable::LoadFromReader(const TFontReader& aSubTable, uint32_t aInitialNumGlyphs,
                                           size_t aMaxMappings) {
  fMappings.Clear();
  TFontReader reader = aSubTable;
  FSubTableFormat = reader.ReadUInt16();
  TCmapMappingSink sink(FSubTableFormat, aInitialNumGlyphs, fMappings.Items(), aMaxMappings);
  uint32_t language = 0;
  switch (FSubTableFormat) {
    case 0:
      ReadCmapFormat0(reader, sink, language);
      break;
    case 2:
      ReadCmapFormat2(reader, sink, language);
      break;
    case 4:
      ReadCmapFormat4(reader, sink, language);
      break;
    case 6:
      ReadCmapFormat6(reader, sink, language);
      break;
    case 12:
    case 13:
      ReadCmapFormat12(reader, sink, language);
      break;
    case 14:
      // Fills the variation sequences and is not given the language, which therefore ends up 0.
      ReadCmapFormat14(reader, sink, fUnicodeVariationSequences);
      break;
    default:
      TWarningCollector::AddFmt(u"Unsupported cmap encoding format: Format %d", {FSubTableFormat});
      // SaveToStream raises on an unknown format; as an empty format 4 the subtable can still be
      // written.
      FSubTableFormat = 4;
      break;
  }
  FSubTableLanguage = language;
}

void TCmapEncodingSubTable::SaveToStream(TStream& aStream) {
  fMappings.SortTheMappings();
  TBigEndianBytes bytes;
  std::vector<TCharacterToGlyphIndexMapping> copy;
  switch (FSubTableFormat) {
    case 0:
      // 0xFFFF is the highest character the 16-bit formats are given; mappings above it stay in
      // the list but are not written.
      WriteCmapFormat0(WritableMappings(fMappings.Items(), 0xFFFF, copy), FSubTableLanguage, bytes);
      break;
    case 2:
      WriteCmapFormat2(WritableMappings(fMappings.Items(), 0xFFFF, copy), FSubTableLanguage, bytes);
      break;
    case 4:
      WriteCmapFormat4(WritableMappings(fMappings.Items(), 0xFFFF, copy), FSubTableLanguage, bytes);
      break;
    case 6:
      WriteCmapFormat6(WritableMappings(fMappings.Items(), 0xFFFF, copy), FSubTableLanguage, bytes);
      break;
    case 12:
    case 13:
      WriteCmapFormat12(FSubTableFormat, WritableMappings(fMappings.Items(), kMaxCmapCodePoint, copy),
                        FSubTableLanguage, bytes);
      break;
    case 14:
      WriteCmapFormat14(fUnicodeVariationSequences.Items(), bytes);
      break;
    default:
      RaiseError(u"Unsupported cmap encoding format: Format %d Version %d",
                 {FSubTableFormat, static_cast<long long>(FSubTableLanguage)});
  }
  bytes.WriteTo(aStream);
  // Whatever the position before, the stream is left at its end, not just behind the bytes
  // written.
  aStream.Seek(0, soEnd);
}

void TCmapEncodingSubTable::Assign(TCmapEncodingSubTable& aSource) {
  // Only what the source's format can store survives the trip, so duplicates and characters beyond
  // its range are lost. A source that cannot be saved raises before this subtable changes.
  TMemoryStream stream;
  aSource.SaveToStream(stream);
  stream.SetPosition(0);
  LoadFromStream(stream, 0);
}

void TCmapEncodingSubTable::AddCharacterToGlyphIndexMappings(int32_t aGlyphIndex, int32_t aCharacter) {
  // The arguments change places here: Add takes the character first. The glyph index is cut to 16
  // bits, and duplicates are not checked.
  fMappings.Add(aCharacter, static_cast<uint16_t>(aGlyphIndex));
}

void TCmapEncodingSubTable::DeleteCharacterValue(int32_t aGlyphIndex, int32_t aCharacter) {
  std::erase_if(fMappings.Items(), [&](const TCharacterToGlyphIndexMapping& m) {
    // The cast matches the one made when adding, so the same arguments find the mapping again.
    return m.Character == aCharacter && m.GlyphIndex == static_cast<uint16_t>(aGlyphIndex);
  });
}

int32_t TCmapEncodingSubTable::GetGlyphIndex(int32_t aCharacter) const {
  for (const TCharacterToGlyphIndexMapping& mapping : fMappings.Items()) {
    if (mapping.Character == aCharacter) return mapping.GlyphIndex;
  }
  return -1;
}

void TCmapEncodingSubTable::DeleteGlyphMappings(int32_t aGlyphIndex) {
  // Must come before the shift: when glyph 5 goes, glyph 6 becomes 5, and a later clear would
  // remove its mappings too.
  ClearGlyphMappings(aGlyphIndex);
  for (TCharacterToGlyphIndexMapping& mapping : fMappings.Items()) {
    if (mapping.GlyphIndex > aGlyphIndex) --mapping.GlyphIndex;
  }
}

void TCmapEncodingSubTable::InsertGlyphMappings(int32_t aGlyphIndex) {
  for (TCharacterToGlyphIndexMapping& mapping : fMappings.Items()) {
    // Opens a gap: inserting at 5 turns 5 into 6 and leaves 4, so no mapping points to the new
    // glyph yet.
    if (mapping.GlyphIndex >= aGlyphIndex) ++mapping.GlyphIndex;
  }
}

void TCmapEncodingSubTable::ClearGlyphMappings(int32_t aGlyphIndex) {
  std::erase_if(fMappings.Items(), [&](const TCharacterToGlyphIndexMapping& m) { return m.GlyphIndex == aGlyphIndex; });
}

void TCmapEncodingSubTable::Swap(int32_t aIndex1, int32_t aIndex2) {
  for (TCharacterToGlyphIndexMapping& mapping : fMappings.Items()) {
    // One pass with else keeps a mapping just changed to aIndex2 from being changed back at once.
    if (mapping.GlyphIndex == aIndex1) {
      mapping.GlyphIndex = static_cast<uint16_t>(aIndex2);
    } else if (mapping.GlyphIndex == aIndex2) {
      mapping.GlyphIndex = static_cast<uint16_t>(aIndex1);
    }
  }
}

bool TCmapEncodingSubTable::GlyphHasMappings(int32_t aGlyphIndex) const {
  return GlyphsFirstMapping(aGlyphIndex) != -1;
}

int32_t TCmapEncodingSubTable::GlyphsFirstMapping(int32_t aGlyphIndex) const {
  for (const TCharacterToGlyphIndexMapping& mapping : fMappings.Items()) {
    if (mapping.GlyphIndex == aGlyphIndex) return mapping.Character;
  }
  return -1;
}

void TCmapEncodingSubTable::GetMinMaxIndexValues(int32_t& aFirstIndex, int32_t& aLastIndex,
                                                 int32_t& aFirstCharIndexIndex, int32_t& aLastCharIndexIndex) const {
  for (const TCharacterToGlyphIndexMapping& mapping : fMappings.Items()) {
    if (mapping.GlyphIndex == 0) continue;
    if (aFirstIndex <= 0 || mapping.Character < aFirstIndex) {
      aFirstIndex = mapping.Character;
      aFirstCharIndexIndex = mapping.GlyphIndex;
    }
    if (aLastIndex <= 0 || mapping.Character > aLastIndex) {
      aLastIndex = mapping.Character;
      aLastCharIndexIndex = mapping.GlyphIndex;
    }
  }
}

bool TCmapEncodingSubTable::HasCharacterInUnicodeRange(int32_t aRangeStart, int32_t aRangeEnd) const {
  return std::any_of(fMappings.Items().begin(), fMappings.Items().end(), [&](const TCharacterToGlyphIndexMapping& m) {
    // Glyph 0 does not count as covering a character; both ends of the range belong to it.
    return m.GlyphIndex != 0 && m.Character >= aRangeStart && m.Character <= aRangeEnd;
  });
}

bool TCmapEncodingSubTable::RemoveInvalidMappings(int32_t aNumberOfGlyphs) {
  const auto limit = static_cast<uint16_t>(aNumberOfGlyphs);
  return std::erase_if(fMappings.Items(), [&](const TCharacterToGlyphIndexMapping& m) {
           if (m.GlyphIndex < limit) return false;
           TWarningCollector::AddFmt(
               u"[fixed] TCmapEncodingSubTable with FSubTableFormat %d has illegal mapping from glyph index %d to "
               u"character %d.",
               {FSubTableFormat, m.GlyphIndex, m.Character});
           return true;
         }) > 0;
}

void TCmapEncodingSubTable::RemoveAbove64K() {
  std::erase_if(fMappings.Items(), [](const TCharacterToGlyphIndexMapping& m) { return m.Character > 0xFFFF; });
}

void TCmapEncodingSubTable::ConvertFromMacToMicrosoftUnicodeBMPOnly() {
  std::vector<TCharacterToGlyphIndexMapping>& items = fMappings.Items();
  // Kept items are packed to the front in place; kept never passes the element being read, so
  // nothing unread is overwritten. Their order is unchanged, so the result may no longer be sorted
  // by character.
  size_t kept = 0;
  for (TCharacterToGlyphIndexMapping& mapping : items) {
    const int32_t unicode = MacRomanToUnicode(mapping.Character);
    if (unicode <= 0 || mapping.GlyphIndex == 0) continue;
    mapping.Character = unicode;
    items[kept++] = mapping;
  }
  items.resize(kept);
}

}  // namespace glyphtide
