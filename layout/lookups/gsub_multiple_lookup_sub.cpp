/*
 * Models multiple substitution, in which one input glyph is replaced by a sequence that takes one
 * glyph from each output class of an item. Shaping uses the first item in list order that holds
 * the glyph, and the flat list keeps the same precedence before sorting by glyph. Items can also
 * be broken up in place, and the outputs of items whose inputs are in use are flagged for GSUB.
 * The lookup registers its class and creates subtables that have it as their parent.
 */
#include "container/glyph_container.h"
#include "layout/lookups/gsub_multiple_lookup.h"
#include "layout/lookups/pair_pos_io.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/lookup_classes.h"
#include "layout/model/script_segment.h"
#include "layout/shaping/glyph_positioning.h"

namespace glyphtide {

// The lookup

void TGSUBMultipleLookup::Register() {
  TLookupClassRegistry::RegisterClassOf<TGSUBMultipleLookup>(u"TGSUBMultipleLookup");
}

std::unique_ptr<TAbstractFeatureSetLookupSub> TGSUBMultipleLookup::NewSubTable() {
  return std::make_unique<TGSUBMultipleLookupSub>(FeatureSet(), this);
}

// Null when the subtable at aIndex is of another class.
TGSUBMultipleLookupSub* TGSUBMultipleLookup::SubTable(int32_t aIndex) const {
  return dynamic_cast<TGSUBMultipleLookupSub*>(SubTables().Items(aIndex));
}

// The subtable

int32_t TGSUBMultipleLookupSub::GetFullItemCount() const {
  // Adds up the glyphs of all input classes of an item, whereas GetFlatList takes the first class
  // alone.
  int32_t count = 0;
  for (const TGSUBSimpleItem* item : Items())
    for (const TGlyphClass* input : item->Input())
      if (input != nullptr) count += input->Glyphs().Count();
  return count;
}

void TGSUBMultipleLookupSub::GetFlatList(TFlatItemListMultiple& aList) const {
  aList.clear();
  for (const TGSUBSimpleItem* item : Items()) {
    const TGlyphClass* input = item->Input().Items(0);
    if (input == nullptr) continue;
    for (TGlyphContainer* glyph : input->Glyphs()) aList.AddUnique(glyph, item);
  }
  aList.SortByGlyphId();
}

void TGSUBMultipleLookupSub::BreakAllItems() {
  const pair_pos_io::TFastSingles fast(FeatureSet()->GlyphClasses());
  // Items are broken from the end, so an item that grows into several does not move those still
  // waiting.
  for (int32_t i = Items().Count() - 1; i >= 0; --i) BreakItem(i);
}

// aIndex must be a valid record of the segment. A record kept out of GSUB is left as it is.
bool TGSUBMultipleLookupSub::ApplyToRun(TScriptSegment& aScriptSegment, int32_t aIndex, int32_t /*aAlternateIndex*/) {
  if (aScriptSegment.AtBreakPoint() || !aScriptSegment.Record(aIndex).IncludeGSUB) return false;
  TGlyphContainer* glyph = aScriptSegment.Record(aIndex).Glyph();
  for (const TGSUBSimpleItem* item : Items()) {
    if (item->Input().Empty() || item->HasInvalidClass()) continue;
    const TGlyphContainerList& input = item->Input().First()->Glyphs();
    // The position in the input class also selects the output: for the second of three input
    // glyphs, k is 1 and each output class is asked for its glyph at 1 of 3.
    const int32_t k = input.IndexOf(glyph);
    if (k < 0) continue;
    std::vector<TGlyphContainer*> outputs;
    for (const TGlyphClass* output : item->Output())
      if (TGlyphContainer* substitute = OutputGlyphFor(*output, k, input.Count(), ogrPositional))
        outputs.push_back(substitute);
    // Output classes that give no glyph are left out of the sequence. The item is stored and ends
    // the search even if the sequence is empty.
    aScriptSegment.StoreSubstitutionMultiple(aIndex, item, glyph, outputs);
    return true;
  }
  return false;
}

int32_t TGSUBMultipleLookupSub::MarkGlyphFlags() {
  int32_t flagged = 0;
  for (const TGSUBSimpleItem* item : Items()) {
    if (item->Input().Empty() || item->HasInvalidClass()) continue;
    bool used = true;
    // All input classes must have a used primary glyph; an empty class counts as unused, and is
    // tested first because it has no primary glyph to ask.
    for (const TGlyphClass* input : item->Input())
      if (input->Glyphs().Empty() || !input->PrimaryGlyph()->IsUsed()) used = false;
    if (!used) continue;
    for (TGlyphClass* output : item->Output()) flagged += output->MarkGlyphFlags(gfOTLFGSUB, 1);
  }
  return flagged;
}

}  // namespace glyphtide
