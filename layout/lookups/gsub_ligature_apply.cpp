// A ligature subtable applied at one position of a script segment.
#include "layout/lookups/first_input_index.h"
#include "layout/lookups/gsub_ligature_lookup.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/script_segment.h"
#include "layout/shaping/glyph_positioning.h"
#include "layout/shaping/otlf_debug_data.h"

namespace glyphtide {

namespace {

// Both indices count from 1; a zero in either means the record is not a component of a ligature.
bool InLigature(const TGlyphPositioning& aRecord) {
  return aRecord.LigatureIndex() >= 1 && aRecord.ComponentIndex() >= 1;
}

// A component that belongs to another ligature than the first ends the match.
bool Conflicts(const TGlyphPositioning& aFirst, const TGlyphPositioning& aRecord) {
  // A first glyph outside any ligature accepts others outside one, but not a component whose
  // ligature index differs from its own.
  if (!InLigature(aFirst)) return InLigature(aRecord) && aRecord.LigatureIndex() != aFirst.LigatureIndex();
  // Inside a ligature both indices must agree. With a first glyph at ligature 2, component 1, a
  // record at 2/1 goes on, while 2/2 or 0/0 ends the match.
  return aRecord.LigatureIndex() != aFirst.LigatureIndex() || aRecord.ComponentIndex() != aFirst.ComponentIndex();
}

// The component records from aIndex on, c of them, or fewer on a conflict
// or at the end.
TGlyphPositioningList CollectComponents(const TScriptSegment& aSegment, int32_t aIndex, int32_t aCount,
                                        uint16_t aFlags, const TGlyphClass* aFilter) {
  TGlyphPositioningList components;
  TGlyphPositioning& first = aSegment.Record(aIndex);
  components.push_back(&first);
  int32_t index = aIndex;
  // The first record is already in the list, so a count of 1 needs no search. The pointers refer
  // to the segment's own records.
  while (int32_t(components.size()) < aCount) {
    index = aSegment.GetNextCompGlyph(index, aFlags, aFilter);
    if (index < 0) break;
    TGlyphPositioning& record = aSegment.Record(index);
    if (Conflicts(first, record)) break;
    components.push_back(&record);
  }
  return components;
}

}  // namespace

bool TGSUBLigatureLookupSub::ApplyToRun(TScriptSegment& aScriptSegment, int32_t aIndex, int32_t /*aAlternateIndex*/) {
  if (aScriptSegment.AtBreakPoint()) return false;
  // A subtable without a parent lookup skips no glyphs by flag or filter.
  const uint16_t flags = Parent() != nullptr ? Parent()->Flags() : 0;
  const TGlyphClass* filter = Parent() != nullptr ? Parent()->FilterClass() : nullptr;
  // The items whose first class holds the first glyph, in item order.
  for (const auto& candidate : FirstInputIndex(aScriptSegment).Find(aScriptSegment.Record(aIndex).Glyph())) {
    // Candidates carry the item's index and the glyph's position in its first class, so the index
    // must be in step with the item list.
    const TGSUBSimpleItem* item = Items().Items(candidate.Class);
    const int32_t count = item->Input().Count();
    // The sum is taken in 64 bits so it cannot overflow, and an input longer than the rest of the
    // segment is turned down before components are collected.
    if (count <= 0 || item->HasInvalidClass() || !aScriptSegment.ValidInputCount(count) ||
        int64_t(aIndex) + count > aScriptSegment.Count())
      continue;
    const TGlyphPositioningList components = CollectComponents(aScriptSegment, aIndex, count, flags, filter);
    // A short list means a conflict or the end of the run, so this item cannot match.
    if (int32_t(components.size()) != count) continue;
    // The positions form one mixed-radix number, the last component varying fastest. For classes
    // of 2 and 3 glyphs with positions 1 and 2, combined goes 1, then 1 * 3 + 2 = 5, and product
    // is 6: the last of six combinations.
    int64_t combined = 0, product = 1;
    bool allMarks = true, matched = true;
    for (int32_t j = 0; j < count && matched; ++j) {
      const TGlyphPositioning& record = *components[size_t(j)];
      const TGlyphContainerList& members = item->Input().Items(j)->Glyphs();
      const int32_t found = j == 0 ? candidate.Position : members.IndexOf(record.Glyph());
      // A record kept out of GSUB gets -1 and fails the match even when its glyph is in the class.
      const int32_t position = record.IncludeGSUB ? found : -1;
      matched = position >= 0;
      // Beyond 65,536 no output class can hold one glyph per combination.
      if (product <= 65536) {
        combined = combined * members.Count() + position;
        product *= members.Count();
      }
      allMarks = allMarks && record.ActsAsMark();
    }
    if (!matched || item->Output().Empty() || item->Output().First()->Glyphs().Empty()) continue;
    const TGlyphContainerList& ligatures = item->Output().First()->Glyphs();
    TGlyphContainer* ligature = ligatures.First();
    if (ligatures.Count() > 1) {
      // A single output glyph serves all combinations, but several need one for each. Six
      // combinations with six glyphs use combined as the index; with four glyphs the first is used
      // and a warning stored.
      if (ligatures.Count() == product)
        ligature = ligatures.Items(int32_t(combined));
      else
        aScriptSegment.DebugData().StoreWarning(u"Ligature number of input and output items mismatch; using first output glyph");
    }
    // allMarks is true only if each matched component acts as a mark, and goes along with the
    // substitution.
    aScriptSegment.StoreSubstitutionLigature(aIndex, item, components, allMarks, ligature);
    return true;
  }
  return false;
}

}  // namespace glyphtide
