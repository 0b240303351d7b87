/*
 * Holds the data, change states and usage tests of one glyph. Setters compare or normalise their
 * value and report through DoStateChange, which demands an open update bracket on the font
 * container; tag, anchor and colour objects report the same way through callbacks set in the
 * constructor. Changes that affect glyph sorting, such as name and OpenType class, also call
 * SortInputsChanged. Questions about characters go to the font container, which keeps the
 * character list beside the glyph's own code points.
 */
#include "container/glyph_container.h"

#include <algorithm>


#include "container/font_container.h"
#include "container/unicode_ranges.h"
#include "fontdata/glyph_name_lookup.h"
#include "fontdata/unicode_names.h"
#include "foundation/slot_pool.h"

namespace glyphtide {

namespace {

// Covers only the private use area of the basic plane; the private use planes 15 and 16 count as
// ordinary code points here.
bool IsPrivateUse(int64_t aCodepoint) { return aCodepoint >= 0xE000 && aCodepoint <= 0xF8FF; }

bool IsKeptControl(int32_t aCodepoint) {
  return aCodepoint == 0 || aCodepoint == 9 || aCodepoint == 10 || aCodepoint == 13;
}

// The text before the first NUL, line feed or carriage return.
TTextView CutAtLineEnd(TTextView aName) {
  for (size_t i = 0; i < aName.size(); ++i)
    if (aName[i] == u'\0' || aName[i] == u'\n' || aName[i] == u'\r') return aName.substr(0, i);
  return aName;
}

}  // namespace

namespace {

using TGlyphSlots = TClassSlots<TGlyphContainer, 64>;
static_assert(alignof(TGlyphContainer) <= alignof(void*), "slots are aligned as pointers");

}  // namespace

void* TGlyphContainer::operator new(std::size_t aSize) { return TGlyphSlots::Allocate(aSize); }
// The destructor is virtual, so the size passed here is that of the object's real class and
// matches the one given to operator new.
void TGlyphContainer::operator delete(void* aGlyph, std::size_t aSize) noexcept { TGlyphSlots::Free(aGlyph, aSize); }

TGlyphContainer::TGlyphContainer(TFontContainer* aFontContainer, bool aTemp)
    : fLayers(*this),
      fFontContainer(aFontContainer),
      fTagObject(aFontContainer != nullptr ? &aFontContainer->Tags() : nullptr) {
  // The callbacks capture this, which ties them to the glyph's address; the class cannot be
  // copied, and the destructor detaches them.
  fTagObject.OnChange = [this](TTagObject&) { DoStateChange({gsTagChanged}, {}); };
  fAnchorSelection.OnNotify = [this] { AnchorSelectionChanged(); };
  fColorGlyphs.OnChange = [this] { DoStateChange({gsPropertyChanged}, {}); };
  fColorGlyphs.OnSelectionChange = [this] { fLayers.ColorSelectionChanged(); };
  // Set directly and not through DoStateChange, so a glyph can be created outside an update
  // bracket.
  if (!aTemp) fStates.Include(gsNew);
}

TGlyphContainer::~TGlyphContainer() {
  // The code points must have been removed through the container beforehand, or its characters
  // would still refer to this glyph.
  Check(fCodepoints.Empty(), u"At this point fCodepoints should be empty!");
  // Detached before the layers are cleared, so that nothing released below can call back into a
  // glyph that is being destroyed.
  fTagObject.OnChange = nullptr;
  fAnchorSelection.OnNotify = nullptr;
  fColorGlyphs.OnChange = nullptr;
  fColorGlyphs.OnSelectionChange = nullptr;
  // The layers are freed first, while the rest of the glyph is still whole.
  fLayers.InvalidateInstance();
  fLayers.Clear();
}

TGlyphDrawMode TGlyphContainer::ModeNormalized(TGlyphDrawMode aDrawMode) const {
  if (aDrawMode != gdmColorIfAvailable) return aDrawMode;
  // Colour layers win over an SVG document when the glyph has both; with neither, it is drawn in
  // monochrome.
  if (fColorGlyphs.Count() > 0) return gdmColorCOLR;
  return fColorSVGDocument.Bytes().empty() ? gdmMonochrome : gdmColorSVG;
}

TGlyphLayerSelection* TGlyphContainer::MainSelection() const {
  TGlyphLayerMaster* layer = fLayers.DefaultMaster();
  return layer != nullptr ? layer->Selection() : nullptr;
}

TText TGlyphContainer::ToFormula() const {
  TText formula;
  const TOutlineBase* main = MainOutline();
  if (main == nullptr) return formula;
  const TOutlineElements& elements = main->Elements();
  bool first = true;
  for (int32_t i = 0; i < elements.Count(); ++i) {
    // Plain contours are passed over, so an outline with members A and acutecomb gives
    // "A+acutecomb" whatever else it holds.
    const TOutlineComponent* component = elements[i]->AsComponent();
    if (component == nullptr) continue;
    if (!first) formula += u"+";
    first = false;
    if (const auto* glyph = dynamic_cast<const TGlyphContainer*>(component->Component().Glyph()))
      formula += glyph->Name();
  }
  return formula;
}

void TGlyphContainer::AddCharactersToRange(TCharacterRange& aList) const {
  for (int32_t codepoint : fCodepoints)
    if (TCharacterContainer* character = fFontContainer->CharacterByCodepoint(codepoint)) aList.AddRef(character);
}

bool TGlyphContainer::HasColorMetricsIssues() const {
  for (const auto& layer : fLayers)
    if (layer->HasColorMetricsIssues()) return true;
  return false;
}

bool TGlyphContainer::HasOutlineMetricsIssues() const {
  if (!IsUsed()) return false;
  for (const auto& layer : fLayers)
    if (layer->HasOutlineMetricsIssues()) return true;
  // Text may swap the two spaces, so their advances should agree: 250 against 260 is an issue. The
  // integer values are compared, and a missing space glyph or missing metrics raises no issue.
  constexpr int32_t kNoBreakSpace = 0xA0, kSpace = 0x20;
  if (fFontContainer == nullptr || !fCodepoints.Contains(kNoBreakSpace)) return false;
  TGlyphContainer* space = nullptr;
  if (!fFontContainer->GlyphByCodepoint(kSpace, space)) return false;
  const TOutlineMetrics* own = DefaultMetrics();
  const TOutlineMetrics* other = space->DefaultMetrics();
  return own != nullptr && other != nullptr && own->IntValueAW() != other->IntValueAW();
}

bool TGlyphContainer::UsesGlyph(int32_t aGlyphIndex) const {
  return aGlyphIndex == fGlyphIndex || fLayers.UsesGlyph(aGlyphIndex);
}

void TGlyphContainer::SetName(TTextView aName) {
  // Set even when the name turns out to be the same, unlike the change state and the sort inputs,
  // which need a real difference.
  fNameChanged = true;
  const TTextView name = CutAtLineEnd(aName);
  if (name == fName) return;
  DoStateChange({gsPropertyChanged}, {});
  fName.assign(name);
  SortInputsChanged();
}

TText TGlyphContainer::DisplayName() const {
  TText result = u"#";
  if (fGlyphIndex >= 0) result += IntToText(fGlyphIndex);
  if (!fName.empty()) result += u" " + fName;
  return result;
}

void TGlyphContainer::SetOTType(TGlyphOpenTypeType aValue) {
  if (aValue == fOTType) return;
  fOTType = aValue;
  SortInputsChanged();
  DoStateChange({gsPropertyChanged}, {});
}

void TGlyphContainer::SetLigaCompCount(int32_t aValue) {
  if (aValue == fLigaCompCount) return;
  fLigaCompCount = aValue;
  DoStateChange({gsPropertyChanged}, {});
}

int32_t TGlyphContainer::LigaCompCountUsed() const {
  // The user's count holds only for a user-set ligature, with at least 1. In automatic mode the
  // calculated count is used if the calculated class is ligature; any other glyph counts as one
  // component.
  if (fOTType == gotLigature) return fLigaCompCount > 0 ? fLigaCompCount : 1;
  if (fOTType == gotAuto && fOTTypeCalc == gotLigature && fLigaCompCountCalc > 0) return fLigaCompCountCalc;
  return 1;
}

void TGlyphContainer::SetExportOptions(TGlyphExportOptions aValue) {
  if (aValue == fExportOptions) return;
  fExportOptions = aValue;
  DoStateChange({gsPropertyChanged}, {});
}

void TGlyphContainer::SetAutoAttach(bool aValue) {
  if (aValue == fAutoAttach) return;
  fAutoAttach = aValue;
  DoStateChange({gsPropertyChanged}, {});
}

bool TGlyphContainer::CanAutoAttach() const {
  return fAutoAttach && fLayers.HasDefaultLayer() && !fLayers.DefaultCompositeMembers().empty();
}

void TGlyphContainer::SetExpression(TText& aField, TTextView aValue) {
  aField = Trim(aValue);
  // Entered without comparing, so writing the same expression again still marks the glyph as
  // changed.
  DoStateChange({gsPropertyChanged}, {});
}

void TGlyphContainer::ClearExpressions() {
  SetExpressionLSB(u"");
  SetExpressionRSB(u"");
  SetExpressionAW(u"");
  SetExpressionTSB(u"");
  SetExpressionBSB(u"");
  SetExpressionAH(u"");
}

int32_t TGlyphContainer::FirstCodePoint() const {
  // Scans the whole list, as the code points need not be sorted; -1 means unmapped.
  int32_t result = -1;
  for (int32_t codepoint : fCodepoints)
    if (result < 0 || codepoint < result) result = codepoint;
  return result;
}

int32_t TGlyphContainer::PreferredCodePoint() {
  // Reorders the glyph's own list, which is why the method is not const. The loop relies on
  // ascending order to meet control characters first.
  if (!std::is_sorted(fCodepoints.begin(), fCodepoints.end())) fCodepoints.SortByValue();
  int32_t result = -1;
  for (int32_t codepoint : fCodepoints) {
    if (codepoint < 0x20) {
      // A kept control character is not replaced by a later control character, but any code point
      // from 0x20 up replaces it: 13 and 0x20 give 0x20.
      if (!IsKeptControl(result)) result = codepoint;
      continue;
    }
    result = codepoint;
    // A private use value stands only until something better follows: 0xE000 with 0xFB01 gives
    // 0xFB01, while 0xE000 with 0xE001 gives 0xE001.
    if (!IsPrivateUse(codepoint)) break;
  }
  return result;
}

bool TGlyphContainer::IsIncomplete() {
  TCharacterList& characters = fFontContainer->Characters();
  for (int32_t codepoint : fCodepoints) {
    int32_t index = 0;
    if (characters.Find(codepoint, index) && characters[index]->IsIncomplete()) return true;
  }
  return false;
}

bool TGlyphContainer::MissingOutlines() {
  // Reset on each call, so a mapped glyph reports no fallback; FallbackCodePoint is meaningful
  // only after this method has run.
  fFallbackCodePoint = -1;
  if (IsMapped()) {
    TCharacterList& characters = fFontContainer->Characters();
    for (int32_t codepoint : fCodepoints) {
      int32_t index = 0;
      if (characters.Find(codepoint, index) && characters[index]->MissingOutlines()) return true;
    }
    return false;
  }
  TTextView base = fName;
  // Suffixes are cut at the first dot, then at the first hyphen, so "a.sc" and "a-latin" are both
  // looked up as "a".
  base = base.substr(0, base.find(u'.'));
  base = base.substr(0, base.find(u'-'));
  fFallbackCodePoint = GlyphNameToSingleCodepoint(base);
  return fFallbackCodePoint > 0 && !IsInvisibleCodepoint(fFallbackCodePoint);
}

bool TGlyphContainer::IsUsed() const {
  // One of these flags is enough, even for an unmapped glyph.
  if (!(fFlags * TGlyphContainerFlags{gfOTLFGSUB, gfIsCompositeGlyphMember, gfIsColorGlyphMember, gfUVS}).Empty())
    return true;
  if (IsMapped()) {
    // Once the glyph is mapped, its code points decide alone, and a mapping to 0 only does not
    // count as use.
    for (int32_t codepoint : fCodepoints)
      if (codepoint > 0) return true;
    return false;
  }
  // An unmapped glyph without those flags is used only as glyph 0, and only if it is named .notdef
  // or has no name.
  return fGlyphIndex == 0 && (fName == u".notdef" || fName.empty());
}

bool TGlyphContainer::IsAccessible() const {
  return IsMapped() || fFlags.Contains(gfUVS) || fFlags.Contains(gfOTLFGSUB);
}

void TGlyphContainer::DoStateChange(TGlyphContainerStates aEnter, TGlyphContainerStates aLeave) {
  // A glyph without a container has no bracket to check and may change at any time.
  Check(fFontContainer == nullptr || fFontContainer->IsUpdating(),
        u"Do not change the state outside begin-end-updates!");
  // Leaving is applied last, so a state given in both sets ends up cleared.
  fStates = (fStates + aEnter) - aLeave;
}

void TGlyphContainer::ResetStates() {
  // Clears without the bracket check of DoStateChange, and takes the layers and colour glyphs
  // along so that no part keeps an old state.
  fStates.Clear();
  fLayers.ResetStates();
  fColorGlyphs.ResetStates();
}

bool TGlyphContainer::HasTag(int32_t aTagIndex) const {
  return fTagObject.TagType() == ttIndex && fTagObject.TagIndex() == aTagIndex;
}

// Goes through the container, since the character map and the glyph's list have to change
// together.
void TGlyphContainer::ClearCodePoints() { fFontContainer->DeleteByGlyph(this); }

}  // namespace glyphtide
