// The font's own 'kern' table, kept beside a GPOS that kerns (a pair lookup
// in no feature): written back by glyph for the export's glyph order, before
// the layout split leaves the lookup out of GPOS.
#include <memory>

#include "container/font_container.h"
#include "fontdata/kern_table.h"
#include "fontdata/warning_collector.h"
#include "fontio/open_type_exporter.h"
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/lookups/kerning_converter.h"
#include "layout/model/feature_set.h"

namespace glyphtide {

void TOpenTypeExporter::CountKeptKernPairs() {
  const TGPOSPairLookup* kept = TKerningConverter::KeptKernTable(fFontContainer->FeatureSet());
  fKeptKernPairs = kept == nullptr ? 0 : TKerningConverter::GlyphPairCount(*kept);
}

void TOpenTypeExporter::BuildKeptKernTable() {
  if (fKeptKernPairs == 0) return;
  const TGPOSPairLookup* kept = TKerningConverter::KeptKernTable(fFontContainer->FeatureSet());
  auto kern = std::make_unique<TTableKern>();
  const int32_t remaining = kept == nullptr ? 0 : TKerningConverter().KeptLookupToKern(*kept, *kern);
  const int32_t left = fKeptKernPairs - remaining;
  if (left > 0)
    TWarningCollector::AddFmt(u"%d of the %d pairs of the font's 'kern' table are not written: a glyph of "
                              u"each is not in this export.",
                              {left, fKeptKernPairs});
  if (!kern->IsEmpty()) fFontTables->Add(std::move(kern));
}

}  // namespace glyphtide
