/*
 * Works out sizes by saving every distinct lookup's subtables to memory streams, then decides from
 * the totals which lookups to promote. Build runs the steps in order: choose the anchor store,
 * link repeats to their earlier match, measure the rest, and promote. The header size must be
 * complete before promotion, since the estimate starts from it.
 */
#include "layout/tables/lookup_object_list.h"

#include <algorithm>
#include <cmath>

#include "layout/anchors/glyph_anchors.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/tables/table_optimizer.h"

namespace glyphtide {

const IAnchorStore& AnchorStoreOf(const TOpenTypeFeatureSet& aSet) {
  // The first lookup that has a feature set decides the store for all; the set's own anchors serve
  // only when no lookup has one.
  for (const TAbstractFeatureSetLookup* lookup : aSet.Lookups())
    if (lookup->FeatureSet() != nullptr) return lookup->FeatureSet()->Anchors().OptimizerView();
  return aSet.Anchors().OptimizerView();
}

void TLookupRefList::SortByStreamSize() {
  std::stable_sort(begin(), end(),
                   [](const TLookup* a, const TLookup* b) { return a->StreamSizeKey() < b->StreamSizeKey(); });
}

TLookup& TLookupObjectList::Add(std::unique_ptr<TLookup> aLookup) {
  fLookups.push_back(std::move(aLookup));
  return *fLookups.back();
}

int64_t TLookupObjectList::LookupTableSize(const TAbstractFeatureSetLookup& aLookup) {
  // With three subtables and a filter class this is 6 + 6 + 2 = 14 bytes.
  return 6 + 2 * int64_t{aLookup.SubTables().Count()} + (aLookup.FilterClass() ? 2 : 0);
}

int32_t TLookupObjectList::OverrunPercentage(int64_t aLookupHeaderSize) {
  // A size of 72089 gives about 2.0 steps and so 10 percent; sizes well below 65535 give negative
  // results, down to -100 for 0.
  const double steps = (static_cast<double>(aLookupHeaderSize) / 65535.0 - 1.0) * 20.0;
  return 5 * static_cast<int32_t>(std::nearbyint(steps));
}

void TLookupObjectList::Measure(TLookup& aLookup) {
  // One optimizer serves all subtables of the lookup, so its size is read only after the last of
  // them is saved.
  TTableOptimizer measuring;
  measuring.fAnchorStore = fAnchorStore;
  for (TAbstractFeatureSetLookupSub* sub : aLookup.fLookup->SubTables()) {
    auto entry = std::make_unique<TLookupSub>(sub);
    sub->SaveToFontStream(entry->fStream, &measuring);
    aLookup.fSize += entry->fStream.Size();
    aLookup.fSubs.push_back(std::move(entry));
  }
  aLookup.fOptiSize = measuring.StreamSize();
}

void TLookupObjectList::Build(TOpenTypeFeatureSet& aFeatureSet) {
  fAnchorStore = &AnchorStoreOf(aFeatureSet);
  TLookupRefList working;
  for (TAbstractFeatureSetLookup* lookup : aFeatureSet.Lookups()) {
    auto entry = std::make_unique<TLookup>(lookup);
    for (const auto& earlier : fLookups) {
      if (lookup->Matches(*earlier->fLookup)) {
        entry->fDupe = earlier.get();
        break;
      }
    }
    TLookup& added = Add(std::move(entry));
    // A repeat stays in fLookups but adds no header bytes and is neither measured nor considered
    // for promotion.
    if (added.fDupe) continue;
    fLookupHeaderSize += LookupTableSize(*lookup);
    working.push_back(&added);
    Measure(added);
  }
  PromoteLookups(working);
}

void TLookupObjectList::PromoteLookups(TLookupRefList& aWorking) {
  aWorking.SortByStreamSize();
  fOverrunPercentage = OverrunPercentage(fLookupHeaderSize);
  int64_t estimate = fLookupHeaderSize;
  for (TLookup* entry : aWorking) {
    entry->fExtended = false;
    estimate += entry->AreaSize();
  }
  for (auto it = aWorking.rbegin(); it != aWorking.rend() && estimate > kMaxOffset16; ++it) {
    // A lookup with fSize 900, fOptiSize 100 and two subtables now counts 16 bytes in place of
    // 1000, which lowers the estimate by its key, 984.
    estimate += int64_t{kExtensionRecordSize} * (*it)->SubCount() - (*it)->AreaSize();
    (*it)->fExtended = true;
  }
  // Unlike the estimate, this sum leaves out the Lookup tables and fOptiSize.
  fOptimizerOffset = 0;
  for (const TLookup* entry : aWorking)
    fOptimizerOffset += entry->fExtended ? int64_t{kExtensionRecordSize} * entry->SubCount() : entry->fSize;
}

}  // namespace glyphtide
