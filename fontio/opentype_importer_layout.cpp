// The layout step of the import: GDEF, then GSUB, then GPOS into the
// font's emptied feature set (which notes the tables the font had), their
// warnings into the warning collector,
// then the clean-up, names, glyph flags and ligature component counts.
#include "container/font_container.h"
#include "container/glyph_container.h"
#include "fontdata/warning_collector.h"
#include "fontio/opentype_importer.h"
#include "foundation/performance_manager.h"
#include "layout/anchors/anchor_class_list.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature_set.h"
#include "layout/model/variation_index_reads.h"
#include "layout/tables/gdef_reader.h"
#include "layout/tables/gsub_gpos_reader.h"
#include "tables/ot_base_table.h"

namespace glyphtide {

namespace {

void CollectWarning(TTextView aMsg, bool& /*aContinue*/) { TWarningCollector::Add(TText(aMsg)); }

// The table's bytes from their start; nil when absent or empty.
TMemoryStream* LayoutBytes(TFontTables& aTables, const char (&aTag)[5]) {
  auto* table = aTables.TableAs<TTableOTBase>(aTag);
  if (table == nullptr || table->IsEmpty()) return nullptr;
  table->Data().SetPosition(0);
  return &table->Data();
}

template <class TReader>
void ReadLayoutTable(TOpenTypeFeatureSet& aSet, TMemoryStream* aBytes, TTextView aTimer) {
  if (aBytes == nullptr) return;
  TTimerScope timer(aTimer);
  TReader reader(&aSet);
  reader.OnWarning = CollectWarning;
  reader.LoadFromStream(*aBytes);
}

}  // namespace

void TOpenTypeImporter::ImportLayout() {
  TOpenTypeFeatureSet& set = fFontContainer->FeatureSet();
  set.Clear(true);
  set.SetIsReadOnly(fIsReadOnly);
  TMemoryStream* gdef = LayoutBytes(*fFontTables, "GDEF");
  TMemoryStream* gsub = LayoutBytes(*fFontTables, "GSUB");
  TMemoryStream* gpos = LayoutBytes(*fFontTables, "GPOS");
  if (gdef == nullptr && gsub == nullptr && gpos == nullptr) return;
  // The readers create lookups by class; a program that did not register them yet gets them here.
  RegisterLookupClasses();
  const variation_index_reads::TWarnOnceScope warnOnce;
  ReadLayoutTable<TGDEFOpenTypeFeatureSetReader>(set, gdef, u"TOpenTypeImporter.ImportOpenTypeFeatures GDEF");
  ReadLayoutTable<TGSUBOpenTypeFeatureSetReader>(set, gsub, u"TOpenTypeImporter.ImportOpenTypeFeatures GSUB");
  ReadLayoutTable<TGPOSOpenTypeFeatureSetReader>(set, gpos, u"TOpenTypeImporter.ImportOpenTypeFeatures GPOS");
  set.SetTablesHad({gsub != nullptr, gpos != nullptr});
  if (fIsReadOnly) return;
  set.PrepareAfterLoad();
  set.AnchorClasses().RebuildIds();
  set.InUpdate([&set] { set.CreatePrettyNamesEx(false, false); });
  set.MarkGlyphFlags(true);
  for (int32_t i = 0; i < fFontContainer->Count(); ++i) {
    TGlyphContainer* glyph = fFontContainer->Glyph(i);
    if (glyph->OTType() == gotLigature) glyph->SetLigaCompCount(glyph->LigaCompCountCalc());
  }
}

}  // namespace glyphtide
