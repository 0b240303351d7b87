// A script segment of a glyph run: the records of one stretch of one
// script, direction and design-space layer, with the shaping state lookups
// read and move (run index, operate range, sequence marks, depth, ligature
// counter), the per-segment feature settings and the segment's trace.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/double_rect.h"
#include "foundation/object_list.h"
#include "fontdata/unicode_mapping.h"
#include "layout/model/ot_feature_tag_list.h"
#include "fontdata/ot_tag.h"
#include "layout/model/script_segment.h"
#include "layout/shaping/glyph_positioning.h"
#include "layout/shaping/glyph_record_buffer.h"
#include "layout/shaping/line_layout.h"
#include "layout/shaping/otlf_debug_data.h"

namespace glyphtide {

class TBaseLayer;
class TGlyphRun;
class TMetricsInstance;
class TVariationMetrics;

GLYPHTIDE_DECLARE_EXCEPTION(EShapingError, Exception);

class TGlyphRunSegment final : public TScriptSegment, public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EShapingError)

  // The trace data are made under the run's trace root, which owns them.
  TGlyphRunSegment(TGlyphRun* aRoot, TOpenTypeScriptTag aScript, TBidiClass aBidiClass, const TBaseLayer& aLayer,
                   TOTLFDebugData* aDebugData, std::unique_ptr<TOTLFDebugData> aOwnedDebugData = nullptr);
  ~TGlyphRunSegment() override;

  // --- content
  int32_t Count() const override { return static_cast<int32_t>(fRecords.size()); }
  TGlyphPositioning& Record(int32_t aIndex) const override;
  bool ValidIndex(int32_t aIndex) const override { return aIndex >= 0 && aIndex < Count(); }
  TGlyphPositioning* First() const { return fRecords.empty() ? nullptr : fRecords.front().get(); }
  TGlyphPositioning* Last() const { return fRecords.empty() ? nullptr : fRecords.back().get(); }
  int32_t IndexOf(const TGlyphPositioning* aRecord) const;
  // The same, searched outward from aHint: as fast as the record is near it.
  int32_t IndexNear(const TGlyphPositioning* aRecord, int32_t aHint) const;
  TGlyphRun* Root() const { return fRoot; }
  TGlyphPositioning& AddGlyphPositioning(std::unique_ptr<TGlyphPositioning> aGlyphPositioning);
  // A new record at aIndex (0..Count) at the segment's layer.
  TGlyphPositioning& InsertSubGlyph(int32_t aIndex, TGlyphContainer* aGlyph,
                                    const TGlyphPositioning* aOrgGlyphPositioning);
  // Takes the record out (the caller frees it); links of other records to it go.
  std::unique_ptr<TGlyphPositioning> ExtractRecord(int32_t aIndex);
  void DeleteRecord(int32_t aIndex) { ExtractRecord(aIndex); }
  // The records at aFrom.. moved to the front of aTarget's records.
  void MoveRecordsTo(int32_t aFrom, TGlyphRunSegment& aTarget);
  void UpdateScriptAndDirection(TOpenTypeScriptTag aScript, TBidiClass aBidiClass);
  bool EndsWithNewLine() const;
  TGlyphPositioning* GetCurrent() const;
  TText ToText() const;

  // --- properties
  TOpenTypeScriptTag Script() const { return fScript; }
  TBidiClass BidiClass() const { return fBidiClass; }
  // Stores only bcLeftToRight, bcRightToLeft and bcArabicLetter; else bcUnknown.
  void SetBidiClass(TBidiClass aValue);
  bool LTR() const { return fBidiClass != bcRightToLeft && fBidiClass != bcArabicLetter; }
  TBaseLayerInstance& LayerInstance() const override { return *fLayerInstance; }
  TMetricsInstance& MetricsInstance() const { return *fMetricsInstance; }
  TOTLFDebugData& DebugData() const override { return *fDebugData; }
  const TDoubleRect& NextPos() const { return fNextPos; }
  void SetNextPos(const TDoubleRect& aValue) { fNextPos = aValue; }
  bool LayoutChanged() const { return fLayoutChanged; }
  void SetLayoutChanged(bool aValue) { fLayoutChanged = aValue; }
  int32_t LayoutStep() const { return fLayoutStep; }
  void SetLayoutStep(int32_t aValue) { fLayoutStep = aValue; }
  bool FeatureTagsOnly() const { return fFeatureTagsOnly; }
  void SetFeatureTagsOnly(bool aValue) { fFeatureTagsOnly = aValue; }
  bool ClearCurrentFeatureTags() const { return fClearCurrentFeatureTags; }
  void SetClearCurrentFeatureTags(bool aValue) { fClearCurrentFeatureTags = aValue; }
  TOpenTypeFeatureTagRecList& FeatureTagsInclude() { return fFeatureTagsInclude; }
  TOpenTypeFeatureTagRecList& FeatureTagsExclude() { return fFeatureTagsExclude; }
  int32_t LigatureIndexCounter() const { return fLigatureIndex; }

  // --- run control
  void SetRunMode(int32_t aBackward) override { fRunModeIsReverse = aBackward != 0; }
  bool RunModeIsReverse() const { return fRunModeIsReverse; }
  void ResetRunIndex() override { fRunIndex = fRunModeIsReverse ? Count() - 1 : 0; }
  bool Running() const override { return fRunModeIsReverse ? fRunIndex >= 0 : fRunIndex < Count(); }
  void NextRunIndex() override { fRunIndex += fRunModeIsReverse ? -1 : 1; }
  int32_t RunIndex() const override { return fRunIndex; }
  void SetRunIndex(int32_t aValue) { fRunIndex = aValue; }
  // Moves the run index on to aIndex; an index before it is the warning
  // "Illegal run index update!".
  void AdvanceRunIndex(int32_t aIndex);
  bool IsOutOfTime() const override;
  bool OutOfTime() const { return IsOutOfTime(); }
  bool AtBreakPoint() const override;
  bool ValidInputCount(int32_t aCount) const override;
  bool ValidInputCountExact(int32_t aCount) const override;
  int32_t OperateRangeLength() const override { return fOperateRangeLength; }
  void SetOperateRangeLength(int32_t aValue) override { fOperateRangeLength = aValue; }
  int32_t Depth() const override { return fDepth; }
  void SetDepth(int32_t aValue) override { fDepth = aValue; }
  void ResetSequence() override;
  void InSequence(int32_t aIndex) override;
  int32_t SequenceIndex(int32_t aSequence) const override;
  int32_t Random(int32_t aRange) override;
  void Start();

  // --- skipping and neighbours
  bool IgnoreGlyph(int32_t aIndex, uint16_t aFlags, const TGlyphClass* aFilterClass) const override;
  int32_t GetNextCompGlyph(int32_t aIndex, uint16_t aFlags, const TGlyphClass* aFilterClass) const override;
  int32_t GetPrevCompGlyph(int32_t aIndex, uint16_t aFlags, const TGlyphClass* aFilterClass) const override;
  int32_t GetPrecedingBaseGlyph(int32_t aIndex, uint16_t aFlags, const TGlyphClass* aFilterClass,
                                int32_t aAttachmentKind) const override;
  int32_t GetBaseGlyph(int32_t aIndex, uint16_t aFlags, const TGlyphClass* aFilterClass) const;
  int32_t GetMarkGlyph(int32_t aIndex, uint16_t aFlags, const TGlyphClass* aFilterClass) const;
  int32_t GetLigatureGlyph(int32_t aIndex, uint16_t aFlags, const TGlyphClass* aFilterClass) const;
  int32_t GetNonMarkGlyphPrev(int32_t aIndex) const;
  int32_t GetNonMarkGlyphNext(int32_t aIndex) const;

  // --- results
  void StoreSingle(int32_t aIndex, const TGPOSSingleItem* aItem, const TGlyphContainer* aGlyph,
                   const TOTGPOSValue& aValue) override;
  void StorePair(int32_t aIndex, int32_t aNextIndex, const TGPOSPair* aItem, const TGlyphContainer* aGlyphFirst,
                 const TGlyphContainer* aGlyphSecond, const TOTGPOSValue& aValueFirst,
                 const TOTGPOSValue& aValueSecond, bool aValueFormat2IsAvailable) override;
  void StoreMark(int32_t aIndex, int32_t aNextIndex, const TObjectEx* aBase, const TObjectEx* aMark,
                 const TGlyphContainer* aGlyphFirst, const TGlyphContainer* aGlyphSecond, int32_t aComponentIndex,
                 const TOTGPOSAnchor* aAnchorFirst, const TOTGPOSAnchor* aAnchorSecond, bool aIsCursive,
                 bool aVerticalAdjustFirst) override;
  void StoreSubstitutionSingle(int32_t aIndex, const TGSUBSimpleItem* aItem, TGlyphContainer* aGlyphInput,
                               TGlyphContainer* aGlyphOutput) override;
  void StoreSubstitutionMultiple(int32_t aIndex, const TGSUBSimpleItem* aItem, TGlyphContainer* aGlyphInput,
                                 const std::vector<TGlyphContainer*>& aOutputs) override;
  void StoreSubstitutionLigature(int32_t aIndex, const TGSUBSimpleItem* aItem,
                                 const TGlyphPositioningList& aComponents, bool aIsMarkLigature,
                                 TGlyphContainer* aGlyphOutput) override;
  void IncLigatureIndex() { ++fLigatureIndex; }
  void SetLigatureIndex(TGlyphPositioning& aGlyphPositioning) { aGlyphPositioning.SetLigatureIndex(fLigatureIndex); }
  // The marks behind the record at aIndex take the ligature numbers.
  void SetMarkComponentIndexAfter(int32_t aIndex, int32_t aComponentIndex);
  void AlignCursive() override;
  void CalcComponentIndex() {}

  // --- forms
  void FixBidi();
  bool DoProcess(uint32_t aFeatureTag, int32_t aIndex) override;
  int32_t GetJoiningForm(int32_t aIndex) const;
  bool GetWordPositionForm(uint32_t aFeatureTag, int32_t aIndex) const;

  // --- Devanagari: glyph_run_segment_indic.cpp
  bool IsDevanagari() const;
  // The consonants with nukta (U+0958 to U+095F) become consonant and
  // nukta when the font has both, as normalisation never composes them.
  void DecomposeNuktaForms();
  // Vowel sign i moves before the consonant cluster it follows; with
  // aAfterHalants, when no half forms will be made, behind the cluster's
  // last halant (it stands before the base consonant, as halants stay).
  void ReorderPreBaseMatras(bool aAfterHalants);
  // After the basic forms: a vowel sign i moved before its cluster goes
  // behind the cluster's last halant that no form took.
  void ReorderPreBaseMatrasAfterForms();
  // The indexes of ra and halant that open a syllable and take 'rphf'.
  std::vector<int32_t> RephCandidates() const;
  // After 'rphf': each reph made of aCandidates (ra and halant become one
  // record) moves behind its syllable's consonants, matras and nukta,
  // before its vowel modifiers.
  void MoveRephs(const std::vector<int32_t>& aCandidates);
  // The marks between a reph at aReph and aLast that its ligature, or a
  // ligature of the syllable (a consonant with nukta), counted as components
  // belong to no ligature once the reph stands behind them: the font's
  // ligatures of vowel sign and reph see them free.
  void ReleaseSyllableMarks(int32_t aReph, int32_t aLast);
  // Whether 'half' or 'rphf' takes part at the record: not for a consonant
  // and halant that end a syllable, nor for a ra inside one.
  bool IndicFormApplies(uint32_t aFeatureTag, int32_t aIndex) const;

  // --- character-level preparation: glyph_run_segment_preparation.cpp
  // Mirroring, the invalid-mark check, then normalisation.
  void ScriptShapeOpenType();
  void ApplyCharacterMirroring();
  void DecomposeSaraAm();
  void CheckInvalidCombiningMarks();
  void InsertDottedCircle(int32_t aIndex);
  void NormalizeSegment();
  // The decomposed, reordered code points of the cluster starting at
  // aIndex; answers the records it spans (a cluster needs two).
  int32_t CollectCluster(int32_t aIndex, std::vector<int32_t>& aCodepoints) const;
  // Canonical composition onto the first code point; false when nothing composed.
  bool ComposeCluster(std::vector<int32_t>& aCodepoints) const;
  void ValidateGlyphType();
  // After shaping: ZWNJ and ZWJ records that no lookup replaced show the
  // font's space glyph with no advance and no offset (they have done their
  // work on the joining); without a space glyph they are removed.
  void HideJoinControls();
  bool IsSpacingCharAt(int32_t aIndex) const;
  bool IsNonspacingMarkAt(int32_t aIndex) const;
  TGlyphPositioning& InsertGlyphPositioning(int32_t aIndex, std::unique_ptr<TGlyphPositioning> aGlyphPositioning);

  // --- line layout: line_layout.cpp
  // Lays the segment out from the pen rectangle aCurrentPos (Left: pen x,
  // Top: baseline, Right: the line's end), which then holds where the next
  // segment starts; aIsNewLine is shared by the run's segments.
  void CalcPositions(const TDoubleRect& aRect, double aScale, TPointF aOrigin, TDoubleRect& aCurrentPos, bool aFirst,
                     bool aSingleLine, bool aAutoWrap, TAlignment aAlign, const TVariationMetrics& aActiveMetrics,
                     TGlyphDrawMode aGlyphDrawMode, bool& aIsNewLine);
  // By the first record with a strong direction, else the segment's.
  TAlignment Alignment() const;
  // Hit tests with a point already divided by the scale: marks with
  // outlines first, then the other records with outlines, then the cells
  // of records without outlines.
  TGlyphPositioning* GlyphAtPos(const TPointF& aPos, bool aPrecise) const;
  void AddGlyphsInRect(const TRect& aRect, TGlyphPositioningList& aList) const;
  void ShiftGlyphs(int32_t aFirst, int32_t aLast, double aDx, double aDy);
  // The smallest Left and the largest Right of the range.
  void LineExtent(int32_t aFirst, int32_t aLast, double& aLeft, double& aRight) const;
  void ResetPositions();
  void Scroll(double aX, double aY);
  void Adjust(double aDX);

  // --- trace
  uint32_t CurrentFeatureTag() const override;
  void StoreLookupSub(const TAbstractFeatureSetLookupSub* aLookupSub) override;
  uint64_t PassStamp() const override { return fPassStamp; }
  void BeginPass() override { fPassStamp = NextEditStamp(); }
  bool KeepsTrace() const override { return fDebugData->Tracing(); }
  void StoreGlyphNames(TTextView aTitle, bool aShowOriginal);
  void StoreInstance();
  void StoreExtendedGlyphInfo();

 private:
  void CheckIndex(int32_t aIndex) const;
  // Line layout steps (line_layout.cpp).
  void PlaceRecords(double aScale, double& aPenX, double aBaseline);
  void PlaceFirstInstance(double aScale, double& aPenX, double aBaseline);
  void WrapLines(const TDoubleRect& aRect, int32_t aLineHeight, bool aSingleLine, bool aAutoWrap, TAlignment aAlign,
                 bool& aIsNewLine, TLineWrap& aWrap);
  void AlignFinishedLine(TAlignment aAlign, const TLineWrap& aWrap, int32_t aLastWordEnd, int32_t aLast);
  void AlignLastLine(const TDoubleRect& aRect, bool aFirst, TAlignment aAlign, const TLineWrap& aWrap);
  // The record for aGlyph derived from aSource, inserted at aIndex, with
  // aSource's actions, smart item and ligature numbers.
  TGlyphPositioning& InsertDerived(int32_t aIndex, TGlyphContainer* aGlyph, const TGlyphPositioning& aSource);
  // The record at aIndex gives way to one for aGlyph derived from it, as
  // InsertDerived behind it and DeleteRecord of it would, in place.
  TGlyphPositioning& ReplaceDerived(int32_t aIndex, TGlyphContainer* aGlyph);
  // Records moved to or from another segment: the sequence marks are no
  // longer known.
  void RecordsChanged() { fSequenceKnown = false; }
  // A record at aIndex came in, or is going: it joins or leaves the list
  // of records in sequence (a new record is in sequence).
  void RecordAdded(TGlyphPositioning& aRecord, int32_t aIndex);
  void RecordLeaving(TGlyphPositioning& aRecord);
  void ListInSequence(TGlyphPositioning& aRecord, int32_t aIndex);
  TText ValueText(const TOTGPOSValue& aValue) const;

  TGlyphRecordBuffer fRecords;
  // While fSequenceKnown, the records in sequence are those of
  // fMarkedInSequence (at their SequenceSlot; a record gone leaves nil),
  // each with the index it had when listed, where a search for it starts.
  // Records come and go at shaping's pace without a walk over the segment.
  struct TMarked {
    TGlyphPositioning* Record;
    int32_t Hint;
  };
  bool fSequenceKnown = false;
  std::vector<TMarked> fMarkedInSequence;
  TBidiClass fBidiClass = bcUnknown;
  TDoubleRect fNextPos;
  TGlyphRun* fRoot;  // owns the segment
  TOpenTypeScriptTag fScript;
  int32_t fDepth = 0;
  bool fRunModeIsReverse = false;
  int32_t fRunIndex = 0;
  uint64_t fPassStamp = NextEditStamp();
  int32_t fOperateRangeLength = 0;
  bool fLayoutChanged = true;
  int32_t fLayoutStep = 0;
  int32_t fLigatureIndex = 1;
  bool fClearCurrentFeatureTags = false;
  TOpenTypeFeatureTagRecList fFeatureTagsInclude;
  TOpenTypeFeatureTagRecList fFeatureTagsExclude;
  bool fFeatureTagsOnly = false;
  TOTLFDebugData* fDebugData;  // owned by the run's trace root, or below
  std::unique_ptr<TOTLFDebugData> fOwnedDebugData;  // a run without trace
  std::unique_ptr<TBaseLayerInstance> fLayerInstance;
  std::unique_ptr<TMetricsInstance> fMetricsInstance;
};

}  // namespace glyphtide
