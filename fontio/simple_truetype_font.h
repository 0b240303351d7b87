// A light model of an sfnt font as a list of raw tables: the offset table
// and, per directory record, the record and a copy of the table's bytes.
// No table is interpreted. The WOFF writers read the font just written
// through it; it can write the list back as an sfnt font.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/streams.h"

namespace glyphtide {

GLYPHTIDE_DECLARE_EXCEPTION(ESimpleTrueTypeFontException, Exception);

struct TTrueTypeFontHeader {
  uint32_t SFNTVersion = 0;
  uint16_t numTables = 0;
  uint16_t searchRange = 0;
  uint16_t entrySelector = 0;
  uint16_t rangeShift = 0;
};

struct TTrueTypeTableEntry {
  uint32_t tag = 0;  // the first character in the most significant byte
  uint32_t CheckSum = 0;
  uint32_t Offset = 0;
  uint32_t Length = 0;
};

class TTrueTypeTableInfoList;

class TTrueTypeTableInfo : public TObjectEx {
 public:
  // Takes the list's next id; the list appends the info (see Add).
  explicit TTrueTypeTableInfo(TTrueTypeTableInfoList& aInfoList);

  int32_t Id() const { return fId; }
  TMemoryStream& Stream() const { return *fStream; }
  // The four tag characters of Entry.
  TText GetTag() const;

  TTrueTypeTableEntry Entry;

 private:
  int32_t fId;
  std::unique_ptr<TMemoryStream> fStream;
};

class TTrueTypeTableInfoList {
 public:
  // A new info with the next id (1, 2, ...), appended.
  TTrueTypeTableInfo& Add();
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TTrueTypeTableInfo& Items(int32_t aIndex) const { return *fItems.at(aIndex); }
  void Clear();

  // The first table whose tag is aTag (four characters); nil when none.
  TTrueTypeTableInfo* GetTableByTag(TTextView aTag) const;
  // By id: the directory order of the source.
  void SortByIndex();
  // By offset, unsigned: the physical order of the source.
  void SortByOffset();
  // By tag value, unsigned: the sfnt directory order.
  void SortByWOFF2Order();

 private:
  friend class TTrueTypeTableInfo;
  int32_t fLastId = 0;
  std::vector<std::unique_ptr<TTrueTypeTableInfo>> fItems;
};

class TSimpleTrueTypeFont : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(ESimpleTrueTypeFontException)

  TTrueTypeTableInfoList& Tables() { return fTables; }
  const TTrueTypeFontHeader& Header() const { return fHeader; }
  int64_t Size() const { return fSize; }

  // True on success. A stream of fewer than 12 bytes raises "Not a valid
  // TrueTypeFont"; a directory, or a table's Offset + Length, beyond the
  // stream raises "Stream index out of bounds" before anything is
  // allocated or copied. The list is replaced only on success.
  bool LoadFromStream(TStream& aStream);
  bool LoadFromFile(const std::filesystem::path& aFileName);
  // The list in its current order, each table padded to 4 bytes; the
  // checksums as held. Sort by SortByWOFF2Order first for a valid font.
  void SaveToStream(TStream& aStream);
  void SaveToFile(const std::filesystem::path& aFileName);
  void SetHeaderFields(uint32_t aSFNTVersion, uint16_t aNumTables);

 private:
  TTrueTypeTableInfoList fTables;
  int64_t fSize = 0;
  TTrueTypeFontHeader fHeader;
};

}  // namespace glyphtide
