// Metrics: the default master's font-wide values from hhea, post, vhea,
// OS/2 and gasp with the defaults of a missing table, and every glyph's
// advance and side bearings from hmtx and vmtx.
#include "container/font_container.h"
#include "container/glyph_layer_kinds.h"
#include "container/glyph_layers.h"
#include "container/outline_count_cache.h"
#include "fontdata/global_metrics.h"
#include "fontio/opentype_importer.h"
#include "foundation/rounding.h"
#include "outline/outline_base.h"
#include "outline/outline_metrics.h"
#include "tables/gasp_table.h"
#include "tables/head_table.h"
#include "tables/hhea_table.h"
#include "tables/hmtx_table.h"
#include "tables/os2_table.h"
#include "tables/post_table.h"
#include "tables/vhea_table.h"
#include "tables/vmtx_table.h"
#include "variations/variation_metrics.h"

namespace glyphtide {

namespace {

// Bit 1 of the head flags: the left side bearing point of the glyphs is at x = 0.
constexpr uint16_t kHeadFlagLeftSideBearingAtZero = 1 << 1;

int32_t HalfEm(int32_t aUnitsPerEm) { return RoundToInt(aUnitsPerEm * 0.5); }

// The rounded top of the ink box of the glyph mapped to aCodepoint; 0 when
// there is none.
int32_t InkTopOf(TFontContainer& aFont, int64_t aCodepoint) {
  TGlyphContainer* glyph = nullptr;
  // An unmapped character and a glyph without layers both give 0, which the caller takes as no
  // value and replaces by a share of the em.
  if (!aFont.GlyphByCodepoint(aCodepoint, glyph) || glyph->Layers() == nullptr) return 0;
  const TOutlineBase* outline = glyph->Layers()->MainOutline();
  // The box names its edges for a y axis that points down; in font units y points up, so Bottom is
  // the highest edge.
  return outline != nullptr ? RoundToInt(outline->BoundingBoxInk().Bottom) : 0;
}

// hmtx and vmtx values outside their records read 0.
int32_t Advance(const TTableHmtx* aHmtx, int32_t aIndex) {
  return aHmtx != nullptr && aIndex < aHmtx->Count() ? aHmtx->GetHorizontalMetricsWidth(aIndex) : 0;
}
int32_t LeftSideBearing(const TTableHmtx* aHmtx, int32_t aIndex) {
  return aHmtx != nullptr && aIndex < aHmtx->Count() ? aHmtx->GetHorizontalMetricsLeftSide(aIndex) : 0;
}

// Without vmtx the vertical metrics are left untouched; with one, a glyph beyond its records gets
// zeros.
void InitVertical(TOutlineMetrics& aMetrics, const TTableVmtx* aVmtx, int32_t aIndex) {
  if (aVmtx == nullptr) return;
  const bool inside = aIndex < aVmtx->Count();
  aMetrics.InitVerticalMetrics(inside ? aVmtx->GetVerticalMetricsTopSide(aIndex) : 0,
                               inside ? aVmtx->GetVerticalMetricsHeight(aIndex) : 0);
}

}  // namespace

// Reads the tables into m and e first, then fills what is still 0. The units per em must be set by
// now, and the outlines and character mapping loaded, since InkTopOf measures glyphs.
void TOpenTypeImporter::ImportDefaultMasterMetrics() {
  TFontMaster& master = *fFontContainer->FontMasters().DefaultMaster();
  TVariationMetrics& m = master.Metrics();
  TMetricsExtended& e = master.MetricsEx();
  const int32_t unitsPerEm = fFontContainer->GlobalMetrics().UnitsPerEm();
  if (const TTableHhea* hhea = FontTableHhea()) hhea->VariationMetricsImport(m, e);
  if (const TTablePost* post = FontTablePost()) post->GlobalMetricsImport(e);
  if (const TTableVhea* vhea = FontTableVhea()) {
    fFontContainer->SetIncludesVertical(true);
    vhea->VariationMetricsImport(m);
  } else {
    // Half an em to each side of the centre: 500 and -500 for 1000 units. A value that is already
    // set stays.
    if (m.VertTypoAscender() == 0) m.SetVertTypoAscender(HalfEm(unitsPerEm));
    if (m.VertTypoDescender() == 0) m.SetVertTypoDescender(-HalfEm(unitsPerEm));
  }
  if (const TTableOS_2* os2 = FontTableOS_2()) {
    os2->VariationMetricsImport(m);
  } else {
    // The hhea import above has to come first: without OS/2, its values in e stand in for the
    // typographic and the Windows ones.
    m.SetTypoAscender(e.Ascender());
    m.SetTypoDescender(e.Descender());
    m.SetTypoLineGap(e.LineGap());
    m.SetWinAscent(e.Ascender());
    m.SetWinDescent(e.Descender());
  }
  // Catches an OS/2 table that holds 0 for both. If only one of them is 0, the pair is kept as
  // read.
  if (m.WinAscent() == 0 && m.WinDescent() == 0) {
    m.SetWinAscent(e.Ascender());
    m.SetWinDescent(e.Descender());
  }
  // Three sources in order: the value from OS/2, the measured top of 'x' (0x78), then half the em.
  // The cap height below does the same with 'H' (0x48) and 0.7 em, which is 700 for 1000 units.
  if (m.xHeight() == 0) m.SetxHeight(InkTopOf(*fFontContainer, 0x78));
  if (m.xHeight() == 0) m.SetxHeight(HalfEm(unitsPerEm));
  if (m.CapHeight() == 0) m.SetCapHeight(InkTopOf(*fFontContainer, 0x48));
  if (m.CapHeight() == 0) m.SetCapHeight(RoundToInt(unitsPerEm * 0.7));
  if (const TTablePost* post = FontTablePost()) post->VariationMetricsImport(m);
  if (const TTableGasp* gasp = FontTableGasp()) gasp->VariationMetricsImport(m);
}

// Sets each default-master layer's metrics from hmtx and vmtx. ImportOutlines must have run
// before, as it adds those layers.
void TOpenTypeImporter::ImportGlyphMetricsEarly() {
  const TTableHead* head = FontTableHead();
  const bool atZero = head != nullptr && (head->fFlags & kHeadFlagLeftSideBearingAtZero) != 0;
  const TTableHmtx* hmtx = FontTableHmtx();
  const TTableVmtx* vmtx = FontTableVmtx();
  // A composite's point box from its members' boxes, each worked out once.
  TOutlineCountCache boxes(fFontContainer->OutlineFont());
  for (int32_t i = 0; i < fFontContainer->Count(); ++i) {
    TGlyphLayerMaster* layer = fFontContainer->Glyph(i)->Layers()->DefaultMaster();
    if (layer == nullptr) continue;
    // With the flag set, only the advance is taken from hmtx; the stored side bearing is not used,
    // so no box is needed.
    if (atZero) {
      layer->Metrics().InitAW(Advance(hmtx, i));
    } else {
      layer->Outline().BoundingBox(boxes);
      layer->Metrics().InitHmtxMetrics(LeftSideBearing(hmtx, i), Advance(hmtx, i));
    }
    InitVertical(layer->Metrics(), vmtx, i);
  }
  // A loop of its own, so that ProcessHorDiff first runs when the metrics of all the
  // default-master layers are set, those of glyphs with higher indices included.
  for (int32_t i = 0; i < fFontContainer->Count(); ++i) {
    if (TGlyphLayerMaster* layer = fFontContainer->Glyph(i)->Layers()->DefaultMaster()) layer->ProcessHorDiff();
  }
}

// Writes the table values once more, this time without regard to the head flag and without
// measuring outlines. A missing hmtx gives zeros, while a missing vmtx leaves the vertical metrics
// alone.
void TOpenTypeImporter::ImportGlyphMetricsLate() {
  const TTableHmtx* hmtx = FontTableHmtx();
  const TTableVmtx* vmtx = FontTableVmtx();
  for (int32_t i = 0; i < fFontContainer->Count(); ++i) {
    TGlyphLayerMaster* layer = fFontContainer->Glyph(i)->Layers()->DefaultMaster();
    if (layer == nullptr) continue;
    layer->Metrics().InitMetricsTL13(LeftSideBearing(hmtx, i), Advance(hmtx, i));
    InitVertical(layer->Metrics(), vmtx, i);
  }
}

}  // namespace glyphtide
