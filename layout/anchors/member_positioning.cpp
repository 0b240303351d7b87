// Automatic positioning of a composite's members on every master layer:
// bases follow one another along the pen (joined by cursive anchors or
// kerned, right to left for right-to-left runs), marks go onto the
// preceding base through their anchors, ligature components counted, the
// members' anchors are carried to the composite, and the advance becomes the
// sum of the pen advances.
#include "layout/anchors/member_positioning.h"

#include <memory>
#include <vector>

#include "container/complex_glyph_name.h"
#include "container/font_container.h"
#include "container/glyph_container.h"
#include "container/glyph_layers.h"
#include "fontdata/unicode_names.h"
#include "foundation/exceptions.h"
#include "layout/anchors/glyph_anchors.h"
#include "layout/model/anchor_layers.h"
#include "layout/model/feature_set.h"
#include "layout/model/gpos_anchor.h"
#include "outline/outline_base.h"
#include "outline/outline_metrics.h"
#include "variations/font_master.h"

namespace glyphtide {

namespace {

// The running pen of one master layer.
struct TPositionItem {
  TGlyphLayerMaster* OutlineLayer = nullptr;  // not owned
  int32_t BaseOffsetX = 0;
  int32_t BaseOffsetY = 0;
  int32_t BaseWidth = 0;
  int32_t RTLCorrection = 0;
};

TGlyphContainer* ElementGlyph(const TOutlineElements& aElements, int32_t aIndex) {
  TOutlineComponent* component = nullptr;
  if (!aElements.ElementAsComponent(aIndex, component)) return nullptr;
  return const_cast<TGlyphContainer*>(dynamic_cast<const TGlyphContainer*>(component->Component().Glyph()));
}

TCompositeMember* ElementMember(const TOutlineElements& aElements, int32_t aIndex) {
  TOutlineComponent* component = nullptr;
  return aElements.ElementAsComponent(aIndex, component) ? &component->Component() : nullptr;
}

bool IsStrongDirection(TBidiClass aClass) {
  return aClass == bcLeftToRight || aClass == bcRightToLeft || aClass == bcArabicLetter;
}

// The first member with a strong direction decides; without one the last
// member found in the character data.
bool IsRightToLeftRun(const TOutlineElements& aElements) {
  const TUnicodeNames* names = UnicodeNames();
  TBidiClass direction = bcUnknown;
  for (int32_t j = 0; j < aElements.Count() && !IsStrongDirection(direction); ++j) {
    TGlyphContainer* glyph = ElementGlyph(aElements, j);
    if (glyph == nullptr || names == nullptr) continue;
    const int32_t codepoint = glyph->PreferredCodePoint();
    if (const TUnicodeMapping* info = codepoint >= 0 ? names->GetUnicodeCodePointInfo(codepoint) : nullptr)
      direction = info->BidiClass;
  }
  return direction == bcRightToLeft || direction == bcArabicLetter;
}

// The member glyph's rounded advance at aMaster: its own layer there, else
// its instance.
int32_t AdvanceAt(TGlyphContainer& aGlyph, const TFontMaster& aMaster) {
  if (TGlyphLayerMaster* layer = aGlyph.Layers()->FindByMaster(aMaster)) return layer->Metrics().IntValueAW();
  std::unique_ptr<TLayerInstance> instance = aGlyph.Layers()->InstanceNeededEx(aMaster);
  return instance ? instance->Layer().Metrics().IntValueAW() : 0;
}

// A failing kerning look-up leaves the pair unkerned.
TFontContainer::TMemberKerning KerningAt(TFontContainer& aFont, TGlyphContainer* aPrevious, TGlyphContainer& aCurrent,
                                         const TFontMaster& aMaster) {
  if (aPrevious == nullptr || !aFont.MemberKerning) return {};
  try {
    return aFont.MemberKerning(*aPrevious, aCurrent, aMaster).value_or(TFontContainer::TMemberKerning{});
  } catch (const Exception&) {
    return {};
  }
}

// The valid anchor at index 0 of an anchor instance, else nullptr.
const TOTGPOSAnchor* FirstAnchor(const std::unique_ptr<TVarAnchorLayerInstance>& aInstance) {
  TOTGPOSAnchor* anchor = nullptr;
  return aInstance && aInstance->Layer().Anchors().ValidAnchor(0, anchor) ? anchor : nullptr;
}

TFontMaster* MasterOf(const TPositionItem& aItem) { return const_cast<TFontMaster*>(&aItem.OutlineLayer->Master()); }

class TMemberPositioning {
 public:
  TMemberPositioning(TFontContainer& aFont, TGlyphContainer& aComposite, std::vector<TPositionItem>& aItems,
                     bool aRightToLeft)
      : fFont(aFont),
        fAnchors(aFont.FeatureSet().Anchors()),
        fComposite(aComposite),
        fItems(aItems),
        fRightToLeft(aRightToLeft) {}

  void Place(int32_t aIndex, TGlyphContainer& aMember) {
    if (aMember.OTTypeUsed() == gotMark && aIndex > 0)
      PlaceMark(aIndex, aMember);
    else
      PlaceBase(aIndex, aMember);
  }

  void Finish() {
    for (TPositionItem& item : fItems) {
      if (fCurrent)
        fAnchors.AssignKnownCursiveExit(fCurrent, fComposite, item.BaseOffsetX, item.BaseOffsetY, MasterOf(item));
      TOutlineBase& outline = item.OutlineLayer->Outline();
      outline.MoveOutline(item.RTLCorrection, 0);
      outline.Changed();
      item.OutlineLayer->Metrics().InitAW(item.BaseWidth);
    }
  }

 private:
  // The previous base's exit onto this base's entry; false when either is
  // missing. Left to right the pen then stands after this base.
  bool JoinCursive(TPositionItem& aItem, const TGlyphContainer* aPrevious, TGlyphContainer& aMember, int32_t aWidth) {
    if (aPrevious == nullptr) return false;
    const TFontMaster& master = aItem.OutlineLayer->Master();
    const auto exitInstance = fAnchors.InstanceNeededExit(aPrevious, master);
    const auto entryInstance = fAnchors.InstanceNeededEntry(&aMember, master);
    const TOTGPOSAnchor* exit = FirstAnchor(exitInstance);
    const TOTGPOSAnchor* entry = FirstAnchor(entryInstance);
    if (exit == nullptr || entry == nullptr) return false;
    const TPoint d = exit->Diff(*entry);
    aItem.BaseOffsetX += d.X;
    aItem.BaseOffsetY += d.Y;
    if (fRightToLeft) {
      aItem.BaseWidth -= d.X;
      aItem.RTLCorrection -= d.X;
    } else {
      aItem.BaseWidth = aItem.BaseOffsetX + aWidth;
    }
    return true;
  }

  void PlaceBase(int32_t aIndex, TGlyphContainer& aMember) {
    TGlyphContainer* previous = fCurrent;
    fCurrent = &aMember;
    fComponent = fComponents - 1;
    for (TPositionItem& item : fItems) {
      TCompositeMember* member = ElementMember(item.OutlineLayer->Outline().Elements(), aIndex);
      if (member == nullptr) continue;
      const TFontMaster& master = item.OutlineLayer->Master();
      const int32_t width = AdvanceAt(aMember, master);
      if (!JoinCursive(item, previous, aMember, width)) {
        const TFontContainer::TMemberKerning kerning = KerningAt(fFont, previous, aMember, master);
        if (fRightToLeft) {
          item.BaseOffsetX -= kerning.XPlacement + width;
          item.RTLCorrection += width + kerning.XPlacement;
        } else {
          item.BaseOffsetX = item.BaseWidth + kerning.XAdvance;
        }
        item.BaseWidth += kerning.XAdvance + width;
      }
      member->offsetX = item.BaseOffsetX;
      member->offsetY = item.BaseOffsetY;
      fAnchors.AssignKnownBaseMarks(&aMember, fComposite, fComponents, item.BaseOffsetX, item.BaseOffsetY,
                                    MasterOf(item));
      if (!fEntryAssigned)
        fAnchors.AssignKnownCursiveEntry(&aMember, fComposite, item.BaseOffsetX, item.BaseOffsetY, MasterOf(item));
    }
    fEntryAssigned = true;
    fComponents += aMember.OTTypeUsed() == gotLigature ? aMember.LigaCompCountUsed() : 1;
  }

  // An unencoded variant borrows the code point of its plain form.
  int32_t CodePointHint(const TGlyphContainer& aMark) const {
    const TComplexGlyphName name(aMark.Name());
    if (name.Ligatures().empty()) return -1;
    TGlyphContainer* plain = nullptr;
    return fFont.GlyphByName(name.LigatureWithoutSuffix(0), plain) ? plain->PreferredCodePoint() : -1;
  }

  // A mark attaches through an anchor class it shares with its base, on
  // the base's next ligature component; without one it is reset.
  void PlaceMark(int32_t aIndex, TGlyphContainer& aMark) {
    if (fCurrent == nullptr) return;
    const int32_t hint = CodePointHint(aMark);
    if (fComponent < fComponents - 1) ++fComponent;
    if (fComponent < 0) fComponent = 0;
    TAnchorClass* anchorClass = fAnchors.GetBestMarkAnchorClass(hint, fCurrent, &aMark);
    if (anchorClass == nullptr) {
      for (TPositionItem& item : fItems)
        if (TCompositeMember* member = ElementMember(item.OutlineLayer->Outline().Elements(), aIndex)) member->Reset();
      return;
    }
    const TGlyphLayerMaster* defaultLayer = fComposite.Layers()->DefaultMaster();
    const bool ownAnchor = defaultLayer && FirstAnchor(fAnchors.InstanceNeededEx(&fComposite, anchorClass, false,
                                                                                 *defaultLayer->BaseLayer()));
    bool markBecomesBase = false;
    for (TPositionItem& item : fItems) {
      TCompositeMember* member = ElementMember(item.OutlineLayer->Outline().Elements(), aIndex);
      if (member == nullptr) continue;
      const TFontMaster& master = item.OutlineLayer->Master();
      member->offsetX = item.BaseWidth - item.RTLCorrection;
      const auto markInstance = fAnchors.InstanceNeededEx(&aMark, anchorClass, true, master);
      const TOTGPOSAnchor* mark = FirstAnchor(markInstance);
      if (ownAnchor) {
        const TOTGPOSAnchor* base = fAnchors.FindAnchor(&fComposite, anchorClass, false, fComponent, &master);
        if (TOTGPOSAnchor::IsValid(base) && mark) {
          member->offsetX = base->XCoord() - mark->XCoord();
          member->offsetY = base->YCoord() - mark->YCoord();
        }
        continue;
      }
      if (mark == nullptr) continue;
      fAnchors.ForceAnchor(fComposite, anchorClass, true, 0, MasterOf(item)).Assign(*mark);
      markBecomesBase = true;
      if (defaultLayer == nullptr) continue;
      const auto baseInstance = fAnchors.InstanceNeededEx(&aMark, anchorClass, false, *defaultLayer->BaseLayer());
      if (const TOTGPOSAnchor* base = FirstAnchor(baseInstance))
        fAnchors.ForceAnchor(fComposite, anchorClass, false, 0, MasterOf(item)).Assign(*base);
    }
    if (markBecomesBase) fCurrent = &aMark;
    if (ownAnchor) fAnchors.AssignKnownMarkMarksCool(&aMark, fComposite, anchorClass, fComponent);
  }

  TFontContainer& fFont;
  TGlyphAnchors& fAnchors;
  TGlyphContainer& fComposite;
  std::vector<TPositionItem>& fItems;
  bool fRightToLeft;
  TGlyphContainer* fCurrent = nullptr;  // the current base
  int32_t fComponents = 0;              // ligature components of the bases so far
  int32_t fComponent = -1;              // the component the next mark attaches to
  bool fEntryAssigned = false;
};

}  // namespace

void PositionCompositeMembers(TFontContainer& aFont, TGlyphContainer& aComposite, const TOutlineElements& aElements) {
  std::vector<TPositionItem> items;
  for (const auto& layer : *aComposite.Layers()) items.push_back(TPositionItem{layer.get()});
  TMemberPositioning positioning(aFont, aComposite, items, IsRightToLeftRun(aElements));
  for (int32_t j = 0; j < aElements.Count(); ++j)
    if (TGlyphContainer* glyph = ElementGlyph(aElements, j)) positioning.Place(j, *glyph);
  positioning.Finish();
}

}  // namespace glyphtide
