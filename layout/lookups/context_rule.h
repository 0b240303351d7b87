// The rule model of context, chained-context and reverse-chaining lookups:
// a substitution record (a lookup applied at one input position), a rule
// (backtrack, input and lookahead class sequences and its records), the
// owning lists of both, and the class tree that groups sorted rules by
// their first input class.
//
// Sections: context_rule.cpp (model, lists, class tree),
// context_rule_streams.cpp (project streams), context_rule_apply.cpp
// (matching in shaping).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/enum_set.h"
#include "foundation/object_list.h"
#include "layout/model/feature_set_lists.h"
#include "layout/model/feature_set_object.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_reference_list.h"
#include "layout/tables/table_optimizer.h"
#include "layout/tables/table_optimizer_sources.h"

namespace glyphtide {

class TAbstractContextBaseLookupSub;
class TAbstractFeatureSetLookup;
class TAbstractFeatureSetLookupSub;
class TGlyphClass;
class TScriptSegment;

GLYPHTIDE_DECLARE_EXCEPTION(EContextRuleError, Exception);

enum class TContextFlag : uint8_t { ccfDelete, ccfChanged, ccfExclusionChanged };
using enum TContextFlag;
using TContextFlags = TEnumSet<TContextFlag>;

// The lookups a record may name: the feature set's list or a reader's.
using TFeatureSetLookupObjectList = TFeatureSetObjectList<TAbstractFeatureSetLookup>;

// The nesting depth at which a match applies nothing more.
inline constexpr int32_t kMaxContextDepth = 100;

// One SubstLookupRecord / PosLookupRecord.
class TContextSubstTable : public TAbstractFeatureSetObject {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TContextSubstTable)
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EContextRuleError)

  using TAbstractFeatureSetObject::TAbstractFeatureSetObject;

  TAbstractFeatureSetLookup* Table() const { return fTable; }
  void SetTable(TAbstractFeatureSetLookup* aTable) { fTable = aTable; }
  int32_t Index() const { return fIndex; }
  void SetIndex(int32_t aValue) { fIndex = aValue; }
  int32_t Sequence() const { return fSequence; }
  void SetSequence(int32_t aValue) { fSequence = aValue; }

  void LoadFromProjectStreamTL13(TStream& aStream) override;
  void SaveToProjectStreamTL14(TStream& aStream) const override;

  void ReferenceLookups(bool aIncludeRev) const;
  // Applies the lookup at the marked input glyph of position Sequence,
  // with aOperateRange - Sequence glyphs to consume; true when it applied.
  bool ApplyToRun(TScriptSegment& aScriptSegment, int32_t aIndex, int32_t aOperateRange,
                  int32_t aAlternateIndex) const;

 private:
  TAbstractFeatureSetLookup* fTable = nullptr;  // not owned
  int32_t fIndex = -1;
  int32_t fSequence = 0;
};

class TContextSubstTableList : public TFeatureSetObjectList<TContextSubstTable> {
 public:
  explicit TContextSubstTableList(TOpenTypeFeatureSet* aFeatureSet) : TFeatureSetObjectList(aFeatureSet, true) {}

  TContextSubstTable* Add(int32_t aIndex, int32_t aSequence);
  TContextSubstTable* Add(TAbstractFeatureSetLookup* aTable, int32_t aSequence);
  int32_t Add(std::unique_ptr<TContextSubstTable> aItem) { return TFeatureSetObjectList::Add(std::move(aItem)); }
  void Assign(const TContextSubstTableList& aSource);
  // Binds records without a lookup to aLookupList's (nil: the set's) lookup
  // at Index; records whose Index lies outside are dropped.
  void ResolveLookupReferences(const TFeatureSetLookupObjectList* aLookupList);
  void ReplaceLookup(const TAbstractFeatureSetLookup* aOld, TAbstractFeatureSetLookup* aNew) const;
  bool RemoveByTable(const TAbstractFeatureSetLookup* aTable);
  bool RefersTo(const TAbstractFeatureSetLookup* aTable) const;
  int32_t MaxSequence() const;
  bool Matches(const TContextSubstTableList& aList) const;

  void LoadFromProjectStream(TStream& aStream) override;
};

class TContextRule : public TAbstractFeatureSetObject, public IContextRuleSource {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TContextRule)
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EContextRuleError)

  explicit TContextRule(TOpenTypeFeatureSet* aFeatureSet);

  TGlyphClassReferenceList& BackTrack() { return fBackTrack; }
  TGlyphClassReferenceList& Input() { return fInput; }
  TGlyphClassReferenceList& LookAhead() { return fLookAhead; }
  const TGlyphClassReferenceList& BackTrack() const override { return fBackTrack; }
  const TGlyphClassReferenceList& Input() const override { return fInput; }
  const TGlyphClassReferenceList& LookAhead() const override { return fLookAhead; }
  TContextSubstTableList& SubstTables() { return fSubstTables; }
  const TContextSubstTableList& SubstTables() const { return fSubstTables; }
  TContextFlags& Flags() { return fFlags; }
  TContextFlags Flags() const { return fFlags; }

  // The optimiser's view of the records.
  int32_t SubstRecordCount() const override { return fSubstTables.Count(); }
  int32_t SubstSequenceIndex(int32_t aIndex) const override { return fSubstTables.Items(aIndex)->Sequence(); }
  const TAbstractFeatureSetLookup* SubstLookup(int32_t aIndex) const override;

  bool IsEmpty() const { return fInput.Empty(); }
  bool UsesClass0() const;
  // Every class of the three sequences holds exactly one glyph.
  bool AllSingleGlyphs() const;
  int32_t GetContextLength() const { return fInput.Count() + fLookAhead.Count(); }
  int32_t SequenceCount() const { return fBackTrack.Count() + fInput.Count() + fLookAhead.Count(); }
  int32_t GetItemCount() const;
  bool Matches(const TContextRule& aOther) const;
  bool ContainsClass(const TGlyphClass* aClass) const;
  bool ContainsGlyph(const TGlyphContainer* aGlyph) const;
  void ReferenceClasses(bool aIncludeSingle) const;
  void ReferenceLookups(bool aIncludeRev) const;
  void ReplaceLookup(const TAbstractFeatureSetLookup* aOld, TAbstractFeatureSetLookup* aNew) const {
    fSubstTables.ReplaceLookup(aOld, aNew);
  }
  void ResolveLookupReferences(const TFeatureSetLookupObjectList* aLookupList) {
    fSubstTables.ResolveLookupReferences(aLookupList);
  }
  void RemoveInvalidItems();
  void CalculateDeletionFlags();
  // Removes the first occurrence of aClass from each of the three sequences.
  void RemoveClassOnce(const TGlyphClass* aClass);

  void LoadFromProjectStreamTL13(TStream& aStream) override;
  void SaveToProjectStreamTL14(TStream& aStream) const override;
  void Clear() override;
  void AssignTL14(const TAbstractFeatureSetObject& aSource) override;

  // True when the rule matched at aIndex; its records are applied then.
  bool ApplyToRun(const TAbstractContextBaseLookupSub& aLookupSub, TScriptSegment& aScriptSegment, int32_t aIndex,
                  int32_t aAlternateIndex) const;

 protected:
  void DoAssign(const TAbstractFeatureSetObject& aObject) override;

 private:
  // The walks of ApplyToRun; false when the sequence does not match.
  bool MatchBackTrack(TScriptSegment& aSegment, int32_t aIndex, uint16_t aFlags, const TGlyphClass* aFilter,
                      const TGlyphClassReferenceList* aExclusions) const;
  bool MatchInput(TScriptSegment& aSegment, int32_t aIndex, uint16_t aFlags, const TGlyphClass* aFilter,
                  const TGlyphClassReferenceList* aExclusions, int32_t& aLast) const;
  bool MatchLookAhead(TScriptSegment& aSegment, int32_t aLast, uint16_t aFlags, const TGlyphClass* aFilter,
                      const TGlyphClassReferenceList* aExclusions) const;
  TText MatchText(TScriptSegment& aSegment, int32_t aIndex, uint16_t aFlags, const TGlyphClass* aFilter) const;

  TGlyphClassReferenceList fBackTrack;
  TGlyphClassReferenceList fInput;
  TGlyphClassReferenceList fLookAhead;
  TContextSubstTableList fSubstTables;
  TContextFlags fFlags;
};

// Non-owning list of rules.
class TRuleList : public TObjectList<TContextRule> {
 public:
  TRuleList() : TObjectList<TContextRule>(false) {}
  TContextRuleRefs Refs() const;
};

class TClassTreeItem {
 public:
  TGlyphClass* GlyphClass = nullptr;  // not owned
  TRuleList Rules;
};

class TClassTree : public TObjectList<TClassTreeItem> {
 public:
  // The rules of the first item whose class holds aClass's glyphs in order; nil when none.
  const TRuleList* GetRuleList(const TGlyphClass& aClass) const;
};

class TContextRuleList : public TFeatureSetObjectList<TContextRule> {
 public:
  explicit TContextRuleList(TOpenTypeFeatureSet* aFeatureSet) : TFeatureSetObjectList(aFeatureSet, true) {}

  TContextRule* FindByName(TTextView aName) const;
  bool UsesClass0() const;
  bool GetEmpty() const;
  int32_t GetItemCount() const;
  int32_t GetMaxContext() const;
  // False for the same list object.
  bool Matches(const TContextRuleList& aOther) const;
  // Empty inputs first, then rules starting with class 0, then by the first
  // glyph of the first input class; stable.
  void SortByClass();
  // Adjacent rules of equal first input classes share an item.
  void GetClassTree(TClassTree& aTree) const;
  // Appends aOther's rules, which it gives up.
  void MoveFrom(TContextRuleList& aOther);
  void CalculateDeletionFlags() const;
  void ReferenceClasses(bool aIncludeSingle) const;
  void ReferenceLookups(bool aIncludeRev) const;
  void RemoveInvalidItems() const;
  void ReplaceLookup(const TAbstractFeatureSetLookup* aOld, TAbstractFeatureSetLookup* aNew) const;
  void ResolveLookupReferences(const TFeatureSetLookupObjectList* aLookupList) const;
  // Deletes every rule with a record of aLookup; true when one went.
  bool RemoveLookup(const TAbstractFeatureSetLookup* aLookup);

  void LoadFromProjectStream(TStream& aStream) override;
};

}  // namespace glyphtide
