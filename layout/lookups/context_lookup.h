// Context and chained-context lookups (GSUB 5 and 6, GPOS 7 and 8): the
// common subtable of rules with its exclusion classes, the common lookup,
// and the concrete classes. A context lookup answers the chained-context
// type, so it is re-created and written as a chained one.
//
// Sections: context_lookup_sub.cpp (subtable model), context_lookup.cpp
// (lookups, undo streams), context_rule_apply.cpp (shaping),
// context_format_read.cpp (reading the three formats of both kinds),
// context_format_write.cpp (splitting, format choice, writing).
#pragma once

#include <cstdint>
#include <memory>

#include "fontdata/font_reader.h"
#include "layout/lookups/context_rule.h"
#include "layout/model/feature_set_lookup_sub.h"
#include "layout/model/table_lookup_bases.h"

namespace glyphtide {

class TContextRuleIndex;
class TGlyphClassList;
class TOTClassDef;
class TOpenTypeCoverageTable;

GLYPHTIDE_DECLARE_EXCEPTION(EContextLookupError, Exception);

// The value lists of a format-2 subtable: position = class value, 0 = class 0.
// A position may stay nil until a rule names it (empty class values).
struct TChainedContextFormat2Helper {
  explicit TChainedContextFormat2Helper(TOpenTypeFeatureSet* aFeatureSet)
      : BackTrack(aFeatureSet), Input(aFeatureSet), Lookahead(aFeatureSet) {}
  TGlyphClassReferenceList BackTrack;
  TGlyphClassReferenceList Input;
  TGlyphClassReferenceList Lookahead;
};

class TAbstractContextBaseLookupSub : public TAbstractFeatureSetLookupSub {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TAbstractContextBaseLookupSub)
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EContextLookupError)

  TAbstractContextBaseLookupSub(TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetLookup* aParent);
  ~TAbstractContextBaseLookupSub() override;

  TGlyphClassReferenceList& BackTrackExcl() { return fBackTrackExcl; }
  TGlyphClassReferenceList& InputExcl() { return fInputExcl; }
  TGlyphClassReferenceList& LookAheadExcl() { return fLookAheadExcl; }
  const TGlyphClassReferenceList& BackTrackExcl() const { return fBackTrackExcl; }
  const TGlyphClassReferenceList& InputExcl() const { return fInputExcl; }
  const TGlyphClassReferenceList& LookAheadExcl() const { return fLookAheadExcl; }
  TContextRuleList& Rules() { return fRules; }
  const TContextRuleList& Rules() const { return fRules; }
  TContextFlags& Flags() { return fFlags; }
  TContextFlags Flags() const { return fFlags; }

  // An empty rule, appended.
  TContextRule* AddRule();
  void CreatePrettyRuleNames(bool aForce);
  bool UsesClass0() const { return fRules.UsesClass0(); }

  // The object slots.
  bool GetEmpty() const override { return fRules.GetEmpty(); }
  void LoadFromProjectStreamTL13(TStream& aStream) override;
  void SaveToProjectStreamTL14(TStream& aStream) const override;
  void SaveToUndoStream(TStream& aStream) const override { SaveToProjectStreamTL14(aStream); }
  void Clear() override;
  void AssignTL14(const TAbstractFeatureSetObject& aSource) override;
  void LoadFromUndoStream(TStream& aStream) override { LoadFromProjectStreamTL13(aStream); }
  void LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) override;

  // The subtable slots.
  void InitForFirstUse() override;
  void RemoveClass(TGlyphClass* aClass) override;
  int32_t GetItemCount() const override { return fRules.GetItemCount(); }
  bool ApplyToRun(TScriptSegment& aScriptSegment, int32_t aIndex, int32_t aAlternateIndex) override;
  const TGlyphClassIndex* StartGlyphs(const TScriptSegment& aScriptSegment) override;
  int32_t GetMaxContext() const override { return fRules.GetMaxContext(); }
  bool Matches(const TAbstractFeatureSetLookupSub& aOther) const override;
  void CalculateDeletionFlags() override;
  void DeleteMarkedGlyphs() override;
  void RemoveInvalidItems() override;
  void ReferenceClasses(bool aIncludeSingle) override;
  void ReferenceLookups(bool aIncludeRev) override { fRules.ReferenceLookups(aIncludeRev); }
  void ReplaceLookup(TAbstractFeatureSetLookup* aOld, TAbstractFeatureSetLookup* aNew) override {
    fRules.ReplaceLookup(aOld, aNew);
  }
  void ResolveReferences(const TLookupList* aLookupList) override;
  void BuildExplorer(TOTLFExplorerGroup& aOTLFExplorerGroup, TGlyphContainer* aGlyph,
                     TGlyphClass* aGlyphClass) override;
  // Project streams of version 7 and lower hold one rule per subtable.
  void LoadOneRuleProjectStream(TStream& aStream);

  // The glyph ids of every rule's first input class and of the first input
  // exclusion class, ascending.
  void BuildCoverage(TOpenTypeCoverageTable& aCoverage) const;

 protected:
  void DoAssign(const TAbstractFeatureSetObject& aObject) override;
  // Readers of the formats, the stream behind the format word; aSub is the
  // subtable's window from its format word.
  virtual void ReadContextFormat1(TFontReader& aSub);
  virtual void ReadContextFormat2(TFontReader& /*aSub*/) {}
  virtual void ReadContextFormat3(TFontReader& /*aSub*/) {}
  // One rule of a format-1 rule set at aRule's position; false drops it.
  virtual bool ReadRule(TFontReader& aRule, TContextRule& aTarget, int32_t aFirstGlyph) = 0;
  void ReadRuleSet(TFontReader& aSet, int32_t aFirstGlyph);
  void ReadClassRuleSet(TFontReader& aSet, TChainedContextFormat2Helper& aHelper, int32_t aFirstClass);
  virtual bool ReadClassRule(TFontReader& /*aRule*/, TChainedContextFormat2Helper& /*aHelper*/,
                             TContextRule& /*aTarget*/, int32_t /*aFirstClass*/) {
    return false;
  }
  // Substitution records at the reader's position; false when they do not fit.
  bool ReadSubstRecords(TFontReader& aReader, TContextRule& aTarget, int32_t aCount) const;
  // The class of class value aValue of aList, made on first use; nil past its end.
  TGlyphClass* ValueClass(TGlyphClassReferenceList& aList, int32_t aValue) const;
  // Fills aList from aClassDef: class 0, then a class per value (empty values lazily).
  void FillValueList(const TOTClassDef& aClassDef, TGlyphClassReferenceList& aList) const;
  // A gcsFont class of the glyph ids (invalid ones as glyph 0), or an equal one.
  TGlyphClass* ForceFontClass(const std::vector<uint16_t>& aGlyphIds) const;
  TGlyphClass* SingleClass(int32_t aGlyphId) const;
  bool ValidGlyphId(int32_t aGlyphId) const;
  TGlyphClassList& ClassList() const;
  // The classes of the value lists that no rule names become the exclusions.
  void BuildExclusionLists(const TChainedContextFormat2Helper& aHelper);

 private:
  TGlyphClassReferenceList fBackTrackExcl;
  TGlyphClassReferenceList fInputExcl;
  TGlyphClassReferenceList fLookAheadExcl;
  // Shaping without a trace: the rules by their first glyph, checked once
  // per pass.
  const TContextRuleIndex& RuleIndex(const TScriptSegment& aScriptSegment);
  // One rule at aIndex, its trace node around it.
  bool ApplyRule(const TContextRule& aRule, TScriptSegment& aScriptSegment, int32_t aIndex, int32_t aAlternateIndex);

  TContextRuleList fRules;
  TContextFlags fFlags;
  std::unique_ptr<TContextRuleIndex> fRuleIndex;
  uint64_t fRuleIndexPass = 0;
};

// GSUB 5 / GPOS 7 subtables: read only; written as chained ones.
class TAbstractContextLookupSub : public TAbstractContextBaseLookupSub {
 public:
  using TAbstractContextBaseLookupSub::TAbstractContextBaseLookupSub;

  void SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) override;

 protected:
  void ReadContextFormat2(TFontReader& aSub) override;
  void ReadContextFormat3(TFontReader& aSub) override;
  bool ReadRule(TFontReader& aRule, TContextRule& aTarget, int32_t aFirstGlyph) override;
  bool ReadClassRule(TFontReader& aRule, TChainedContextFormat2Helper& aHelper, TContextRule& aTarget,
                     int32_t aFirstClass) override;

 private:
  // A gcsSingle class of one glyph, or an equal one.
  TGlyphClass* ForceSingleGlyphClass(int32_t aGlyphId) const;
};

// GSUB 6 / GPOS 8 subtables.
class TAbstractChainedContextLookupSub : public TAbstractContextBaseLookupSub {
 public:
  using TAbstractContextBaseLookupSub::TAbstractContextBaseLookupSub;

  void SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) override;
  void PrepareForSave() override { SplitOverlappingRules(); }
  void PrepareForFontSave() override;

  // Moves the rules from the first one whose classes overlap those of the
  // rules before it (of the same sequence kind) into a new subtable behind
  // this one.
  void SplitOverlappingRules();
  // 1, 2 or 3.
  int32_t ChooseFormat() const;
  void FillFormat2Helper(TChainedContextFormat2Helper& aHelper) const;

 protected:
  void ReadContextFormat2(TFontReader& aSub) override;
  void ReadContextFormat3(TFontReader& aSub) override;
  bool ReadRule(TFontReader& aRule, TContextRule& aTarget, int32_t aFirstGlyph) override;
  bool ReadClassRule(TFontReader& aRule, TChainedContextFormat2Helper& aHelper, TContextRule& aTarget,
                     int32_t aFirstClass) override;

 private:
  void WriteFormat1(TOpenTypeFeatureFontStream& aStream, TTableOptimizer& aOptimizer);
  void WriteFormat2(TOpenTypeFeatureFontStream& aStream, TTableOptimizer& aOptimizer);
  void WriteFormat3(TOpenTypeFeatureFontStream& aStream, TTableOptimizer& aOptimizer);
  void WarnOverlappingClasses(const TChainedContextFormat2Helper& aHelper) const;
};

class TAbstractContextBaseLookup : public TAbstractFeatureSetLookup {
 public:
  using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;

  TAbstractContextBaseLookupSub* SubTable(int32_t aIndex) const;

  void SaveToUndoStream(TStream& aStream) const override;
  void LoadFromUndoStream(TStream& aStream) override;
  int32_t GetItemCount() const override { return -1; }
  void DeleteMarkedGlyphs() override;
  void RemoveLookup(TAbstractFeatureSetLookup* aLookup) override;
  void Optimize() override;
  void CreatePrettySubTableNames(bool aForce) override;
  void GetUsedLookups(TLookupList& aLookups, int32_t aDepth) const override;
  bool IsReferencingTables() const;
};

class TAbstractContextLookup : public TAbstractContextBaseLookup {
 public:
  using TAbstractContextBaseLookup::TAbstractContextBaseLookup;
};

class TAbstractChainedContextLookup : public TAbstractContextBaseLookup {
 public:
  using TAbstractContextBaseLookup::TAbstractContextBaseLookup;
};

// The table decides IsGPOS and IsGSUB by class.
#define GLYPHTIDE_CONTEXT_TABLE(Table)                   \
  bool IsGPOS() const override { return (Table) == 0; } \
  bool IsGSUB() const override { return (Table) != 0; }

class TGSUBContextLookupSub : public TAbstractContextLookupSub {
 public:
  using TAbstractContextLookupSub::TAbstractContextLookupSub;
};
class TGPOSContextLookupSub : public TAbstractContextLookupSub {
 public:
  using TAbstractContextLookupSub::TAbstractContextLookupSub;
};
class TGSUBChainedContextLookupSub : public TAbstractChainedContextLookupSub {
 public:
  using TAbstractChainedContextLookupSub::TAbstractChainedContextLookupSub;
};
class TGPOSChainedContextLookupSub : public TAbstractChainedContextLookupSub {
 public:
  using TAbstractChainedContextLookupSub::TAbstractChainedContextLookupSub;
};

class TGSUBContextLookup : public TAbstractContextLookup {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGSUBContextLookup)
 public:
  using TAbstractContextLookup::TAbstractContextLookup;
  static void Register();
  GLYPHTIDE_CONTEXT_TABLE(1)
  TLookupTypeKind GetLookupType() const override { return 15; }
  std::unique_ptr<TAbstractFeatureSetLookupSub> NewSubTable() override;
};

class TGSUBChainedContextLookup : public TAbstractChainedContextLookup {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGSUBChainedContextLookup)
 public:
  using TAbstractChainedContextLookup::TAbstractChainedContextLookup;
  static void Register();
  GLYPHTIDE_CONTEXT_TABLE(1)
  TLookupTypeKind GetLookupType() const override { return 15; }
  std::unique_ptr<TAbstractFeatureSetLookupSub> NewSubTable() override;
};

class TGPOSContextLookup : public TAbstractContextLookup {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGPOSContextLookup)
 public:
  using TAbstractContextLookup::TAbstractContextLookup;
  static void Register();
  GLYPHTIDE_CONTEXT_TABLE(0)
  TLookupTypeKind GetLookupType() const override { return 5; }
  std::unique_ptr<TAbstractFeatureSetLookupSub> NewSubTable() override;
};

class TGPOSChainedContextLookup : public TAbstractChainedContextLookup {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGPOSChainedContextLookup)
 public:
  using TAbstractChainedContextLookup::TAbstractChainedContextLookup;
  static void Register();
  GLYPHTIDE_CONTEXT_TABLE(0)
  TLookupTypeKind GetLookupType() const override { return 5; }
  std::unique_ptr<TAbstractFeatureSetLookupSub> NewSubTable() override;
};

}  // namespace glyphtide
