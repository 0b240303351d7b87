/*
 * Implements the single-adjustment lookup: making and finding subtables, searching an item by
 * class name and importing the values of one master from a lookup of another font. ImportMaster
 * matches items by class name, and where this lookup has none it resolves the class by glyph names
 * and adds a new item. Glyph and class pointers of the source never enter this set; names are the
 * link between the two fonts.
 */
#include <algorithm>

#include "container/font_container.h"
#include "layout/lookups/gpos_single_lookup.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"
#include "layout/model/lookup_classes.h"
#include "variations/font_masters.h"

namespace glyphtide {

namespace {

// This set's class for a class of another font: a single-glyph class by its
// glyph's name, another class by its name, made from the glyphs found by
// name when this set has none. Nil when a glyph is missing here (the made
// class stays with the glyphs found).
TGlyphClass* ResolveClass(TOpenTypeFeatureSet& aSet, const TGlyphClass& aSource) {
  TGlyphClassList& classes = aSet.GlyphClasses();
  if (aSource.IsSingleClass()) {
    TGlyphClass* found = nullptr;
    // The empty test must come first, because PrimaryGlyph raises for a class without glyphs.
    if (aSource.Glyphs().Empty() || !classes.ForceByGlyphName(aSource.PrimaryGlyph()->Name(), found)) return nullptr;
    return found;
  }
  // A class of that name is taken as it is, without comparing its glyphs with the source.
  if (TGlyphClass* named = classes.GetClassByName(aSource.Name())) return named;
  TGlyphClass* made = classes.ForceByName(aSource.Name());
  bool complete = true;
  for (const TGlyphContainer* glyph : aSource.Glyphs()) {
    TGlyphContainer* mine = nullptr;
    if (aSet.FontContainer()->GlyphByName(glyph->Name(), mine))
      made->AddUniqueByGlyph(mine);
    else
      complete = false;
  }
  return complete ? made : nullptr;
}

}  // namespace

void TGPOSSingleLookup::Register() { TLookupClassRegistry::RegisterClassOf<TGPOSSingleLookup>(u"TGPOSSingleLookup"); }

std::unique_ptr<TAbstractFeatureSetLookupSub> TGPOSSingleLookup::NewSubTable() {
  return std::make_unique<TGPOSSingleLookupSub>(FeatureSet(), this);
}

TGPOSSingleLookupSub* TGPOSSingleLookup::SubTable(int32_t aIndex) const {
  // Gives null for a subtable of another type, which the callers here test for.
  return dynamic_cast<TGPOSSingleLookupSub*>(SubTables().Items(aIndex));
}

TGPOSSingleItem* TGPOSSingleLookup::FindItemByClassName(TTextView aName) const {
  // Searches the subtables in order, so an item in an earlier subtable hides one of the same name
  // further on.
  for (int32_t i = 0; i < SubTables().Count(); ++i)
    if (const TGPOSSingleLookupSub* sub = SubTable(i))
      if (TGPOSSingleItem* item = sub->FindItemByClassName(aName)) return item;
  return nullptr;
}

void TGPOSSingleLookup::ImportMaster(TFontMaster* aDstMaster, const TAbstractFeatureSetLookup& aSrcLookup,
                                     TFontMaster* aSrcMaster) {
  const auto* source = dynamic_cast<const TGPOSSingleLookup*>(&aSrcLookup);
  if (source == nullptr || aDstMaster == nullptr || aSrcMaster == nullptr || SubTables().Empty()) return;
  TOpenTypeFeatureSet& set = *FeatureSet();
  TFontMasters& masters = set.FontContainer()->FontMasters();
  for (int32_t s = 0; s < source->SubTables().Count(); ++s) {
    const TGPOSSingleLookupSub* sourceSub = source->SubTable(s);
    // Surplus source subtables go to the last one here: with 2 subtables in this lookup, source
    // subtable 2 maps to min(2, 1) = 1.
    TGPOSSingleLookupSub* target = SubTable(std::min(s, SubTables().Count() - 1));
    if (sourceSub == nullptr || target == nullptr) continue;
    for (const TGPOSSingleItem* sourceItem : sourceSub->Items()) {
      if (sourceItem->GlyphClass() == nullptr) continue;
      // Searches the whole lookup, not just target, so an item that sits in another subtable is
      // updated there and not added twice.
      TGPOSSingleItem* item = FindItemByClassName(sourceItem->GlyphClass()->Name());
      if (item == nullptr) {
        TGlyphClass* glyphClass = ResolveClass(set, *sourceItem->GlyphClass());
        if (glyphClass == nullptr) continue;
        // Takes the source's class name, so that the search above finds this item for a later
        // source item or import of the same name.
        glyphClass->SetName(sourceItem->GlyphClass()->Name());
        auto made = std::make_unique<TGPOSSingleItem>(&set, glyphClass);
        // The new item gets a layer for each master of this font, not just for aDstMaster, before
        // it joins the list.
        for (int32_t m = 0; m < masters.Count(); ++m) made->Layers().ForceMaster(masters[m], false);
        // Taken before the move, which hands ownership to the list and leaves made empty.
        item = made.get();
        target->Items().Add(std::move(made));
      }
      // Writes only the layer of aDstMaster; an item that was already here keeps its values for
      // the other masters.
      item->Layers()
          .ForceMaster(*aDstMaster, false)
          .Value()
          .Assign(sourceItem->Layers().InstanceNeededEx(*aSrcMaster)->Value());
    }
  }
}

}  // namespace glyphtide
