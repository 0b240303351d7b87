// One glyph of a font container: its code points, name, note, tag, OpenType
// glyph class, linked-metrics expressions, usage flags and change states.
// It owns its master layers (TGlyphLayers), its colour layers and its
// anchor selection.
//
// Sections: glyph_container.cpp (data, states, properties),
// glyph_container_names.cpp (release names), glyph_container_classes.cpp
// (OpenType glyph class, mark tests, script), glyph_container_copies.cpp,
// glyph_container_project_stream.cpp (the project stream's glyph record),
// glyph_container_composites.cpp (composite operations, dependency caches,
// linked metrics, member positioning).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "container/color_glyphs.h"
#include "container/glyph_container_types.h"
#include "container/glyph_layers.h"
#include "container/recommended_sort_cache.h"
#include "container/sort_inputs_epoch.h"
#include "fontdata/character_selection.h"
#include "fontdata/double_rect.h"
#include "fontdata/ot_tag.h"
#include "fontdata/tag_settings.h"
#include "foundation/exceptions.h"
#include "foundation/streams.h"
#include "outline/anchor_selection.h"

namespace glyphtide {

class TBaseLayer;
class TCharacterRange;
class TElementSelection;
class TFontContainer;
class TFontMasterReferenceList;

class TGlyphContainer : public TObjectEx {
 public:
  // A temporary glyph knows its container but is not new (no gsNew).
  TGlyphContainer(TFontContainer* aFontContainer, bool aTemp);
  ~TGlyphContainer() override;
  TGlyphContainer(const TGlyphContainer&) = delete;
  TGlyphContainer& operator=(const TGlyphContainer&) = delete;

  // Glyphs are made by the font-full: slots of a per-thread pool.
  static void* operator new(std::size_t aSize);
  static void operator delete(void* aGlyph, std::size_t aSize) noexcept;

  TFontContainer* FontContainer() const { return fFontContainer; }
  TGlyphLayers* Layers() const { return &fLayers; }
  TColorGlyphs& ColorGlyphs() const { return fColorGlyphs; }
  TAnchorSelection& AnchorSelection() const { return fAnchorSelection; }
  // The default master layer's outline, metrics and selection; nil without one.
  TOutlineBase* MainOutline() const { return fLayers.MainOutline(); }
  TOutlineMetrics* DefaultMetrics() const { return fLayers.DefaultMetrics(); }
  TGlyphLayerSelection* MainSelection() const;
  // The names of the main outline's members joined by "+"; empty without members.
  TText ToFormula() const;
  // The container's characters of the glyph's code points, in their order.
  void AddCharactersToRange(TCharacterRange& aList) const;
  // Some master layer reports the issue (TBaseGlyphLayer).
  bool HasColorMetricsIssues() const;
  // Also a used U+00A0 glyph whose advance differs from the U+0020 glyph's.
  bool HasOutlineMetricsIssues() const;
  // gdmColorIfAvailable resolved for this glyph; other modes unchanged.
  TGlyphDrawMode ModeNormalized(TGlyphDrawMode aDrawMode) const;
  // The glyph is that glyph, or one of its layers uses it as a member.
  bool UsesGlyph(int32_t aGlyphIndex) const;
  TCharacterSelection& CodePoints() { return fCodepoints; }
  const TCharacterSelection& CodePoints() const { return fCodepoints; }
  TTagObject& TagObject() { return fTagObject; }
  TGlyphContainerStates States() const { return fStates; }
  TGlyphContainerFlags Flags() const { return fFlags; }
  int32_t ReferenceCount() const { return fReferenceCounter; }
  int32_t FallbackCodePoint() const { return fFallbackCodePoint; }
  TMemoryStream& ColorSVGDocument() { return fColorSVGDocument; }
  const TMemoryStream& ColorSVGDocument() const { return fColorSVGDocument; }

  // Colour: layers (COLR) and the SVG document.
  void ClearColorGlyphs() { fColorGlyphs.Clear(); }
  void ClearColor();
  bool HasColor() const { return fColorGlyphs.Count() > 0 || !fColorSVGDocument.Bytes().empty(); }
  bool UsesColor(int32_t aIndex) const { return fColorGlyphs.UsesEntry(aIndex); }
  void RemoveDeletedGlyphsFromColor() { fColorGlyphs.RemoveDeletedGlyphs(); }
  // The layers as an SVG document of path elements in their colours of
  // palette aColorPaletteIndex; open contours as strokes with aSingleLine.
  void ConvertCOLRtoSVG(bool aIncludeCPAL, bool aSingleLine, int32_t aStrokeWidth, int32_t aColorPaletteIndex);
  // Layer pairs (glyph index, entry) read from a stream, bound by
  // BindPendingColorLayers once every glyph exists.
  std::vector<std::pair<int32_t, int32_t>>& PendingColorLayers() { return fPendingColorLayers; }
  void CopyColorLayers(const TGlyphContainer& aSource);

  int32_t GlyphIndex() const { return fGlyphIndex; }
  void SetGlyphIndex(int32_t aIndex) {
    if (aIndex == fGlyphIndex) return;
    fGlyphIndex = aIndex;
    SortInputsChanged();
  }
  int32_t GlyphReorderIndex() const { return fGlyphReorderIndex; }
  void SetGlyphReorderIndex(int32_t aValue) { fGlyphReorderIndex = aValue; }
  const TText& SortName() const { return fSortName; }
  void SetSortName(TText aValue) {
    fSortName = std::move(aValue);
    SortInputsChanged();
  }
  // The recommended sort's record of this glyph's key (not copied with the glyph).
  TRecommendedSortCache& RecommendedSortCache() { return fRecommendedSortCache; }
  const TText& GlyphNote() const { return fGlyphNote; }
  void SetGlyphNote(TText aValue) { fGlyphNote = std::move(aValue); }
  double LastChange() const { return fLastChange; }
  void SetLastChange(double aValue) { fLastChange = aValue; }
  bool HasValidationIssues() const { return fHasValidationIssues; }
  void SetHasValidationIssues(bool aValue) { fHasValidationIssues = aValue; }

  const TText& Name() const { return fName; }
  // Cut at the first NUL, line feed or carriage return; gsPropertyChanged on a change.
  void SetName(TTextView aName);
  // Writes the name field without a change state (whole-font renaming).
  void StoreName(TText aName) {
    fName = std::move(aName);
    fNameChanged = true;
    SortInputsChanged();
  }
  // "#<index>" and " <name>" when named.
  TText DisplayName() const;
  TText ReleaseName();
  TText ComponentReleaseName();

  TGlyphOpenTypeType OTType() const { return fOTType; }
  void SetOTType(TGlyphOpenTypeType aValue);
  int32_t LigaCompCount() const { return fLigaCompCount; }
  void SetLigaCompCount(int32_t aValue);
  TGlyphOpenTypeType OTTypeCalc() const { return fOTTypeCalc; }
  void SetOTTypeCalc(TGlyphOpenTypeType aValue) {
    if (aValue == fOTTypeCalc) return;
    fOTTypeCalc = aValue;
    SortInputsChanged();
  }
  int32_t LigaCompCountCalc() const { return fLigaCompCountCalc; }
  void SetLigaCompCountCalc(int32_t aValue) { fLigaCompCountCalc = aValue; }
  TGlyphOpenTypeType OTTypeUsed() const { return fOTType == gotAuto ? fOTTypeCalc : fOTType; }
  int32_t LigaCompCountUsed() const;

  TGlyphExportOptions ExportOptions() const { return fExportOptions; }
  void SetExportOptions(TGlyphExportOptions aValue);
  bool AutoAttach() const { return fAutoAttach; }
  void SetAutoAttach(bool aValue);
  bool CanAutoAttach() const;

#define GLYPHTIDE_GLYPH_EXPRESSION(Name)                \
  const TText& Expression##Name() const { return fExpression##Name; } \
  void SetExpression##Name(TTextView aValue) { SetExpression(fExpression##Name, aValue); }
  GLYPHTIDE_GLYPH_EXPRESSION(LSB)
  GLYPHTIDE_GLYPH_EXPRESSION(RSB)
  GLYPHTIDE_GLYPH_EXPRESSION(AW)
  GLYPHTIDE_GLYPH_EXPRESSION(TSB)
  GLYPHTIDE_GLYPH_EXPRESSION(BSB)
  GLYPHTIDE_GLYPH_EXPRESSION(AH)
#undef GLYPHTIDE_GLYPH_EXPRESSION
  void ClearExpressions();

  int32_t MapCount() const { return fCodepoints.Count(); }
  bool IsMapped() const { return MapCount() > 0; }
  bool MappedToUnicodeCodepoint() const { return IsMapped(); }
  int32_t FirstCodePoint() const;
  // Sorts CodePoints, then the first that is neither a control character
  // (0, 9, 10, 13 excepted) nor private use; -1 when unmapped.
  int32_t PreferredCodePoint();
  bool IsIncomplete();
  bool MissingOutlines();
  bool IsUsed() const;
  bool IsAccessible() const;

  // States change inside the container's update bracket.
  void DoStateChange(TGlyphContainerStates aEnter, TGlyphContainerStates aLeave);
  void DoFlagChange(TGlyphContainerFlags aEnter, TGlyphContainerFlags aLeave) { fFlags = (fFlags + aEnter) - aLeave; }
  void ClearFlags() { fFlags.Clear(); }
  void ResetStates();
  void MarkChanging() { DoStateChange({gsChanging}, {}); }
  void MarkChanged() { DoStateChange({gsChanged}, {gsChanging}); }
  void MarkAnchors() { DoStateChange({gsProcessedAnchors}, {}); }
  void MarkForDeletion() { DoStateChange({gsDeletePending, gsStoreDataForUndo}, {}); }
  void AnchorsChanged() { DoStateChange({gsAnchorChanged}, {}); }
  void AnchorSelectionChanged() { DoStateChange({gsAnchorSelectionChanged}, {}); }
  void SelectionChanged(const TObjectEx* /*aSender*/) { AnchorSelectionChanged(); }
  void TagPropertyChanged() { DoStateChange({gsTagChanged}, {}); }
  void TypePropertyChanged() { DoStateChange({gsPropertyChanged}, {}); }
  bool IsDeletePending() const { return fStates.Contains(gsDeletePending); }

  void Reference() { ++fReferenceCounter; }
  void Dereference() { --fReferenceCounter; }
  void ClearReferences() { fReferenceCounter = 0; }

  bool HasTag(int32_t aTagIndex) const;

  // --- glyph_container_copies.cpp
  // A deep copy of aSource's properties and master layers; the layers go to
  // this font's masters at the same positions and members bind to this
  // font's glyphs of the same indexes. Code points come with the font's
  // character map. aMembers: a whole-font copy's members (see
  // TOutlineElements::AssignUniversal).
  void AssignTL14(const TGlyphContainer& aSource, IMemberGlyphMap* aMembers = nullptr);

  // --- glyph_container_project_stream.cpp: the glyph record of the project
  // stream (sub-version 10 written; aVersion selects the older fields) and
  // its blocks. Every size, offset and count is checked against the stream.
  void SaveGlyphToStreamTL14(TStream& aStream) const;
  void LoadGlyphFromStreamTL14(TStream& aStream, int32_t aVersion);
  void SaveExpressionsToStream(TStream& aStream) const;
  void LoadExpressionsFromStream(TStream& aStream);
  void SaveColorDataToStream(TStream& aStream) const;
  void LoadColorDataFromStream(TStream& aStream);
  void LoadColorDataFromStreamCB(TStream& aStream);
  void ColorSVGDocumentToStreamEx(TStream& aStream) const;
  void ColorSVGDocumentFromStream(TStream& aStream, int32_t aSize);
  void ColorSVGDocumentFromStreamEx(TStream& aStream);

  // --- glyph_container_composites.cpp
  void UpdateUseMyMetrics();
  void SetUseMetricsExpressions();
  void InitCompositeConnections();
  void FixCompositeRecursion();
  void RemoveAllOutlines();
  // The glyph and everything its instance at aLayer is built from enter gsGeneric.
  void MarkGeneric(const TBaseLayer& aLayer);
  // Some glyph that a layer's members refer to, at any depth, is in gsChanging.
  bool HasChangingDependancy() const;
  // Removes every character of this glyph from the container.
  void ClearCodePoints();
  // The master of every master layer, each once.
  void CollectMasters(TFontMasterReferenceList& aFontMasters) const;
  // The ink box of the glyph's instance at aLayer; zero without one.
  TDoubleRect BoundingBoxInk(const TBaseLayer& aLayer) const;
  // Cached per bracket in the states: a member's outline changed
  // (gsOutlineChanged), a member glyph changed (gsChanged).
  bool HasMemberChanges();
  bool HasChangedDependancy();
  // Once per bracket: leaves gsChanging, optionally drops the layers' boxes,
  // then the layers' linked metrics are evaluated.
  void UpdateLinkedMetrics(bool aInvalidateBoundingBoxes);
  // Once per bracket: the members of every layer placed as text would be.
  void DoPositionGlyphMembers();
  // The members of the main outline and the colour layers' glyphs get
  // gfIsCompositeGlyphMember and gfIsColorGlyphMember.
  void UpdateGlyphMemberFlags();

  // --- glyph_container_conversions.cpp: curve kinds, strokes and masks
  // of the glyph's layers.
  // With aKeepCompatible all layers together (ForceCompatibleCurves), else
  // each layer's elements on their own, then simplified with tolerance 0.5.
  void SetAllBezierCurves(TBezierCurve aBezierCurve, double aTolerance, bool aKeepCompatible);
  // The selected elements in every master, kept compatible.
  void SetAllBezierCurvesSel(const TElementSelection& aElementSelection, TBezierCurve aBezierCurve);
  // No member stays: every layer decomposed, cubic curves, no contour of a
  // single point.
  void ForceCubicBezierCurves();
  void ForceQuadraticBezierCurves();
  // Decomposes every layer when member matrices differ between masters.
  void ConvertVariableComposites();
  // The main outline only; nothing without one.
  void PerformSingleStroke();
  void PerformDoubleStroke();
  void ClearMask();
  void SwapWithMask();
  // Replaces every layer's mask by its outline.
  void CopyToMask();

  // --- glyph_container_classes.cpp
  // FirstCodePoint is a nonspacing mark.
  bool IsMark() const;
  bool IsMarkEx() const { return OTTypeUsed() == gotMark || IsMark(); }
  bool IsMarkOrModifer();
  // The script of the preferred code point, else the ligature components'
  // scripts combined; 4 when none. Cached until code points or name change.
  TOpenTypeScriptTag GetScriptEnum();
  bool UsedWithScript(TOpenTypeScriptTag aScript);
  // The glyph's own share of the calculated class (aRecalcOTType), from its
  // code point or from the glyphs its name is built from.
  void InitOTTypeCalc(bool aRecalcOTType);
  // The user class, else the class of the code point or of the ligature's
  // first component.
  TGlyphOpenTypeType OTTypeComplex() const;
  // A composite's user class from its members: base, or a ligature of its bases.
  void SetOTType2BasedOnCompositeMembers();

 private:
  // Answers the member caches below from a font-wide member list.
  friend class TChangingMembers;

  void SetExpression(TText& aField, TTextView aValue);
  TText UnmappedReleaseName();
  TGlyphOpenTypeType OTTypeComplex(int32_t aDepth) const;
  TOpenTypeScriptTag CalcScriptEnum();

  // Held in place: every glyph has them, most never fill them.
  mutable TGlyphLayers fLayers;
  mutable TColorGlyphs fColorGlyphs;
  mutable TAnchorSelection fAnchorSelection;
  // Code points whose every change moves the sort inputs epoch on.
  class TCodepoints : public TCharacterSelection {
   protected:
    void Notify(const int32_t& aItem, TListNotification aAction) override {
      TCharacterSelection::Notify(aItem, aAction);
      SortInputsChanged();
    }
  };

  TCodepoints fCodepoints;
  TFontContainer* fFontContainer;  // not owned
  TText fName;
  TText fSortName;
  TRecommendedSortCache fRecommendedSortCache;
  TGlyphContainerStates fStates;
  int32_t fGlyphIndex = 0;
  int32_t fGlyphReorderIndex = 0;
  TTagObject fTagObject;
  TText fExpressionLSB, fExpressionRSB, fExpressionAW, fExpressionTSB, fExpressionBSB, fExpressionAH;
  TGlyphContainerFlags fFlags;
  int32_t fReferenceCounter = 0;
  TGlyphOpenTypeType fOTType = gotAuto;
  int32_t fLigaCompCount = 2;
  int32_t fLigaCompCountCalc = 0;
  TGlyphOpenTypeType fOTTypeCalc = gotUnassigned;
  bool fHasValidationIssues = false;
  TGlyphExportOptions fExportOptions{eoAll};
  bool fAutoAttach = false;
  TText fGlyphNote;
  double fLastChange = 0;
  int32_t fFallbackCodePoint = 0;
  bool fNameChanged = false;
  TOpenTypeScriptTag fScriptEnum;  // 0 until first computed
  TMemoryStream fColorSVGDocument;
  std::vector<std::pair<int32_t, int32_t>> fPendingColorLayers;

 public:
  TText ColorSVG;
};

// A member's glyph handle as the glyph it is: one of exactly this class is
// taken at once, without the cast's search of the class hierarchy.
inline const TGlyphContainer* AsGlyphContainer(const TObjectEx* aGlyph) {
  if (aGlyph == nullptr) return nullptr;
  if (typeid(*aGlyph) == typeid(TGlyphContainer)) return static_cast<const TGlyphContainer*>(aGlyph);
  return dynamic_cast<const TGlyphContainer*>(aGlyph);
}

}  // namespace glyphtide
