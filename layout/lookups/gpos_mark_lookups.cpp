// The mark attachment lookups and their entries in the lookup class registry.
#include "layout/lookups/gpos_mark_lookup.h"
#include "layout/model/feature_set.h"
#include "layout/model/lookup_classes.h"

namespace glyphtide {

// Each lookup class is registered under its own class name.
void TGPOSMarkToXXXLookup::Register() {
  TLookupClassRegistry::RegisterClassOf<TGPOSMarkToXXXLookup>(u"TGPOSMarkToXXXLookup");
  TLookupClassRegistry::RegisterClassOf<TGPOSMarkToMarkLookup>(u"TGPOSMarkToMarkLookup");
  TLookupClassRegistry::RegisterClassOf<TGPOSMarkToLigatureLookup>(u"TGPOSMarkToLigatureLookup");
}

// These numbers are the program's own kinds and not the GPOS lookup types: 4 here is mark-to-mark,
// while GPOS type 4 is mark-to-base.
TLookupTypeKind TGPOSMarkToXXXLookup::GetLookupType() const {
  switch (fMarkType) {
    case mtMarkToBase:
      return 3;
    case mtMarkToMark:
      return 4;
    case mtMarkToLigature:
      return 6;
  }
  // Reached just when fMarkType holds a value outside the enumeration.
  TOpenTypeFeatureSet::RaiseError(u"Unknown lookup type");
}

// Mark-to-mark shares the mark-to-base subtable class, which tells them apart through its parent's
// lookup type.
std::unique_ptr<TAbstractFeatureSetLookupSub> TGPOSMarkToXXXLookup::NewSubTable() {
  if (fMarkType == mtMarkToLigature) return std::make_unique<TGPOSMarkToLigatureLookupSub>(FeatureSet(), this);
  return std::make_unique<TGPOSMarkToXXXLookupSub>(FeatureSet(), this);
}

std::unique_ptr<TAbstractFeatureSetLookupSub> TGPOSMarkToLigatureLookup::NewSubTable() {
  return std::make_unique<TGPOSMarkToLigatureLookupSub>(FeatureSet(), this);
}

}  // namespace glyphtide
