// The import's kerning from a legacy 'kern' table.
#include <vector>

#include "container/font_container.h"
#include "fontdata/kern_table.h"
#include "fontio/opentype_importer.h"
#include "layout/lookups/kerning_converter.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature.h"
#include "layout/model/feature_array.h"
#include "layout/model/feature_reference_list.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/language_system.h"
#include "layout/model/script.h"

namespace glyphtide {

namespace {

constexpr TOpenTypeFeatureTagRec kKernFeature{OTSignature("kern")};
constexpr TOpenTypeScriptTag kLatinScript{OTSignature("latn")};

bool HasKernFeature(const TOpenTypeFeatureLanguage& aLanguage) {
  return aLanguage.Features().FindByTag(kKernFeature) != nullptr;
}

bool HasPositioning(const TOpenTypeFeatureLanguage& aLanguage) {
  for (const TOpenTypeFeature* feature : aLanguage.Features())
    for (const TAbstractFeatureSetLookup* lookup : feature->Lookups())
      if (lookup->IsGPOS()) return true;
  return false;
}

// The language systems a shaper kerns by the legacy table: those that
// position glyphs by the GPOS but have no 'kern' feature there. (A system
// with no positioning at all stands for none of the GPOS's systems.)
std::vector<TOpenTypeFeatureLanguage*> SystemsWithoutKern(const TOpenTypeFeatureSet& aSet) {
  std::vector<TOpenTypeFeatureLanguage*> found;
  const auto consider = [&](TOpenTypeFeatureLanguage* aLanguage) {
    if (aLanguage != nullptr && HasPositioning(*aLanguage) && !HasKernFeature(*aLanguage)) found.push_back(aLanguage);
  };
  for (TOpenTypeFeatureScript* script : aSet.Scripts()) {
    consider(script->DefaultLanguage());
    for (TOpenTypeFeatureLanguage* language : script->Languages()) consider(language);
  }
  return found;
}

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
  // Shapers kern by the table across marks.
  converted->SetFlags(converted->Flags() | kLookupIgnoreMarks);
  if (TOpenTypeFeatureArray::HasPairAdjustmentFeature(set, kKernFeature)) {
    // The font's own pair kerning wins where it has a 'kern' feature; the
    // table kerns the systems that have none, as shapers apply it there.
    const std::vector<TOpenTypeFeatureLanguage*> without = SystemsWithoutKern(set);
    if (without.empty()) {
      // The conversion's one-glyph classes go with it.
      set.DeleteLookup(converted);
      set.GlyphClasses().CleanClasses({gcfSingleOnly});
      return;
    }
    TOpenTypeFeature* feature = AddConvertedFeature(set, converted);
    for (TOpenTypeFeatureLanguage* language : without) language->Features().AddRef(feature);
    return;
  }
  TOpenTypeFeatureLanguage* language = set.Scripts().ForceByTag(kLatinScript)->ForceLanguage(cDefaultLanguageTag);
  language->Features().AddRef(AddConvertedFeature(set, converted));
}

}  // namespace glyphtide
