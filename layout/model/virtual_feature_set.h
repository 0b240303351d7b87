// A half of a split feature set: its scripts, language systems and features
// are its own, its lookups and glyph classes are the source set's, shared
// and not owned.
#pragma once

#include "layout/model/feature_set.h"

namespace glyphtide {

class TVirtualOpenTypeFeatureSet : public TOpenTypeFeatureSet {
 public:
  explicit TVirtualOpenTypeFeatureSet(TFontContainer* aFontContainer);

  // Refused: a half cannot take a copy of another set; it stays unchanged.
  void AssignTL14(TOpenTypeFeatureSet& aSource) override;
};

}  // namespace glyphtide
