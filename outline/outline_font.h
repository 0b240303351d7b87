// What the outline model asks of the glyph and the font an outline belongs
// to. The font container and its glyph layers implement these; until they
// do, a free-standing outline has no owner and its members stay unbound.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "fontdata/font_enums.h"
#include "foundation/exceptions.h"
#include "foundation/text.h"

namespace glyphtide {

class TBaseLayer;
class TFontMasterReferenceList;
struct TCM;
class TOutlineBase;

// The glyph list of a font as seen from its outlines. Glyphs are handles
// owned by the font.
class IOutlineFont {
 public:
  virtual ~IOutlineFont() = default;

  virtual int32_t GlyphCount() const = 0;
  bool ValidGlyphId(int32_t aIndex) const { return aIndex >= 0 && aIndex < GlyphCount(); }
  // The glyph at aIndex; nullptr outside the list.
  virtual const TObjectEx* GlyphAt(int32_t aIndex) const = 0;
  virtual int32_t GlyphIndexOf(const TObjectEx* aGlyph) const = 0;
  virtual TText GlyphNameOf(const TObjectEx* aGlyph) const = 0;
  // Exact-name look-up; nullptr when no glyph has that name.
  virtual const TObjectEx* GlyphByName(TTextView aName) const = 0;
  // The glyph's outline at aLayer (a master's outline or a generated
  // instance, which the holder frees); empty when it has none there.
  virtual std::shared_ptr<const TOutlineBase> OutlineAt(const TObjectEx* aGlyph, const TBaseLayer* aLayer) const = 0;
  // The outline of the glyph's default layer; nullptr when it has none.
  virtual const TOutlineBase* MainOutline(const TObjectEx* aGlyph) const = 0;
  // The outline of the glyph's own layer at aLayer, never an interpolated
  // one; nullptr when the glyph has no layer there.
  virtual const TOutlineBase* LayerOutlineAt(const TObjectEx* /*aGlyph*/, const TBaseLayer* /*aLayer*/) const {
    return nullptr;
  }
  // The italic angle in degrees at aLayer.
  virtual double ItalicAngle(const TBaseLayer* /*aLayer*/) const { return 0; }
  // The glyph is pending deletion.
  virtual bool GlyphDeletePending(const TObjectEx* /*aGlyph*/) const { return false; }
  // The glyph's flags hold the used-by mark.
  virtual bool GlyphMarkedUsedBy(const TObjectEx* /*aGlyph*/) const { return false; }
  // The glyph reports changes of its members.
  virtual bool GlyphHasMemberChanges(const TObjectEx* /*aGlyph*/) const { return false; }
  // Adds (once each) the font master of every master layer of the glyph.
  virtual void AddGlyphMasters(const TObjectEx* /*aGlyph*/, TFontMasterReferenceList& /*aMasters*/) const {}
  // The glyph's change states.
  virtual TGlyphContainerStates GlyphStates(const TObjectEx* /*aGlyph*/) const { return {}; }
  // The outline of every layer of the glyph, in layer order.
  virtual std::vector<const TOutlineBase*> LayerOutlines(const TObjectEx* aGlyph) const {
    if (const TOutlineBase* main = MainOutline(aGlyph)) return {main};
    return {};
  }
  // LayerOutlines one by one, without a list of them.
  virtual void ForEachLayerOutline(const TObjectEx* aGlyph,
                                   const std::function<void(const TOutlineBase&)>& aVisit) const {
    for (const TOutlineBase* outline : LayerOutlines(aGlyph)) aVisit(*outline);
  }
  // The glyph's own (cached) test: a glyph it refers to changed.
  virtual bool GlyphHasChangedDependancy(const TObjectEx* /*aGlyph*/) const { return false; }
  // The glyph wants its members positioned automatically.
  virtual bool GlyphAutoAttach(const TObjectEx* /*aGlyph*/) const { return false; }
  // Re-positions the glyph's own members on every layer.
  virtual void PositionGlyphMembers(const TObjectEx* /*aGlyph*/) const {}
  // The pending horizontal difference of the glyph's default layer metrics.
  virtual double GlyphHorDiff(const TObjectEx* /*aGlyph*/) const { return 0; }
  // The glyph's preferred code point; -1 when it has none.
  virtual int32_t GlyphPreferredCodePoint(const TObjectEx* /*aGlyph*/) const { return -1; }
  // The names joined as the ligature components of one glyph name; empty
  // when they cannot be joined (different scripts) or the font keeps no
  // glyph-name grammar.
  virtual TText JoinLigatureNames(const std::vector<TText>& /*aNames*/) const { return {}; }
  // The glyph's anchors at the master aLayer follow a transformation of
  // aOutline when it is that layer's main outline (unlocked anchors, rounded
  // and clamped to 16 bits).
  virtual void TransformGlyphAnchors(const TObjectEx* /*aGlyph*/, const TBaseLayer* /*aLayer*/,
                                     const TOutlineBase& /*aOutline*/, const TCM& /*aMatrix*/) const {}
};

// The glyph layer an outline belongs to.
class IOutlineOwner {
 public:
  virtual ~IOutlineOwner() = default;

  virtual IOutlineFont* Font() const = 0;
  // The glyph whose layer holds the outline.
  virtual const TObjectEx* Glyph() const = 0;
  // The layer's design-space location, at which members are looked up.
  virtual const TBaseLayer* BaseLayer() const = 0;
  // While the glyph loads, the boxes read are the stored ones.
  virtual bool GlyphLoading() const { return false; }
  // The layer's notice that its outline changed.
  virtual void OutlineChanged() {}
};

}  // namespace glyphtide
