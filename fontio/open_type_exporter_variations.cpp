// The variable step of the table assembly: static exports drop the
// variation data first; STAT goes with every font that keeps axes, and a
// variable export adds avar, fvar, gvar, HVAR and MVAR.
#include "container/font_container.h"
#include "fontdata/name_table.h"
#include "fontio/open_type_exporter.h"
#include "fontio/var_exporter.h"
#include "tables/raw_tables.h"
#include "variations/font_masters.h"
#include "variations/style_attributes.h"
#include "variations/var_instances.h"
#include "variations/variation_axes.h"

namespace glyphtide {

namespace {

// A new table of class TTable, its bytes written by aSave.
template <class TTable, class F>
void AddTable(TFontTables& aTables, F&& aSave) {
  // The table joins aTables only once aSave has filled it; if aSave throws, the half-written table
  // is freed and never added.
  auto table = std::make_unique<TTable>();
  aSave(table->MemoryStream());
  aTables.Add(std::move(table));
}

}  // namespace

// Needs the name table in place, as the axis and style names are appended to it.
void TOpenTypeExporter::BuildVariableTables() {
  TFontContainer& font = *fFontContainer;
  ReportProgress(u"Collecting variable font data", 47);
  // Comes before the axis count below, so that count and the STAT decision see what is left after
  // the removal.
  if (fOptions.ExportVar != evVariable) font.RemoveVar();
  TVarExporter writer(font);
  if (font.VariationAxes().Count() > 0) {
    // STAT refers to its names by id, so they go into the name table before STAT is written.
    TNameList& names = fFontTables->TableAs<TTableName>("name")->NameList();
    font.VariationAxes().AddToName(names);
    font.StyleAttributes().AddToName(names);
    AddTable<TTableSTAT>(*fFontTables, [&](TStream& aStream) { writer.SaveToStreamSTAT(aStream); });
  }
  if (fOptions.ExportVar == evVariable && font.IsVariable()) BuildVariationTables(writer);
  ReportPercent(65);
}

// Called only for a variable export of a font that is variable. Steps that change the font's data
// come before the tables they bear on.
void TOpenTypeExporter::BuildVariationTables(TVarExporter& aWriter) {
  TFontContainer& font = *fFontContainer;
  // fvar names its instances by name id, so their names must be in the name table before fvar is
  // saved.
  font.VarInstances().AddToName(fFontTables->TableAs<TTableName>("name")->NameList());
  // The axes are optimized before the test for value maps and before avar and fvar are saved from
  // them.
  font.VariationAxes().Optimize();
  ReportProgress(u"Collecting variable font data.", 50);
  // Without avar the normalized axis values are used as they are, so a font with no maps needs no
  // table.
  if (font.VariationAxes().HasAxisValueMaps())
    AddTable<TTableAvar>(*fFontTables, [&](TStream& aStream) { aWriter.SaveToStreamAvar(aStream); });
  CheckAbort();
  ReportProgress(u"Collecting variable font data..", 54);
  AddTable<TTableFvar>(*fFontTables, [&](TStream& aStream) { aWriter.SaveToStreamFvar(aStream); });
  CheckAbort();
  ReportProgress(u"Collecting variable font data...", 58);
  AddTable<TTableGvar>(*fFontTables, [&](TStream& aStream) { aWriter.SaveToStreamGvar(aStream); });
  CheckAbort();
  ReportProgress(u"Collecting variable font data....", 62);
  AddTable<TTableHVAR>(*fFontTables, [&](TStream& aStream) { aWriter.SaveToStreamHVAR(aStream); });
  // Stands before the MVAR test and its data, so both see the carets as normalized.
  font.FontMasters().NormalizeCaret();
  CheckAbort();
  ReportProgress(u"Collecting variable font data.....", 63);
  // MVAR holds only changes to font-wide metrics and is left out when none of them varies.
  if (font.FontMasters().HasVariableMetrics())
    AddTable<TTableMVAR>(*fFontTables, [&](TStream& aStream) { aWriter.SaveToStreamMVAR(aStream); });
  ReportProgress(u"Collecting variable font data......", 63);
}

}  // namespace glyphtide
