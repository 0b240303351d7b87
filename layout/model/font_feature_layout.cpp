// The layout model as the font container asks for it (IFontLayout): the
// feature set with its feature variations and glyph anchors, the members of
// composites placed through the anchors and the "kern" feature.
#include <functional>
#include <memory>
#include <optional>

#include "container/font_container.h"
#include "container/font_layout.h"
#include "container/glyph_container.h"
#include "container/glyph_name_suggestions.h"
#include "layout/anchors/glyph_anchors.h"
#include "layout/anchors/member_positioning.h"
#include "layout/model/feature.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/feature_variation.h"
#include "layout/shaping/member_kerning.h"
#include "variations/font_master.h"

namespace glyphtide {

namespace {

// Joins the container's interface to one feature set. Most calls pass straight through, turning
// references into the pointers the set expects; composite placement and member kerning go to free
// functions that work on the font itself.
class TFontFeatureLayout final : public IFontLayout {
 public:
  // The set gets the address of the same font that fFont refers to, so the font must outlive this
  // object.
  explicit TFontFeatureLayout(TFontContainer& aFont) : fFont(aFont), fFeatureSet(&aFont) {}

  TOpenTypeFeatureSet& FeatureSet() const override { return fFeatureSet; }

  void Clear() override { fFeatureSet.Clear(true); }
  void AssignFrom(const TFontContainer& aSource) override { fFeatureSet.AssignTL14(aSource.FeatureSet()); }
  void MarkGlyphFlags(bool aRecalcOTType) override { fFeatureSet.MarkGlyphFlags(aRecalcOTType); }
  void ForceValidNames() override { fFeatureSet.ForceValidNames(); }
  bool SuggestGlyphName(IGlyphNameSuggestions& aData) override { return fFeatureSet.GetSuggestedGlyphNameInfo(aData); }

  void DeleteGlyphAnchors(const TGlyphContainer* aGlyph) override { fFeatureSet.Anchors().DeleteByGlyph(aGlyph); }
  void PrepareForGlyphDeletion() override { fFeatureSet.PrepareForGlyphDeletion(); }
  void DeleteMarkedGlyphs() override { fFeatureSet.DeleteMarkedGlyphs(); }

  // The destination master comes first and the source master last, with the source font's feature
  // set between them. Both are of the same type, so swapping them would still compile.
  void ImportMaster(TFontMaster& aDstMaster, const TFontContainer& aSource, TFontMaster& aSrcMaster) override {
    fFeatureSet.ImportMaster(&aDstMaster, aSource.FeatureSet(), &aSrcMaster);
  }
  void DeleteMaster(TFontMaster& aMaster) override { fFeatureSet.DeleteMaster(&aMaster); }
  void DeleteVarLayers() override { fFeatureSet.DeleteVarLayers(); }
  void ForceDefault(TFontMaster& aMaster) override { fFeatureSet.ForceDefault(&aMaster); }
  void ForceIntersections() override { fFeatureSet.ForceIntersections(); }
  // Goes to the variations alone, as their conditions are what refers to an axis here. The axis is
  // passed by address and so must be the font's own object, not a copy.
  void DeleteVariationAxis(const TVariationAxis& aAxis) override {
    fFeatureSet.Variations().DeleteVariationAxis(&aAxis);
  }
  void SubsetVariations(const TVarCoordinates& aMinimum, const TVarCoordinates& aMaximum) override {
    fFeatureSet.Variations().SubSet(aMinimum, aMaximum);
  }
  void ApplyVariations(const TBaseLayer& aLayer) override;
  void ForEachConditionLimit(const TVariationAxis& aAxis, const std::function<void(double)>& aVisit) const override;

  void SaveToProjectStream(TStream& aStream) override { fFeatureSet.SaveToProjectStreamEx(aStream); }
  void LoadFromProjectStream(TStream& aStream) override { fFeatureSet.LoadFromProjectStreamEx(aStream); }
  // The axis pair covers only the feature variations, while the master pair and the general undo
  // pair go through the whole feature set. A stream must be loaded by the counterpart of the
  // method that saved it. Before the axis form is loaded, the axes must be back in the font,
  // because its records name them by index.
  void SaveToUndoStreamAxis(TStream& aStream) const override { fFeatureSet.Variations().SaveToUndoStreamAxis(aStream); }
  void LoadFromUndoStreamAxis(TStream& aStream) override { fFeatureSet.Variations().LoadFromUndoStreamAxis(aStream); }
  void SaveToUndoStreamMasters(TStream& aStream) override { fFeatureSet.SaveToUndoStreamMasters(aStream); }
  void LoadFromUndoStreamMasters(TStream& aStream) override { fFeatureSet.LoadFromUndoStreamMasters(aStream); }
  void SaveToUndoStream(TStream& aStream) override { fFeatureSet.SaveToUndoStream(aStream); }
  void LoadFromUndoStream(TStream& aStream) override { fFeatureSet.LoadFromUndoStream(aStream); }

  // Constant for callers although it reaches a feature set that can be changed; this compiles only
  // because fFeatureSet is mutable. The same holds for LockAnchors and TransformAnchors below.
  void ClearInheritedAnchorFlags() const override { fFeatureSet.Anchors().ClearInternalFlags(); }
  bool GlyphHasMarkAnchors(const TGlyphContainer& aGlyph) const override {
    return fFeatureSet.Anchors().GlyphHasMarkAnchors(&aGlyph);
  }
  void LockAnchors(const TGlyphContainer& aGlyph, bool aLock) const override {
    fFeatureSet.Anchors().LockAnchors(&aGlyph, aLock);
  }
  void TransformAnchors(const TGlyphContainer& aGlyph, const TBaseLayer& aLayer, const TCM& aMatrix) const override {
    fFeatureSet.Anchors().TransMatrix(&aGlyph, &aLayer, aMatrix);
  }
  void CollectAnchorMasters(const TGlyphContainer& aGlyph, TFontMasterReferenceList& aMasters) const override {
    fFeatureSet.Anchors().CollectMasters(&aGlyph, aMasters);
  }
  void SaveAnchorsToUniversalStream(TStream& aStream, const TGlyphContainer& aGlyph,
                                    const TBaseLayer& aLayer) const override {
    fFeatureSet.Anchors().SaveToUniversalStreamInstance(aStream, aGlyph, aLayer);
  }
  // In spite of its name, aLayer is a font master here, whereas the saving counterpart takes a
  // base layer.
  void LoadAnchorsFromUniversalStream(TStream& aStream, TGlyphContainer& aGlyph, double aScale,
                                      TFontMaster& aLayer) override {
    fFeatureSet.Anchors().LoadFromUniversalStreamInstance(aStream, aGlyph, aScale, &aLayer);
  }

  void PositionMembers(TGlyphContainer& aComposite, const TOutlineElements& aElements) override {
    PositionCompositeMembers(fFont, aComposite, aElements);
  }
  // The qualified name in the body is needed: inside the class the plain name finds this member,
  // which hides the free function and takes no font argument.
  std::optional<TFontContainer::TMemberKerning> ShapedMemberKerning(TGlyphContainer& aFirst, TGlyphContainer& aSecond,
                                                                    const TFontMaster& aMaster) override {
    return glyphtide::ShapedMemberKerning(fFont, aFirst, aSecond, aMaster);
  }

 private:
  // Not owned; used by the calls that need the font as well as its features.
  TFontContainer& fFont;
  // Handed out from a constant layout too, as the container hands out its parts.
  mutable TOpenTypeFeatureSet fFeatureSet;
};

// Looks up the variation that applies to aLayer for ltGSUB and has every lookup of its replacement
// features move its code points. Only the To side of a substitution matters here; the From feature
// is not touched. With no matching variation nothing happens, and a substitution without a To
// feature is skipped.
void TFontFeatureLayout::ApplyVariations(const TBaseLayer& aLayer) {
  const TOpenTypeFeatureVariation* variation = fFeatureSet.Variations().FindReplacement(aLayer, ltGSUB);
  if (variation == nullptr) return;
  for (const TVarFeatureSubstitution* substitution : variation->Substitutions())
    if (const TOpenTypeFeature* feature = substitution->FeatureTo())
      for (TAbstractFeatureSetLookup* lookup : feature->Lookups()) lookup->MoveCodepoints();
}

// Reports both ends of every condition on aAxis, in list order, neither sorted nor freed of
// repeats. Conditions of 400 to 700 and 600 to 900 give the calls 400, 700, 600, 900, so a caller
// that needs distinct or rising values has to see to that itself.
void TFontFeatureLayout::ForEachConditionLimit(const TVariationAxis& aAxis,
                                               const std::function<void(double)>& aVisit) const {
  const TOpenTypeFeatureVariationList& variations = fFeatureSet.Variations();
  for (int32_t i = 0; i < variations.Count(); ++i) {
    const TVarConditions& conditions = variations.Items(i)->Conditions();
    for (int32_t j = 0; j < conditions.Count(); ++j) {
      const TVarCondition& condition = *conditions.Items(j);
      // Axes are compared by address, so an equal axis of another font matches nothing.
      if (condition.Axis() != &aAxis) continue;
      aVisit(condition.MinValue());
      aVisit(condition.MaxValue());
    }
  }
}

}  // namespace

// The class is local to this source, so other code gets a layout only through this function and
// sees it only as IFontLayout. The caller owns the result and must release it before aFont goes
// away.
std::unique_ptr<IFontLayout> NewFontLayout(TFontContainer& aFont) {
  return std::make_unique<TFontFeatureLayout>(aFont);
}

}  // namespace glyphtide
