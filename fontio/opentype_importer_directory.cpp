// The table directory: the offset table, then two passes over the table
// records, so that tables needing values of others (loca, hmtx, vmtx,
// cmap) find head, hhea, maxp and vhea loaded, whatever the record order.
#include <algorithm>
#include <cmath>

#include "fontdata/font_reader_stream.h"
#include "fontdata/tag.h"
#include "fontdata/warning_collector.h"
#include "fontio/import_table_classes.h"
#include "fontio/opentype_importer.h"
#include "foundation/performance_manager.h"
#include "foundation/rounding.h"
#include "foundation/substream.h"
#include "tables/cff/cff_table.h"
#include "tables/cmap_table.h"
#include "tables/head_table.h"
#include "tables/hhea_table.h"
#include "tables/hmtx_table.h"
#include "tables/loca_table.h"
#include "tables/maxp_table.h"
#include "tables/vhea_table.h"
#include "tables/vmtx_table.h"

namespace glyphtide {

namespace {

// The version takes 4 bytes, the table count 2, and the 6 bytes that ReadTableDirectory skips make
// up the rest; the table records follow directly.
constexpr size_t kOffsetTableSize = 12;
// Tag, checksum, offset and length, four bytes each, in the order ReadDirectoryPass reads them.
constexpr size_t kTableRecordSize = 16;

}  // namespace

// Goes over the same records twice. IsFirstPassTable decides which pass loads a table, so
// PrepareTable finds the values of the first pass when a table of the second needs them. A
// directory that lists no tables returns before anything is loaded.
void TOpenTypeImporter::ReadTableDirectory(TStream& aStream) {
  TStreamFontReader source(aStream);
  TFontReader& reader = source.Reader();
  fVersion = reader.ReadUInt32();
  const uint16_t numTables = reader.ReadUInt16();
  if (numTables < 1) return;
  reader.Skip(6);
  // A count beyond the records the stream holds is cut to them, once.
  const size_t held = reader.Ok() ? reader.Remaining() / kTableRecordSize : 0;
  // With 20 tables listed and 200 bytes left after the header, 200 / 16 gives 12 whole records: a
  // warning is added and both passes stop after 12.
  int32_t records = numTables;
  if (held < numTables) {
    TWarningCollector::AddFmt(u"The table directory lists %d tables, but the font holds records for only %d.",
                              {static_cast<int>(numTables), static_cast<long long>(held)});
    records = static_cast<int32_t>(held);
  }
  // Shared by both passes, so the count runs on from the first into the second. It holds the
  // listed number, not the cut one: 12 records read of 20 listed end at 12 of the 20 progress
  // points.
  TDirectoryProgress progress{numTables, 0};
  // Each pass works on its own copy of this reader, so the second starts at the first record
  // again.
  const TFontReader recordArea = reader.SubReaderFrom(kOffsetTableSize);
  ReadDirectoryPass(aStream, recordArea, records, true, progress);
  ReadDirectoryPass(aStream, recordArea, records, false, progress);
  // Only after both passes: until then an empty table still counts as present when LoadTable looks
  // for duplicates.
  fFontTables->RemoveEmptyTables();
}

// Loads the tables that belong to one pass. All four fields of a record are read before it can be
// skipped, which keeps the reader at the start of the next one.
void TOpenTypeImporter::ReadDirectoryPass(TStream& aStream, const TFontReader& aRecordArea, int32_t aRecords,
                                          bool aFirstPass, TDirectoryProgress& aProgress) {
  const int64_t streamSize = aStream.Size();
  TFontReader record = aRecordArea;
  for (int32_t i = 0; i < aRecords; ++i) {
    const TTag tag = record.ReadTag();
    record.Skip(4);  // checksum
    const int64_t offset = record.ReadUInt32();
    int64_t length = record.ReadUInt32();
    // An invalid record is reported in both passes.
    if (offset < kMinTableOffset || offset > streamSize) {
      TWarningCollector::AddFmt(u"Invalid table offset: %d", {offset});
      continue;
    }
    if (IsFirstPassTable(tag) != aFirstPass) continue;
    // A table that runs past the end is cut: offset 900 and length 200 in a stream of 1000 bytes
    // load 100 bytes. An offset equal to the stream size passes the check above and gives length
    // 0.
    length = std::min(length, streamSize - offset);
    LoadTable(aStream, tag, offset, length);
    // Counts a table that LoadTable turned down as well, so progress still moves on.
    ++aProgress.fTablesRead;
    // The directory takes the first 20 points of the progress; reading the outlines goes on from
    // there.
    DoProgress(RoundToInt(double(aProgress.fTablesRead) / aProgress.fNumTables * 20));
  }
}

// Creates, checks, prepares, lists and then loads one table. No object from CreateImportTable
// means that the table is not wanted under the current options.
void TOpenTypeImporter::LoadTable(TStream& aStream, const TTag& aTag, int64_t aOffset, int64_t aLength) {
  std::unique_ptr<TFontTable> created =
      CreateImportTable(aTag, {.fOutlinesNeeded = fOutlinesNeeded, .fAllowUnknownTables = fOptionAllowUnknownTables});
  if (!created) {
    if (IsDroppedTableToName(aTag))
      TWarningCollector::AddFmt(u"The table %s is not imported: the program neither uses nor keeps it.",
                                {TagToString(aTag)});
    return;
  }
  // The first table of a tag wins; the object just created for a later one is freed on return.
  if (fFontTables->TableByName(aTag) != nullptr) {
    TWarningCollector::AddFmt(u"Duplicate font table: %s", {TagToString(aTag)});
    return;
  }
  // The reference stays good after the pointer is moved into the list, because the object itself
  // does not move.
  TFontTable& table = *created;
  PrepareTable(table, aLength);
  // Listed before loading: a table whose load raises stays in the list.
  fFontTables->Add(std::move(created));
  TTimerScope timer(u"NewFontTable.LoadFromStream " + table.ClassName());
  TSubStream window(aStream, aOffset, aLength);
  table.LoadFromStream(window);
}

// The values a table takes from the tables of the first pass.
void TOpenTypeImporter::PrepareTable(TFontTable& aTable, int64_t aLength) const {
  // Without maxp the count is 0: hmtx and vmtx are given 0, while cmap is not given a count and
  // loca is not compared.
  const TTableMaxp* maxp = FontTableMaxp();
  const uint16_t numGlyphs = maxp != nullptr ? maxp->fNumGlyphs : 0;
  if (auto* cmap = dynamic_cast<TTableCmap*>(&aTable)) {
    if (maxp != nullptr) cmap->InitializeNumGlyphs(numGlyphs);
    // A negative limit becomes 0; cast directly to size_t it would turn into a huge one.
    cmap->SetMaxSubTableMappings(static_cast<size_t>(std::max(fLimits.MaxCharacters, 0)));
  } else if (auto* hmtx = dynamic_cast<TTableHmtx*>(&aTable)) {
    if (const TTableHhea* hhea = FontTableHhea()) hmtx->SetnumberOfHMetrics(hhea->NumberOfHMetrics);
    hmtx->InitializeNumGlyphs(numGlyphs);
  } else if (auto* vmtx = dynamic_cast<TTableVmtx*>(&aTable)) {
    if (const TTableVhea* vhea = FontTableVhea()) vmtx->fNumOfLongVerMetrics = vhea->NumOfLongVerMetrics;
    vmtx->InitializeNumGlyphs(numGlyphs);
  } else if (auto* cff = dynamic_cast<TTableCFF*>(&aTable)) {
    if (const TTableHead* head = FontTableHead()) cff->SetUnitsPerEm(head->fUnitsPerEm);
  } else if (auto* loca = dynamic_cast<TTableLoca*>(&aTable)) {
    const TTableHead* head = FontTableHead();
    // Without head the short format is assumed, and below a value other than 1 is also taken as
    // 2-byte entries.
    loca->indexToLocFormat = head != nullptr ? head->IndexToLocFormat : 0;
    // A table shorter than one entry has none (not 65535).
    const int64_t entrySize = loca->indexToLocFormat == 1 ? 4 : 2;
    // N glyphs need N + 1 offsets: 404 bytes of 4-byte entries are 101 offsets, so 100 glyphs. The
    // clamp works in 64 bits, before the cast to 16 could wrap the number.
    const int64_t entries = std::clamp<int64_t>(aLength / entrySize - 1, 0, 0xFFFF);
    loca->NumGlyphs = static_cast<uint16_t>(entries);
    // A difference is only reported. loca keeps its own count, and ReadGlyfOutlines checks each
    // glyph against both.
    if (maxp != nullptr && entries != numGlyphs) {
      TWarningCollector::AddFmt(u"numglyphs loca (%d) and maxp (%d) are different.",
                                {entries, static_cast<int>(numGlyphs)});
    }
  }
}

}  // namespace glyphtide
