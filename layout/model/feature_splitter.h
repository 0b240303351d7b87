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
class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;

// Where the walk over the source set stands.
struct TSplitterStack {
  TOpenTypeFeatureScript* Script = nullptr;
  TOpenTypeFeatureLanguage* Language = nullptr;
  bool DefLang = false;  // Language is the script's default language system
  TOpenTypeFeature* Feature = nullptr;
  TAbstractFeatureSetLookup* Lookup = nullptr;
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
    int32_t ClassesFor = 0;  // the lookup count when the classes were last refreshed
  };

  void SplitLookups();
  void SplitLookup(TAbstractFeatureSetLookup* aLookup);
  void SplitScripts();
  void SplitLanguage(TOpenTypeFeatureLanguage* aLanguage, bool aDefault);
  void SplitFeature(TOpenTypeFeature* aFeature);
  void AddToHalf(THalf& aHalf);
  TOpenTypeFeatureLanguage* ForceLanguage(THalf& aHalf);
  TOpenTypeFeature* ForceFeature(THalf& aHalf, const TOpenTypeFeature& aSource);
  void RefreshClasses(THalf& aHalf);

  TOpenTypeFeatureSet* fFeatureSet;  // not owned
  TSplitterStack fStack;
  std::unique_ptr<TVirtualOpenTypeFeatureSet> fGPOSSet;
  std::unique_ptr<TVirtualOpenTypeFeatureSet> fGSUBSet;
  TJoinSplitHelper fSplitHelper;
  THalf fGPOS;
  THalf fGSUB;
};

}  // namespace glyphtide
