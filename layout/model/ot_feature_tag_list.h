// An ordered list of feature tags with a comma-separated text form: the
// feature include and exclude lists of shaping, the features an export
// writes, the kerning features of the metrics view.
#pragma once

#include <cstddef>
#include <vector>

#include "fontdata/ot_tag.h"
#include "foundation/text.h"

namespace glyphtide {

// The adding operations never add a tag that is present; Assign and
// LoadFromString keep repeats. Boolean results tell whether the list changed.
class TOpenTypeFeatureTagRecList {
 public:
  size_t Count() const { return fItems.size(); }
  const TOpenTypeFeatureTagRec& operator[](size_t aIndex) const { return fItems.at(aIndex); }
  auto begin() const { return fItems.begin(); }
  auto end() const { return fItems.end(); }
  void Clear() { fItems.clear(); }
  // The position of the first occurrence, -1 when absent.
  ptrdiff_t IndexOf(TOpenTypeFeatureTagRec aFeatureTag) const;
  bool Contains(TOpenTypeFeatureTagRec aFeatureTag) const { return IndexOf(aFeatureTag) >= 0; }

  bool AddFeature(TOpenTypeFeatureTagRec aFeatureTag);
  // Adds the tag of a 32-bit value only when its text form is a valid tag.
  bool AddFeature(TOpenTypeFeatureEnum aFeature);
  bool RemoveFeature(TOpenTypeFeatureTagRec aFeatureTag);
  void AddKernFeature();
  void AddDefaultFeatures();
  void AddAllKnownFeatures();

  void Assign(const TOpenTypeFeatureTagRecList& aSource);
  void DoInclude(const TOpenTypeFeatureTagRecList& aSource);
  void DoExclude(const TOpenTypeFeatureTagRecList& aSource);

  // Replaces the list by the valid tags of the comma text; other items are
  // dropped.
  void LoadFromString(TTextView aString);
  TText SaveToString() const;

  // Orders by the text forms, ASCII letters compared without regard to case.
  void SortByTag();

 private:
  std::vector<TOpenTypeFeatureTagRec> fItems;
};

}  // namespace glyphtide
