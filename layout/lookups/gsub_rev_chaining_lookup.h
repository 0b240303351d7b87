// GSUB lookup type 8, reverse chaining contextual single substitution. Each
// subtable holds one rule: backtrack and lookahead classes and records that
// name single-substitution lookups holding the input glyphs and their
// substitutes. Reading makes such a lookup per subtable; the export
// preparation flattens the substitutions into glyph pairs, which are written.
//
// Sections: gsub_rev_chaining_lookup_sub.cpp (model, streams, lookup),
// gsub_rev_chaining_apply.cpp (shaping), reverse_chain_format1.cpp
// (reading and writing).
#pragma once

#include <cstdint>
#include <memory>

#include "fontdata/font_reader.h"
#include "layout/lookups/context_rule.h"
#include "layout/lookups/gsub_simple_item.h"
#include "layout/model/feature_set_lookup_sub.h"
#include "layout/model/table_lookup_bases.h"

namespace glyphtide {

GLYPHTIDE_DECLARE_EXCEPTION(ERevChainingContextError, Exception);

class TGSUBRevChainingContextLookupSub : public TAbstractFeatureSetLookupSub {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGSUBRevChainingContextLookupSub)
 public:
  GLYPHTIDE_EXCEPTION_CLASS(ERevChainingContextError)

  TGSUBRevChainingContextLookupSub(TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetLookup* aParent);

  TContextRule& Rule() const { return *fRule; }
  bool PreparedForExport() const { return fPreparedForExport; }
  const TFlatItemList& FlatList() const { return fList; }
  TContextFlags Flags() const { return fFlags; }

  // The object slots.
  bool GetEmpty() const override;
  void LoadFromProjectStreamTL13(TStream& aStream) override;
  void SaveToProjectStreamTL14(TStream& aStream) const override;
  void SaveToUndoStream(TStream& aStream) const override { SaveToProjectStreamTL14(aStream); }
  void Clear() override;
  void AssignTL14(const TAbstractFeatureSetObject& aSource) override;
  void LoadFromUndoStream(TStream& aStream) override { LoadFromProjectStreamTL13(aStream); }
  void LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) override;
  void SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) override;

  // The subtable slots.
  void RemoveClass(TGlyphClass* aClass) override;
  int32_t GetItemCount() const override { return fRule->GetItemCount(); }
  bool ApplyToRun(TScriptSegment& aScriptSegment, int32_t aIndex, int32_t aAlternateIndex) override;
  void CalculateDeletionFlags() override;
  void DeleteMarkedGlyphs() override;
  void ReferenceClasses(bool aIncludeSingle) override { fRule->ReferenceClasses(aIncludeSingle); }
  void ReferenceLookups(bool aIncludeRev) override {
    if (aIncludeRev) fRule->ReferenceLookups(aIncludeRev);
  }
  void ReplaceLookup(TAbstractFeatureSetLookup* aOld, TAbstractFeatureSetLookup* aNew) override {
    fRule->ReplaceLookup(aOld, aNew);
  }
  void ResolveReferences(const TLookupList* aLookupList) override { fRule->ResolveLookupReferences(aLookupList); }
  void BuildExplorer(TOTLFExplorerGroup& aOTLFExplorerGroup, TGlyphContainer* aGlyph,
                     TGlyphClass* aGlyphClass) override;

  // Fills the flat list and drops the records.
  void PrepareForExport();
  // The pairs of the nested single substitutions, by input glyph id; a
  // record of another lookup kind is dropped with a warning.
  void RebuildFlatList(TFlatItemList& aList) const;

 private:
  // A single-substitution lookup of the coverage glyphs and substitutes.
  void BuildSubstitutionLookup(const TOpenTypeCoverageTable& aCoverage, const std::vector<uint16_t>& aSubstitutes);
  // False when the walk leaves the run (not applied); aMatched is cleared
  // by a glyph outside its class.
  bool MatchSequence(TScriptSegment& aSegment, int32_t aIndex, const TGlyphClassReferenceList& aClasses,
                     bool aBackward, bool& aMatched, TText& aText) const;

  std::unique_ptr<TContextRule> fRule;
  bool fPreparedForExport = false;
  TFlatItemList fList;
  TContextFlags fFlags;
};

class TGSUBRevChainingContextLookup : public TAbstractGSUBLookup {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGSUBRevChainingContextLookup)
 public:
  using TAbstractGSUBLookup::TAbstractGSUBLookup;

  static void Register();

  TGSUBRevChainingContextLookupSub* SubTable(int32_t aIndex) const;

  void SaveToUndoStream(TStream& aStream) const override;
  void LoadFromUndoStream(TStream& aStream) override;
  int32_t GetItemCount() const override { return -1; }
  int32_t GetRunMode() const override { return 1; }
  TLookupTypeKind GetLookupType() const override { return 17; }
  std::unique_ptr<TAbstractFeatureSetLookupSub> NewSubTable() override;
  void DeleteMarkedGlyphs() override;
  void RemoveLookup(TAbstractFeatureSetLookup* aLookup) override;
  void SaveToInternalStream() override;
};

}  // namespace glyphtide
