// The 'cmap' table: encoding records (platform, encoding, subtable), the
// default subtable format of a new record, the Chinese and Korean Windows
// encodings, the mapping of characters into the Macintosh and Windows
// records, and a writer that stores byte-identical subtables once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "fontdata/font_exception.h"
#include "fontdata/font_table.h"
#include "tables/cmap_subtable.h"

namespace glyphtide {

class TCmapEncodingTableEntry {
 public:
  TCmapEncodingTableEntry(uint16_t aPlatformID, uint16_t aEncodingID)
      : PlatFormID(aPlatformID), PlatformSpecificEncodingID(aEncodingID) {}

  uint16_t PlatFormID;
  uint16_t PlatformSpecificEncodingID;
  std::unique_ptr<TCmapEncodingSubTable> CmapEncodingSubTable = std::make_unique<TCmapEncodingSubTable>();
};

class TCmapMappingTable {
 public:
  ~TCmapMappingTable() { Clear(); }

  // The last record with the pair; nullptr when none.
  TCmapEncodingTableEntry* Exists(uint16_t aPlatformID, uint16_t aEncodingID) const;
  // A new record in platform, then encoding order; nullptr (with a warning)
  // when the pair exists outside the Macintosh platform.
  TCmapEncodingSubTable* Add(uint16_t aPlatformID, uint16_t aEncodingID);
  // One mapping into the pair's record; a missing record is appended with
  // a format 4 subtable.
  void AddMapping(uint16_t aPlatformID, uint16_t aEncodingID, int32_t aGlyphIndex, int32_t aCharacter);
  // aSubTableFormat -1: the default format of the pair.
  TCmapEncodingSubTable* AddNewPlatform(uint16_t aPlatformID, uint16_t aEncodingID, int32_t aSubTableFormat = -1);
  // Every record with the pair.
  void Remove(uint16_t aPlatformID, uint16_t aEncodingID);
  void RemoveAt(int32_t aIndex);
  // The records go to the deferred-freeing service.
  void Clear();
  TCmapEncodingTableEntry& Get(int32_t aIndex) const { return *fEntries.at(static_cast<size_t>(aIndex)); }
  int32_t Count() const { return static_cast<int32_t>(fEntries.size()); }

 private:
  std::vector<std::unique_ptr<TCmapEncodingTableEntry>> fEntries;
};

// The default subtable format of a new record.
uint16_t DefaultCmapSubTableFormat(uint16_t aPlatformID, uint16_t aEncodingID);

class TTableCmap : public TFontTable {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  explicit TTableCmap(const TTag& aTag = "cmap");

  void Clear() { CmapMappingTable.Clear(); }
  // Records past the table's end or with subtables outside it are skipped
  // with a warning; the glyph count set by InitializeNumGlyphs is used for
  // this read and reset to 0.
  void LoadFromStream(TStream& aStream) override;
  void SaveToStream(TStream& aStream) const override;
  // Removes the empty records first.
  bool IsEmpty() const override;

  void InitializeNumGlyphs(int32_t aValue) { FInitialNumGlyphs = static_cast<uint16_t>(aValue); }
  // The most mappings a subtable takes when read; the rest are ignored with
  // a warning. No limit unless set.
  void SetMaxSubTableMappings(size_t aValue) { fMaxSubTableMappings = aValue; }

  int32_t NumberOfEncodingTables() const { return CmapMappingTable.Count(); }
  TCmapEncodingTableEntry& GetCmapEncodingTableEntry(int32_t aIndex) const { return CmapMappingTable.Get(aIndex); }
  // Encoding id * 65536 + platform id.
  uint32_t GetEncodingEntry(int32_t aIndex) const;
  TCmapEncodingSubTable* GetCmapEncodingSubTable(uint16_t aPlatformID, uint16_t aEncodingID) const;
  TCmapEncodingTableEntry* GetCmapEncodingTableEntryFromPP(uint16_t aPlatformID, uint16_t aEncodingID) const {
    return CmapMappingTable.Exists(aPlatformID, aEncodingID);
  }

  TCmapEncodingSubTable* AddNewPlatform(uint16_t aPlatformID, uint16_t aEncodingID) {
    return CmapMappingTable.AddNewPlatform(aPlatformID, aEncodingID);
  }
  void AddForLastResort() { CmapMappingTable.AddNewPlatform(3, 10, 13); }
  void DeletePlatform(uint16_t aPlatformID, uint16_t aEncodingID) { CmapMappingTable.Remove(aPlatformID, aEncodingID); }

  void AddCharacterEx(int32_t aGlyphIndex, int32_t aCodepoint, bool aIsUnicodeFont);
  void Add(uint16_t aPlatformID, uint16_t aEncodingID, int32_t aGlyphIndex, int32_t aCharacter) {
    CmapMappingTable.AddMapping(aPlatformID, aEncodingID, aGlyphIndex, aCharacter & 0xFFFF);
  }

  void DeleteGlyphMappings(int32_t aGlyphIndex);
  void InsertGlyphMappings(int32_t aGlyphIndex);
  void Swap(int32_t aIndex1, int32_t aIndex2);
  bool RemoveInvalidMappings(int32_t aNumberOfGlyphs);

  // Look-ups: -1 when the record or the mapping is missing.
  int32_t GetGlyphIndexFromMacCharMapping(int32_t aUnicodeValue) const;
  int32_t GetGlyphIndexFromUnicodeCharMapping(int32_t aUnicodeValue) const;
  int32_t GetGlyphIndexFromSymbolCharMapping(int32_t aUnicodeValue) const;
  int32_t GetFirstUnicodeCharMappingFromGlyphIndex(int32_t aGlyphIndex) const;
  int32_t GetFirstSymbolCharMappingFromGlyphIndex(int32_t aGlyphIndex) const;
  int32_t GetGlyphIndexFromAdobeStandardEncodingVector(int32_t aStandardEncodingCode) const;
  // True (and aGlyphIndex set) when the record maps the character to a glyph
  // not below the 16-bit aGlyphIndex passed in.
  bool GetGlyphIndexFromCharMapping(uint16_t aPlatformID, uint16_t aEncodingID, int32_t aCharValue,
                                    int32_t& aGlyphIndex) const;
  void GetMinMaxIndexValues(int32_t& aFirstIndex, int32_t& aLastIndex, int32_t& aFirstCharIndexIndex,
                            int32_t& aLastCharIndexIndex) const;

  // Rebuilds a Windows record from the Macintosh Roman record.
  void ChangePlatform(uint16_t aPlatformID, uint16_t aSourceEncodingID, uint16_t aDestEncodingID);
  void CopyFromMacintoshRomanToSymbol();

  // One glyph's mappings, record by record from the last to the first.
  void SaveGlyphMappingsToStream(TStream& aStream, int32_t aGlyphIndex) const;
  void LoadGlyphMappingsFromStream(TStream& aStream, int32_t aGlyphIndex);
  void SaveToOtherFontGlyphMappingsToStream(TStream& aStream, int32_t aGlyphIndex) const;
  // Reads 16-bit characters per record and replaces the glyph's mappings by
  // them; writes nothing to aDestStream.
  void LoadNewAndSaveOldGlyphMappingsFromStreamToStream(TStream& aSourceStream, TStream& aDestStream,
                                                        int32_t aGlyphIndex);

  void RemoveEmptyEncodingTables() const;

  uint16_t FTableVersionNumber = 0;

 private:
  void ReadRecords(const TFontReader& aTable);
  void RepairLanguage(TCmapEncodingTableEntry& aEntry) const;

  // Asking whether the table is empty removes empty records.
  mutable TCmapMappingTable CmapMappingTable;
  uint16_t FInitialNumGlyphs = 0;
  size_t fMaxSubTableMappings = std::numeric_limits<size_t>::max();
};

}  // namespace glyphtide
