// Divides a feature set into a GSUB half and a GPOS half for writing: each
// half gets the lookups of its table, and the scripts, language systems and
// features that lead to them, made anew; lookups and glyph classes stay the
// source set's. The source set must stay unchanged and alive while the
// halves are in use.
#pragma once

#include <memory>
#include <unordered_set>

#include "foundation/exceptions.h"
#include "layout/model/join_split_helper.h"
#include "layout/model/virtual_feature_set.h"

namespace glyphtide {

class TAbstractFeatureSetLookup;
class TGlyphClass;
class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureVariation;
class TVarFeatureSubstitution;

// Where the walk over the source set stands.
struct TSplitterStack {
  TOpenTypeFeatureScript* Script = nullptr;
  TOpenTypeFeatureLanguage* Language = nullptr;
  bool DefLang = false;  // Language is the script's default language system
  TOpenTypeFeature* Feature = nullptr;
  TAbstractFeatureSetLookup* Lookup = nullptr;
  TOpenTypeFeatureVariation* Variation = nullptr;  // nil outside the variation walk
  TVarFeatureSubstitution* VarSub = nullptr;
  bool FeatureTo = false;  // Feature is VarSub's replacement feature
};

class TOpenTypeFeatureSplitter : public TObjectEx {
 public:
  explicit TOpenTypeFeatureSplitter(TOpenTypeFeatureSet& aFeatureSet);
  ~TOpenTypeFeatureSplitter() override;
  TOpenTypeFeatureSplitter(const TOpenTypeFeatureSplitter&) = delete;
  TOpenTypeFeatureSplitter& operator=(const TOpenTypeFeatureSplitter&) = delete;

  // Fills both halves; once per splitter.
  void Split();
  TVirtualOpenTypeFeatureSet& GPOSSet() const { return *fGPOSSet; }
  TVirtualOpenTypeFeatureSet& GSUBSet() const { return *fGSUBSet; }

 private:
  struct THalf {
    TVirtualOpenTypeFeatureSet* Set;
    std::unordered_set<const TAbstractFeatureSetLookup*> Lookups;  // those in Set's lookup list
    std::unordered_set<const TGlyphClass*> Classes;                // those in Set's class list
    int32_t ClassesFor = 0;  // the lookups whose classes are in Set's class list
  };

  void SplitLookups();
  void SplitLookup(TAbstractFeatureSetLookup* aLookup);
  void SplitScripts();
  void KeepScriptsApart(THalf& aHalf);
  void KeepHadTable(THalf& aHalf);
  void SplitLanguage(TOpenTypeFeatureLanguage* aLanguage, bool aDefault);
  void SplitFeature(TOpenTypeFeature* aFeature);
  void SplitVariations();
  void SplitSubstitution(TOpenTypeFeatureVariation* aVariation, TVarFeatureSubstitution* aSubstitution);
  void PlaceReplacedFeature(const TVarFeatureSubstitution& aSubstitution);
  void AddToHalf(THalf& aHalf);
  void AddVariationToHalf(THalf& aHalf, TOpenTypeFeature* aFeature);
  TOpenTypeFeatureLanguage* ForceLanguage(THalf& aHalf);
  TOpenTypeFeature* ForceFeature(THalf& aHalf, const TOpenTypeFeature& aSource, bool aAsVariation);
  void RefreshClasses(THalf& aHalf);
  void LeaveClassCounts();

  TOpenTypeFeatureSet* fFeatureSet;  // not owned
  TSplitterStack fStack;
  std::unique_ptr<TVirtualOpenTypeFeatureSet> fGPOSSet;
  std::unique_ptr<TVirtualOpenTypeFeatureSet> fGSUBSet;
  TJoinSplitHelper fSplitHelper;
  THalf fGPOS;
  THalf fGSUB;
  bool fLookupSplit = false;  // some lookup was placed, and the class counts changed
};

}  // namespace glyphtide
