/*
 * Walks a feature set's lookups and passes their single and pair adjustment subtables to virtual
 * hooks that a derived converter overrides. Convert runs the walk first, so FinishConversion meets
 * lookups that are already converted and sorted.
 */
#include "layout/lookups/kern_converter.h"

#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/lookups/gpos_single_lookup.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"

namespace glyphtide {

// The font container is read once here; a font given to the feature set later is not picked up.
TAbstractKernConverter::TAbstractKernConverter(TOpenTypeFeatureSet& aFeatureSet)
    : fFeatureSet(&aFeatureSet), fFontContainer(aFeatureSet.FontContainer()) {}

TAbstractKernConverter::~TAbstractKernConverter() = default;

uint32_t TAbstractKernConverter::GetLogTag() {
  static const uint32_t tag = RegLogTag(u"KernConverter");
  return tag;
}

void TAbstractKernConverter::Convert() {
  ConvertLookups();
  FinishConversion();
}

void TAbstractKernConverter::ConvertLookups() {
  for (TAbstractFeatureSetLookup* lookup : fFeatureSet->Lookups()) {
    const TLookupTypeKind type = lookup->GetLookupType();
    if (type == 1) ConvertSingleLookup(*lookup);
    else if (type == 2) ConvertPairLookup(*lookup);
    else continue;
    // Sorting waits for the hooks, since they may have changed the items.
    lookup->SortItems();
  }
}

void TAbstractKernConverter::ConvertPairLookup(TAbstractFeatureSetLookup& aLookup) {
  // The cast passes over subtables of another class.
  for (TAbstractFeatureSetLookupSub* sub : aLookup.SubTables())
    if (auto* pairs = dynamic_cast<TGPOSPairLookupSub*>(sub)) ConvertPairLookupSub(*pairs);
}

void TAbstractKernConverter::ConvertSingleLookup(TAbstractFeatureSetLookup& aLookup) {
  for (TAbstractFeatureSetLookupSub* sub : aLookup.SubTables())
    if (auto* singles = dynamic_cast<TGPOSSingleLookupSub*>(sub)) ConvertSingleLookupSub(*singles);
}

}  // namespace glyphtide
