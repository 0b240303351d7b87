// The layout tables of the export: the kept 'kern' table, then the
// working copy's feature set split
// into its GSUB and its GPOS lookups, each half written as its table, GDEF
// from the whole set after both (with the item variation store their
// varying values filled); then the tables left empty go, and the
// DSIG stub and OS/2 usMaxContext follow what remains.
#include <algorithm>

#include "container/font_container.h"
#include "fontio/open_type_exporter.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_splitter.h"
#include "layout/model/script.h"
#include "variations/item_variation_store.h"
#include "tables/dsig_table.h"
#include "tables/ot_base_table.h"
#include "tables/os2_table.h"

namespace glyphtide {

namespace {

// The half's table with its maximum context, when the half has a script.
template <class TTable>
std::unique_ptr<TTable> WriteLayoutHalf(TOpenTypeFeatureSet& aHalf, IExportProgress& aProgress, int32_t aStep) {
  if (aHalf.Scripts().Count() == 0) return nullptr;
  auto table = std::make_unique<TTable>();
  table->fMaxContext = aHalf.GetMaxContext();
  aProgress.ReportPercent(aStep);
  TOpenTypeFeatureFontStream stream;
  aHalf.SaveToFontStream(stream);
  stream.SetPosition(0);
  table->CopyFrom(stream, stream.Size());
  return table;
}

}  // namespace

void TOpenTypeExporter::BuildLayoutTables() {
  TOpenTypeFeatureSet& set = fFontContainer->FeatureSet();
  // The feature set's own names (feature UI names) come with the feature
  // parameters' naming; until then it adds nothing to the name table.
  ReportProgress(u"Collecting OpenType layout features", 22);
  BuildKeptKernTable();
  set.FromGlobalToGlyph();
  set.PrepareBeforeSplit();
  // GPOS values and anchors, then GDEF's carets fill the store GDEF writes.
  fFontContainer->ItemVariationStore().Clear();
  TOpenTypeFeatureSplitter splitter(set);
  ReportPercent(23);
  splitter.Split();
  CheckAbort();
  bool created = false;
  if (auto gsub = WriteLayoutHalf<TTableGSUB>(splitter.GSUBSet(), *this, 25)) {
    fFontTables->Add(std::move(gsub));
    created = true;
  }
  CheckAbort();
  if (auto gpos = WriteLayoutHalf<TTableGPOS>(splitter.GPOSSet(), *this, 35)) {
    fFontTables->Add(std::move(gpos));
    created = true;
  }
  CheckAbort();
  if (created) {
    ReportPercent(45);
    auto gdef = std::make_unique<TTableGDEF>();
    TOpenTypeFeatureFontStream stream;
    set.SaveToFontGDEFStream(stream);
    stream.SetPosition(0);
    gdef->CopyFrom(stream, stream.Size());
    fFontTables->Add(std::move(gdef));
  }
  ReportPercent(46);
}

void TOpenTypeExporter::FinishLayoutTables() {
  int32_t maxContext = 0;
  auto* gpos = fFontTables->TableAs<TTableGPOS>("GPOS");
  if (!gpos || gpos->IsEmpty()) {
    fFontTables->DeleteTableByName("GPOS");
    gpos = nullptr;
  } else {
    maxContext = std::max(0, gpos->fMaxContext);
  }
  auto* gsub = fFontTables->TableAs<TTableGSUB>("GSUB");
  if (!gsub || gsub->IsEmpty()) {
    fFontTables->DeleteTableByName("GSUB");
    gsub = nullptr;
  } else {
    maxContext = std::max(maxContext, gsub->fMaxContext);
  }
  if ((gpos || gsub) && !fOptions.ExcludeLegacyFontData && !fOptions.ExcludeDSIG)
    fFontTables->Add(std::make_unique<TTableDSIG>());
  if (auto* os2 = fFontTables->TableAs<TTableOS_2>("OS/2")) os2->usMaxContext = static_cast<uint16_t>(maxContext);
  ReportPercent(66);
}

}  // namespace glyphtide
