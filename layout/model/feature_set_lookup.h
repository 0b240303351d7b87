// The base class of every lookup: a LookupFlag word, an optional mark
// filtering set and the owned subtables; the feature set's owning lookup
// list and the plain scratch list of lookups.
#pragma once

#include <cstdint>
#include <memory>

#include "layout/model/feature_set_lists.h"
#include "layout/model/feature_set_lookup_sub.h"
#include "layout/model/lookup_type_kind.h"

namespace glyphtide {

class TFontMaster;
class TGlyphClass;
class TScriptSegment;

using TOTLFLookupFlags = uint16_t;
inline constexpr TOTLFLookupFlags kLookupRightToLeft = 1;
inline constexpr TOTLFLookupFlags kLookupIgnoreMarks = 8;
inline constexpr TOTLFLookupFlags kLookupUseMarkFilteringSet = 16;
// The format's limit of subtables in one lookup.
inline constexpr int32_t kMaxLookupSubTables = 65535;

class TAbstractFeatureSetLookup : public TAbstractFeatureSetObject {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TAbstractFeatureSetLookup)
 public:
  explicit TAbstractFeatureSetLookup(TOpenTypeFeatureSet* aFeatureSet);
  ~TAbstractFeatureSetLookup() override;

  TOTLFLookupFlags Flags() const { return fFlags; }
  void SetFlags(TOTLFLookupFlags aValue) { fFlags = aValue; }
  TGlyphClass* FilterClass() const { return fFilterClass; }
  void SetFilterClass(TGlyphClass* aValue);
  TFeatureSetLookupSubList& SubTables() const { return *fSubTables; }
  int32_t ItemCount() const { return GetItemCount(); }
  int32_t FullItemCount() const { return GetFullItemCount(); }
  int32_t ContextInputCount() const { return GetContextInputCount(); }

  TText GetDisplayNameEx() const override;
  bool GetEmpty() const override { return fSubTables->Empty(); }
  void LoadFromProjectStreamTL13(TStream& aStream) override;
  void SaveToProjectStreamTL14(TStream& aStream) const override;
  void SaveToUndoStream(TStream& aStream) const override;
  void Clear() override;
  void LoadFromUndoStream(TStream& aStream) override;

  virtual int32_t GetItemCount() const { return fSubTables->GetItemCount(); }
  virtual int32_t GetRunMode() const { return 0; }
  virtual int32_t GetContextInputCount() const;
  virtual TLookupTypeKind GetLookupType() const { return 0; }
  // Every concrete lookup answers the constructor of its subtables.
  virtual std::unique_ptr<TAbstractFeatureSetLookupSub> NewSubTable();
  virtual void DeleteMarkedGlyphs();
  virtual void PrepareForFontSave() { fSubTables->PrepareForFontSave(); }
  virtual void BreakClass(TGlyphClass* aClass);
  virtual void RemoveLookup(TAbstractFeatureSetLookup* aLookup);
  virtual void Optimize() {}
  // Reverse chaining lookups flatten their nested substitutions before export.
  virtual void SaveToInternalStream() {}
  // Makes this lookup a copy of aLookup of the same set, through the project form.
  virtual void Clone(const TAbstractFeatureSetLookup& aLookup);
  virtual bool GetInputClass(int32_t aIndex, TGlyphClass& aClass) const {
    return fSubTables->GetInputClass(aIndex, aClass);
  }
  // By the type code; the table bases (table_lookup_bases.h) answer by class.
  virtual bool IsGPOS() const { return IsGPOSLookupType(GetLookupType()); }
  virtual bool IsGSUB() const { return IsGSUBLookupType(GetLookupType()); }
  virtual void CreatePrettySubTableNames(bool aForce);
  // Context lookups add the lookups their rules call, recursively.
  virtual void GetUsedLookups(TLookupList& /*aLookups*/, int32_t /*aDepth*/) const {}
  // Value-carrying lookups copy aSrcLookup's values of aSrcMaster into aDstMaster.
  virtual void ImportMaster(TFontMaster* /*aDstMaster*/, const TAbstractFeatureSetLookup& /*aSrcLookup*/,
                            TFontMaster* /*aSrcMaster*/) {}

  TAbstractFeatureSetLookupSub* AddSubTable();
  TAbstractFeatureSetLookupSub* AddSubTable(TTextView aName);
  // Not added to the list; nil when the class has no subtables.
  std::unique_ptr<TAbstractFeatureSetLookupSub> CreateSubTable() { return NewSubTable(); }
  void RemoveEmptySubTables() { fSubTables->RemoveEmptySubTables(); }
  void ApplyToRunFull(TScriptSegment& aScriptSegment, int32_t aAlternateIndex);
  bool ApplyToRun1255(TScriptSegment& aScriptSegment, int32_t aIndex, int32_t aAlternateIndex) const {
    return fSubTables->ApplyToRunAt(aScriptSegment, aIndex, aAlternateIndex);
  }
  bool IsChainedContext() const { return IsContextLookupType(GetLookupType()); }
  bool IsUnknown() const { return GetLookupType() == 0; }
  TText LookupTypeDescription() const { return LookupTypeName(GetLookupType()); }
  bool Matches(const TAbstractFeatureSetLookup& aLookup) const;
  void MergeWith(TAbstractFeatureSetLookup& aLookup);
  int32_t GetFullItemCount() const { return fSubTables->GetFullItemCount(); }
  int32_t GetMaxContext() const { return fSubTables->GetMaxContext(); }
  bool GetSuggestedGlyphNameInfo(IGlyphNameSuggestions& aGlyphNameData) const {
    return fSubTables->GetSuggestedGlyphNameInfo(aGlyphNameData);
  }
  int32_t MarkGlyphFlags() const { return fSubTables->MarkGlyphFlags(); }
  void ReferenceClasses(bool aIncludeSingle);
  // The lookups the subtables call; reverse chaining ones only with aIncludeRev.
  void ReferenceLookups(bool aIncludeRev) const;
  void RemoveClass(TGlyphClass* aClass);
  void ReplaceLookup(TAbstractFeatureSetLookup* aOld, TAbstractFeatureSetLookup* aNew);
  void ResolveReferences(const TLookupList* aLookupList);
  // Splitting past the format's subtable limit raises, naming the lookup.
  void PrepareForSave();
  // The subtable operations of the same name on every subtable, in order.
  void AutoClass();
  void BreakReferencedClasses();
  void CalculateDeletionFlags();
  void CheckRanges();
  void ClearValues();
  void MoveCodepoints();
  void SortItems();
  void RemoveInvalidItems();
  void DeleteMaster(TFontMaster* aFontMaster);
  void DeleteVarLayers();
  void ForceDefault(TFontMaster* aMaster);
  void ForceIntersections();
  void Reinterpolate(TFontMaster* aFontMaster);
  void LoadFromUndoStreamMasters(TStream& aStream);
  void SaveToUndoStreamMasters(TStream& aStream) const;
  void NormalizeMarks();
  void UpdateFlags();
  void LoadFilterClass(TStream& aStream);
  void SaveFilterClass(TStream& aStream) const;

 protected:
  void DoAssign(const TAbstractFeatureSetObject& aObject) override;
  void DoAssignByRef(const TAbstractFeatureSetObject& aObject) override;

 private:
  TOTLFLookupFlags fFlags = 0;
  TGlyphClass* fFilterClass = nullptr;  // a class of the set's glyph class list
  std::unique_ptr<TFeatureSetLookupSubList> fSubTables;
};

// The plain list of lookups: the lookups of a table in file order, the
// lookups a context calls. It never owns them.
class TLookupList : public TFeatureSetObjectList<TAbstractFeatureSetLookup> {
 public:
  explicit TLookupList(TOpenTypeFeatureSet* aFeatureSet = nullptr)
      : TFeatureSetObjectList<TAbstractFeatureSetLookup>(aFeatureSet, false) {}
  void AddUnique(TAbstractFeatureSetLookup* aLookup) {
    if (IndexOf(aLookup) < 0) AddRef(aLookup);
  }
  void AddUniqueRange(const TLookupList& aRange) {
    for (TAbstractFeatureSetLookup* lookup : aRange) AddUnique(lookup);
  }
  void RemoveRange(const TLookupList& aRange) {
    for (TAbstractFeatureSetLookup* lookup : aRange) Remove(lookup);
  }
};

class TFeatureSetLookupList : public TFeatureSetObjectList<TAbstractFeatureSetLookup> {
 public:
  explicit TFeatureSetLookupList(TOpenTypeFeatureSet* aFeatureSet)
      : TFeatureSetObjectList<TAbstractFeatureSetLookup>(aFeatureSet, true) {}

  void LoadFromProjectStream(TStream& aStream) override;
  void SaveToProjectStream(TStream& aStream) const override;

  TAbstractFeatureSetLookup* FindByName(TTextView aName) const;
  bool HasUniqueName(const TAbstractFeatureSetLookup* aLookup) const;
  void ForceUniqueName(TAbstractFeatureSetLookup* aLookup, bool aUseTypeDesc) const;
  void CreatePrettyNames(bool aForce) const;
  void ForceValidNames() const;
  void InitForFirstUse(TAbstractFeatureSetLookup* aLookup) const;
  void Assign(const TFeatureSetLookupList& aSource);
  TOTLFLookupFlags UsedLookupFlags() const;
  void NeedIds() { RebuildIds(); }
  int32_t GetMaxContext() const;
  int32_t MarkGlyphFlags() const;
  void DeleteEmptyLookups();
  void DeleteEmptySubTables() const;
  void ResolveReferences(const TLookupList* aLookupList) const;
  // The lookup operations of the same name on every lookup, in list order.
  void AutoClass() const;
  void BreakClass(TGlyphClass* aClass) const;
  void CalculateDeletionFlags() const;
  void Optimize() const;
  void PrepareForFontSave() const;
  void PrepareForSave() const;
  void ReferenceClasses(bool aIncludeSingle) const;
  void ReferenceLookups(bool aIncludeRev) const;
  void RemoveClass(TGlyphClass* aClass) const;
  void RemoveInvalidItems() const;
  void RemoveLookup(TAbstractFeatureSetLookup* aLookup) const;
  void SortItems() const;
  // The subtable operations of the same name on every subtable of every lookup.
  void CheckRanges() const;
  void DeleteMaster(TFontMaster* aFontMaster) const;
  void DeleteVarLayers() const;
  void ForceDefault(TFontMaster* aMaster) const;
  void ForceIntersections() const;
};

}  // namespace glyphtide
