// The glyph loop (glyph records, metric records, glyph names), the glyph
// data with its alignment rule, the character mapping and the metric tables.
#include <algorithm>

#include "container/font_container.h"
#include "fontdata/warning_collector.h"
#include "fontio/export_font_operations.h"
#include "fontio/open_type_exporter.h"
#include "fontio/sfnt_writer.h"
#include "tables/cmap_table.h"
#include "tables/gasp_table.h"
#include "tables/head_table.h"
#include "tables/hhea_table.h"
#include "tables/hmtx_table.h"
#include "tables/loca_table.h"
#include "tables/maxp_table.h"
#include "tables/meta_table.h"
#include "tables/os2_table.h"
#include "tables/post_table.h"
#include "tables/raw_tables.h"
#include "tables/vhea_table.h"
#include "tables/vmtx_table.h"
#include "variations/metrics_instance.h"

namespace glyphtide {

namespace {

// Below this total every odd record is padded to an even length, so short
// loca offsets stay even.
constexpr uint64_t kPaddedGlyphDataLimit = 0x20000;

}  // namespace

// Fills hmtx, vmtx, post and the glyph records in one pass, so that entry i in each of them
// belongs to glyph i. The hmtx and post tables must already be in fFontTables, since they are
// dereferenced without a test; vmtx is there only for a font with vertical metrics.
void TOpenTypeExporter::GlyphLoop() {
  TFontContainer& font = *fFontContainer;
  IExportFontOperations& operations = ExportFontOperations();
  auto& hmtx = *fFontTables->TableAs<TTableHmtx>("hmtx");
  auto* vmtx = fFontTables->TableAs<TTableVmtx>("vmtx");
  auto& post = *fFontTables->TableAs<TTablePost>("post");
  // CFF outlines carry their names in the charset and their records in
  // the 'CFF ' table.
  const bool asCFF = fOptions.ExportAsCFF;
  // CFF is ruled out here, and so is every name option but these two; post then gets no names from
  // the loop.
  const bool withNames =
      !asCFF && (fOptions.IncludeGlyphNames == gnsRelease || fOptions.IncludeGlyphNames == gnsProduction);
  const bool withHinting = fOptions.IncludeHinting == tsvDefault;
  if (!fOptions.ExportAsCFF) font.UpdateUseMyMetrics();
  // One scratch record and one buffer for all: no allocation per glyph.
  std::vector<uint8_t> record, records;
  // ends[i] is where record i stops in records; it starts at ends[i - 1], or at 0 for the first.
  // Records of 10, 0 and 7 bytes give 10, 10, 17, so an empty glyph just repeats the end before
  // it.
  std::vector<size_t> ends;
  ends.reserve(static_cast<size_t>(font.Count()));
  hmtx.Reserve(static_cast<size_t>(hmtx.Count() + font.Count()));
  for (int32_t i = 0; i < font.Count(); ++i) {
    const TGlyphContainer& glyph = *font.Glyph(i);
    AddGlyphColor(glyph, i);
    if (!asCFF) {
      operations.SaveGlyphTTF(glyph, *fMasterDst, withHinting, record);
      // The whole scratch record is appended, so SaveGlyphTTF has to replace what the glyph before
      // left in it.
      records.insert(records.end(), record.begin(), record.end());
      ends.push_back(records.size());
    }
    // Metrics are collected for CFF fonts too: hmtx is needed whichever outlines the font has.
    const TExportGlyphMetrics metrics = operations.GlyphMetrics(glyph, *fMasterDst);
    hmtx.AddHorizontalMetrics(metrics.LeftSideBearing, metrics.AdvanceWidth);
    if (vmtx != nullptr) vmtx->AddVerticalMetrics(metrics.TopSideBearing, metrics.AdvanceHeight);
    if (withNames) post.AddPostScriptName(glyph.Name());
  }
  // This waits for the end of the loop because the choice between padding and not padding depends
  // on the size of all records together.
  if (!asCFF) WriteGlyphData(records, ends);
}

// Works in two passes over aEnds. The first measures the padded size and so decides the layout;
// the second writes one loca offset for each glyph and, when padding, builds the padded copy. A
// closing offset follows the block.
void TOpenTypeExporter::WriteGlyphData(const std::vector<uint8_t>& aRecords, const std::vector<size_t>& aEnds) {
  static constexpr uint8_t kZero = 0;
  TMemoryStream& glyf = fFontTables->TableAs<TTableGlyf>("glyf")->MemoryStream();
  auto& loca = *fFontTables->TableAs<TTableLoca>("loca");
  uint64_t total = 0;
  size_t start = 0;
  for (const size_t end : aEnds) {
    // Rounds each record up to an even length: records of 10 and 7 bytes count as 10 and 8, a
    // total of 18.
    total += (end - start) + (end - start) % 2;
    start = end;
  }
  // A short loca entry holds half the offset in 16 bits. The total is even, so the largest one
  // below the limit is 131070, and its half, 65535, still fits.
  const bool pad = total < kPaddedGlyphDataLimit;
  // Offsets count from the start of the glyf stream, so bytes already in it shift each new offset.
  const uint64_t base = static_cast<uint64_t>(glyf.Size());
  const uint64_t written = pad ? total : static_cast<uint64_t>(aEnds.empty() ? 0 : aEnds.back());
  // No offset written below is larger than base + written, so this one test covers all the casts
  // to 32 bits. It comes before anything is added to loca or glyf.
  if (base + written > UINT32_MAX) RaiseError(u"The glyph data exceed 4 GB");
  loca.Reserve(static_cast<size_t>(loca.Count()) + aEnds.size() + 1);
  // The records go in as one block: as they stand, or with odd ones padded.
  std::vector<uint8_t> padded;
  if (pad) padded.reserve(static_cast<size_t>(total));
  uint64_t offset = base;
  start = 0;
  for (const size_t end : aEnds) {
    // The offset is stored before it moves past the record, so it is the glyph's start. Padded
    // records of 10, 7 and 4 bytes from base 0 get 0, 10 and 18, and the closing offset is 22. An
    // empty record gets the same offset as the glyph after it.
    loca.AddOffset(static_cast<uint32_t>(offset));
    if (pad) {
      padded.insert(padded.end(), aRecords.begin() + static_cast<ptrdiff_t>(start),
                    aRecords.begin() + static_cast<ptrdiff_t>(end));
      if ((end - start) % 2 != 0) padded.push_back(kZero);
      offset = base + padded.size();
    } else {
      // Without padding the offsets can be odd, which only the long loca format can express.
      offset = base + end;
    }
    start = end;
  }
  const std::vector<uint8_t>& block = pad ? padded : aRecords;
  glyf.WriteBuffer(block.data(), static_cast<int64_t>(written));
  // A glyph's length is the next offset minus its own, so the last glyph needs this extra entry.
  // It must be added before the filler byte below, or an empty last glyph would seem to be one
  // byte long.
  loca.AddOffset(static_cast<uint32_t>(glyf.Size()));
  // When no glyph has an outline, a single zero byte keeps the table from having no length; the
  // loca offsets all stay as they were.
  if (glyf.Size() == 0) glyf.WriteBuffer(&kZero, 1);
}

// Chooses the subtables first, then makes room in them, then adds the characters, so the subtables
// exist by the time the mappings arrive.
void TOpenTypeExporter::BuildCharacterMapping() {
  TFontContainer& font = *fFontContainer;
  auto& cmap = *fFontTables->TableAs<TTableCmap>("cmap");
  cmap.Clear();
  // A font that maps no character still gets its subtables, empty: font
  // checkers refuse a cmap without one.
  const TCharacterList& characters = font.Characters();
  const bool legacy = !fOptions.ExcludeLegacyFontData;
  // A symbol font gets the Windows symbol encoding (3, 0) in place of the Unicode one (3, 1), and
  // no platform 0 subtable here.
  if (font.IsSymbol()) {
    if (legacy) cmap.AddNewPlatform(1, 0);
    cmap.AddNewPlatform(3, 0);
  } else if (font.GlobalMetrics().LastResort()) {
    cmap.AddForLastResort();
  } else {
    int64_t largest = 0;
    for (int32_t i = 0; i < characters.Count(); ++i) largest = std::max(largest, characters[i]->Codepoint());
    if (legacy) cmap.AddNewPlatform(1, 0);
    cmap.AddNewPlatform(3, 1);
    cmap.AddNewPlatform(0, 3);
    // The 16-bit subtables end at U+FFFF. A font whose highest character is U+FFFF needs no more,
    // while one with U+1F600 also gets the two full-range subtables, beside the 16-bit ones.
    if (largest > 0xFFFF) {
      cmap.AddNewPlatform(3, 10);
      cmap.AddNewPlatform(0, 4);
    }
  }
  // Each subtable takes at most one mapping a character.
  for (int32_t i = 0; i < cmap.NumberOfEncodingTables(); ++i) {
    auto& mappings = cmap.GetCmapEncodingTableEntry(i).CmapEncodingSubTable->CharacterToGlyphIndexMappings().Items();
    mappings.reserve(mappings.size() + static_cast<size_t>(characters.Count()));
  }
  for (int32_t i = 0; i < characters.Count(); ++i) {
    const TCharacterContainer& character = *characters[i];
    cmap.AddCharacterEx(character.Glyph()->GlyphIndex(), static_cast<int32_t>(character.Codepoint()), !font.IsSymbol());
  }
  // Comes after the loop, so the (0, 5) subtable is not there yet when the plain character
  // mappings are added.
  AddVariationSequences(cmap);
}

// A sequence to a glyph the base maps to is a default one (given as the
// negated base), any other maps to its glyph.
void TOpenTypeExporter::AddVariationSequences(TTableCmap& aCmap) {
  const TUniVarSequences& sequences = fFontContainer->UniVarSequences();
  if (sequences.Count() == 0) return;
  TUnicodeVariationSequences& subtable = aCmap.AddNewPlatform(0, 5)->UnicodeVariationSequences();
  for (const TUniVarSequence& sequence : sequences) {
    const bool isDefault = sequence.Glyph->CodePoints().Contains(sequence.Base);
    // The sign tells the two cases apart. For base U+4E00, a glyph that is also mapped from U+4E00
    // gives -19968; any other glyph gives its own index.
    subtable.AddSequence(sequence.Base, sequence.Selector, isDefault ? -sequence.Base : sequence.Glyph->GlyphIndex());
  }
}

// Runs after GlyphLoop, since the metric counts and the loca format are worked out from the
// entries added there. It also sets fVersion, which WriteFontStream hands to the sfnt writer at
// the end.
void TOpenTypeExporter::ExportMetrics() {
  TFontContainer& font = *fFontContainer;
  const TGlobalMetrics& global = font.GlobalMetrics();
  const TVarInstance& instance = font.GetDefaultVarInstance();
  const TMetricsInstance metrics(font.FontMasters(), *fMasterDst);
  const bool asCFF = fOptions.ExportAsCFF;
  auto& head = *fFontTables->TableAs<TTableHead>("head");
  head.MetricsExport(global, instance, fCalculatedProperties);
  if (asCFF) {
    fVersion = kSfntVersionCFF;
  } else {
    fVersion = kSfntVersionTrueType;
    auto& loca = *fFontTables->TableAs<TTableLoca>("loca");
    // The format has to be settled before it is copied to head: readers learn from head whether
    // loca entries are 16 or 32 bits wide, and a stale value would make them misread each offset.
    loca.UpdateIndexToLocFormat();
    head.IndexToLocFormat = loca.indexToLocFormat;
  }
  auto& hmtx = *fFontTables->TableAs<TTableHmtx>("hmtx");
  // The hmtx format lets the glyphs at the end share the last advance width: widths 500, 600, 600
  // can do with two full records and one bare side bearing. This is allowed for TrueType outlines
  // only, and must be set before the count is updated.
  hmtx.SetAllowRepeatLastWidth(!asCFF);
  hmtx.InitializeNumGlyphs(static_cast<uint16_t>(font.Count()));
  hmtx.UpdateNumberOfHMetrics();
  // hhea is given the number of full hmtx records, so it follows UpdateNumberOfHMetrics; without
  // the right number a reader cannot tell where the bare side bearings begin.
  fFontTables->TableAs<TTableHhea>("hhea")->MetricsExport(global, metrics.Metrics(), metrics.MetricsEx(),
                                                          fCalculatedProperties, hmtx.numberOfHMetrics());
  fFontTables->TableAs<TTableMaxp>("maxp")->ExportData(global, fCalculatedProperties, font.Count(), asCFF,
                                                       fOptions.IncludeHinting == tsvDefault);
  auto& os2 = *fFontTables->TableAs<TTableOS_2>("OS/2");
  os2.ExportData(global, metrics.Metrics(), instance, fCalculatedProperties, font.IsSymbol());
  TGlyphContainer* defaultGlyph = nullptr;
  // Zero needs no lookup, as it stands for glyph 0 and not for a character. The test follows
  // ExportData, so it sees the value that would be written.
  if (os2.usDefaultChar != 0 && !font.GlyphByCodepoint(os2.usDefaultChar, defaultGlyph)) {
    TWarningCollector::AddFmt(u"OS/2 usDefaultChar U+%.4x is written as 0: the font no longer maps the character.",
                              {static_cast<long long>(os2.usDefaultChar)});
    os2.usDefaultChar = 0;
  }
  fFontTables->TableAs<TTablePost>("post")->ExportData(global, metrics.Metrics(), metrics.MetricsEx(), instance);
  // CreateBaseTables adds vhea and vmtx together, so finding vmtx is enough to dereference vhea.
  // The count is updated first and then copied to vhea.
  if (auto* vmtx = fFontTables->TableAs<TTableVmtx>("vmtx")) {
    vmtx->InitializeNumGlyphs(static_cast<uint16_t>(font.Count()));
    vmtx->UpdateNumberOfVMetrics();
    auto& vhea = *fFontTables->TableAs<TTableVhea>("vhea");
    vhea.NumOfLongVerMetrics = vmtx->fNumOfLongVerMetrics;
    vhea.MetricsExport(metrics.Metrics(), fCalculatedProperties);
  }
  if (auto* gasp = fFontTables->TableAs<TTableGasp>("gasp")) gasp->MetricsExport(metrics.Metrics());
  if (auto* meta = fFontTables->TableAs<TTableMeta>("meta")) meta->GlobalMetricsExport(global);
}

}  // namespace glyphtide
