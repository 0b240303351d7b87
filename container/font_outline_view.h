// The font container as its outlines see it (IOutlineFont): glyphs by index
// and name, a member's outline at a layer through the glyph's layer
// instances, the italic angle of the masters, and what the outlines ask of
// their member glyphs.
#pragma once

#include "outline/outline_font.h"

namespace glyphtide {

class TFontContainer;

class TFontOutlineView : public IOutlineFont {
 public:
  explicit TFontOutlineView(TFontContainer& aFont) : fFont(&aFont) {}

  int32_t GlyphCount() const override;
  const TObjectEx* GlyphAt(int32_t aIndex) const override;
  int32_t GlyphIndexOf(const TObjectEx* aGlyph) const override;
  TText GlyphNameOf(const TObjectEx* aGlyph) const override;
  const TObjectEx* GlyphByName(TTextView aName) const override;
  // A master layer is lent; an interpolated one lives as long as the answer.
  std::shared_ptr<const TOutlineBase> OutlineAt(const TObjectEx* aGlyph, const TBaseLayer* aLayer) const override;
  const TOutlineBase* MainOutline(const TObjectEx* aGlyph) const override;
  const TOutlineBase* LayerOutlineAt(const TObjectEx* aGlyph, const TBaseLayer* aLayer) const override;
  // A primary master's own angle; other layers evaluate the masters.
  double ItalicAngle(const TBaseLayer* aLayer) const override;
  bool GlyphDeletePending(const TObjectEx* aGlyph) const override;
  bool GlyphMarkedUsedBy(const TObjectEx* aGlyph) const override;
  bool GlyphHasMemberChanges(const TObjectEx* aGlyph) const override;
  // In the glyph's layer order.
  void AddGlyphMasters(const TObjectEx* aGlyph, TFontMasterReferenceList& aMasters) const override;
  TGlyphContainerStates GlyphStates(const TObjectEx* aGlyph) const override;
  std::vector<const TOutlineBase*> LayerOutlines(const TObjectEx* aGlyph) const override;
  void ForEachLayerOutline(const TObjectEx* aGlyph,
                           const std::function<void(const TOutlineBase&)>& aVisit) const override;
  bool GlyphHasChangedDependancy(const TObjectEx* aGlyph) const override;
  bool GlyphAutoAttach(const TObjectEx* aGlyph) const override;
  void PositionGlyphMembers(const TObjectEx* aGlyph) const override;
  double GlyphHorDiff(const TObjectEx* aGlyph) const override;
  int32_t GlyphPreferredCodePoint(const TObjectEx* aGlyph) const override;
  // The first name parsed as a complex glyph name, the others added to it.
  TText JoinLigatureNames(const std::vector<TText>& aNames) const override;
  void TransformGlyphAnchors(const TObjectEx* aGlyph, const TBaseLayer* aLayer, const TOutlineBase& aOutline,
                             const TCM& aMatrix) const override;

 private:
  TFontContainer* fFont;  // not owned
};

}  // namespace glyphtide
