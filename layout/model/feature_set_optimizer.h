// The clean-up passes of a feature set at the fixed moments of its life:
// after a font's layout tables were read, after compiling, before splitting,
// before saving, and on request. An optimizer lives for one pass.
#pragma once

#include "foundation/exceptions.h"
#include "fontdata/ot_tag.h"

namespace glyphtide {

class TAnchorClass;
class TOpenTypeFeatureSet;

// 'z000' to 'z999' and 'zz00' to 'zz99'.
bool IsNumberedZTag(TOpenTypeTagValue aTag);

class TOpenTypeFeatureSetOptimizer : public TObjectEx {
 public:
  explicit TOpenTypeFeatureSetOptimizer(TOpenTypeFeatureSet& aFeatureSet) : fFeatureSet(&aFeatureSet) {}

  void OptimizeAfterFontLoad();
  void OptimizeAfterFontCompile();
  void OptimizeBeforeSplit();
  void OptimizeForSave();
  void OptimizeGeneric();

  // The steps of the passes.
  void DeleteNumberedZTags();
  void DeleteEmptyLookups();
  void DeleteEmptySubTables();
  // Keeps an empty feature that a variation names, and an empty 'size'
  // feature while the optical-size parameters have content.
  void DeleteEmptyFeatures();
  void DeleteEmptyLanguages();
  void DeleteEmptyScripts();
  void DeleteUnusedFeatures();
  // Variations whose substitutions name only features without lookups.
  void DeleteUselessVariations();
  // Of several features with one tag and one set of lookups the lowest
  // index stays, and every language system names it.
  void OptimizeDuplicateFeatures();
  void DeleteUnreferenced();
  // Every lookup's SaveToInternalStream (the reverse chaining ones flatten).
  void PrepareReverseChainLookups();
  void CreateGeneratedNames();
  void CleanUpGlyphClasses();
  // Anchor classes (feature_set_optimizer_anchors.cpp): compaction of the
  // glyph anchors, merging of classes that carry the same anchors, names
  // from the combining marks that carry them.
  void CompactAnchors();
  void OptimizeAnchorClasses();
  // True (and candidate's glyph anchors moved to target) when the classes
  // never differ on a glyph carrying both, in any master, and share at least
  // a tenth of target's glyphs on one side.
  bool CanMergeAnchorClasses(TAnchorClass* aCandidate, TAnchorClass* aTarget);

 private:
  TOpenTypeFeatureSet* fFeatureSet;  // not owned
};

}  // namespace glyphtide
