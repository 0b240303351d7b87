// The import's kerning from a legacy 'kern' table.
#include "container/font_container.h"
#include "fontdata/kern_table.h"
#include "fontio/opentype_importer.h"
#include "layout/lookups/kerning_converter.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature.h"
#include "layout/model/feature_array.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/language_system.h"
#include "layout/model/script.h"

namespace glyphtide {

namespace {

constexpr TOpenTypeFeatureTagRec kKernFeature{OTSignature("kern")};
constexpr TOpenTypeScriptTag kLatinScript{OTSignature("latn")};

TOpenTypeFeature* AddConvertedFeature(TOpenTypeFeatureSet& aSet, TAbstractFeatureSetLookup* aConverted) {
  TOpenTypeFeature* feature = aSet.AddFeature(kKernFeature, false);
  feature->SetName(TKerningConverter::kLookupName);
  feature->Lookups().AddRef(aConverted);
  return feature;
}

}  // namespace

void TOpenTypeImporter::ImportLegacyKerning() {
  TOpenTypeFeatureSet& set = fFontContainer->FeatureSet();
  if (const TTableKern* kern = FontTableKern(); kern != nullptr) {
    fLegacyKern = true;
    // Copies of the set (the export's among them) make lookups by class.
    RegisterLookupClasses();
    TKerningConverter().KernToGPOS(set, *kern);
  }
  TAbstractFeatureSetLookup* converted = set.Lookups().FindByName(TKerningConverter::kLookupName);
  if (converted == nullptr) return;
  if (TOpenTypeFeatureArray::HasPairAdjustmentFeature(set, kKernFeature)) {
    // The font's own pair kerning wins. The table stays, in no feature, for
    // the export to write back: shapers apply it where the GPOS language
    // system has no 'kern' feature.
    if (converted->ItemCount() == 0) {
      set.DeleteLookup(converted);
      set.GlyphClasses().CleanClasses({gcfSingleOnly});
    }
    return;
  }
  TOpenTypeFeatureLanguage* language = set.Scripts().ForceByTag(kLatinScript)->ForceLanguage(cDefaultLanguageTag);
  language->Features().AddRef(AddConvertedFeature(set, converted));
}

}  // namespace glyphtide
