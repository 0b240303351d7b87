// One glyph of a shaped run: the glyph shown, the character that produced
// it with the Unicode facts the shaper needs, the adjustments of
// positioning lookups, the attachments to other records and the device
// position of the last layout (y growing downwards).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/double_rect.h"
#include "fontdata/font_enums.h"
#include "fontdata/int_geometry.h"
#include "fontdata/unicode_mapping.h"
#include "foundation/exceptions.h"
#include "layout/shaping/otlf_debug.h"

namespace glyphtide {

class TBaseLayer;
class TGlyphLayerNew;
class TGlyphRunSegment;
class TLayerInstance;
class TOTGPOSValue;
class TSmartChar;

enum TJoiningType : uint8_t {
  jtNone = 0,
  jtRight = 1,
  jtLeft = 2,
  jtDual = 3,
  jtJoinCausing = 4,
  jtNonJoining = 5,
  jtTransparent = 6,
};

class TGlyphPositioning : public TObjectEx {
 public:
  TGlyphPositioning(TGlyphRunSegment* aScriptSegment, TGlyphContainer* aGlyph, const TBaseLayer& aLayer,
                    TSmartChar* aSmartChar, int32_t aOriginalCodepoint);
  // Derived from aOrgGlyphPositioning (none: code point -1 facts): its smart
  // item, the glyph's preferred code point, and its category, joining type
  // and bidi class.
  TGlyphPositioning(TGlyphRunSegment* aScriptSegment, TGlyphContainer* aGlyph, const TBaseLayer& aLayer,
                    const TGlyphPositioning* aOrgGlyphPositioning);
  ~TGlyphPositioning() override;
  TGlyphPositioning(const TGlyphPositioning&) = delete;
  TGlyphPositioning& operator=(const TGlyphPositioning&) = delete;

  // --- what the record shows and stands for
  TGlyphRunSegment* ScriptSegment() const { return fScriptSegment; }
  // When a segment hands the record to another.
  void SetScriptSegment(TGlyphRunSegment* aSegment) { fScriptSegment = aSegment; }
  TGlyphContainer* Glyph() const { return fGlyph; }
  TGlyphLayerNew& Layer() const;
  TSmartChar* SmartChar() const { return fSmartChar; }
  bool IsCurrent() const { return fIsCurrent; }
  void SetIsCurrent(bool aValue) { fIsCurrent = aValue; }
  // The smart-text item's flags; false without an item.
  bool IsSelected() const;
  bool IsPlaceholder() const;
  // The item is going: the record no longer refers to it.
  void ForgetSmartChar(const TSmartChar* aItem);
  int32_t OriginalCodepoint() const { return fOriginalCodepoint; }
  TGeneralCategory OriginalGeneralCategory() const { return fOriginalGeneralCategory; }
  const TUnicodeMapping* UnicodeMapping() const { return fUnicodeMapping; }
  TBidiClass BidiClass() const { return fBidiClass; }
  void SetBidiClass(TBidiClass aValue) { fBidiClass = aValue; }
  uint8_t JoiningType() const { return fJoiningType; }
  // The glyph's type now (the stored one is StoredOTType).
  TGlyphOpenTypeType OrgOTTypeUsed() const;
  TGlyphOpenTypeType StoredOTType() const { return fOrgOTTypeUsed; }
  TText GlyphName() const;
  TText GlyphType() const;

  // --- metrics and adjustments (font units)
  int32_t LeftSideBearing() const;
  int32_t AdvanceWidth() const;
  // The layer's rounded advance, also for marks and line breaks.
  int32_t LayerAdvanceWidth() const { return fAdvanceWidth; }
  int32_t TotalBaseWidth() const;
  int16_t XAdvance() const { return fXAdvance; }
  int16_t YAdvance() const { return fYAdvance; }
  int16_t XPlacementVal() const { return fXPlacementVal; }
  int16_t XPlacementMrk() const { return fXPlacementMrk; }
  int16_t YPlacement() const { return fYPlacement; }
  void SetLayoutPosValue(const TOTGPOSValue& aValue);

  // --- attachments and ligature numbers
  TGlyphPositioning* PlacementGlyphAdjkPos() const { return fPlacementGlyphAdjkPos; }
  void SetPlacementGlyphAdjkPos(TGlyphPositioning* aValue) {
    fPlacementGlyphAdjkPos = aValue;
    if (aValue != nullptr) aValue->fLinkTarget = true;
  }
  TGlyphPositioning* PlacementGlyphMarkPos() const { return fPlacementGlyphMarkPos; }
  TGlyphPositioning* ConnectGlyphCursNext() const { return fConnectGlyphCursNext; }
  TGlyphPositioning* ConnectGlyphCursPrev() const { return fConnectGlyphCursPrev; }
  bool CursiveAdjust() const { return fCursiveAdjust; }
  void SetLayoutPosMark(TGlyphPositioning* aBase, TPoint aDiffXY, bool aIsCursive, bool aVerticalAdjustFirst);
  void SequenceNeedsCursAlignment();
  void CursForceBaseline();
  // Drops every link to aRecord (it is about to be freed).
  void ForgetRecord(const TGlyphPositioning* aRecord);
  // Some record has linked to this one (a pair, mark or cursive link),
  // so others must forget it when it goes.
  bool LinkTarget() const { return fLinkTarget; }
  int32_t LigatureIndex() const { return fLigatureIndex; }
  void SetLigatureIndex(int32_t aValue) { fLigatureIndex = aValue; }
  int32_t ComponentIndex() const { return fComponentIndex; }
  void SetComponentIndex(int32_t aValue) { fComponentIndex = aValue; }

  bool ActsAsMark() const;
  bool ActsAsMark2() const;
  bool IsNewLine() const { return fOriginalCodepoint == 10; }
  bool IsSpaceChar() const { return fOriginalGeneralCategory == gcSpaceSeparator; }

  // --- trace
  TOTLFDebugActionList& Actions() { return fActions; }
  const TOTLFDebugActionList& Actions() const { return fActions; }
  TOTLFDebugActionBase* LastAction() const { return fActions.empty() ? nullptr : fActions.back(); }
  void AddAction(TOTLFDebugActionBase* aAction) {
    if (aAction != nullptr) fActions.push_back(aAction);
  }
  // The smart item, if any, points at aRecord.
  void PassSmartChar(TGlyphPositioning* aRecord);
  // A new glyph at the segment's layer.
  void ReplaceGlyph(TGlyphContainer* aGlyph);
  // Shows aInvisible in place with no advance, side bearing, adjustment or
  // offset.
  void HideAs(TGlyphContainer* aInvisible);

  // --- layout (device pixels)
  struct TLayoutValues {
    double Left = 0, Right = 0, Base = 0, Top = 0, Bottom = 0;
    int32_t LineHeight = 0;
    double Scale = 1;
    TGlyphDrawMode GlyphDrawMode = gdmMonochrome;
  };
  void SetLayoutValues(const TLayoutValues& aValues);
  double Left() const { return fLeft; }
  double Right() const { return fRight; }
  double Base() const { return fBase; }
  double Top() const { return fTop; }
  double Bottom() const { return fBottom; }
  int32_t LineHeight() const { return fLineHeight; }
  double Scale() const { return fScale; }
  TGlyphDrawMode GlyphDrawMode() const { return fGlyphDrawMode; }
  TPointF GetGlyphDrawPos() const { return TPointF{float(fLeft), float(fBase)}; }
  void ResetPosition();
  void MarkBoxStale() { fBoundingBoxRetrieved = false; }
  void Scroll(double aX, double aY);
  void Offset(double aDx, double aDy);
  const TDoubleRect& RetrieveBoundingBox();
  bool InCell(const TPointF& aPos) const;
  bool InBoundingBox(const TPointF& aPos);
  bool GlyphAtPos(const TPointF& aPos, bool aPrecise);
  bool GlyphInRect(const TRect& aRect);
  TRect SelectedRect() const;

  // --- texts
  TText ToText() const;
  TText PositioningToText() const;
  TText ExtendedGlyphInfo() const;

  bool InSequence = true;
  // The record's place in its segment's list of records in sequence; -1
  // when not listed (kept by the segment).
  int32_t SequenceSlot = -1;
  bool IncludeGSUB = true;
  bool NeedsCursAlignment = false;
  // The base consonant of a cluster whose vowel sign i was moved before it.
  bool EndsPreBaseCluster = false;

 private:
  void Init(TGlyphRunSegment* aScriptSegment, TGlyphContainer* aGlyph, const TBaseLayer& aLayer,
            TSmartChar* aSmartChar, int32_t aOriginalCodepoint);
  void TakeLayerMetrics();
  void LinkItem(TSmartChar* aItem);

  TGlyphRunSegment* fScriptSegment = nullptr;  // owns the record
  TGlyphContainer* fGlyph = nullptr;           // not owned
  TSmartChar* fSmartChar = nullptr;        // not owned
  // Items that know this record (its own and those passed to it).
  std::vector<TSmartChar*> fLinkedItems;
  int32_t fOriginalCodepoint = -1;
  std::unique_ptr<TLayerInstance> fInstanceObject;
  bool fIsCurrent = false;
  double fScale = 1;
  TGlyphDrawMode fGlyphDrawMode = gdmMonochrome;
  const TUnicodeMapping* fUnicodeMapping = nullptr;
  TBidiClass fBidiClass = bcUnknown;
  uint8_t fJoiningType = jtNone;
  TGlyphOpenTypeType fOrgOTTypeUsed = TGlyphOpenTypeType::gotUnassigned;
  int32_t fLeftSideBearing = 0;
  int32_t fAdvanceWidth = 0;
  double fLeft = 0, fRight = 0, fBase = 0, fTop = 0, fBottom = 0;
  int32_t fLineHeight = 0;
  int16_t fXAdvance = 0;
  int16_t fYAdvance = 0;
  TGlyphPositioning* fPlacementGlyphMarkPos = nullptr;
  TGlyphPositioning* fConnectGlyphCursNext = nullptr;
  TGlyphPositioning* fConnectGlyphCursPrev = nullptr;
  int16_t fXPlacementVal = 0;
  int16_t fXPlacementMrk = 0;
  int16_t fYPlacement = 0;
  bool fCursiveAdjust = false;
  int32_t fComponentIndex = 0;
  TGeneralCategory fOriginalGeneralCategory = gcUnassigned;
  bool fBoundingBoxRetrieved = false;
  TDoubleRect fOutlineBoundingBox;
  TOTLFDebugActionList fActions;
  int32_t fLigatureIndex = 0;
  TGlyphPositioning* fPlacementGlyphAdjkPos = nullptr;
  bool fLinkTarget = false;
};

// Records the list does not own, used for selections.
class TGlyphPositioningList : public std::vector<TGlyphPositioning*> {
 public:
  using std::vector<TGlyphPositioning*>::vector;
  bool Contains(const TGlyphPositioning* aRecord) const;
  // The symmetric difference: each record of the other list is added when
  // missing and removed when present.
  void Merge(const TGlyphPositioningList& aOtherList);
};

}  // namespace glyphtide
