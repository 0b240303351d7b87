// The exporter's font operations through the glyph layers.
#include "container/component_decomposition.h"
#include "container/font_container.h"
#include "container/member_glyphs.h"
#include "fontdata/font_exception.h"
#include "fontio/export_font_operations.h"
#include "fontio/export_options.h"
#include "fontio/export_progress.h"
#include "foundation/format.h"

namespace glyphtide {

namespace {

// Quadratic approximations of cubic curves stay within this many units.
constexpr double kCurveTolerance = 1.0;

// aWhat stands in the middle of the sentence, so callers pass a phrase, not a sentence. The
// function leaves by exception and nothing after the call runs.
[[noreturn]] void Missing(TTextView aWhat) {
  RaiseFontException(u"Exporting fonts needs " + TText(aWhat) + u", which is not supported yet");
}

// The glyph's layer of aMaster, else its default master layer; nil without layers.
const TBaseGlyphLayer* LayerAt(const TGlyphContainer& aGlyph, const TFontMaster& aMaster) {
  // SaveGlyphTTF and GlyphMetrics both choose their layer here, which keeps the outline and the
  // metrics written for one glyph and master from coming from different layers.
  const TGlyphLayers* layers = aGlyph.Layers();
  if (layers == nullptr) return nullptr;
  if (const TGlyphLayerMaster* layer = layers->FindByMaster(aMaster)) return layer;
  return layers->DefaultMaster();
}

}  // namespace

void TLayerExportFontOperations::CopyFont(const TFontContainer& aSource, TFontContainer& aCopy) {
  aCopy.AssignTL14(aSource);
}

void TLayerExportFontOperations::PrepareComponents(TFontContainer& aFont, bool aAsCFF) {
  for (TGlyphContainer* glyph : aFont) {
    glyph->Layers()->FlattenComponents();
    // Only TrueType output needs this step, as PrepareOutlinesForSave later decomposes the
    // composites of a CFF export.
    if (!aAsCFF) glyph->Layers()->ForceSupportedComponents();
  }
}

void TLayerExportFontOperations::UpdateUsageFlags(TFontContainer& aFont) {
  // The flag is cleared on all glyphs before it is set on any. In a single loop, a composite at
  // index 3 with its member at index 5 would set the member's flag, and the loop would clear it
  // again on reaching 5.
  for (TGlyphContainer* glyph : aFont) glyph->DoFlagChange({}, {gfIsCompositeGlyphMember});
  for (TGlyphContainer* glyph : aFont)
    for (const auto& layer : *glyph->Layers())
      ForEachMemberGlyph(layer->Outline(),
                         [](TGlyphContainer& aMember) { aMember.DoFlagChange({gfIsCompositeGlyphMember}, {}); });
}

void TLayerExportFontOperations::DecomposeComponentsMarkedForDeletion(TFontContainer& aFont) {
  for (TGlyphContainer* glyph : aFont) {
    if (glyph->IsDeletePending()) continue;
    bool changed = false;
    for (const auto& layer : *glyph->Layers()) {
      TOutlineElements& elements = layer->Outline().Elements();
      // Runs from the last element down, so that a change in the element count at i does not move
      // the elements still to be visited.
      for (int32_t i = elements.Count() - 1; i >= 0; --i) {
        const TOutlineComponent* component = elements[i]->AsComponent();
        const TGlyphContainer* member = component ? AsGlyphContainer(component->Component().Glyph()) : nullptr;
        // member is nil for a plain contour and for a component without a glyph container behind
        // it. Those elements stay, as do components whose glyph is not going to be deleted.
        if (member == nullptr || !member->IsDeletePending()) continue;
        elements.DecomposeElement(i);
        changed = true;
      }
      // Reported once per changed layer, after its last element, and not once per decomposed
      // component. The glyph's instance is likewise invalidated once, after all its layers are
      // done.
      if (changed) layer->Outline().Changed();
    }
    if (changed) glyph->Layers()->InvalidateInstance();
  }
}

void TLayerExportFontOperations::ProcessOutlinesForExport(TFontContainer& aFont,
                                                          const TAbstractTTFExportOptions& aOptions,
                                                          IExportProgress& aProgress) {
  // Refused before the first glyph is touched, so this exception leaves aFont as it came in.
  if (aOptions.OpenContours == ocSingleStroke || aOptions.OpenContours == ocDoubleStroke)
    Missing(u"stroking open contours (ocSingleStroke, ocDoubleStroke)");
  for (TGlyphContainer* glyph : aFont) {
    if (aOptions.OpenContours == ocExclude) glyph->Layers()->DeleteOpenContours();
    // The component action is judged once per glyph, on its layers as a set, not layer by layer.
    if (DecomposesForAction(aOptions.ComponentAction, *glyph->Layers())) glyph->Layers()->Decompose();
  }
  // A pass of its own after the loop above, so that overlaps are removed from outlines that
  // already hold the contours of their decomposed components.
  if (aOptions.ContourAction == conRemoveOverlap) {
    for (TGlyphContainer* glyph : aFont) {
      // Asked before each glyph, since removing overlap glyph by glyph can take long in a large
      // font. An abort leaves here by exception, with the glyphs before this one already changed.
      aProgress.CheckAbort();
      // Every report of this loop gives step 8, so only the text moves on from glyph to glyph. The
      // last argument turns off the forced update that is the default.
      aProgress.ReportProgress(SafeFormat(u"Removing overlap glyph %d (%s)", {glyph->GlyphIndex(), glyph->Name()}), 8,
                               false);
      glyph->Layers()->RemoveOverlap();
    }
  }
  // The metrics follow the outlines as they go out.
  if (aOptions.AutoCalcs.Contains(eacMetrics)) aFont.AutoCalcAdditionalMetrics();
}

void TLayerExportFontOperations::PrepareOutlinesForSave(TFontContainer& aFont, bool aAsCFF) {
  // Hybrids are decomposed first for both formats. The curves then become the one kind the format
  // takes: cubic for CFF, or quadratic within kCurveTolerance, one font unit, for TrueType.
  for (TGlyphContainer* glyph : aFont) {
    glyph->Layers()->DecomposeHybrids();
    // CFF charstrings hold no members: every composite is decomposed.
    if (aAsCFF)
      glyph->ForceCubicBezierCurves();
    else
      glyph->Layers()->ForceCompatibleCurves(bcQuadraticTTF, kCurveTolerance);
  }
}

void TLayerExportFontOperations::CalcCalculatedProperties(TFontContainer& aFont, const TFontMaster& aMaster,
                                                          TCalculatedProperties& aProperties) {
  aProperties = aFont.CalcCalculatedProperties(aMaster);
}

void TLayerExportFontOperations::SaveGlyphTTF(const TGlyphContainer& aGlyph, const TFontMaster& aMaster,
                                              bool aIncludeHinting, std::vector<uint8_t>& aRecord) {
  // Cleared before the layer is looked up, so that a glyph without layers also gives an empty
  // record, and a buffer used for several glyphs keeps no bytes of the one before.
  aRecord.clear();
  const TBaseGlyphLayer* layer = LayerAt(aGlyph, aMaster);
  // An empty outline writes an empty record.
  if (layer != nullptr) layer->Outline().SaveToStreamTTF(aRecord, false, aIncludeHinting);
}

TExportGlyphMetrics TLayerExportFontOperations::GlyphMetrics(const TGlyphContainer& aGlyph,
                                                             const TFontMaster& aMaster) {
  TExportGlyphMetrics metrics;
  const TBaseGlyphLayer* layer = LayerAt(aGlyph, aMaster);
  // A glyph without layers goes out with the initial values of TExportGlyphMetrics.
  if (layer == nullptr) return metrics;
  const TOutlineMetrics& values = layer->Metrics();
  metrics.LeftSideBearing = values.IntValueHmxtLSB();
  metrics.AdvanceWidth = values.IntValueAW();
  metrics.TopSideBearing = values.IntValueHmxtTSB();
  metrics.AdvanceHeight = values.IntValueAH();
  return metrics;
}

}  // namespace glyphtide
