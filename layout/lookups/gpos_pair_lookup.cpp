/*
 * Carries the operations that span the subtables of a pair lookup: finding a pair, choosing save
 * formats and merging one master of another font. The merge walks the source's subtables and
 * pairs, seeks each pair here by its two class names, and makes a missing one from classes
 * resolved in this set. Either way the source master's values then go into the destination
 * master's layers. Subtable access runs through a checked cast, so callers test for nil.
 */
#include "layout/lookups/gpos_pair_lookup.h"

#include <vector>

#include "container/font_container.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"
#include "layout/model/lookup_classes.h"
#include "variations/font_masters.h"

namespace glyphtide {

namespace {

// This set's class for a class of another font: a single-glyph class by
// its glyph's name, another class by its name, made (from the glyphs found
// by name) when this set has none. Nil when a glyph is missing here.
TGlyphClass* ResolveClass(TOpenTypeFeatureSet& aSet, const TGlyphClass& aSource) {
  TGlyphClassList& classes = aSet.GlyphClasses();
  if (aSource.IsSingleClass()) {
    TGlyphClass* found = nullptr;
    if (aSource.Glyphs().Empty() || !classes.ForceByGlyphName(aSource.PrimaryGlyph()->Name(), found)) return nullptr;
    return found;
  }
  // The name alone decides: the glyphs of a class found here are not compared with the source's,
  // so a shared name keeps this font's glyph membership.
  if (TGlyphClass* named = classes.GetClassByName(aSource.Name())) return named;
  TGlyphClass* made = classes.ForceByName(aSource.Name());
  TFontContainer& font = *aSet.FontContainer();
  bool complete = true;
  for (const TGlyphContainer* glyph : aSource.Glyphs()) {
    TGlyphContainer* mine = nullptr;
    if (font.GlyphByName(glyph->Name(), mine))
      made->AddUniqueByGlyph(mine);
    else
      complete = false;
  }
  return complete ? made : nullptr;
}

void CopyValue(TGPOSValueLayers& aDestination, TFontMaster& aDstMaster, const TGPOSValueLayers& aSource,
               TFontMaster& aSrcMaster) {
  TGPOSValueLayerMasterPrimary& layer = aDestination.ForceMaster(aDstMaster, false);
  layer.Value().Assign(aSource.InstanceNeededEx(aSrcMaster)->Value());
}

}  // namespace

uint32_t TGPOSPairLookup::GetLogTag() {
  static const uint32_t tag = RegLogTag(u"OTLF:GPOS.Pair:Analysis");
  return tag;
}

void TGPOSPairLookup::Register() { TLookupClassRegistry::RegisterClassOf<TGPOSPairLookup>(u"TGPOSPairLookup"); }

std::unique_ptr<TAbstractFeatureSetLookupSub> TGPOSPairLookup::NewSubTable() {
  return std::make_unique<TGPOSPairLookupSub>(FeatureSet(), this);
}

TGPOSPairLookupSub* TGPOSPairLookup::SubTable(int32_t aIndex) const {
  return dynamic_cast<TGPOSPairLookupSub*>(SubTables().Items(aIndex));
}

TGPOSPair* TGPOSPairLookup::FindPairByClassNames(TTextView aFirstName, TTextView aSecondName) const {
  for (int32_t i = 0; i < SubTables().Count(); ++i)
    if (const TGPOSPairLookupSub* sub = SubTable(i))
      if (TGPOSPair* pair = sub->FindPairByClassNames(aFirstName, aSecondName)) return pair;
  return nullptr;
}

void TGPOSPairLookup::PrepareForFontSave() {
  // The subtables as they stand: those the format choice adds have theirs.
  std::vector<TGPOSPairLookupSub*> subs;
  for (int32_t i = 0; i < SubTables().Count(); ++i)
    if (TGPOSPairLookupSub* sub = SubTable(i)) subs.push_back(sub);
  for (TGPOSPairLookupSub* sub : subs) sub->DetermineSaveFormat();
  // Comes after the format choice, so the inherited step meets the subtable list with any split
  // parts already in it.
  TAbstractGPOSLookup::PrepareForFontSave();
}

void TGPOSPairLookup::ImportMaster(TFontMaster* aDstMaster, const TAbstractFeatureSetLookup& aSrcLookup,
                                   TFontMaster* aSrcMaster) {
  const auto* source = dynamic_cast<const TGPOSPairLookup*>(&aSrcLookup);
  // The empty check also keeps Count() - 1 below from becoming -1.
  if (source == nullptr || aDstMaster == nullptr || aSrcMaster == nullptr || SubTables().Empty()) return;
  TOpenTypeFeatureSet& set = *FeatureSet();
  TFontMasters& masters = set.FontContainer()->FontMasters();
  for (int32_t s = 0; s < source->SubTables().Count(); ++s) {
    const TGPOSPairLookupSub* sourceSub = source->SubTable(s);
    if (sourceSub == nullptr) continue;
    // Surplus source subtables go to the last one here: with three in the source and two here,
    // indexes 0, 1, 2 map to 0, 1, 1.
    TGPOSPairLookupSub* target = SubTable(std::min(s, SubTables().Count() - 1));
    if (target == nullptr) continue;
    for (const TGPOSPair* sourcePair : sourceSub->Items()) {
      if (sourcePair->HasMissingClass()) continue;
      // Searches the whole lookup, not just target, so a pair that sits in another subtable is
      // updated there instead of being added twice.
      TGPOSPair* pair = FindPairByClassNames(sourcePair->ClassFirst()->Name(), sourcePair->ClassSecond()->Name());
      if (pair == nullptr) {
        TGlyphClass* first = ResolveClass(set, *sourcePair->ClassFirst());
        TGlyphClass* second = ResolveClass(set, *sourcePair->ClassSecond());
        if (first == nullptr || second == nullptr) continue;
        // A single-glyph class is resolved by its glyph's name and may bear another name here;
        // taking over the source's names lets a later search by class names find this pair.
        first->SetName(sourcePair->ClassFirst()->Name());
        second->SetName(sourcePair->ClassSecond()->Name());
        auto made = std::make_unique<TGPOSPair>(&set, first, second);
        // Gives the new pair a layer for each master of this font, not only for aDstMaster, whose
        // values are filled in below.
        for (int32_t m = 0; m < masters.Count(); ++m) {
          made->LayersFirst().ForceMaster(masters[m], false);
          made->LayersSecond().ForceMaster(masters[m], false);
        }
        pair = made.get();
        target->Items().Add(std::move(made));
      }
      CopyValue(pair->LayersFirst(), *aDstMaster, sourcePair->LayersFirst(), *aSrcMaster);
      CopyValue(pair->LayersSecond(), *aDstMaster, sourcePair->LayersSecond(), *aSrcMaster);
    }
  }
}

}  // namespace glyphtide
