/*
 * Writes the tables of a TFontTables as one sfnt font at the stream's current position.
 * WriteFontStream resets the shared state and runs the steps in a fixed order: header, choice of
 * physical order, tables, checksum adjustment. WriteTable goes back to fill in the directory
 * record of the table it has just written, and fNextTableOffset carries the end of the data from
 * one table to the next. The adjustment comes last because it depends on every other sum.
 */
#include "fontio/sfnt_writer.h"

#include <filesystem>
#include <limits>

#include "fontdata/font_stream.h"
#include "fontdata/font_stream_blocks.h"
#include "foundation/string_list.h"
#include "foundation/string_list_files.h"
#include "foundation/system_utils.h"
#include "tables/head_table.h"

namespace glyphtide {

namespace {

// An order file is a short list of tags; anything larger is not one.
constexpr int64_t kMaxOrderFileSize = 1 << 20;

const TTag kHeadTag("head");

// Zero bytes up to a multiple of 4 counted from the font's first byte, so
// a font written at any stream position keeps its tables aligned.
void PadFromStart(TStream& aStream, int64_t aStart) {
  static constexpr uint8_t kZeros[3] = {};
  // The outer modulo turns a gap of 4 into 0. With the font at 10 and the position at 17, 7 % 4 is
  // 3 and one zero is written; at 18 none is.
  const int64_t missing = (4 - (aStream.Position() - aStart) % 4) % 4;
  aStream.WriteBuffer(kZeros, missing);
}

// CalcChecksum's sum, read straight from the bytes of a memory stream.
uint32_t StreamChecksum(TStream& aStream, int64_t aPosition, int64_t aLength) {
  auto* memory = dynamic_cast<TMemoryStream*>(&aStream);
  if (memory == nullptr || aPosition < 0 || aLength < 0 || aPosition + aLength > memory->Size())
    return CalcChecksum(aStream, aPosition, aLength);
  const uint8_t* at = memory->Memory() + aPosition;
  // Only whole 4-byte words are summed. The callers pass multiples of 4: a padded table, or the
  // header and records of 12 + 16 * n bytes.
  const uint8_t* const end = at + aLength / 4 * 4;
  uint32_t sum = 0;
  for (; at != end; at += 4)
    sum += (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | uint32_t{at[3]};
  return sum;
}

}  // namespace

// For 20 tables the largest power of two not above the count is 16, reached after 4 doublings, so
// the result is 256, 4 and 16 * (20 - 16) = 64. Zero tables give three zeros, which also keeps the
// subtraction from wrapping.
TSfntSearchValues SfntSearchValues(uint32_t aNumTables) {
  if (aNumTables == 0) return {};
  uint32_t power = 1;
  uint16_t log = 0;
  while (power * 2 <= aNumTables) {
    power *= 2;
    ++log;
  }
  return {static_cast<uint16_t>(16 * power), log, static_cast<uint16_t>(16 * (aNumTables - power))};
}

const std::vector<TText>& BuiltInTableOffsetOrder(bool aAsCFF) {
  static const std::vector<TText> kTrueType = {u"head", u"hhea", u"maxp", u"OS/2", u"hmtx", u"LTSH", u"VDMX",
                                               u"hdmx", u"cmap", u"fpgm", u"prep", u"cvt ", u"loca", u"glyf",
                                               u"kern", u"name", u"post", u"gasp", u"PCLT", u"DSIG"};
  static const std::vector<TText> kCFF = {u"head", u"hhea", u"maxp", u"OS/2", u"name", u"cmap", u"post", u"CFF ",
                                          u"hmtx", u"LTSH", u"VDMX", u"hdmx", u"kern", u"gasp", u"PCLT", u"DSIG"};
  return aAsCFF ? kCFF : kTrueType;
}

std::vector<TText> ParseTableOffsetOrder(TTextView aText) {
  TStringList lines;
  lines.SetText(aText);
  std::vector<TText> tags;
  for (size_t i = 0; i < lines.Count(); ++i) {
    const TText& line = lines[i];
    if (!line.empty() && line[0] == u';') continue;
    // A line "cvt" becomes "cvt " and so matches the four-character tag. An empty line is not
    // skipped; it becomes four blanks.
    tags.push_back((line + u"    ").substr(0, 4));
  }
  return tags;
}

void TSfntWriter::WriteFontStream(TStream& aStream, uint32_t aVersion, bool aAsCFF) {
  // The header stores the table count in 16 bits.
  if (fFontTables.Count() > std::numeric_limits<uint16_t>::max())
    RaiseError(u"Can't write a font of %d tables", {fFontTables.Count()});
  // The steps read these fields instead of taking arguments, so they must be set before the first
  // step. Resetting the sums and offsets lets one writer produce several fonts.
  fStream = &aStream;
  fStreamStartPos = aStream.Position();
  fNextTableOffset = 0;
  fChecksumAdjust = 0;
  fTotalChecksum = 0;
  fVersion = aVersion;
  fAsCFF = aAsCFF;
  WriteOffsetTable();
  LoadPreferredTableOrder();
  WriteTables();
  WriteChecksumAdjustment();
}

void TSfntWriter::WriteOffsetTable() {
  fProgress.CheckAbort();
  fProgress.ReportPercent(67);
  const uint32_t count = static_cast<uint32_t>(fFontTables.Count());
  const TSfntSearchValues search = SfntSearchValues(count);
  WriteUInt32BE(*fStream, fVersion);
  WriteUInt16BE(*fStream, static_cast<int32_t>(count));
  WriteUInt16BE(*fStream, search.SearchRange);
  WriteUInt16BE(*fStream, search.EntrySelector);
  WriteUInt16BE(*fStream, search.RangeShift);
  fProgress.ReportPercent(68);
}

std::vector<TText> TSfntWriter::ReadOrderFile(const std::filesystem::path& aFileName) const {
  try {
    // The size is tested before loading, so an oversized file is never read into memory. Any
    // standard exception also ends in an empty list, so a bad order file does not stop the export.
    if (TSystemUtils::GetFileSize(aFileName) > kMaxOrderFileSize) return {};
    TStringList lines;
    LoadStringListFromFile(lines, aFileName);
    return ParseTableOffsetOrder(lines.Text());
  } catch (const std::exception&) {
    return {};
  }
}

void TSfntWriter::LoadPreferredTableOrder() {
  fProgress.CheckAbort();
  fProgress.ReportPercent(69);
  std::filesystem::path file;
  const bool exists =
      TSystemUtils::GetBestDataPath({}, fAsCFF ? kTableOffsetOrderFileCFF : kTableOffsetOrderFile, file);
  fFontTables.InitialisePreferredTableOffsetOrder(exists ? ReadOrderFile(file) : BuiltInTableOffsetOrder(fAsCFF));
  fProgress.ReportPercent(70);
}

void TSfntWriter::WriteTables() {
  fProgress.CheckAbort();
  fProgress.ReportProgress(u"Export font data", 71);
  const int32_t count = fFontTables.Count();
  // Table data starts right behind the directory: with 20 tables and a font at 0, at 12 + 16 * 20
  // = 332.
  fNextTableOffset = fStreamStartPos + kSfntOffsetTableSize + kSfntTableRecordSize * count;
  // The directory is filled in as the tables are written.
  fStream->SetPosition(fStreamStartPos + kSfntOffsetTableSize);
  const std::vector<uint8_t> directory(kSfntTableRecordSize * count, 0);
  fStream->WriteBuffer(directory.data(), static_cast<int64_t>(directory.size()));
  const TPreferredTableOffsetOrder& order = fFontTables.PreferredTableOffsetOrder();
  for (int32_t i = 0; i < order.Count(); ++i) {
    fProgress.CheckAbort();
    const TPreferredTableOffsetOrderItem& item = order.Get(i);
    // The loop runs in physical order, while OffsetTableIndex picks the record's place in the
    // directory; the two usually differ.
    WriteTable(*item.FontTable, item.OffsetTableIndex);
    fProgress.ReportSubProgress(71, 80, std::lround(i * 100.0 / count));
  }
  fProgress.ReportPercent(80);
}

void TSfntWriter::WriteTable(TFontTable& aTable, uint16_t aIndex) {
  const int64_t start = fNextTableOffset;
  const TTag tag = PadTag(aTable.TableTag());
  // The adjustment field lies 8 bytes into head. Its absolute position is kept for
  // WriteChecksumAdjustment.
  if (tag == kHeadTag) fChecksumAdjust = start + 8;
  fStream->SetPosition(start);
  aTable.SaveToStream(*fStream);
  // The end is taken before padding, so the record holds the unpadded length while the checksum
  // covers the padding too. A table of 54 bytes at 332 ends at 386, gets 2 zeros and is summed
  // over 56 bytes; the next one starts at 388.
  const int64_t end = fStream->Position();
  PadFromStart(*fStream, fStreamStartPos);
  fNextTableOffset = fStream->Position();
  // Offset and length are narrowed to 32 bits in the record below, so larger values must raise
  // first.
  if (start - fStreamStartPos > std::numeric_limits<uint32_t>::max() ||
      end - start > std::numeric_limits<uint32_t>::max())
    RaiseError(u"Table %s does not fit in a font file", {TagToString(tag)});
  const uint32_t checksum = StreamChecksum(*fStream, start, fNextTableOffset - start);
  fTotalChecksum += checksum;
  fStream->SetPosition(fStreamStartPos + kSfntOffsetTableSize + kSfntTableRecordSize * aIndex);
  WriteTag(*fStream, tag);
  WriteUInt32BE(*fStream, checksum);
  WriteUInt32BE(*fStream, static_cast<uint32_t>(start - fStreamStartPos));
  WriteUInt32BE(*fStream, static_cast<uint32_t>(end - start));
}

void TSfntWriter::WriteChecksumAdjustment() {
  fProgress.CheckAbort();
  fProgress.ReportPercent(81);
  // Without a head table fChecksumAdjust is still 0 and there is no field to patch.
  if (fChecksumAdjust > 0 && fNextTableOffset > 0) {
    // Every table starts and ends on a 4-byte step from the font's start, so
    // the font's sum is the directory's sum plus the tables' sums.
    const int64_t directoryEnd = kSfntOffsetTableSize + kSfntTableRecordSize * int64_t{fFontTables.Count()};
    // The directory can be summed only now, when each WriteTable call has filled in its record.
    fTotalChecksum += StreamChecksum(*fStream, fStreamStartPos, directoryEnd);
    // Unsigned arithmetic wraps as intended: a sum of 0xB1B0AFBB gives 0xFFFFFFFF. The table
    // object receives the same value as the stream.
    const uint32_t adjustment = kSfntChecksumMagic - static_cast<uint32_t>(fTotalChecksum);
    if (auto* head = fFontTables.TableAs<TTableHead>(kHeadTag)) head->fCheckSumAdjustment = adjustment;
    fStream->SetPosition(fChecksumAdjust);
    WriteUInt32BE(*fStream, adjustment);
  }
  // Patching head moved the stream back into the font, so it is returned to the end of the last
  // padded table.
  fStream->SetPosition(fNextTableOffset);
  fProgress.ReportPercent(90);
}

}  // namespace glyphtide
