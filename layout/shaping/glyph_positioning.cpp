/*
 * Builds and updates the records of a shaped run. Construction ties a glyph to a layer instance,
 * copies its Unicode facts and rounded metrics, and registers the record with its smart item.
 * Positioning lookups then add value adjustments or link records to one another as marks or
 * cursive neighbours, in font units. Layout afterwards stores device coordinates, from which the
 * hit tests work through a lazily computed bounding box. Links between records are plain pointers,
 * so a record that others link to must be dropped with ForgetRecord before it is freed.
 */
#include "layout/shaping/glyph_positioning.h"

#include <algorithm>
#include <cmath>

#include "container/glyph_container.h"
#include "container/glyph_layer.h"
#include "container/glyph_layer_kinds.h"
#include "container/glyph_layers.h"
#include "fontdata/arabic_shaping.h"
#include "fontdata/unicode_names.h"
#include "foundation/rounding.h"
#include "layout/model/gpos_value.h"
#include "layout/shaping/glyph_run_segment.h"
#include "layout/shaping/smart_text.h"
#include "variations/base_layer_instance.h"

namespace glyphtide {

namespace {

// Format characters count as marks here, while spacing combining marks do not.
bool IsMarkCategory(TGeneralCategory aCategory) {
  return aCategory == gcNonspacingMark || aCategory == gcEnclosingMark || aCategory == gcFormat;
}

// Null for a negative code point such as the default -1, and when no name table is available, so
// callers must test the result.
const TUnicodeMapping* MappingOf(int32_t aCodepoint) {
  const TUnicodeNames* names = UnicodeNames();
  return names != nullptr && aCodepoint >= 0 ? names->GetUnicodeCodePointInfo(aCodepoint) : nullptr;
}

// An entry in the table wins; a character without one is transparent if it is a mark or format
// character and non-joining otherwise. With no table at all the answer is jtNone, which keeps "no
// data" distinct from "does not join". The cast requires both joining type enumerations to use the
// same numbers.
uint8_t JoiningTypeOf(int32_t aCodepoint, TGeneralCategory aCategory) {
  const TUnicodeArabicShapingEntries* entries = UnicodeArabicShapingEntries();
  if (entries == nullptr || entries->Count() == 0) return jtNone;
  const TOpenTypeJoiningTypes type = entries->GetArabicShapingEntry(aCodepoint);
  if (type != OTJTUndefined) return static_cast<uint8_t>(type);
  return IsMarkCategory(aCategory) ? jtTransparent : jtNonJoining;
}

// Wraps modulo 65536 instead of saturating: 32767 + 1 gives -32768.
int16_t Sum16(int16_t a, int32_t b) { return static_cast<int16_t>(static_cast<uint16_t>(a + b)); }

}  // namespace

TGlyphPositioning::TGlyphPositioning(TGlyphRunSegment* aScriptSegment, TGlyphContainer* aGlyph,
                                     const TBaseLayer& aLayer, TSmartChar* aSmartChar,
                                     int32_t aOriginalCodepoint) {
  Init(aScriptSegment, aGlyph, aLayer, aSmartChar, aOriginalCodepoint);
}

// Init first derives everything from the new glyph's preferred code point; the category, joining
// type and bidi class are then overwritten with those of the source record, so a substituted glyph
// keeps behaving like the character it came from. fUnicodeMapping and fOriginalCodepoint stay
// those of the new glyph. The shared smart item now has this record as its destination.
TGlyphPositioning::TGlyphPositioning(TGlyphRunSegment* aScriptSegment, TGlyphContainer* aGlyph,
                                     const TBaseLayer& aLayer, const TGlyphPositioning* aOrgGlyphPositioning) {
  Init(aScriptSegment, aGlyph, aLayer, aOrgGlyphPositioning != nullptr ? aOrgGlyphPositioning->fSmartChar : nullptr,
       aGlyph->PreferredCodePoint());
  if (aOrgGlyphPositioning == nullptr) return;
  fOriginalGeneralCategory = aOrgGlyphPositioning->fOriginalGeneralCategory;
  fJoiningType = aOrgGlyphPositioning->fJoiningType;
  fBidiClass = aOrgGlyphPositioning->fBidiClass;
  EndsPreBaseCluster = aOrgGlyphPositioning->EndsPreBaseCluster;
}

// Walks fLinkedItems and not just fSmartChar, because items received through PassSmartChar are
// held only in that list.
TGlyphPositioning::~TGlyphPositioning() {
  for (TSmartChar* item : fLinkedItems) item->Detach(this);
}

// The duplicate test keeps attachments balanced: one Attach per item here, one Detach in the
// destructor.
void TGlyphPositioning::LinkItem(TSmartChar* aItem) {
  if (std::find(fLinkedItems.begin(), fLinkedItems.end(), aItem) != fLinkedItems.end()) return;
  fLinkedItems.push_back(aItem);
  aItem->Attach(this);
}

// Removing the item from fLinkedItems also keeps the destructor from calling Detach on it later.
void TGlyphPositioning::ForgetSmartChar(const TSmartChar* aItem) {
  std::erase(fLinkedItems, aItem);
  if (fSmartChar == aItem) fSmartChar = nullptr;
}

bool TGlyphPositioning::IsSelected() const { return fSmartChar != nullptr && fSmartChar->InSelection(); }

bool TGlyphPositioning::IsPlaceholder() const {
  return fSmartChar != nullptr && fSmartChar->CharType() == ctPlaceholder;
}

void TGlyphPositioning::Init(TGlyphRunSegment* aScriptSegment, TGlyphContainer* aGlyph, const TBaseLayer& aLayer,
                             TSmartChar* aSmartChar, int32_t aOriginalCodepoint) {
  if (aGlyph == nullptr) RaiseError(u"A glyph record needs a glyph");
  fScriptSegment = aScriptSegment;
  fGlyph = aGlyph;
  fSmartChar = aSmartChar;
  fOriginalCodepoint = aOriginalCodepoint;
  fInstanceObject = aGlyph->Layers()->InstanceNeededEx(aLayer);
  fUnicodeMapping = MappingOf(aOriginalCodepoint);
  if (fUnicodeMapping != nullptr) {
    fBidiClass = fUnicodeMapping->BidiClass;
    fOriginalGeneralCategory = fUnicodeMapping->GeneralCategory;
  }
  fOrgOTTypeUsed = aGlyph->OTTypeUsed();
  // Must follow the category assignment above, since the category decides the joining type of
  // characters the table does not list. Without a mapping it is still gcUnassigned, which leads to
  // non-joining.
  fJoiningType = JoiningTypeOf(aOriginalCodepoint, fOriginalGeneralCategory);
  TakeLayerMetrics();
  if (aSmartChar != nullptr) {
    LinkItem(aSmartChar);
    aSmartChar->SetDestination(this);
  }
}

// The layer's horizontal offset becomes the starting placement with its sign reversed: an offset
// of 12.4 gives -12. Value adjustments add to that start, whereas SetLayoutPosMark discards it.
void TGlyphPositioning::TakeLayerMetrics() {
  const TOutlineMetrics& metrics = fInstanceObject->Layer().Metrics();
  fXPlacementVal = static_cast<int16_t>(-RoundToInt(metrics.HorizontalOffset()));
  fLeftSideBearing = metrics.IntValueLSB();
  fAdvanceWidth = metrics.IntValueAW();
}

TGlyphLayerNew& TGlyphPositioning::Layer() const { return fInstanceObject->Layer(); }

TGlyphOpenTypeType TGlyphPositioning::OrgOTTypeUsed() const { return fGlyph->OTTypeUsed(); }

TText TGlyphPositioning::GlyphName() const { return IsNewLine() ? TText(u"newline") : fGlyph->Name(); }

TText TGlyphPositioning::GlyphType() const {
  switch (fGlyph->OTTypeUsed()) {
    case TGlyphOpenTypeType::gotUnassigned:
      return u"Unassigned";
    case TGlyphOpenTypeType::gotBase:
      return u"Base";
    case TGlyphOpenTypeType::gotLigature:
      return u"Ligature";
    case TGlyphOpenTypeType::gotMark:
      return u"Mark";
    case TGlyphOpenTypeType::gotComponent:
      return u"Component";
    case TGlyphOpenTypeType::gotAuto:
      break;
  }
  return u"Automatic";
}

int32_t TGlyphPositioning::LeftSideBearing() const { return ActsAsMark() ? 0 : fLeftSideBearing; }

// Tests the type stored at construction, so a later change of the glyph's type does not alter the
// result; LeftSideBearing and TotalBaseWidth ask the glyph for its present type.
int32_t TGlyphPositioning::AdvanceWidth() const {
  return IsNewLine() || fOrgOTTypeUsed == TGlyphOpenTypeType::gotMark ? 0 : fAdvanceWidth;
}

// A width of 600 with an adjustment of -40 gives 560. A mark gives 0 even when it has an advance
// adjustment.
int32_t TGlyphPositioning::TotalBaseWidth() const { return ActsAsMark() ? 0 : AdvanceWidth() + fXAdvance; }

// Adds to the present values, so adjustments from several lookups accumulate.
void TGlyphPositioning::SetLayoutPosValue(const TOTGPOSValue& aValue) {
  fXAdvance = Sum16(fXAdvance, aValue.XAdvance());
  fYAdvance = Sum16(fYAdvance, aValue.YAdvance());
  fXPlacementVal = Sum16(fXPlacementVal, aValue.XPlacement());
  fYPlacement = Sum16(fYPlacement, aValue.YPlacement());
}

bool TGlyphPositioning::ActsAsMark() const { return fGlyph->OTTypeUsed() == TGlyphOpenTypeType::gotMark; }

// Judges by the Unicode category of the glyph's preferred code point, and falls back on the layout
// type only when that code point is unknown or unassigned. The answer can therefore differ from
// ActsAsMark.
bool TGlyphPositioning::ActsAsMark2() const {
  const TUnicodeMapping* mapping = MappingOf(fGlyph->PreferredCodePoint());
  if (mapping == nullptr || mapping->GeneralCategory == gcUnassigned) return ActsAsMark();
  return IsMarkCategory(mapping->GeneralCategory);
}

// Attaches this record to aBase, either as the next link of a cursive chain or as a mark. The two
// kinds exclude each other on this record, and either one drops its pair link. The offset replaces
// the earlier placement instead of adding to it.
void TGlyphPositioning::SetLayoutPosMark(TGlyphPositioning* aBase, TPoint aDiffXY, bool aIsCursive,
                                         bool aVerticalAdjustFirst) {
  fPlacementGlyphAdjkPos = nullptr;
  if (aBase != nullptr) aBase->fLinkTarget = true;
  if (aIsCursive) {
    fConnectGlyphCursPrev = aBase;
    if (aBase != nullptr) aBase->fConnectGlyphCursNext = this;
    // aBase now points back at this record through its next link, so this one has to be forgotten
    // too when it goes.
    fLinkTarget = true;
    fPlacementGlyphMarkPos = nullptr;
    if (aVerticalAdjustFirst) {
      fCursiveAdjust = true;
      // Needs the previous link set above, as it walks back from here to the start of the chain.
      SequenceNeedsCursAlignment();
    }
  } else {
    if (fConnectGlyphCursPrev != nullptr) {
      // The former neighbour's forward link is cleared only if it still leads here; another record
      // may have taken it over.
      if (fConnectGlyphCursPrev->fConnectGlyphCursNext == this) fConnectGlyphCursPrev->fConnectGlyphCursNext = nullptr;
      fConnectGlyphCursPrev = nullptr;
    }
    fPlacementGlyphMarkPos = aBase;
  }
  fXPlacementMrk = static_cast<int16_t>(aDiffXY.X);
  fXPlacementVal = 0;
  fYPlacement = static_cast<int16_t>(aDiffXY.Y);
}

// The flag goes on the first record of the chain, whichever member asks for it.
void TGlyphPositioning::SequenceNeedsCursAlignment() {
  TGlyphPositioning* first = this;
  // A chain never holds a record twice; the bound guards against a loop.
  for (size_t steps = 0; first->fConnectGlyphCursPrev != nullptr && steps < 1u << 20; ++steps)
    first = first->fConnectGlyphCursPrev;
  first->NeedsCursAlignment = true;
}

// Sets the first record's vertical placement so that the placements from it through this record
// add up to zero. With B at 30 and C at 20 chained after A, a call on C gives A -50, and -50 + 30
// + 20 = 0. A record without a predecessor is left unchanged.
void TGlyphPositioning::CursForceBaseline() {
  TGlyphPositioning* first = this;
  int32_t sum = 0;
  for (size_t steps = 0; first->fConnectGlyphCursPrev != nullptr && steps < 1u << 20; ++steps) {
    sum += first->fYPlacement;
    first = first->fConnectGlyphCursPrev;
  }
  if (first != this) first->fYPlacement = static_cast<int16_t>(-sum);
}

// Clears pointers only; offsets already taken from the lost attachment remain.
void TGlyphPositioning::ForgetRecord(const TGlyphPositioning* aRecord) {
  if (fPlacementGlyphMarkPos == aRecord) fPlacementGlyphMarkPos = nullptr;
  if (fConnectGlyphCursNext == aRecord) fConnectGlyphCursNext = nullptr;
  if (fConnectGlyphCursPrev == aRecord) fConnectGlyphCursPrev = nullptr;
  if (fPlacementGlyphAdjkPos == aRecord) fPlacementGlyphAdjkPos = nullptr;
}

// Linking lets aRecord detach from the item when it is destroyed. This record keeps its own
// reference, and aRecord's SmartChar() does not change.
void TGlyphPositioning::PassSmartChar(TGlyphPositioning* aRecord) {
  if (fSmartChar == nullptr || aRecord == nullptr) return;
  aRecord->LinkItem(fSmartChar);
  fSmartChar->SetDestination(aRecord);
}

void TGlyphPositioning::ReplaceGlyph(TGlyphContainer* aGlyph) {
  if (aGlyph == nullptr) RaiseError(u"A glyph record needs a glyph");
  fInstanceObject.reset();
  fGlyph = aGlyph;
  fInstanceObject = aGlyph->Layers()->InstanceNeededEx(*fScriptSegment->LayerInstance().Layer());
}

// The smart item, original code point and joining facts survive, so the record still stands for
// its character.
void TGlyphPositioning::HideAs(TGlyphContainer* aInvisible) {
  ReplaceGlyph(aInvisible);
  fLeftSideBearing = fAdvanceWidth = 0;
  fXAdvance = fYAdvance = 0;
  fXPlacementVal = fXPlacementMrk = fYPlacement = 0;
}

void TGlyphPositioning::SetLayoutValues(const TLayoutValues& aValues) {
  fLeft = aValues.Left;
  fRight = aValues.Right;
  fBase = aValues.Base;
  fTop = aValues.Top;
  fBottom = aValues.Bottom;
  fLineHeight = aValues.LineHeight;
  fScale = aValues.Scale;
  fGlyphDrawMode = aValues.GlyphDrawMode;
  // The cached box depends on the position, scale and draw mode just replaced.
  fBoundingBoxRetrieved = false;
}

void TGlyphPositioning::ResetPosition() {
  fLeft = fBase = 0;
  fXAdvance = fYAdvance = 0;
  fXPlacementVal = fXPlacementMrk = fYPlacement = 0;
  fBoundingBoxRetrieved = false;
}

void TGlyphPositioning::Scroll(double aX, double aY) {
  fLeft += aX;
  fRight += aX;
  fBase += aY;
  fTop += aY;
  fBottom += aY;
  fBoundingBoxRetrieved = false;
}

// Unlike Scroll, leaves the top and bottom of the cell where they are and moves only the baseline
// vertically.
void TGlyphPositioning::Offset(double aDx, double aDy) {
  fLeft += aDx;
  fRight += aDx;
  fBase += aDy;
  fBoundingBoxRetrieved = false;
}

// Scales the outline box and flips it to y growing downwards: with a baseline of 100 and a scale
// of 0.05, an outline top of 700 lands at 100 - 35 = 65. The result is cached, so code that
// changes the position, scale or draw mode must clear fBoundingBoxRetrieved.
const TDoubleRect& TGlyphPositioning::RetrieveBoundingBox() {
  if (fBoundingBoxRetrieved) return fOutlineBoundingBox;
  const TDoubleRect box = Layer().BoundingBoxByMode(fGlyphDrawMode);
  fOutlineBoundingBox.Left = fLeft + box.Left * fScale;
  fOutlineBoundingBox.Right = fLeft + box.Right * fScale;
  fOutlineBoundingBox.Top = fBase - box.Top * fScale;
  fOutlineBoundingBox.Bottom = fBase - box.Bottom * fScale;
  fBoundingBoxRetrieved = true;
  return fOutlineBoundingBox;
}

// aPos is in unscaled units and is multiplied by the scale first: 400 at a scale of 0.05 is
// compared as 20. All edges are inclusive, so a point on a shared edge lies in both neighbouring
// cells.
bool TGlyphPositioning::InCell(const TPointF& aPos) const {
  const double x = aPos.X * fScale, y = aPos.Y * fScale;
  return x >= fLeft && x <= fRight && y >= fTop && y <= fBottom;
}

bool TGlyphPositioning::InBoundingBox(const TPointF& aPos) {
  const TDoubleRect& box = RetrieveBoundingBox();
  const double x = aPos.X * fScale, y = aPos.Y * fScale;
  return box.Left <= x && x <= box.Right && box.Bottom <= y && y <= box.Top;
}

bool TGlyphPositioning::GlyphAtPos(const TPointF& aPos, bool aPrecise) {
  if (!InBoundingBox(aPos)) return false;
  if (!aPrecise) return true;
  // The conversion below divides by the scale.
  if (fScale == 0) return false;
  // Moves the point into the glyph's own coordinates, with y upwards from the baseline. With left
  // 20, base 100 and scale 0.05, the point (450, 1500) becomes (450 - 400, 2000 - 1500) = (50,
  // 500).
  const TCoordinatePoint point{aPos.X - fLeft / fScale, fBase / fScale - aPos.Y};
  switch (fGlyph->ModeNormalized(fGlyphDrawMode)) {
    case gdmColorCOLR:
    case gdmColorDev:
      return Layer().ColorGlyphAtPos(point, nullptr);
    case gdmColorSVG:
    case gdmColorSBIX:
      // For these two modes the bounding box hit is accepted as precise enough.
      return true;
    default:
      return Layer().OutlineAtPos(point);
  }
}

bool TGlyphPositioning::GlyphInRect(const TRect& aRect) {
  const TDoubleRect& box = RetrieveBoundingBox();
  const int32_t left = RoundToInt(box.Left), right = RoundToInt(box.Right);
  // Sorted because the flipped y axis can leave Top numerically smaller than Bottom. Rectangles
  // that merely touch count as overlapping.
  const int32_t top = RoundToInt(std::min(box.Top, box.Bottom)), bottom = RoundToInt(std::max(box.Top, box.Bottom));
  return left <= aRect.Right && aRect.Left <= right && top <= aRect.Bottom && aRect.Top <= bottom;
}

TRect TGlyphPositioning::SelectedRect() const {
  return TRect{RoundToInt(fLeft), RoundToInt(fTop), RoundToInt(fRight), RoundToInt(fBottom)};
}

// A record without a positive code point is written as a slash and the glyph name.
TText TGlyphPositioning::ToText() const {
  if (fOriginalCodepoint <= 0) return u"/" + fGlyph->Name();
  return FromCodepoint(static_cast<char32_t>(fOriginalCodepoint));
}

TText TGlyphPositioning::PositioningToText() const {
  return SafeFormat(u"%s (%s) :xy (%d, %d) wh (%d, %d)",
                    {GlyphName(), GlyphType(), fXPlacementVal, fYPlacement, fXAdvance, fYAdvance});
}

TText TGlyphPositioning::ExtendedGlyphInfo() const {
  return SafeFormat(u"%s glyphtype: %s pos(%.2f, %.2f) lsb: %d aw: %d xy(%d, %d) wh(%d, %d)",
                    {GlyphName(), GlyphType(), fLeft, fBase, LeftSideBearing(), AdvanceWidth(), fXPlacementVal,
                     fYPlacement, fXAdvance, fYAdvance});
}

bool TGlyphPositioningList::Contains(const TGlyphPositioning* aRecord) const {
  return std::find(begin(), end(), aRecord) != end();
}

// Merging {B, C} into {A, B} leaves {A, C}. A record listed twice in the other list is toggled
// twice, and merging a list with itself empties it.
void TGlyphPositioningList::Merge(const TGlyphPositioningList& aOtherList) {
  const TGlyphPositioningList other = aOtherList;  // the list may be this one
  for (TGlyphPositioning* record : other) {
    auto found = std::find(begin(), end(), record);
    if (found != end())
      erase(found);
    else
      push_back(record);
  }
}

}  // namespace glyphtide
