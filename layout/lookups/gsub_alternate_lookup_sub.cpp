/*
 * Models alternate substitution, in which each output class of an item is one alternate for the
 * glyphs of its first input class. Shaping walks the items in list order and stores the first
 * usable substitute in the segment. For other passes the same items can be flattened into a list
 * sorted by glyph or broken into smaller items, and the glyphs they can produce are flagged as
 * used by GSUB. The lookup registers its class and creates subtables that have it as their parent.
 */
#include "container/glyph_container.h"
#include "layout/lookups/gsub_alternate_lookup.h"
#include "layout/lookups/pair_pos_io.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/lookup_classes.h"
#include "layout/model/script_segment.h"
#include "layout/shaping/glyph_positioning.h"

namespace glyphtide {

// The lookup

void TGSUBAlternateLookup::Register() {
  TLookupClassRegistry::RegisterClassOf<TGSUBAlternateLookup>(u"TGSUBAlternateLookup");
}

std::unique_ptr<TAbstractFeatureSetLookupSub> TGSUBAlternateLookup::NewSubTable() {
  return std::make_unique<TGSUBAlternateLookupSub>(FeatureSet(), this);
}

// Null when the subtable at aIndex is of another class.
TGSUBAlternateLookupSub* TGSUBAlternateLookup::SubTable(int32_t aIndex) const {
  return dynamic_cast<TGSUBAlternateLookupSub*>(SubTables().Items(aIndex));
}

// The subtable

int32_t TGSUBAlternateLookupSub::GetFullItemCount() const {
  int32_t count = 0;
  for (const TGSUBSimpleItem* item : Items()) {
    // An item without a first input class adds nothing to the count and is logged, so the total
    // covers the usable items alone.
    if (item->Input().Empty() || item->Input().First() == nullptr) {
      LogWarning(u"Alternate substitution with 0 glyphclasses in input??");
      continue;
    }
    count += item->Input().First()->Glyphs().Count();
  }
  return count;
}

void TGSUBAlternateLookupSub::GetFlatList(TFlatItemListAlternate& aList) const {
  aList.clear();
  for (const TGSUBSimpleItem* item : Items()) {
    const TGlyphClass* input = item->Input().Items(0);
    if (input == nullptr) continue;
    // When several items hold the same glyph, the first in list order keeps it, as it does in
    // shaping.
    for (TGlyphContainer* glyph : input->Glyphs()) aList.AddUnique(glyph, item);
  }
  aList.SortByGlyphId();
}

void TGSUBAlternateLookupSub::BreakAllItems() {
  const pair_pos_io::TFastSingles fast(FeatureSet()->GlyphClasses());
  // Going backwards keeps the indices still to be visited valid while BreakItem puts several items
  // in the place of one.
  for (int32_t i = Items().Count() - 1; i >= 0; --i) BreakItem(i);
}

// aIndex must be a valid record of the segment. An item that fails a test is passed over and the
// search goes on, so false means that no item gave a substitute.
bool TGSUBAlternateLookupSub::ApplyToRun(TScriptSegment& aScriptSegment, int32_t aIndex, int32_t aAlternateIndex) {
  if (aScriptSegment.AtBreakPoint() || !aScriptSegment.Record(aIndex).IncludeGSUB) return false;
  TGlyphContainer* glyph = aScriptSegment.Record(aIndex).Glyph();
  int32_t alternate = aAlternateIndex;
  for (const TGSUBSimpleItem* item : Items()) {
    if (item->Input().Empty() || item->HasInvalidClass()) continue;
    if (!aScriptSegment.ValidInputCountExact(item->Input().Count())) continue;
    const TGlyphContainerList& input = item->Input().First()->Glyphs();
    const int32_t k = input.IndexOf(glyph);
    if (k < 0) continue;
    // The drawn index stays in force for the items after this one.
    if (alternate == -1) alternate = aScriptSegment.Random(item->Output().Count());
    // An index drawn for an earlier item may be too high here: if 2 was drawn from three outputs
    // and gave no glyph, an item with two outputs is skipped.
    if (alternate < 0 || alternate >= item->Output().Count()) continue;
    // The alternate picks the output class, and the glyph's place in the input picks within it.
    // For the second glyph of a three-glyph input, k is 1 and the input count 3.
    TGlyphContainer* substitute = OutputGlyphFor(*item->Output().Items(alternate), k, input.Count(), ogrAlternate);
    if (substitute == nullptr) continue;
    aScriptSegment.StoreSubstitutionSingle(aIndex, item, glyph, substitute);
    return true;
  }
  return false;
}

int32_t TGSUBAlternateLookupSub::MarkGlyphFlags() {
  int32_t flagged = 0;
  for (const TGSUBSimpleItem* item : Items()) {
    const TGlyphClass* input = item->Input().Items(0);
    // The primary glyph of the first input class stands for the whole class: if it is unused, none
    // of the item's alternates are flagged.
    if (input == nullptr || input->Glyphs().Empty() || !input->PrimaryGlyph()->IsUsed()) continue;
    for (TGlyphClass* output : item->Output())
      if (output != nullptr) flagged += output->MarkGlyphFlagsAll(gfOTLFGSUB);
  }
  return flagged;
}

}  // namespace glyphtide
