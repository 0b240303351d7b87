// What a lookup needs of one script segment of a shaping run: the glyph
// records, the run index and direction, the skip rules of lookup flags, the
// sequence marks and operate range of context rules, the result operations
// that write a match, the positional-form filter, the time budget and the
// trace. The shaping engine implements it.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/object_list.h"

namespace glyphtide {

class TAbstractFeatureSetLookupSub;
class TBaseLayerInstance;
class TGlyphClass;
class TGlyphContainer;
class TGlyphPositioning;
class TGlyphPositioningList;
class TGPOSPair;
class TGPOSSingleItem;
class TGSUBSimpleItem;
class TObjectEx;
class TOTGPOSAnchor;
class TOTGPOSValue;
class TOTLFDebugData;

class TScriptSegment {
 public:
  virtual ~TScriptSegment() = default;

  // --- the records; an index outside them raises
  virtual int32_t Count() const = 0;
  virtual TGlyphPositioning& Record(int32_t aIndex) const = 0;
  virtual bool ValidIndex(int32_t aIndex) const = 0;

  // --- run control
  // 0 forward, 1 backward.
  virtual void SetRunMode(int32_t aBackward) = 0;
  // On the first glyph, or the last in backward mode.
  virtual void ResetRunIndex() = 0;
  virtual bool Running() const = 0;
  virtual void NextRunIndex() = 0;
  virtual int32_t RunIndex() const = 0;
  // Whether the glyph at aIndex takes part for the feature.
  virtual bool DoProcess(uint32_t aFeatureTag, int32_t aIndex) = 0;
  virtual bool IsOutOfTime() const = 0;
  // No subtable applies while the trace break point is reached.
  virtual bool AtBreakPoint() const = 0;
  // A count that is positive and fits the active operate range; Exact:
  // equal to its length when one is active.
  virtual bool ValidInputCount(int32_t aCount) const = 0;
  virtual bool ValidInputCountExact(int32_t aCount) const = 0;
  virtual int32_t OperateRangeLength() const = 0;
  virtual void SetOperateRangeLength(int32_t aValue) = 0;
  bool OperateRangeActive() const { return OperateRangeLength() > 0; }
  // Nesting depth of context rules, 0 at the start of shaping.
  virtual int32_t Depth() const = 0;
  virtual void SetDepth(int32_t aValue) = 0;
  virtual void ResetSequence() = 0;
  virtual void InSequence(int32_t aIndex) = 0;
  // The aSequence-th marked record (from 0), or -1.
  virtual int32_t SequenceIndex(int32_t aSequence) const = 0;
  // The run's own generator, seeded alike in every run: a value in
  // [0, aRange), 0 for a range below 1.
  virtual int32_t Random(int32_t aRange) = 0;

  // --- skipping under lookup flags and a mark filtering class (or none)
  virtual bool IgnoreGlyph(int32_t aIndex, uint16_t aFlags, const TGlyphClass* aFilterClass) const = 0;
  // The nearest record after / before aIndex that is not skipped, or -1.
  virtual int32_t GetNextCompGlyph(int32_t aIndex, uint16_t aFlags, const TGlyphClass* aFilterClass) const = 0;
  virtual int32_t GetPrevCompGlyph(int32_t aIndex, uint16_t aFlags, const TGlyphClass* aFilterClass) const = 0;
  // The record an attaching glyph at aIndex attaches to for the internal
  // lookup type (3 mark-to-base, 4 mark-to-mark, 6 mark-to-ligature, 7
  // cursive), or -1.
  virtual int32_t GetPrecedingBaseGlyph(int32_t aIndex, uint16_t aFlags, const TGlyphClass* aFilterClass,
                                        int32_t aAttachmentKind) const = 0;

  // --- results of a match; each moves the run index past what it produced
  virtual void StoreSingle(int32_t aIndex, const TGPOSSingleItem* aItem, const TGlyphContainer* aGlyph,
                           const TOTGPOSValue& aValue) = 0;
  virtual void StorePair(int32_t aIndex, int32_t aNextIndex, const TGPOSPair* aItem,
                         const TGlyphContainer* aGlyphFirst, const TGlyphContainer* aGlyphSecond,
                         const TOTGPOSValue& aValueFirst, const TOTGPOSValue& aValueSecond,
                         bool aValueFormat2IsAvailable) = 0;
  virtual void StoreMark(int32_t aIndex, int32_t aNextIndex, const TObjectEx* aBase, const TObjectEx* aMark,
                         const TGlyphContainer* aGlyphFirst, const TGlyphContainer* aGlyphSecond,
                         int32_t aComponentIndex, const TOTGPOSAnchor* aAnchorFirst,
                         const TOTGPOSAnchor* aAnchorSecond, bool aIsCursive, bool aVerticalAdjustFirst) = 0;
  virtual void StoreSubstitutionSingle(int32_t aIndex, const TGSUBSimpleItem* aItem, TGlyphContainer* aGlyphInput,
                                       TGlyphContainer* aGlyphOutput) = 0;
  // aOutputs: the item's output sequence for the input glyph, in item order.
  virtual void StoreSubstitutionMultiple(int32_t aIndex, const TGSUBSimpleItem* aItem,
                                         TGlyphContainer* aGlyphInput,
                                         const std::vector<TGlyphContainer*>& aOutputs) = 0;
  // aComponents: the matched component records, the first at aIndex.
  virtual void StoreSubstitutionLigature(int32_t aIndex, const TGSUBSimpleItem* aItem,
                                         const TGlyphPositioningList& aComponents, bool aIsMarkLigature,
                                         TGlyphContainer* aGlyphOutput) = 0;
  // After a right-to-left cursive lookup.
  virtual void AlignCursive() = 0;

  // --- where values and anchors are evaluated, and the trace
  virtual TBaseLayerInstance& LayerInstance() const = 0;
  virtual TOTLFDebugData& DebugData() const = 0;
  // The tag of the feature being applied (0 when none), and a node for a
  // subtable under the current lookup or rule.
  virtual uint32_t CurrentFeatureTag() const = 0;
  virtual void StoreLookupSub(const TAbstractFeatureSetLookupSub* aLookupSub) = 0;

  // --- what a subtable may keep while one lookup runs over the segment
  // The same number until the next BeginPass (a lookup starting over the
  // segment), then a new one; the base answers a new one at every call.
  virtual uint64_t PassStamp() const { return NextEditStamp(); }
  virtual void BeginPass() {}
  // Whether a trace is kept, which shows every subtable tried at every
  // glyph; a segment that does not say is taken to keep one.
  virtual bool KeepsTrace() const { return true; }
};

}  // namespace glyphtide
