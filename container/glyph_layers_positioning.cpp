// Automatic positioning of a composite's members on every master layer:
// bases follow one another along the pen (kerned, right to left for
// right-to-left runs), marks go onto the preceding base, and the advance
// becomes the sum of the pen advances.
#include "container/complex_glyph_name.h"
#include "container/font_container.h"
#include "container/glyph_container.h"
#include "container/glyph_layers.h"
#include "fontdata/unicode_names.h"
#include "outline/outline_base.h"
#include "outline/outline_metrics.h"
#include "variations/font_master.h"
#include "variations/font_master_reference_list.h"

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

class TMemberPositioning {
 public:
  TMemberPositioning(TFontContainer& aFont, std::vector<TPositionItem>& aItems, bool aRightToLeft)
      : fFont(aFont), fItems(aItems), fRightToLeft(aRightToLeft) {}

  void Place(int32_t aIndex, TGlyphContainer& aMember) {
    if (aMember.OTTypeUsed() == gotMark && aIndex > 0)
      PlaceMark(aIndex);
    else
      PlaceBase(aIndex, aMember);
  }

  void Finish() {
    for (TPositionItem& item : fItems) {
      TOutlineBase& outline = item.OutlineLayer->Outline();
      outline.MoveOutline(item.RTLCorrection, 0);
      outline.Changed();
      item.OutlineLayer->Metrics().InitAW(item.BaseWidth);
    }
  }

 private:
  // Cursive anchors would join bases here; the font keeps no anchors yet.
  void PlaceBase(int32_t aIndex, TGlyphContainer& aMember) {
    TGlyphContainer* previous = fCurrent;
    fCurrent = &aMember;
    for (TPositionItem& item : fItems) {
      TCompositeMember* member = ElementMember(item.OutlineLayer->Outline().Elements(), aIndex);
      if (member == nullptr) continue;
      const TFontMaster& master = item.OutlineLayer->Master();
      const TFontContainer::TMemberKerning kerning = KerningAt(fFont, previous, aMember, master);
      const int32_t width = AdvanceAt(aMember, master);
      if (fRightToLeft) {
        item.BaseOffsetX -= kerning.XPlacement + width;
        item.RTLCorrection += width + kerning.XPlacement;
      } else {
        item.BaseOffsetX = item.BaseWidth + kerning.XAdvance;
      }
      item.BaseWidth += kerning.XAdvance + width;
      member->offsetX = item.BaseOffsetX;
      member->offsetY = item.BaseOffsetY;
    }
  }

  // A mark attaches through an anchor class it shares with its base;
  // without anchors there is none, and the member is reset.
  void PlaceMark(int32_t aIndex) {
    if (fCurrent == nullptr) return;
    for (TPositionItem& item : fItems)
      if (TCompositeMember* member = ElementMember(item.OutlineLayer->Outline().Elements(), aIndex)) member->Reset();
  }

  TFontContainer& fFont;
  std::vector<TPositionItem>& fItems;
  bool fRightToLeft;
  TGlyphContainer* fCurrent = nullptr;  // the current base
};

}  // namespace

void TGlyphLayers::PrepareAutoAttach() {
  TGlyphLayerMaster* main = DefaultMaster();
  if (main == nullptr) return;
  TOutlineElements& elements = main->Outline().Elements();
  elements.ResetComposites();
  TFontMasterReferenceList masters;
  main->Outline().CollectMasters(masters);
  for (int32_t i = Count() - 1; i >= 0; --i) {
    TGlyphLayerMaster* layer = fItems[static_cast<size_t>(i)].get();
    if (layer == main) continue;
    bool needed = false;
    for (const TFontMaster* master : masters) needed = needed || master == &layer->Master();
    if (!needed) Delete(i);
  }
  for (TFontMaster* master : masters) {
    if (master == &main->Master()) continue;
    TOutlineElements& copy = ForceMaster(*master, false).Outline().Elements();
    copy.Clear();
    copy.AddComponents(elements);
  }
  InvalidateInstance();
}

void TGlyphLayers::DoPositionGlyphMembers() {
  TOutlineBase* main = MainOutline();
  if (main == nullptr || main->GlyphType() != gtComposite) return;
  PrepareAutoAttach();
  TOutlineElements& elements = main->Elements();
  elements.ComponentsAutoAttach();
  main->Changed();

  std::vector<TPositionItem> items;
  for (const auto& layer : fItems) items.push_back(TPositionItem{layer.get()});
  TMemberPositioning positioning(Font(), items, IsRightToLeftRun(elements));
  for (int32_t j = 0; j < elements.Count(); ++j)
    if (TGlyphContainer* glyph = ElementGlyph(elements, j)) positioning.Place(j, *glyph);
  positioning.Finish();
}

}  // namespace glyphtide
