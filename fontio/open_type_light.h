// Quick inspection of a single sfnt font: whether a file is one, and what
// it is called, without importing it. Only the table directory, cmap's
// encoding records, the name table's naming records and OS/2 are read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "fontdata/general_font_info.h"
#include "fontdata/font_exception.h"
#include "foundation/streams.h"
#include "tables/font_tables.h"

namespace glyphtide {

class TTableHead;
class TTableName;
class TTableOS_2;

class TOpenTypeLight : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  TOpenTypeLight();
  ~TOpenTypeLight() override;

  // A regular file of at least 200 bytes whose directory holds a 'head'
  // record inside the file. Names not ending in ".ttf" or ".otf" (any case)
  // also need 6 to 40 tables and the version 1.0, 'OTTO' or 'TOOT'. Never
  // raises.
  static bool IsValidOpenTypeFont(const std::filesystem::path& aFilename);

  // Inspects the file; the file is closed again before this returns.
  void ExtractFontInfoFromFile(const std::filesystem::path& aFilename);
  // Fills GeneralFontInfoItem from the font at the stream's position. A
  // table reaching past the data raises FontException "This is not a valid
  // font file."; the stream is left at the font's start.
  void ExtractFontInfoFromStream(TStream& aFontStream);

  int64_t FontDataSize() const { return fFontDataSize; }
  const TGeneralFontInfoItem& GeneralFontInfoItem() const { return *fGeneralFontInfoItem; }
  int32_t PrefPlatformID() const { return fPrefPlatformID; }
  int32_t PrefPlatformSpecificEncodingID() const { return fPrefPlatformSpecificEncodingID; }

  // head is never read: always nullptr.
  TTableHead* FontTableHead() const { return nullptr; }
  TTableName* FontTableName() const;
  TTableOS_2* FontTableOS_2() const;

 private:
  struct TSeenTables;
  void ReadCmapRecords(TStream& aFontStream, uint32_t aOffset, uint32_t aLength);
  void FillFontInfo(const TSeenTables& aSeen);

  uint32_t fVersion = 0;
  std::unique_ptr<TFontTables> fFontTables;
  int64_t fFontDataSize = 0;
  int32_t fPrefPlatformID = -1;
  int32_t fPrefPlatformSpecificEncodingID = -1;
  std::unique_ptr<TGeneralFontInfoItem> fGeneralFontInfoItem;
};

}  // namespace glyphtide
