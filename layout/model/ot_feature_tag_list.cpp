/*
 * Keeps feature tags in a vector whose order is that of insertion until it is sorted. The adding
 * paths end in the tag overload of AddFeature, which does the duplicate check, while loading and
 * assigning write the vector directly. Include and exclude are built from the single-tag
 * operations.
 */
#include "layout/model/ot_feature_tag_list.h"

#include <algorithm>

#include "layout/model/comma_text.h"
#include "layout/model/ot_features.h"

namespace glyphtide {

ptrdiff_t TOpenTypeFeatureTagRecList::IndexOf(TOpenTypeFeatureTagRec aFeatureTag) const {
  const auto found = std::find(fItems.begin(), fItems.end(), aFeatureTag);
  return found == fItems.end() ? -1 : found - fItems.begin();
}

bool TOpenTypeFeatureTagRecList::AddFeature(TOpenTypeFeatureTagRec aFeatureTag) {
  if (Contains(aFeatureTag)) return false;
  fItems.push_back(aFeatureTag);
  return true;
}

bool TOpenTypeFeatureTagRecList::AddFeature(TOpenTypeFeatureEnum aFeature) {
  TOpenTypeFeatureTagRec tag;
  // The value goes through its text form so that StringToTag can reject it; a rejected value
  // leaves the list as it was.
  if (!StringToTag(TOpenTypeFeatureTagRec(aFeature).ToWideString(), tag)) return false;
  return AddFeature(tag);
}

// Erases the first occurrence, so after loading "kern,kern" one call leaves one "kern" in the
// list.
bool TOpenTypeFeatureTagRecList::RemoveFeature(TOpenTypeFeatureTagRec aFeatureTag) {
  const ptrdiff_t index = IndexOf(aFeatureTag);
  if (index < 0) return false;
  fItems.erase(fItems.begin() + index);
  return true;
}

void TOpenTypeFeatureTagRecList::AddKernFeature() {
  AddFeature(TOpenTypeFeatureEnum(OTSignature("kern")));
  AddFeature(TOpenTypeFeatureEnum(OTSignature("palt")));
}

void TOpenTypeFeatureTagRecList::AddDefaultFeatures() {
  for (const auto& tag : DefaultFeatures()) AddFeature(tag.Feature());
}

void TOpenTypeFeatureTagRecList::AddAllKnownFeatures() {
  for (const auto& row : FeatureRegistry()) AddFeature(row.Feature.Feature());
}

void TOpenTypeFeatureTagRecList::Assign(const TOpenTypeFeatureTagRecList& aSource) {
  if (&aSource != this) fItems = aSource.fItems;
}

void TOpenTypeFeatureTagRecList::DoInclude(const TOpenTypeFeatureTagRecList& aSource) {
  // The copy lets a list be passed to itself, since appending to fItems while iterating over it
  // would invalidate the iterators.
  const std::vector<TOpenTypeFeatureTagRec> source = aSource.fItems;
  for (const auto& tag : source) AddFeature(tag.Feature());
}

void TOpenTypeFeatureTagRecList::DoExclude(const TOpenTypeFeatureTagRecList& aSource) {
  // Copied because erasing also invalidates iterators; excluding a list from itself empties it.
  const std::vector<TOpenTypeFeatureTagRec> source = aSource.fItems;
  for (const auto& tag : source) RemoveFeature(tag);
}

void TOpenTypeFeatureTagRecList::LoadFromString(TTextView aString) {
  fItems.clear();
  for (const TText& item : SplitCommaText(aString)) {
    TOpenTypeFeatureTagRec tag;
    if (StringToTag(item, tag)) fItems.push_back(tag);
  }
}

TText TOpenTypeFeatureTagRecList::SaveToString() const {
  std::vector<TText> items;
  items.reserve(fItems.size());
  for (const auto& tag : fItems) items.push_back(tag.ToWideString());
  return JoinCommaText(items);
}

void TOpenTypeFeatureTagRecList::SortByTag() {
  // The sort is not stable, so tags that differ only in case may end up in either order.
  std::sort(fItems.begin(), fItems.end(), [](TOpenTypeFeatureTagRec a, TOpenTypeFeatureTagRec b) {
    return CompareTextAscii(a.ToWideString(), b.ToWideString()) < 0;
  });
}

}  // namespace glyphtide
