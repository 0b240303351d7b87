/*
 * Counts how often each combination of two value layer sets occurs. Reference finds an entry
 * through a hash bucket and confirms it with a full comparison, while the list owns the entries
 * and the index only points to them.
 */
#include "layout/lookups/kern_value_pairs.h"

#include <algorithm>

#include "layout/model/gpos_value_layers.h"

namespace glyphtide {

size_t HashValueLayers(const TGPOSValueLayers& aLayers) {
  uint64_t hash = 0x9E3779B97F4A7C15ULL ^ static_cast<uint64_t>(aLayers.Count());
  const auto mix = [&hash](uint64_t aValue) {
    hash ^= aValue + 0x9E3779B97F4A7C15ULL + (hash << 6) + (hash >> 2);
  };
  for (const TGPOSValueLayerMasterPrimary* layer : aLayers) {
    const TOTGPOSValue& value = layer->Value();
    // The cast to 16 bits stops a negative value from spilling into its neighbours' bits: -20
    // becomes 65516 and fills only its own quarter.
    mix((uint64_t(uint16_t(value.XPlacement())) << 48) | (uint64_t(uint16_t(value.YPlacement())) << 32) |
        (uint64_t(uint16_t(value.XAdvance())) << 16) | uint64_t(uint16_t(value.YAdvance())));
  }
  return static_cast<size_t>(hash);
}

TValuePair::TValuePair(TOpenTypeFeatureSet* aFeatureSet, const TGPOSValueLayers& aValue1,
                       const TGPOSValueLayers& aValue2)
    : fValue1(std::make_unique<TGPOSValueLayers>(aFeatureSet)), fValue2(std::make_unique<TGPOSValueLayers>(aFeatureSet)) {
  fValue1->Assign(aValue1);
  fValue2->Assign(aValue2);
}

TValuePair::~TValuePair() = default;

bool TValuePair::Matches(const TGPOSValueLayers& aValue1, const TGPOSValueLayers& aValue2) const {
  return fValue1->Matches(aValue1) && fValue2->Matches(aValue2);
}

void TValuePairList::Reference(const TGPOSValueLayers& aValue1, const TGPOSValueLayers& aValue2) {
  // The factor makes the order of the sides count: hashes 2 and 5 give 67, but 5 and 2 give 157.
  const size_t key = HashValueLayers(aValue1) * 31 + HashValueLayers(aValue2);
  std::vector<TValuePair*>& bucket = fIndex[key];
  // Different values can share a key, so the bucket is searched by real comparison.
  for (TValuePair* entry : bucket) {
    if (entry->Matches(aValue1, aValue2)) {
      ++entry->Count;
      return;
    }
  }
  auto entry = std::make_unique<TValuePair>(fFeatureSet, aValue1, aValue2);
  bucket.push_back(entry.get());
  Add(std::move(entry));
}

void TValuePairList::SortByCountHighToLow() {
  std::vector<std::unique_ptr<TValuePair>> entries = ExtractAll();
  std::stable_sort(entries.begin(), entries.end(),
                   [](const std::unique_ptr<TValuePair>& a, const std::unique_ptr<TValuePair>& b) {
                     return a->Count > b->Count;
                   });
  // The entries move back as the same objects, so the pointers in the index stay valid.
  for (std::unique_ptr<TValuePair>& entry : entries) Add(std::move(entry));
}

void TValuePairList::Reset() {
  // The index has to be emptied together with the list, or Reference would follow pointers to
  // entries that are gone.
  fIndex.clear();
  Clear();
}

}  // namespace glyphtide
