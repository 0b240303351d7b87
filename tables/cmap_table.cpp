/*
 * Reads, edits and writes the cmap table: a header, records naming a platform and encoding, and
 * the subtables those records point to. Reading takes the records in turn, skips those whose
 * offset or mapping budget does not fit, and turns code page characters into Unicode; saving
 * converts them back on a copy and stores equal subtables once. In between, glyph changes go to
 * every subtable, while lookups pick one by platform and encoding. A glyph's mappings can also be
 * streamed from the last record to the first, which ties the stream to the order of the records.
 */
#include "tables/cmap_table.h"

#include <algorithm>

#include "fontdata/code_pages.h"
#include "fontdata/code_page_conversion.h"
#include "fontdata/font_stream.h"
#include "fontdata/mac_roman.h"
#include "fontdata/standard_encoding.h"
#include "fontdata/warning_collector.h"
#include "foundation/garbage_collector.h"
#include "tables/big_endian_bytes.h"
#include "tables/table_bytes.h"

namespace glyphtide {

namespace {

constexpr size_t kCmapHeaderSize = 4;
// Platform ID and encoding ID of 2 bytes each, then a 4-byte offset from the start of the table.
constexpr size_t kEncodingRecordSize = 8;
constexpr uint16_t kPlatformUnicode = 0;
constexpr uint16_t kPlatformMacintosh = 1;
constexpr uint16_t kPlatformWindows = 3;
constexpr int32_t kSymbolAreaStart = 0xF000;
constexpr int32_t kMacCodeMappedToNotdef = 240;
// Mappings of all the subtables of one table: four full Unicode subtables,
// so that many records sharing one large subtable stay cheap to read.
constexpr size_t kMaxCmapTableMappings = 4 * (size_t{kMaxCmapCodePoint} + 1);

// Each character through aConvert; a mapping whose character has no
// counterpart (-1) is removed.
template <class F>
void ConvertCharacters(TCmapEncodingSubTable& aSubTable, F&& aConvert) {
  std::vector<TCharacterToGlyphIndexMapping>& items = aSubTable.CharacterToGlyphIndexMappings().Items();
  // Surviving mappings are packed to the front in place; kept never passes the element being read,
  // so nothing unread is lost. The order stays as it was, so converted characters may be unsorted
  // and two may become equal.
  size_t kept = 0;
  for (TCharacterToGlyphIndexMapping& mapping : items) {
    const int32_t converted = aConvert(mapping.Character);
    if (converted < 0) continue;
    mapping.Character = converted;
    items[kept++] = mapping;
  }
  items.resize(kept);
}

// The subtable's mappings to the glyph, in subtable order.
std::vector<int32_t> CharactersOfGlyph(const TCmapEncodingSubTable& aSubTable, int32_t aGlyphIndex) {
  std::vector<int32_t> result;
  for (int32_t i = 0; i < aSubTable.Count(); ++i) {
    if (aSubTable.Get(i).GlyphIndex == aGlyphIndex) result.push_back(aSubTable.Get(i).Character);
  }
  return result;
}

}  // namespace

uint16_t DefaultCmapSubTableFormat(uint16_t aPlatformID, uint16_t aEncodingID) {
  // Encoding 4 gives format 12, encoding 5 format 14 and the rest format 4; on the Windows
  // platform encoding 10 gives 12. Other platforms, the Macintosh one included, fall through to
  // format 0.
  if (aPlatformID == kPlatformUnicode) return aEncodingID == 4 ? 12 : aEncodingID == 5 ? 14 : 4;
  if (aPlatformID == kPlatformWindows) return aEncodingID == 10 ? 12 : 4;
  return 0;
}

TCmapEncodingTableEntry* TCmapMappingTable::Exists(uint16_t aPlatformID, uint16_t aEncodingID) const {
  // The search runs from the back so that among Macintosh records with the same IDs the one Add
  // placed last is found; ReadRecords relies on this to reach the record it has just added.
  for (auto it = fEntries.rbegin(); it != fEntries.rend(); ++it) {
    if ((*it)->PlatFormID == aPlatformID && (*it)->PlatformSpecificEncodingID == aEncodingID) return it->get();
  }
  return nullptr;
}

TCmapEncodingSubTable* TCmapMappingTable::Add(uint16_t aPlatformID, uint16_t aEncodingID) {
  // Macintosh records may repeat a pair of IDs; for other platforms a second one is refused, and
  // the caller must handle the null result.
  if (aPlatformID != kPlatformMacintosh && Exists(aPlatformID, aEncodingID)) {
    TWarningCollector::AddFmt(
        u"CmapEncodingSubTable with PlatFormID %d and PlatformSpecificEncodingID %d already exists",
        {aPlatformID, aEncodingID});
    return nullptr;
  }
  // Keeps a sorted list sorted by platform, then encoding. Both tests are strict, so a repeated
  // Macintosh pair lands behind its equals: adding 1/0 to 0/3, 1/0, 3/1 puts it just before 3/1.
  const auto position = std::find_if(fEntries.begin(), fEntries.end(), [&](const auto& aEntry) {
    return aEntry->PlatFormID > aPlatformID ||
           (aEntry->PlatFormID == aPlatformID && aEntry->PlatformSpecificEncodingID > aEncodingID);
  });
  return fEntries.insert(position, std::make_unique<TCmapEncodingTableEntry>(aPlatformID, aEncodingID))
      ->get()
      ->CmapEncodingSubTable.get();
}

void TCmapMappingTable::AddMapping(uint16_t aPlatformID, uint16_t aEncodingID, int32_t aGlyphIndex,
                                   int32_t aCharacter) {
  TCmapEncodingTableEntry* entry = Exists(aPlatformID, aEncodingID);
  if (!entry) {
    fEntries.push_back(std::make_unique<TCmapEncodingTableEntry>(aPlatformID, aEncodingID));
    entry = fEntries.back().get();
    entry->CmapEncodingSubTable->SetSubTableFormat(4);
  }
  entry->CmapEncodingSubTable->AddCharacterToGlyphIndexMappings(aGlyphIndex, aCharacter);
}

TCmapEncodingSubTable* TCmapMappingTable::AddNewPlatform(uint16_t aPlatformID, uint16_t aEncodingID,
                                                         int32_t aSubTableFormat) {
  TCmapEncodingSubTable* subTable = Add(aPlatformID, aEncodingID);
  if (!subTable) return nullptr;
  subTable->SetSubTableFormat(aSubTableFormat < 0 ? DefaultCmapSubTableFormat(aPlatformID, aEncodingID)
                                                  : static_cast<uint16_t>(aSubTableFormat));
  return subTable;
}

void TCmapMappingTable::Remove(uint16_t aPlatformID, uint16_t aEncodingID) {
  std::erase_if(fEntries, [&](const auto& aEntry) {
    return aEntry->PlatFormID == aPlatformID && aEntry->PlatformSpecificEncodingID == aEncodingID;
  });
}

void TCmapMappingTable::RemoveAt(int32_t aIndex) { fEntries.erase(fEntries.begin() + aIndex); }

void TCmapMappingTable::Clear() {
  if (fEntries.empty()) return;
  // The entries are handed to the collector; clear() then gives the moved-from list a known, empty
  // state.
  TGarbageCollector::CollectList(std::move(fEntries));
  fEntries.clear();
}

TTableCmap::TTableCmap(const TTag& aTag) : TFontTable(aTag) { CheckTableTag(aTag, "cmap", u"TTableCmap"); }

void TTableCmap::LoadFromStream(TStream& aStream) {
  Clear();
  const TTableBytes bytes(aStream);
  // The glyph count set before a load serves that load alone: the destructor zeroes it on each way
  // out, including an exception, and 0 switches the glyph count check off unless it is set again.
  struct TResetGlyphCount {
    uint16_t& fCount;
    ~TResetGlyphCount() { fCount = 0; }
  } reset{FInitialNumGlyphs};
  ReadRecords(bytes.Reader());
}

void TTableCmap::ReadRecords(const TFontReader& aTable) {
  TFontReader reader = aTable;
  FTableVersionNumber = reader.ReadUInt16();
  const uint16_t declared = reader.ReadUInt16();
  // The record count is cut to what fits: with 20 bytes left and 5 records declared, 20 / 8 keeps
  // 2 and the partial third is not read.
  const auto count = static_cast<uint16_t>(std::min<size_t>(declared, reader.Remaining() / kEncodingRecordSize));
  if (count < declared) {
    TWarningCollector::AddFmt(u"cmap. %d encoding records declared, but the table holds only %d.", {declared, count});
  }
  // Running total over the table. It is compared before each subtable is read, so the last one
  // accepted may carry the total past the limit.
  size_t mappings = 0;
  for (uint16_t i = 0; i < count; ++i) {
    const uint16_t platformID = reader.ReadUInt16();
    const uint16_t encodingID = reader.ReadUInt16();
    const uint32_t offset = reader.ReadUInt32();
    if (mappings >= kMaxCmapTableMappings) {
      TWarningCollector::AddFmt(u"cmap. The table maps more than %d codes; the subtable of PID %d PSEID %d is skipped.",
                                {static_cast<long long>(kMaxCmapTableMappings), platformID, encodingID});
      continue;
    }
    // An offset under 4 would point into the header, and the 2 bytes are the format field, which
    // must fit. Widening first keeps an offset near the top of 32 bits from wrapping where size_t
    // has 64 bits.
    if (offset < kCmapHeaderSize || size_t{offset} + 2 > aTable.Size()) {
      TWarningCollector::AddFmt(u"cmap. The subtable of PID %d PSEID %d lies outside the table (offset %d).",
                                {platformID, encodingID, static_cast<long long>(offset)});
      continue;
    }
    TCmapEncodingSubTable* subTable = CmapMappingTable.Add(platformID, encodingID);
    if (!subTable) continue;
    subTable->LoadFromReader(aTable.SubReaderFrom(offset), FInitialNumGlyphs, fMaxSubTableMappings);
    mappings += static_cast<size_t>(subTable->Count());
    if (const int32_t codePage = WindowsEncodingCodePage(platformID, encodingID)) {
      // From here on the characters in memory are Unicode; SaveToStream makes the reverse
      // conversion for the same IDs.
      ConvertCharacters(*subTable, [&](int32_t aCode) { return CodePageCodeToUnicode(aCode, codePage); });
    }
    RepairLanguage(*CmapMappingTable.Exists(platformID, encodingID));
  }
}

void TTableCmap::RepairLanguage(TCmapEncodingTableEntry& aEntry) const {
  TCmapEncodingSubTable& subTable = *aEntry.CmapEncodingSubTable;
  const uint32_t language = subTable.SubTableLanguage();
  if (language == 0) return;
  const TFormatArgs args = {aEntry.PlatFormID, aEntry.PlatformSpecificEncodingID, static_cast<long long>(language)};
  // Only Macintosh subtables with an encoding other than 0 keep a language value; for the others
  // it is warned about and set to 0 below.
  if (aEntry.PlatFormID == kPlatformMacintosh && aEntry.PlatformSpecificEncodingID == 0) {
    TWarningCollector::AddFmt(
        u"cmap. The Macintosh Roman subtable has a non-zero language value. PID %d PSEID %d LV %d", args);
  } else if (aEntry.PlatFormID != kPlatformMacintosh) {
    TWarningCollector::AddFmt(u"cmap. A non-mac subtable has a non-zero language value. PID %d PSEID %d LV %d", args);
  } else {
    return;
  }
  subTable.SetSubTableLanguage(0);
}

void TTableCmap::SaveToStream(TStream& aStream) const {
  const int32_t count = CmapMappingTable.Count();
  TBigEndianBytes header;
  header.U16(FTableVersionNumber);
  header.U16(static_cast<uint32_t>(count));
  // The bytes of each distinct subtable, and each record's offset.
  std::vector<std::vector<uint8_t>> kept;
  std::vector<uint32_t> keptOffsets;
  // Subtables follow the header and the records directly: three records put the first at 4 + 8 * 3
  // = 28.
  uint32_t next = static_cast<uint32_t>(kCmapHeaderSize + kEncodingRecordSize * count);
  for (int32_t i = 0; i < count; ++i) {
    const TCmapEncodingTableEntry& entry = CmapMappingTable.Get(i);
    // Sorts the mappings in the entry itself, though the method is const. For a code page it also
    // decides ties: when several Unicode characters become one code, the later stable sort leaves
    // the lowest first, and that one is written.
    entry.CmapEncodingSubTable->CharacterToGlyphIndexMappings().SortTheMappings();
    TMemoryStream stream;
    if (const int32_t codePage = WindowsEncodingCodePage(entry.PlatFormID, entry.PlatformSpecificEncodingID)) {
      // The conversion runs on a copy because the entry's characters must stay Unicode after
      // saving.
      TCmapEncodingSubTable work = *entry.CmapEncodingSubTable;
      ConvertCharacters(work, [&](int32_t aCode) { return UnicodeToCodePageCode(aCode, codePage); });
      work.SaveToStream(stream);
    } else {
      entry.CmapEncodingSubTable->SaveToStream(stream);
    }
    std::vector<uint8_t> bytes = stream.TakeBytes();
    uint32_t offset = next;
    // Records whose subtables have the same bytes share one copy: the second gets the first one's
    // offset and next does not move.
    const auto same = std::find(kept.begin(), kept.end(), bytes);
    if (same != kept.end()) {
      offset = keptOffsets[static_cast<size_t>(same - kept.begin())];
    } else {
      next += static_cast<uint32_t>(bytes.size());
      kept.push_back(std::move(bytes));
      keptOffsets.push_back(offset);
    }
    header.U16(entry.PlatFormID);
    header.U16(entry.PlatformSpecificEncodingID);
    header.U32(offset);
  }
  header.WriteTo(aStream);
  // Written in the order the offsets were handed out, without padding; another order would make
  // the records point to the wrong bytes.
  for (const std::vector<uint8_t>& bytes : kept) aStream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

bool TTableCmap::IsEmpty() const {
  // Asking has a side effect: empty subtables are removed, so record indexes and pointers to those
  // subtables may be invalid afterwards.
  RemoveEmptyEncodingTables();
  return CmapMappingTable.Count() == 0;
}

void TTableCmap::RemoveEmptyEncodingTables() const {
  // Backwards, so that a removal does not shift entries still to be visited.
  for (int32_t i = CmapMappingTable.Count() - 1; i >= 0; --i) {
    if (CmapMappingTable.Get(i).CmapEncodingSubTable->IsEmpty()) CmapMappingTable.RemoveAt(i);
  }
}

uint32_t TTableCmap::GetEncodingEntry(int32_t aIndex) const {
  const TCmapEncodingTableEntry& entry = CmapMappingTable.Get(aIndex);
  // The encoding fills the upper half and the platform the lower: platform 3, encoding 10 gives
  // 0x000A0003.
  return uint32_t{entry.PlatformSpecificEncodingID} << 16 | entry.PlatFormID;
}

TCmapEncodingSubTable* TTableCmap::GetCmapEncodingSubTable(uint16_t aPlatformID, uint16_t aEncodingID) const {
  TCmapEncodingTableEntry* entry = CmapMappingTable.Exists(aPlatformID, aEncodingID);
  return entry ? entry->CmapEncodingSubTable.get() : nullptr;
}

void TTableCmap::AddCharacterEx(int32_t aGlyphIndex, int32_t aCodepoint, bool aIsUnicodeFont) {
  int32_t macCode = -1;
  if (aIsUnicodeFont) {
    const bool kept = aCodepoint == 0 || aCodepoint == 8 || aCodepoint == 9 || aCodepoint == 13 || aCodepoint == 29;
    macCode = kept ? aCodepoint : UnicodeToMacRoman(aCodepoint);
  } else if (aCodepoint >= kSymbolAreaStart && aCodepoint <= kSymbolAreaStart + 0xFF) {
    // A symbol character such as 0xF041 becomes code 0x41; outside 0xF000 to 0xF0FF macCode stays
    // -1 and Macintosh subtables are left alone.
    macCode = aCodepoint - kSymbolAreaStart;
  }
  for (int32_t i = 0; i < CmapMappingTable.Count(); ++i) {
    TCmapEncodingTableEntry& entry = CmapMappingTable.Get(i);
    TCmapEncodingSubTable& subTable = *entry.CmapEncodingSubTable;
    if (entry.PlatFormID == kPlatformMacintosh) {
      if (macCode == -1) continue;
      // Macintosh code 240 is stored with glyph 0, whatever glyph the caller gave.
      subTable.AddCharacterToGlyphIndexMappings(macCode == kMacCodeMappedToNotdef ? 0 : aGlyphIndex, macCode);
    } else if (aCodepoint <= 0xFFFF || subTable.SupportsSupplementaryPlanes()) {
      subTable.AddCharacterToGlyphIndexMappings(aGlyphIndex, aCodepoint);
    }
  }
}

void TTableCmap::DeleteGlyphMappings(int32_t aGlyphIndex) {
  for (int32_t i = 0; i < CmapMappingTable.Count(); ++i)
    CmapMappingTable.Get(i).CmapEncodingSubTable->DeleteGlyphMappings(aGlyphIndex);
}

void TTableCmap::InsertGlyphMappings(int32_t aGlyphIndex) {
  for (int32_t i = 0; i < CmapMappingTable.Count(); ++i)
    CmapMappingTable.Get(i).CmapEncodingSubTable->InsertGlyphMappings(aGlyphIndex);
}

void TTableCmap::Swap(int32_t aIndex1, int32_t aIndex2) {
  for (int32_t i = 0; i < CmapMappingTable.Count(); ++i)
    CmapMappingTable.Get(i).CmapEncodingSubTable->Swap(aIndex1, aIndex2);
}

bool TTableCmap::RemoveInvalidMappings(int32_t aNumberOfGlyphs) {
  bool removed = false;
  for (int32_t i = 0; i < CmapMappingTable.Count(); ++i) {
    // The call stands left of ||, so it still runs for the remaining subtables once removed is
    // true.
    removed = CmapMappingTable.Get(i).CmapEncodingSubTable->RemoveInvalidMappings(aNumberOfGlyphs) || removed;
  }
  return removed;
}

int32_t TTableCmap::GetGlyphIndexFromMacCharMapping(int32_t aUnicodeValue) const {
  const TCmapEncodingSubTable* subTable = GetCmapEncodingSubTable(kPlatformMacintosh, 0);
  return subTable ? subTable->GetGlyphIndex(aUnicodeValue) : -1;
}

int32_t TTableCmap::GetGlyphIndexFromUnicodeCharMapping(int32_t aUnicodeValue) const {
  const TCmapEncodingSubTable* subTable = GetCmapEncodingSubTable(kPlatformWindows, aUnicodeValue > 0xFFFF ? 10 : 1);
  return subTable ? subTable->GetGlyphIndex(aUnicodeValue) : -1;
}

int32_t TTableCmap::GetGlyphIndexFromSymbolCharMapping(int32_t aUnicodeValue) const {
  const TCmapEncodingSubTable* subTable = GetCmapEncodingSubTable(kPlatformWindows, 0);
  return subTable ? subTable->GetGlyphIndex(kSymbolAreaStart + aUnicodeValue) : -1;
}

int32_t TTableCmap::GetFirstUnicodeCharMappingFromGlyphIndex(int32_t aGlyphIndex) const {
  const TCmapEncodingSubTable* subTable = GetCmapEncodingSubTable(kPlatformWindows, 1);
  return subTable ? subTable->GlyphsFirstMapping(aGlyphIndex) : -1;
}

int32_t TTableCmap::GetFirstSymbolCharMappingFromGlyphIndex(int32_t aGlyphIndex) const {
  const TCmapEncodingSubTable* subTable = GetCmapEncodingSubTable(kPlatformWindows, 0);
  if (!subTable) return -1;
  const int32_t character = subTable->GlyphsFirstMapping(aGlyphIndex);
  // Undoes the 0xF000 offset; lower characters, and the -1 for no mapping, pass through unchanged.
  return character >= kSymbolAreaStart ? character - kSymbolAreaStart : character;
}

int32_t TTableCmap::GetGlyphIndexFromAdobeStandardEncodingVector(int32_t aStandardEncodingCode) const {
  const int32_t unicode = StandardEncodingToUnicode(aStandardEncodingCode);
  if (unicode == -1) return -1;
  const int32_t glyph = GetGlyphIndexFromUnicodeCharMapping(unicode);
  // A mapping to glyph 0 counts as found, so the Macintosh subtable is tried only when the Unicode
  // lookup yields -1.
  if (glyph != -1) return glyph;
  const int32_t macCode = UnicodeToMacRoman(unicode);
  return macCode == -1 ? -1 : GetGlyphIndexFromMacCharMapping(macCode);
}

bool TTableCmap::GetGlyphIndexFromCharMapping(uint16_t aPlatformID, uint16_t aEncodingID, int32_t aCharValue,
                                              int32_t& aGlyphIndex) const {
  const TCmapEncodingSubTable* subTable = GetCmapEncodingSubTable(aPlatformID, aEncodingID);
  if (!subTable) return false;
  const int32_t glyph = subTable->GetGlyphIndex(aCharValue);
  // aGlyphIndex is input too: a glyph lower than its 16-bit value is refused and leaves it
  // unchanged. With 20 passed in, glyph 12 gives false and glyph 25 replaces it.
  if (glyph < 0 || glyph < static_cast<uint16_t>(aGlyphIndex)) return false;
  aGlyphIndex = glyph;
  return true;
}

void TTableCmap::GetMinMaxIndexValues(int32_t& aFirstIndex, int32_t& aLastIndex, int32_t& aFirstCharIndexIndex,
                                      int32_t& aLastCharIndexIndex) const {
  aFirstIndex = aLastIndex = 0;
  aFirstCharIndexIndex = aLastCharIndexIndex = -1;
  const TCmapEncodingSubTable* bmp = GetCmapEncodingSubTable(kPlatformWindows, 0);
  if (!bmp) bmp = GetCmapEncodingSubTable(kPlatformWindows, 1);
  if (bmp) bmp->GetMinMaxIndexValues(aFirstIndex, aLastIndex, aFirstCharIndexIndex, aLastCharIndexIndex);
  // Starts from the bounds already found, so encoding 10 widens them, or sets them if none were
  // found.
  if (const TCmapEncodingSubTable* full = GetCmapEncodingSubTable(kPlatformWindows, 10)) {
    full->GetMinMaxIndexValues(aFirstIndex, aLastIndex, aFirstCharIndexIndex, aLastCharIndexIndex);
  }
}

void TTableCmap::ChangePlatform(uint16_t aPlatformID, uint16_t aSourceEncodingID, uint16_t aDestEncodingID) {
  // The Macintosh mappings are copied first: the removal may free that record.
  std::vector<TCharacterToGlyphIndexMapping> macMappings;
  if (TCmapEncodingSubTable* mac = GetCmapEncodingSubTable(kPlatformMacintosh, 0)) {
    macMappings = mac->CharacterToGlyphIndexMappings().Items();
  }
  const bool hadMac = GetCmapEncodingSubTable(kPlatformMacintosh, 0) != nullptr;
  CmapMappingTable.Remove(aPlatformID, aSourceEncodingID);
  // Gives null when a non-Macintosh destination record already exists; by then the source record
  // is gone.
  TCmapEncodingSubTable* target = CmapMappingTable.AddNewPlatform(aPlatformID, aDestEncodingID, 4);
  if (!target || !hadMac || aPlatformID != kPlatformWindows || aDestEncodingID > 1) return;
  for (auto it = macMappings.rbegin(); it != macMappings.rend(); ++it) {
    const int32_t unicode = MacRomanToUnicode(it->Character);
    if (it->GlyphIndex == 0 || unicode <= 0) continue;
    // Encoding 0 places the Macintosh code above 0xF000, so code 65 becomes 0xF041; encoding 1
    // gets the Unicode value.
    target->AddCharacterToGlyphIndexMappings(it->GlyphIndex,
                                             aDestEncodingID == 0 ? kSymbolAreaStart + it->Character : unicode);
  }
}

void TTableCmap::CopyFromMacintoshRomanToSymbol() {
  if (TCmapEncodingSubTable* symbol = GetCmapEncodingSubTable(kPlatformWindows, 0)) {
    // Happens before the Macintosh subtable is looked up, so without one an existing symbol
    // subtable ends up empty.
    symbol->Clear();
    symbol->SetSubTableFormat(4);
  }
  const TCmapEncodingSubTable* mac = GetCmapEncodingSubTable(kPlatformMacintosh, 0);
  if (!mac) return;
  for (int32_t i = mac->Count() - 1; i >= 0; --i) {
    const TCharacterToGlyphIndexMapping& mapping = mac->Get(i);
    if (mapping.GlyphIndex == 0 || MacRomanToUnicode(mapping.Character) <= 0) continue;
    // AddMapping creates the symbol record, as format 4, if there is none; mac stays valid because
    // the list holds its entries by pointer.
    CmapMappingTable.AddMapping(kPlatformWindows, 0, mapping.GlyphIndex, kSymbolAreaStart + mapping.Character);
  }
}

void TTableCmap::SaveGlyphMappingsToStream(TStream& aStream, int32_t aGlyphIndex) const {
  for (int32_t i = CmapMappingTable.Count() - 1; i >= 0; --i) {
    const std::vector<int32_t> characters =
        CharactersOfGlyph(*CmapMappingTable.Get(i).CmapEncodingSubTable, aGlyphIndex);
    // The count is written even when it is 0, which keeps the stream in step with the records for
    // LoadGlyphMappingsFromStream.
    WriteUInt16BE(aStream, static_cast<int32_t>(characters.size()));
    for (int32_t character : characters) WriteUInt32BE(aStream, static_cast<uint32_t>(character));
  }
}

void TTableCmap::LoadGlyphMappingsFromStream(TStream& aStream, int32_t aGlyphIndex) {
  for (int32_t i = CmapMappingTable.Count() - 1; i >= 0; --i) {
    const TCmapEncodingTableEntry& entry = CmapMappingTable.Get(i);
    uint16_t count = 0;
    if (!TryReadUInt16BE(aStream, count)) return;
    for (uint16_t n = 0; n < count; ++n) {
      uint32_t character = 0;
      if (!TryReadUInt32BE(aStream, character)) return;
      CmapMappingTable.AddMapping(entry.PlatFormID, entry.PlatformSpecificEncodingID, aGlyphIndex,
                                  static_cast<int32_t>(character));
    }
  }
}

void TTableCmap::SaveToOtherFontGlyphMappingsToStream(TStream& aStream, int32_t aGlyphIndex) const {
  // Collected in memory because the count goes first. Each mapping takes 8 bytes and names its
  // platform and encoding, so it does not depend on the order of the records.
  TBigEndianBytes triples;
  uint32_t count = 0;
  for (int32_t i = CmapMappingTable.Count() - 1; i >= 0; --i) {
    const TCmapEncodingTableEntry& entry = CmapMappingTable.Get(i);
    for (int32_t character : CharactersOfGlyph(*entry.CmapEncodingSubTable, aGlyphIndex)) {
      triples.U16(entry.PlatFormID);
      triples.U16(entry.PlatformSpecificEncodingID);
      triples.U32(static_cast<uint32_t>(character));
      ++count;
    }
  }
  WriteUInt16BE(aStream, static_cast<int32_t>(count));
  triples.WriteTo(aStream);
}

void TTableCmap::LoadNewAndSaveOldGlyphMappingsFromStreamToStream(TStream& aSourceStream, TStream& /*aDestStream*/,
                                                                  int32_t aGlyphIndex) {
  for (int32_t i = CmapMappingTable.Count() - 1; i >= 0; --i) {
    TCmapEncodingSubTable& subTable = *CmapMappingTable.Get(i).CmapEncodingSubTable;
    uint16_t count = 0;
    if (!TryReadUInt16BE(aSourceStream, count)) return;
    // Old mappings go only once the count has been read, so a stream ending before it leaves this
    // subtable as it was.
    subTable.ClearGlyphMappings(aGlyphIndex);
    for (uint16_t n = 0; n < count; ++n) {
      uint16_t character = 0;
      if (!TryReadUInt16BE(aSourceStream, character)) return;
      // A character another glyph already holds stays with that glyph, and a repeat in the stream
      // is added once.
      if (subTable.GetGlyphIndex(character) == -1) subTable.AddCharacterToGlyphIndexMappings(aGlyphIndex, character);
    }
  }
}

}  // namespace glyphtide
