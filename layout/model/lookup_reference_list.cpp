/*
 * Fills, copies, searches, orders and loads a list of lookup references. The ByRef methods refer
 * to the very lookups they are given, while Assign and LoadFromProjectStream resolve ids against
 * this feature set's own lookup list. That list must therefore be filled before either of the two
 * is called.
 */
#include "layout/model/lookup_reference_list.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/project_stream_reading.h"

namespace glyphtide {

void TFeatureSetLookupReferenceList::AppendByRef(const TFeatureSetLookupList& aLookups) {
  for (TAbstractFeatureSetLookup* lookup : aLookups) AddRef(lookup);
}

void TFeatureSetLookupReferenceList::AppendByRef(const TFeatureSetLookupReferenceList& aLookups) {
  // Appending while walking the same list would disturb the iteration, so appending a list to
  // itself does nothing.
  if (&aLookups == this) return;
  for (TAbstractFeatureSetLookup* lookup : aLookups) AddRef(lookup);
}

void TFeatureSetLookupReferenceList::AssignByRef(const TFeatureSetLookupList& aLookups) {
  Clear();
  AppendByRef(aLookups);
}

void TFeatureSetLookupReferenceList::AssignByRef(const TFeatureSetLookupReferenceList& aLookups) {
  // Clear would empty the source too if it were this list.
  if (&aLookups == this) return;
  Clear();
  AppendByRef(aLookups);
}

void TFeatureSetLookupReferenceList::Assign(const TFeatureSetLookupReferenceList& aSource) {
  if (&aSource == this) return;
  Clear();
  const TFeatureSetLookupList& lookups = FeatureSet()->Lookups();
  // Translates by id: a source lookup with id 5 becomes item 5 of this set, so both sets must
  // number their lookups alike.
  for (const TAbstractFeatureSetLookup* lookup : aSource) AddRef(lookups.Items(lookup->Id234()));
}

bool TFeatureSetLookupReferenceList::ContainsLookupType(TLookupType aLookupType) const {
  return std::any_of(begin(), end(), [aLookupType](const TAbstractFeatureSetLookup* lookup) {
    // Any value other than ltGPOS is tested as GSUB. An empty list gives false for both.
    return aLookupType == ltGPOS ? lookup->IsGPOS() : lookup->IsGSUB();
  });
}

TAbstractFeatureSetLookup* TFeatureSetLookupReferenceList::FindByName(TTextView aName) const {
  for (TAbstractFeatureSetLookup* lookup : *this)
    if (lookup->Name() == aName) return lookup;
  return nullptr;
}

void TFeatureSetLookupReferenceList::ForceFeatureLookupOrder(const TFeatureSetLookupList& aLookups) {
  std::unordered_map<const TAbstractFeatureSetLookup*, int64_t> positions;
  // Runs from the end so that a lookup listed twice keeps its first position: at 2 and 6, the 6 is
  // stored first and then overwritten by 2.
  for (int32_t i = aLookups.Count() - 1; i >= 0; --i) positions[aLookups.Items(i)] = i;
  auto position = [&](const TAbstractFeatureSetLookup* aLookup) -> int64_t {
    const auto found = positions.find(aLookup);
    return found == positions.end() ? -1 : found->second;
  };
  Sort([&](const TAbstractFeatureSetLookup* a, const TAbstractFeatureSetLookup* b) {
    return position(a) < position(b);
  });
}

void TFeatureSetLookupReferenceList::ReferenceLookups(bool aIncludeRev) const {
  for (const TAbstractFeatureSetLookup* lookup : *this) lookup->ReferenceLookups(aIncludeRev);
}

// In the internal codes the GPOS kinds, 1 to 8, come before the GSUB kinds, 11 to 17. Lookups of
// one type follow their ids, not their former order in the list.
void TFeatureSetLookupReferenceList::SortByType() {
  Sort([](const TAbstractFeatureSetLookup* a, const TAbstractFeatureSetLookup* b) {
    if (a->GetLookupType() != b->GetLookupType()) return a->GetLookupType() < b->GetLookupType();
    return a->Id234() < b->Id234();
  });
}

void TFeatureSetLookupReferenceList::LoadFromProjectStream(TStream& aStream) {
  Clear();
  // Each reference is one four-byte id, so 4 is the record size for the count check.
  const int32_t count = project_stream::ReadCount(aStream, 4, u"lookup reference");
  const TFeatureSetLookupList& lookups = FeatureSet()->Lookups();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t id = project_stream::ReadInt32(aStream);
    // Checked before the id is used as an index. References read before a bad id are already in
    // the list when the error is raised.
    if (!lookups.ValidIndex(id)) TOpenTypeFeatureSet::RaiseError(u"Lookup index out of bounds (%d)", {id});
    AddRef(lookups.Items(id));
  }
}

}  // namespace glyphtide
