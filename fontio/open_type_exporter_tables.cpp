// Table assembly: which tables one font gets, in which order they are
// built, style bits, the later tables and colour pruning; then the sfnt
// writer.
#include <optional>
#include <string_view>

#include "container/font_container.h"
#include "container/gasp_ranges.h"
#include "container/raw_table_lists.h"
#include "fontdata/global_metrics.h"
#include "fontdata/read_font_values.h"
#include "fontdata/tag.h"
#include "fontdata/warning_collector.h"
#include "fontio/export_font_operations.h"
#include "fontio/export_kept_tables.h"
#include "fontio/export_style_bits.h"
#include "fontio/open_type_exporter.h"
#include "fontio/sfnt_writer.h"
#include "tables/cff/cff_table.h"
#include "tables/cff/truetype_to_cff_converter.h"
#include "tables/cmap_table.h"
#include "tables/colr_table.h"
#include "tables/cpal_table.h"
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
#include "tables/svg_table.h"
#include "tables/vhea_table.h"
#include "tables/vmtx_table.h"

namespace glyphtide {

namespace {

constexpr uint32_t kSelectionItalic = 1u << 0;
constexpr uint32_t kSelectionBold = 1u << 5;
constexpr uint32_t kSelectionRegular = 1u << 6;
constexpr uint32_t kSelectionWWS = 1u << 8;

// A new table of aSource's tag holding its bytes.
std::unique_ptr<TFontTable> CopyOfTable(const TTableStream& aSource) {
  auto copy = std::make_unique<TTableStream>(aSource.TableTag());
  copy->Assign(aSource);
  return copy;
}

}  // namespace

void TOpenTypeExporter::WriteFontStream(TStream& aStream) {
  fFontTables->Clear();
  TFontContainer& font = *fFontContainer;
  font.BeginUpdate();
  try {
    PrepareForSave();
  } catch (...) {
    font.EndUpdate();
    throw;
  }
  font.EndUpdate();
  BuildRemainingTables();
  PruneColorTables();
  WarnOfChangedFields();
  CopyUnknownTables();
  TSfntWriter writer(*fFontTables, *this);
  writer.WriteFontStream(aStream, fVersion, fOptions.ExportAsCFF);
}

void TOpenTypeExporter::PrepareForSave() {
  TFontContainer& font = *fFontContainer;
  IExportFontOperations& operations = ExportFontOperations();
  CheckAbort();
  ReportProgress(u"Prepare for save", 10);
  CreateBaseTables();
  const bool asCFF = fOptions.ExportAsCFF;
  // Production names are the glyphs' own; CFF makes them valid in its charset.
  if (fOptions.IncludeGlyphNames == gnsRelease || asCFF)
    font.ForceValidPostScriptNames(asCFF, fOptions.IncludeGlyphNames == gnsProduction);
  if (asCFF) CheckCFFGlyphNames(font);
  ReportProgress(asCFF ? u"Force cubic bezier curves" : u"Force quadratic bezier curves", 15);
  operations.PrepareOutlinesForSave(font, asCFF);
  // A variable font keeps only composites whose members vary as TrueType
  // can express; the others become outlines.
  if (fOptions.ExportVar == evVariable) font.ConvertVariableComposites();
  SetStyleBits();
  CheckAbort();
  CheckAbort();
  FillPaletteTable();
  fCalculatedProperties.Init();
  operations.CalcCalculatedProperties(font, *fMasterDst, fCalculatedProperties);
  if (asCFF) {
    TTrueTypeToCFFConverter converter(font, *fMasterDst, fCalculatedProperties,
                                      *fFontTables->TableAs<TTableCFF>("CFF "));
    converter.Convert();
  }
  GlyphLoop();
  CheckAbort();
  BuildCharacterMapping();
  if (font.GaspRanges().Count() > 0) {
    auto gasp = std::make_unique<TTableGasp>();
    for (const TGaspRange* range : font.GaspRanges()) gasp->AddRange(range->RangeMaxPPEM, range->RangeGaspBehavior);
    fFontTables->Add(std::move(gasp));
  }
  ExportMetrics();
  ReportPercent(20);
}

void TOpenTypeExporter::CreateBaseTables() {
  TFontContainer& font = *fFontContainer;
  if (fOptions.ExportAsCFF) {
    auto cff = std::make_unique<TTableCFF>();
    cff->SetUnitsPerEm(font.GlobalMetrics().UnitsPerEm());
    fFontTables->Add(std::move(cff));
  } else {
    fFontTables->Add(std::make_unique<TTableGlyf>());
    auto loca = std::make_unique<TTableLoca>();
    loca->NumGlyphs = static_cast<uint16_t>(font.Count());
    fFontTables->Add(std::move(loca));
  }
  fFontTables->Add(std::make_unique<TTableCmap>());
  fFontTables->Add(std::make_unique<TTableCOLR>());
  fFontTables->Add(std::make_unique<TTableCPAL>());
  fFontTables->Add(std::make_unique<TTableSVG>());
  fFontTables->Add(std::make_unique<TTableHead>());
  fFontTables->Add(std::make_unique<TTableHhea>());
  fFontTables->Add(std::make_unique<TTableHmtx>());
  fFontTables->Add(std::make_unique<TTableMaxp>());
  fFontTables->Add(std::make_unique<TTableOS_2>());
  fFontTables->Add(std::make_unique<TTablePost>());
  if (font.IncludesVertical()) {
    fFontTables->Add(std::make_unique<TTableVhea>());
    fFontTables->Add(std::make_unique<TTableVmtx>());
  }
  const TGlobalMetrics& metrics = font.GlobalMetrics();
  if (!metrics.DataDlng().empty() || !metrics.DataSlng().empty()) fFontTables->Add(std::make_unique<TTableMeta>());
}

void TOpenTypeExporter::SetStyleBits() {
  TFontContainer& font = *fFontContainer;
  TVarInstance& instance = font.GetDefaultVarInstance();
  font.GlobalMetrics().SetFlags(font.GlobalMetrics().Flags() | 3);
  // A font file's bits (and its head macStyle) stay while the style name
  // they were read with is unchanged: the user did not change the style.
  std::optional<TReadStyleBits>& read = font.GlobalMetrics().ReadValues().StyleBits;
  if (read && read->StyleName != instance.StyleName().DefaultName()) read.reset();
  if (read) return;
  const TText style = u" " + instance.StyleName().DefaultName() + u" ";
  // Bits the font carries without a record of their style name (a project
  // reopened) stay while they agree with the style name.
  if (StyleBitsAgreeWithName(instance.Selection(), style)) return;
  bool italic = false;
  bool bold = false;
  bool regular = false;
  if (style != u" Regular ") {
    italic = style.find(u" Italic ") != TText::npos;
    bold = style.find(u" Bold ") != TText::npos;
  } else {
    regular = instance.NameTypographicFamily().Count() == 0 ||
              instance.NameTypographicFamily().Same(instance.NameFontFamily());
  }
  uint32_t selection = 0;
  if (italic) selection |= kSelectionItalic;
  if (bold) selection |= kSelectionBold;
  if (regular) selection |= kSelectionRegular;
  if (!font.IsSymbol() && instance.NameWWSFamily().Count() == 0 && instance.NameWWSSubfamily().Count() == 0 &&
      !font.IsVariable())
    selection |= kSelectionWWS;
  instance.SetSelection(selection);
}

void TOpenTypeExporter::BuildRemainingTables() {
  CheckAbort();
  ReportPercent(21);
  CopyHintingTables();
  BuildNameTable();
  CheckAbort();
  BuildLayoutTables();
  CheckAbort();
  BuildVariableTables();
  FinishLayoutTables();
}

// The font's own instructions go with the glyph records; so do the
// tables they run on.
void TOpenTypeExporter::CopyHintingTables() {
  if (fOptions.ExportAsCFF || fOptions.IncludeHinting != tsvDefault) return;
  for (const auto& table : fFontContainer->HintingTables()) fFontTables->Add(CopyOfTable(*table));
}

// When the export changed the glyph order, a table that may refer to
// glyphs by index would point at other glyphs: it is left out, with a warning.
void TOpenTypeExporter::CopyUnknownTables() {
  TText left;
  for (const auto& table : fFontContainer->UnknownTables()) {
    // A COLR table kept whole goes where the options write COLR.
    if (table->TableTag() == TTag("COLR") && fOptions.ColorFormat != cfBoth && fOptions.ColorFormat != cfCOLR) continue;
    if (fGlyphOrderKept || HoldsNoGlyphIndex(table->TableTag())) {
      fFontTables->Add(CopyOfTable(*table));
    } else {
      left += (left.empty() ? u"" : u", ") + TagToString(table->TableTag());
    }
  }
  if (!left.empty())
    TWarningCollector::AddFmt(
        u"The tables %s are not written: they may refer to glyphs by index, and this export changed the glyph order.",
        {left});
}

}  // namespace glyphtide
