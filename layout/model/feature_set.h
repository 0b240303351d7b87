// The in-memory model of a font's OpenType layout data, owned by its font
// container: scripts with their language systems, features, lookups and
// glyph classes, with the bracket and counting pass, clearing, renumbering,
// the read-only switch, the glyph-deletion forwards and the lookup classes
// by LookupType number, the passes at fixed moments, whole-set copies and
// the master operations.
//
// Sections: feature_set.cpp (frame, lookups), feature_set_building.cpp
// (building, finding, deleting and replacing the structure, names),
// feature_set_passes.cpp (preparation, copies, comparison, glyph marking),
// feature_set_masters.cpp (per-master values).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "fontdata/ot_tag.h"
#include "foundation/exceptions.h"
#include "layout/model/feature_set_lists.h"
#include "layout/model/feature_set_object.h"
#include "layout/model/lookup_classes.h"
#include "layout/model/lookup_type_kind.h"

namespace glyphtide {

class IGlyphNameSuggestions;
class TAbstractFeatureSetLookup;
class TAnchorClass;
class TAnchorClassList;
class TGlyphAnchors;
class TFeatureParams;
class TFeatureSetLookupList;
class TFontMaster;
class TFontContainer;
class TGlyphClass;
class TGlyphClassList;
class TGlyphClassReferenceList;
class TLookupList;
class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureList;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureScriptList;
class TOpenTypeFeatureVariation;
class TOpenTypeFeatureVariationList;

GLYPHTIDE_DECLARE_EXCEPTION(EFeatureSetException, Exception);

class TOpenTypeFeatureSet : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EFeatureSetException)

  static constexpr uint32_t kVersion = 11;
  // The project stream of a set that keeps layout tables it had.
  static constexpr uint32_t kTablesHadVersion = 12;

  // The layout tables the font was read with. A half whose table the font
  // had is written even with nothing in it, so that a shaper treats the
  // export as the source (a font with a GPOS gets no fallback mark
  // positioning).
  struct TLayoutTablesHad {
    bool GSUB = false;
    bool GPOS = false;
    bool Any() const { return GSUB || GPOS; }
  };

  explicit TOpenTypeFeatureSet(TFontContainer* aFontContainer);
  ~TOpenTypeFeatureSet() override;
  TOpenTypeFeatureSet(const TOpenTypeFeatureSet&) = delete;
  TOpenTypeFeatureSet& operator=(const TOpenTypeFeatureSet&) = delete;

  TFontContainer* FontContainer() const { return fFontContainer; }
  uint32_t Version() const { return fVersion; }
  bool IsReadOnly() const { return fIsReadOnly; }
  void SetIsReadOnly(bool aValue);

  // Nested bracket: the outermost EndUpdate recounts the references.
  void BeginUpdate() { ++fUpdateCount; }
  void EndUpdate();
  bool IsUpdating() const { return fUpdateCount > 0; }
  // Runs aSteps inside the bracket, which is closed also when a step fails.
  template <class TSteps>
  void InUpdate(TSteps&& aSteps) {
    BeginUpdate();
    try {
      aSteps();
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  }
  // Recounts the references when no bracket is open.
  void Changed();

  // Empties the layout data; aFull also the anchors and anchor classes.
  // Either way the tables the font had are forgotten.
  void Clear(bool aFull);
  bool IsEmpty() const;
  const TLayoutTablesHad& TablesHad() const { return fTablesHad; }
  void SetTablesHad(const TLayoutTablesHad& aTables) { fTablesHad = aTables; }
  // Renumbers the owning lists and the container's variation axes.
  void RebuildIds();
  void ClearReferences();
  // The counting pass: every count to 0, then every user counts what it uses.
  virtual void UpdateReferenceCounters();

  // Glyph deletion, driven by the font container.
  void PrepareForGlyphDeletion();
  void DeleteMarkedGlyphs();

  static TAbstractFeatureSetLookupClass GetGSUBLookupType(uint16_t aType) { return GSUBLookupClass(aType); }
  static TAbstractFeatureSetLookupClass GetGPOSLookupType(uint16_t aType) { return GPOSLookupClass(aType); }

  TOpenTypeFeatureScriptList& Scripts() const { return *fScripts; }
  TOpenTypeFeatureList& Features() const { return *fFeatures; }
  // Replacement features that only feature variations name.
  TOpenTypeFeatureList& VarFeatures() const { return *fVarFeatures; }
  TFeatureSetLookupList& Lookups() const { return *fLookups; }
  // Condition sets with feature substitutions, in priority order.
  TOpenTypeFeatureVariationList& Variations() const { return *fVariations; }
  TFeatureParams& FeatureParams() const { return *fFeatureParams; }
  TGlyphClassList& GlyphClasses() const { return *fGlyphClasses; }
  // The anchors of all glyphs per master, and the classes they and the mark
  // subtables name (layout/anchors/).
  TGlyphAnchors& Anchors() const { return *fAnchors; }
  TAnchorClassList& AnchorClasses() const { return *fAnchorClasses; }
  // The mark attachment classes of GDEF by class number, its mark glyph sets by index.
  TGlyphClassReferenceList& AttachClasses() const { return *fAttachClasses; }
  TGlyphClassReferenceList& FilterClasses() const { return *fFilterClasses; }

  // A new lookup of the class, appended to Lookups.
  TAbstractFeatureSetLookup* AddLookup(TAbstractFeatureSetLookupClass aLookupClass);
  // The class of the code; a code without one raises.
  TAbstractFeatureSetLookup* AddLookup(TLookupTypeKind aType);
  // Lookups created while a GSUB table is read, appended after the others.
  TAbstractFeatureSetLookup* AddTempRevLookup(TAbstractFeatureSetLookupClass aLookupClass);
  void MoveRevToActualLookups();
  int32_t GetMaxContext() const;
  // The substitutions that produce the data's glyph, each entry with the
  // suffix of a feature that uses its lookup; the entries sorted by
  // preferred prefix. True when some lookup added one.
  bool GetSuggestedGlyphNameInfo(IGlyphNameSuggestions& aGlyphNameData);
  void DeleteLookup(TTextView aLookupName);
  void DeleteLookup(TAbstractFeatureSetLookup* aLookup);
  // Every feature and every lookup drops its references to aLookup.
  void RemoveLookup(TAbstractFeatureSetLookup* aLookup);

  // Building and finding (feature_set_building.cpp).
  TOpenTypeFeature* AddFeature(TOpenTypeFeatureTagRec aTag, bool aAtFront);
  TOpenTypeFeature* AddVarFeature(TOpenTypeFeatureTagRec aTag);
  // Appends, then sorts the scripts by tag.
  TOpenTypeFeatureScript* AddScript(TOpenTypeScriptTag aTag);
  TOpenTypeFeatureLanguage* AddLanguage(TOpenTypeFeatureScript& aScript, TOpenTypeLanguageTag aTag);
  // Every language system lacking a feature with aFeature's tag gets aFeature.
  void AddFeatureToAll(TOpenTypeFeature* aFeature);
  // Makes the script's language systems name aLookup under the feature tag,
  // creating what is missing; 'latn' also serves an existing 'DFLT'.
  void AddLookupToFeature(TOpenTypeScriptTag aScript, TOpenTypeFeatureTagRec aFeature,
                          TAbstractFeatureSetLookup* aLookup, bool aExclusive);
  // The same for every script of a writing direction (ScriptMatchesDirection).
  void AddLookupToFeature(TOpenTypeFeatureTagRec aFeature, TAbstractFeatureSetLookup* aLookup, uint8_t aDirection);
  // Creates the language system when the script has none of that tag.
  TOpenTypeFeature* FindFeature(TOpenTypeScriptTag aScript, TOpenTypeLanguageTag aLanguage,
                                TOpenTypeFeatureTagRec aFeature);
  // A copy right behind aLookup (at the front when it is not listed), named "name_n".
  TAbstractFeatureSetLookup* CloneLookup(TAbstractFeatureSetLookup* aLookup);

  // Deleting and replacing.
  void DeleteFeature(TOpenTypeFeature* aFeature);
  // DeleteFeature of each feature aDelete answers true for, asked from the
  // last feature to the first after the later ones left the scripts and
  // variations; the list drops them in one pass, the references are
  // recounted once.
  void DeleteFeaturesIf(const std::function<bool(TOpenTypeFeature*)>& aDelete);
  void RemoveFeature(TOpenTypeFeature* aFeature);
  void DeleteLanguage(TOpenTypeFeatureLanguage* aLanguage);
  void DeleteScript(TOpenTypeFeatureScript* aScript);
  void DeleteVariation(TOpenTypeFeatureVariation* aVariation);
  void ReplaceFeature(TOpenTypeFeature* aOld, TOpenTypeFeature* aNew);
  // aOld stays in Lookups; aSwap exchanges the two positions first.
  void ReplaceLookup(TAbstractFeatureSetLookup* aOld, TAbstractFeatureSetLookup* aNew, bool aRecursive, bool aSwap);
  // Single-glyph classes are left alone.
  void RemoveClass(TGlyphClass* aClass);
  void BreakClass(TGlyphClass* aClass);
  void BreakReferencedClasses();
  // Classes without glyphs go, except those the GDEF lists hold.
  void DeleteEmptyGlyphClasses();
  // Anchor classes: every subtable drops or exchanges the class; deleting
  // also drops the glyphs' anchors of it and frees it.
  void DeleteAnchorClass(TAnchorClass* aClass);
  void RemoveAnchorClass(TAnchorClass* aClass);
  void ReplaceAnchorClass(TAnchorClass* aOld, TAnchorClass* aNew);
  // The anchors' reference counts cleared, then counted by every subtable.
  void UpdateReferenceAnchorCounters();
  void ForceFeatureLookupOrder();
  void ForceValidNames();
  void CreatePrettyNamesEx(bool aForce, bool aSort);
  void RemoveEmptyLookups();
  void AutoClass();
  void CheckRanges();
  void Optimize();
  void SortLookupItems();
  void ResolveReferences(const TLookupList* aLookupList);

  // Passes at fixed moments (feature_set_passes.cpp), each in the bracket.
  void PrepareAfterLoad();
  void PrepareAfterCompile();
  void PrepareBeforeSplit();
  // On the half a writer is about to write: sorted, cleaned, renumbered,
  // and every subtable prepared and split where too large.
  void PrepareForSave();
  // On demand, without the bracket.
  void CleanUp();
  // Copies a whole set; aSource renumbers its lists first.
  virtual void AssignTL14(TOpenTypeFeatureSet& aSource);
  void Merge(TOpenTypeFeatureSet& aSource);
  // The sections of both sets' project forms compare equal.
  bool EqualContent(TOpenTypeFeatureSet& aSource);
  // The index of the first section that differs, -1 when all are equal.
  int32_t FirstDifferentSection(TOpenTypeFeatureSet& aSource);
  static int32_t ContentSectionCount();
  // Clears the glyphs' layout flags, then flags what the features reach.
  void MarkGlyphFlags(bool aRecalcOTType);
  // Overlapping condition ranges become separate variations, each with the
  // lookups of every variation that covered it. Past kMaxSplitVariations
  // variations it raises and the variations are as before.
  void SplitOverlappingVariations();
  static constexpr int32_t kMaxSplitVariations = 4096;

  // Masters (feature_set_masters.cpp): every subtable's values per master.
  // Lookups of aSrcFeatureSet give aSrcMaster's values to the lookups of the
  // same name and type as aDstMaster's.
  void ImportMaster(TFontMaster* aDstMaster, const TOpenTypeFeatureSet& aSrcFeatureSet, TFontMaster* aSrcMaster);
  void DeleteMaster(TFontMaster* aFontMaster);
  // Keeps the default master's values only; the feature variations go.
  void DeleteVarLayers();
  // aMaster gets a value, interpolated, wherever it has none.
  void ForceDefault(TFontMaster* aMaster);
  void ForceIntersections();
  void Reinterpolate(TFontMaster* aFontMaster);
  // The importer and the exporter call these first; the set keeps no
  // global form, so they change nothing.
  void FromGlobalToGlyph() {}
  void FromGlyphToGlobal() {}

  // Streams of the set's own (feature_set_streams.cpp). The project stream
  // is version 11, or 12 with the tables the font had after the eight
  // sections when it had any; reading takes versions 2 to 12 and leaves
  // the set as it was when the stream is refused or damaged. Undo records are checked
  // whole before the set changes.
  void SaveToProjectStreamEx(TStream& aStream);
  void LoadFromProjectStreamEx(TStream& aStream);
  // The eight sections of version 11, ids as they are.
  void SaveToProjectStream(TStream& aStream) const;
  void LoadFromProjectStreamTL14(TStream& aStream);
  // The sections of versions 2 to 10, by Version.
  void LoadFromProjectStreamTL13(TStream& aStream);
  // Glyph deletion: what the pending deletion changes in the layout objects.
  void SaveToUndoStream(TStream& aStream);
  void LoadFromUndoStream(TStream& aStream);
  void SaveToUndoStreamMasters(TStream& aStream);
  void LoadFromUndoStreamMasters(TStream& aStream);

  // The GSUB or GPOS table of the set's lookups (the set is prepared for
  // saving first, so writing changes it), and the GDEF table of the set
  // (layout/tables/feature_set_saving.cpp).
  void SaveToFontStream(TOpenTypeFeatureFontStream& aStream);
  void SaveToFontGDEFStream(TOpenTypeFeatureFontStream& aStream);

  // Readers fill the set directly; the base reports and changes nothing.
  void LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) { DoLoadFromFontStream(aStream); }
  virtual void DoLoadFromFontStream(TOpenTypeFeatureFontStream& /*aStream*/) {}

 private:
  std::unique_ptr<TAbstractFeatureSetLookup> CreateLookup(TAbstractFeatureSetLookupClass aLookupClass);
  TOpenTypeFeature* AddUniqueFeature(TOpenTypeFeatureTagRec aTag);
  void AddLookupToScript(TOpenTypeScriptTag aScript, TOpenTypeFeatureTagRec aFeature, TAbstractFeatureSetLookup* aLookup,
                         bool aExclusive, TOpenTypeFeature* aShared);
  void DropClassReferences(TGlyphClass* aClass);
  void ReadUndoStream(TStream& aStream);
  void LoadTablesHad(TStream& aStream);
  void ReadUndoStreamMasters(TStream& aStream);

  TFontContainer* fFontContainer;  // not owned
  std::unique_ptr<TOpenTypeFeatureScriptList> fScripts;
  std::unique_ptr<TOpenTypeFeatureList> fFeatures;
  std::unique_ptr<TOpenTypeFeatureList> fVarFeatures;
  std::unique_ptr<TFeatureSetLookupList> fLookups;
  std::unique_ptr<TOpenTypeFeatureVariationList> fVariations;
  std::unique_ptr<TFeatureSetLookupList> fTempRevLookups;
  std::unique_ptr<TAnchorClassList> fAnchorClasses;
  std::unique_ptr<TGlyphAnchors> fAnchors;
  std::unique_ptr<TFeatureParams> fFeatureParams;
  std::unique_ptr<TGlyphClassList> fGlyphClasses;
  std::unique_ptr<TGlyphClassReferenceList> fAttachClasses;
  std::unique_ptr<TGlyphClassReferenceList> fFilterClasses;
  uint32_t fVersion = kVersion;
  TLayoutTablesHad fTablesHad;
  int32_t fUpdateCount = 0;
  bool fIsReadOnly = false;
};

// The layout model of a font container.
TOpenTypeFeatureSet& GetFontFeatureSet(TFontContainer& aFontContainer);

// Progress texts of the readers; they do nothing in this build.
inline void OTLFTrace(TTextView /*aMessage*/) {}

}  // namespace glyphtide
