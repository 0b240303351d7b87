// The base class of every subtable of a lookup, with the slots that the
// concrete subtable kinds implement, and the list in which a lookup owns its
// subtables and drives those slots over all of them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/object_list.h"
#include "layout/model/feature_set_object.h"
#include "layout/model/start_glyph_filter.h"

namespace glyphtide {

class IGlyphNameSuggestions;
class TAbstractFeatureSetLookup;
class TAnchorClass;
class TFontMaster;
class TGlyphClass;
class TGlyphClassIndex;
class TGlyphContainer;
class TLookupList;
class TOTLFExplorerGroup;
class TScriptSegment;

// Internal flags, stored in project streams only.
inline constexpr uint16_t kLookupSubHasExtraData = 1;
inline constexpr uint16_t kLookupSubForcePairFormat1 = 2;

class TAbstractFeatureSetLookupSub : public TAbstractFeatureSetObject {
 public:
  TAbstractFeatureSetLookupSub(TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetLookup* aParent)
      : TAbstractFeatureSetObject(aFeatureSet), fParent(aParent) {}

  TAbstractFeatureSetLookup* Parent() const { return fParent; }
  uint16_t InternalFlags() const { return fInternalFlags; }
  int32_t ItemCount() const { return GetItemCount(); }
  int32_t FullItemCount() const { return GetFullItemCount(); }
  bool IsGPOS() const;
  bool IsGSUB() const;

  TText GetDisplayName() const override;
  bool GetEmpty() const override { return true; }
  void LoadFromProjectStreamTL13(TStream& aStream) override;
  void SaveToProjectStreamTL14(TStream& aStream) const override;

  // The slots; the base gives the answer of a kind that does not take part.
  virtual void BreakClass(TGlyphClass* /*aClass*/) {}
  virtual void RemoveClass(TGlyphClass* /*aClass*/) {}
  virtual int32_t GetContextInputCount() const { return 1; }
  virtual int32_t GetItemCount() const { return 0; }
  virtual int32_t GetFullItemCount() const { return -1; }
  virtual bool ApplyToRun(TScriptSegment& /*aScriptSegment*/, int32_t /*aIndex*/, int32_t /*aAlternateIndex*/) {
    return false;
  }
  virtual int32_t GetMaxContext() const { return 0; }
  // Shaping: the index whose glyphs are the only ones at which ApplyToRun
  // may answer true (made or checked for aScriptSegment's pass), or
  // nullptr when it may at any glyph.
  virtual const TGlyphClassIndex* StartGlyphs(const TScriptSegment& /*aScriptSegment*/) { return nullptr; }
  // Adds an entry for every substitution of the subtable that produces the
  // data's glyph; true when one was added.
  virtual bool GetSuggestedGlyphNameInfo(IGlyphNameSuggestions& /*aGlyphNameData*/) { return false; }
  virtual bool Matches(const TAbstractFeatureSetLookupSub& /*aOther*/) const { return false; }
  virtual void AutoClass() {}
  virtual void CalculateDeletionFlags() {}
  virtual void ClearValues() {}
  virtual void DeleteMarkedGlyphs() {}
  virtual bool GetInputClass(int32_t /*aIndex*/, TGlyphClass& /*aClass*/) const { return true; }
  virtual void CheckRanges() {}
  virtual void RemoveInvalidItems() {}
  virtual void ReferenceClasses(bool /*aIncludeSingle*/) {}
  virtual void ReferenceLookups(bool /*aIncludeRev*/) {}
  virtual void RemoveDuplicateItems() {}
  virtual void ReplaceLookup(TAbstractFeatureSetLookup* /*aOld*/, TAbstractFeatureSetLookup* /*aNew*/) {}
  virtual void RemoveLookup(TAbstractFeatureSetLookup* /*aLookup*/) {}
  virtual void ResolveReferences(const TLookupList* /*aLookupList*/) {}
  virtual int32_t MarkGlyphFlags() { return 0; }
  // Anchor-based kinds: count the anchors used in the glyph anchors, drop
  // or exchange an anchor class.
  virtual void ReferenceAnchors() {}
  virtual void RemoveAnchorClass(TAnchorClass* /*aAnchorClass*/) {}
  virtual void ReplaceAnchorClass(TAnchorClass* /*aOld*/, TAnchorClass* /*aNew*/) {}
  // Splits a subtable too large for 16-bit offsets, inserting the parts behind it.
  virtual void PrepareForSave() {}
  virtual void PrepareForFontSave() {}
  // A new lookup's first subtable: context kinds give it an empty first rule.
  virtual void InitForFirstUse() {}
  // Recomputes the internal flags; extra data go into aExtraData.
  virtual void UpdateInternalFlags(TStream& aExtraData);
  // The extra data a project stream held for the subtable; kinds that
  // write none ignore them.
  virtual void LoadExtraData(const std::vector<uint8_t>& /*aExtraData*/) {}
  virtual void MoveCodepoints() {}
  virtual void SortItems() {}
  // Appends to aOTLFExplorerGroup an item per rule that involves aGlyph and
  // another per rule that names aGlyphClass; either may be nil.
  virtual void BuildExplorer(TOTLFExplorerGroup& /*aOTLFExplorerGroup*/, TGlyphContainer* /*aGlyph*/,
                             TGlyphClass* /*aGlyphClass*/) {}
  // Master values, kept by the value-carrying kinds.
  virtual void DeleteMaster(TFontMaster* /*aFontMaster*/) {}
  virtual void DeleteVarLayers() {}
  virtual void ForceDefault(TFontMaster* /*aMaster*/) {}
  virtual void ForceIntersections() {}
  virtual void Reinterpolate(TFontMaster* /*aFontMaster*/) {}
  virtual void LoadFromUndoStreamMasters(TStream& /*aStream*/) {}
  virtual void SaveToUndoStreamMasters(TStream& /*aStream*/) const {}

  // Breaks every multi-glyph class the subtable uses into per-glyph items.
  void BreakReferencedClasses();

 protected:
  void SetInternalFlags(uint16_t aValue) { fInternalFlags = aValue; }

 private:
  TAbstractFeatureSetLookup* fParent;  // not owned
  uint16_t fInternalFlags = 0;
};

class TFeatureSetLookupSubList : public TObjectList<TAbstractFeatureSetLookupSub> {
 public:
  TFeatureSetLookupSubList(TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetLookup* aParent, bool aOwnsObjects)
      : TObjectList<TAbstractFeatureSetLookupSub>(aOwnsObjects), fFeatureSet(aFeatureSet), fParent(aParent) {}
  ~TFeatureSetLookupSubList() override;

  TAbstractFeatureSetLookupSub* FindByName(TTextView aName) const;
  int32_t GetItemCount() const;
  int32_t GetFullItemCount() const;
  int32_t GetMaxContext() const;
  // First to last until one answers true.
  bool GetSuggestedGlyphNameInfo(IGlyphNameSuggestions& aGlyphNameData) const;
  bool GetInputClass(int32_t aIndex, TGlyphClass& aClass) const;
  int32_t MarkGlyphFlags() const;
  bool Matches(const TFeatureSetLookupSubList& aOther) const;
  // The first subtable that applies at aIndex decides.
  bool ApplyToRunAt(TScriptSegment& aScriptSegment, int32_t aIndex, int32_t aAlternateIndex) const;
  // Every glyph in run order; without a trace, glyphs at which no
  // subtable may apply are passed over.
  void ApplyToRunFull(TScriptSegment& aScriptSegment, int32_t aAlternateIndex) const;
  // Reads the count anew at every step, so the parts a split inserts are visited.
  void PrepareForSave() const;
  void PrepareForFontSave() const;
  void RemoveEmptySubTables();
  // Empties the list, then appends a copy of every subtable of aSource made
  // by the parent lookup; a parent that makes no subtables raises.
  void AssignSubTables(const TFeatureSetLookupSubList& aSource);
  // Each subtable once, first to last.
  void ForEach(const std::function<void(TAbstractFeatureSetLookupSub&)>& aAction) const;

  void LoadFromProjectStream(TStream& aStream);
  void SaveToProjectStream(TStream& aStream) const;
  void LoadFromUndoStream(TStream& aStream);
  void SaveToUndoStream(TStream& aStream) const;

 private:
  TOpenTypeFeatureSet* fFeatureSet;    // not owned
  TAbstractFeatureSetLookup* fParent;  // not owned
  mutable std::unique_ptr<TStartGlyphFilter> fStartGlyphs;  // made by the first pass
};

}  // namespace glyphtide
