// One cmap subtable: its format, language and character-to-glyph mappings
// (and, for format 14, its variation sequences), with the readers and
// writers of the formats 0, 2, 4, 6, 12, 13 and 14. Platforms and encodings
// belong to the encoding record that owns the subtable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "fontdata/font_exception.h"
#include "fontdata/font_reader.h"
#include "fontdata/table_entries.h"
#include "foundation/streams.h"
#include "tables/cmap_variation_sequences.h"

namespace glyphtide {

inline constexpr int32_t kMaxCmapCodePoint = 0x10FFFF;

// The mappings in insertion order until the subtable is written; several
// may hold the same character or the same glyph.
class TCharacterToGlyphIndexMappings {
 public:
  const TCharacterToGlyphIndexMapping& Get(int32_t aIndex) const { return fList.at(static_cast<size_t>(aIndex)); }
  int32_t Count() const { return static_cast<int32_t>(fList.size()); }
  void Add(int32_t aCharacter, uint16_t aGlyphIndex);
  void Delete(int32_t aIndex) { fList.erase(fList.begin() + aIndex); }
  void Clear() { fList.clear(); }
  // By character, ascending; mappings of one character keep their order.
  void SortTheMappings();
  std::vector<TCharacterToGlyphIndexMapping>& Items() { return fList; }
  const std::vector<TCharacterToGlyphIndexMapping>& Items() const { return fList; }

 private:
  std::vector<TCharacterToGlyphIndexMapping> fList;
};

class TCmapEncodingSubTable : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  // aStream stands at the subtable's format field; the subtable may use
  // every byte up to the stream's end. Replaces the mappings (not the
  // variation sequences) and sets format and language. A glyph index not
  // below aInitialNumGlyphs is invalid (0 switches the test off).
  void LoadFromStream(TStream& aStream, uint32_t aInitialNumGlyphs);
  // The same over a window that starts at the format field and ends where
  // the cmap table ends; past aMaxMappings mappings the rest are ignored
  // with a warning.
  void LoadFromReader(const TFontReader& aSubTable, uint32_t aInitialNumGlyphs,
                      size_t aMaxMappings = std::numeric_limits<size_t>::max());
  // Sorts the mappings, then writes the subtable at the stream position. An
  // unsupported format raises before anything is written.
  void SaveToStream(TStream& aStream);
  // The source's stream form read back (which sorts the source too).
  void Assign(TCmapEncodingSubTable& aSource);

  uint16_t SubTableFormat() const { return FSubTableFormat; }
  void SetSubTableFormat(uint16_t aFormat) { FSubTableFormat = aFormat; }
  uint32_t SubTableLanguage() const { return FSubTableLanguage; }
  void SetSubTableLanguage(uint32_t aLanguage) { FSubTableLanguage = aLanguage; }
  TUnicodeVariationSequences& UnicodeVariationSequences() { return fUnicodeVariationSequences; }
  const TUnicodeVariationSequences& UnicodeVariationSequences() const { return fUnicodeVariationSequences; }
  TCharacterToGlyphIndexMappings& CharacterToGlyphIndexMappings() { return fMappings; }

  const TCharacterToGlyphIndexMapping& Get(int32_t aIndex) const { return fMappings.Get(aIndex); }
  int32_t Count() const { return fMappings.Count(); }

  void AddCharacterToGlyphIndexMappings(int32_t aGlyphIndex, int32_t aCharacter);
  void DeleteCharacterValue(int32_t aGlyphIndex, int32_t aCharacter);
  // The glyph of the first mapping of the character; -1 when none.
  int32_t GetGlyphIndex(int32_t aCharacter) const;
  void Clear() { fMappings.Clear(); }

  // A glyph was deleted: its mappings go and higher glyphs move down.
  void DeleteGlyphMappings(int32_t aGlyphIndex);
  // A glyph was inserted: glyphs from aGlyphIndex on move up.
  void InsertGlyphMappings(int32_t aGlyphIndex);
  void ClearGlyphMappings(int32_t aGlyphIndex);
  void Swap(int32_t aIndex1, int32_t aIndex2);
  bool GlyphHasMappings(int32_t aGlyphIndex) const;
  // The character of the first mapping to the glyph; -1 when none.
  int32_t GlyphsFirstMapping(int32_t aGlyphIndex) const;
  // Over the mappings to glyphs other than 0: the lowest and the largest
  // character and their glyphs; a bound <= 0 on entry counts as unset.
  void GetMinMaxIndexValues(int32_t& aFirstIndex, int32_t& aLastIndex, int32_t& aFirstCharIndexIndex,
                            int32_t& aLastCharIndexIndex) const;
  bool HasCharacterInUnicodeRange(int32_t aRangeStart, int32_t aRangeEnd) const;
  // Removes the mappings to glyph indexes from aNumberOfGlyphs on, each with
  // a warning; true when one was removed.
  bool RemoveInvalidMappings(int32_t aNumberOfGlyphs);
  void RemoveAbove64K();
  // Characters taken as Mac OS Roman codes become Unicode; codes without a
  // Unicode value and mappings to glyph 0 are removed.
  void ConvertFromMacToMicrosoftUnicodeBMPOnly();
  bool SupportsSupplementaryPlanes() const { return FSubTableFormat == 12 || FSubTableFormat == 13; }
  bool CorrectSubTableFormat0() { return true; }
  bool CorrectSubTableFormat6() { return true; }
  bool IsEmpty() const { return fMappings.Count() == 0 && fUnicodeVariationSequences.Count() == 0; }

 private:
  TCharacterToGlyphIndexMappings fMappings;
  TUnicodeVariationSequences fUnicodeVariationSequences;
  uint32_t FSubTableLanguage = 0;
  uint16_t FSubTableFormat = 0;
};

}  // namespace glyphtide
