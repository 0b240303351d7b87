// The last stage of every export: the table objects of one font become an
// sfnt font (offset table, table directory in tag order, table data in the
// preferred physical order, each padded to 4 bytes and checksummed, and the
// font-wide checksum adjustment stored in head).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "fontio/export_progress.h"
#include "fontio/sfnt_versions.h"
#include "foundation/streams.h"
#include "tables/font_tables.h"

namespace glyphtide {

inline constexpr uint32_t kSfntVersionCFF = 0x4F54544F;  // "OTTO"
inline constexpr uint32_t kSfntChecksumMagic = 0xB1B0AFBA;
inline constexpr size_t kSfntOffsetTableSize = 12;
inline constexpr size_t kSfntTableRecordSize = 16;

// The order files, looked up like the program's other data files.
inline constexpr char kTableOffsetOrderFile[] = "TableOffsetOrder.txt";
inline constexpr char kTableOffsetOrderFileCFF[] = "TableOffsetOrderCFF.txt";

struct TSfntSearchValues {
  uint16_t SearchRange = 0;
  uint16_t EntrySelector = 0;
  uint16_t RangeShift = 0;
};

// The binary-search values of a directory of aNumTables records.
TSfntSearchValues SfntSearchValues(uint32_t aNumTables);

// The built-in physical orders when no order file exists.
const std::vector<TText>& BuiltInTableOffsetOrder(bool aAsCFF);

// The tags of an order file's text: comment lines (";" first) dropped,
// every other line padded with blanks and cut to four characters.
std::vector<TText> ParseTableOffsetOrder(TTextView aText);

class TSfntWriter : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  // Neither is owned.
  TSfntWriter(TFontTables& aFontTables, IExportProgress& aProgress) : fFontTables(aFontTables), fProgress(aProgress) {}

  // The four steps below, from aStream's position. The stream is left at
  // the end of the font. More than 65535 tables raise before anything is
  // written.
  void WriteFontStream(TStream& aStream, uint32_t aVersion, bool aAsCFF);

  void WriteOffsetTable();
  // From the order file of the outline kind when it exists (an unreadable
  // one gives the tag order), else the built-in order.
  void LoadPreferredTableOrder();
  void WriteTables();
  void WriteTable(TFontTable& aTable, uint16_t aIndex);
  void WriteChecksumAdjustment();

  int64_t StreamStartPos() const { return fStreamStartPos; }
  int64_t NextTableOffset() const { return fNextTableOffset; }
  uint32_t TotalChecksum() const { return static_cast<uint32_t>(fTotalChecksum); }

 private:
  std::vector<TText> ReadOrderFile(const std::filesystem::path& aFileName) const;

  TFontTables& fFontTables;
  IExportProgress& fProgress;
  TStream* fStream = nullptr;  // not owned
  int64_t fStreamStartPos = 0;
  int64_t fNextTableOffset = 0;
  int64_t fChecksumAdjust = 0;  // absolute position; 0 until head is written
  uint64_t fTotalChecksum = 0;
  uint32_t fVersion = kSfntVersionTrueType;
  bool fAsCFF = false;
};

}  // namespace glyphtide
