/*
 * Keeps an ordered list of references to features of a feature set, looks them up by tag or name,
 * and passes lookup work on to them. The ByRef methods take over the very features of the source,
 * while Assign and LoadFromProjectStream go through ids and pick the features from this list's own
 * set. That set's feature list must therefore be filled before either of the two runs.
 */
#include "layout/model/feature_reference_list.h"

#include "layout/model/feature.h"
#include "layout/model/feature_set.h"
#include "layout/model/project_stream_reading.h"

namespace glyphtide {

// With several features of the same tag, the first in list order is returned, or null if there is
// none.
TOpenTypeFeature* TOpenTypeFeatureReferenceList::FindByTag(TOpenTypeFeatureTagRec aTag) const {
  for (TOpenTypeFeature* feature : *this)
    if (feature->Tag() == aTag) return feature;
  return nullptr;
}

TOpenTypeFeature* TOpenTypeFeatureReferenceList::FindByName(TTextView aName) const {
  for (TOpenTypeFeature* feature : *this)
    if (feature->Name() == aName) return feature;
  return nullptr;
}

void TOpenTypeFeatureReferenceList::AssignByRef(const TOpenTypeFeatureList& aObject) {
  Clear();
  for (TOpenTypeFeature* feature : aObject) AddRef(feature);
}

void TOpenTypeFeatureReferenceList::AssignByRef(const TOpenTypeFeatureReferenceList& aObject) {
  // Without this check, Clear would empty the source before the loop reads it.
  if (&aObject == this) return;
  Clear();
  for (TOpenTypeFeature* feature : aObject) AddRef(feature);
}

void TOpenTypeFeatureReferenceList::AddFeaturesByTagByRef(const TOpenTypeFeatureReferenceList& aFeatures,
                                                          TOpenTypeFeatureTagRec aTag) {
  const std::vector<TOpenTypeFeature*> features = aFeatures.Values();  // aFeatures may be this list
  for (TOpenTypeFeature* feature : features)
    if (feature->Tag() == aTag) AddRef(feature);
}

void TOpenTypeFeatureReferenceList::Assign(const TOpenTypeFeatureReferenceList& aSource) {
  if (&aSource == this) return;
  Clear();
  const TOpenTypeFeatureList& features = FeatureSet()->Features();
  // The id serves as an index: a source feature with id 5 becomes item 5 of this set, so both sets
  // must number their features alike.
  for (const TOpenTypeFeature* feature : aSource) AddRef(features.Items(feature->Id234()));
}

void TOpenTypeFeatureReferenceList::ReferenceLookups(bool aIncludeRev) const {
  for (const TOpenTypeFeature* feature : *this) feature->ReferenceLookups(aIncludeRev);
}

void TOpenTypeFeatureReferenceList::RemoveLookup(const TAbstractFeatureSetLookup* aLookup) const {
  for (TOpenTypeFeature* feature : *this) feature->RemoveLookup(aLookup);
}

void TOpenTypeFeatureReferenceList::LoadFromProjectStream(TStream& aStream) {
  Clear();
  const int32_t count = project_stream::ReadCount(aStream, 4, u"feature reference");
  const TOpenTypeFeatureList& features = FeatureSet()->Features();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t id = project_stream::ReadInt32(aStream);
    // The index is checked before Items uses it. An error leaves the list with the references
    // added so far, as the old ones were cleared at the start.
    if (!features.ValidIndex(id)) TOpenTypeFeatureSet::RaiseError(u"Kerning feature index out of bounds (%d)", {id});
    AddRef(features.Items(id));
  }
}

}  // namespace glyphtide
