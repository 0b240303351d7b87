/*
 * Implements the single substitution lookup and its subtable, whose items map an input glyph class
 * to an output glyph class. Shaping, flattening and moving code points pair the two sides through
 * OutputGlyphFor, giving it a glyph's position in the input class and that class's size, so the
 * order within a class carries meaning. Naming goes the other way, from a position in the output
 * back to the input glyph. Auto-classing rewrites the item list itself, folding runs of one-glyph
 * items into a single item with two classes.
 */
#include <algorithm>

#include "container/font_container.h"
#include "container/glyph_name_data.h"
#include "layout/lookups/first_input_index.h"
#include "layout/lookups/gsub_single_lookup.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/lookup_classes.h"
#include "layout/model/script_segment.h"
#include "layout/shaping/glyph_positioning.h"

namespace glyphtide {

namespace {

// Returns -1 unless the first class exists and holds exactly one glyph, so callers test one number
// instead of three conditions.
int32_t PrimaryIndex(const TGlyphClassReferenceList& aClasses) {
  if (aClasses.Empty() || aClasses.First() == nullptr || aClasses.First()->Glyphs().Count() != 1) return -1;
  return aClasses.First()->PrimaryGlyphIndex();
}

// Both glyphs of aNext follow those of aPrevious by one, on one-glyph classes.
bool ContinuesRun(const TGSUBSimpleItem& aPrevious, const TGSUBSimpleItem& aNext) {
  const int32_t inPrevious = PrimaryIndex(aPrevious.Input()), outPrevious = PrimaryIndex(aPrevious.Output());
  const int32_t inNext = PrimaryIndex(aNext.Input()), outNext = PrimaryIndex(aNext.Output());
  // The previous item is checked for -1 because -1 plus one is 0, which would let a missing glyph
  // pass as the predecessor of glyph 0. The next item needs no such check, as its index has to
  // equal a value of at least 1.
  return inPrevious >= 0 && outPrevious >= 0 && inNext == inPrevious + 1 && outNext == outPrevious + 1;
}

}  // namespace

// The lookup

void TGSUBSingleLookup::Register() { TLookupClassRegistry::RegisterClassOf<TGSUBSingleLookup>(u"TGSUBSingleLookup"); }

std::unique_ptr<TAbstractFeatureSetLookupSub> TGSUBSingleLookup::NewSubTable() {
  return std::make_unique<TGSUBSingleLookupSub>(FeatureSet(), this);
}

// A subtable of another class comes back as null from the cast.
TGSUBSingleLookupSub* TGSUBSingleLookup::SubTable(int32_t aIndex) const {
  return dynamic_cast<TGSUBSingleLookupSub*>(SubTables().Items(aIndex));
}

// The subtable

int32_t TGSUBSingleLookupSub::GetFullItemCount() const {
  // Counts glyphs rather than items: two items with input classes of 1 and 26 glyphs give 27. An
  // item without an input class is logged and adds nothing.
  int32_t count = 0;
  for (const TGSUBSimpleItem* item : Items()) {
    if (item->Input().Empty() || item->Input().First() == nullptr) {
      LogWarning(u"Single substitution with 0 glyphclasses in input??");
      continue;
    }
    count += item->Input().First()->Glyphs().Count();
  }
  return count;
}

bool TGSUBSingleLookupSub::IncludesGlyph(const TGlyphContainer* aGlyph) const {
  return std::any_of(Items().begin(), Items().end(), [&](const TGSUBSimpleItem* item) {
    return !item->Input().Empty() && item->Input().First() != nullptr &&
           item->Input().First()->Glyphs().IndexOf(aGlyph) >= 0;
  });
}

void TGSUBSingleLookupSub::GetFlatList(TFlatItemList& aList) const {
  aList.clear();
  for (const TGSUBSimpleItem* item : Items()) {
    const TGlyphClass* input = item->Input().Items(0);
    const TGlyphClass* output = item->Output().Items(0);
    if (input == nullptr || output == nullptr || input->Glyphs().Empty() || output->Glyphs().Empty()) continue;
    const int32_t count = input->Glyphs().Count();
    for (int32_t k = 0; k < count; ++k)
      aList.AddUnique(input->Glyphs().Items(k), OutputGlyphFor(*output, k, count, ogrPositional));
  }
  // The pairs arrive in item order, so sorting has to wait until the last one is in.
  aList.SortByGlyphId();
}

bool TGSUBSingleLookupSub::CanUseDeltaFormat(const TFlatItemList& aList) {
  // Fewer than two pairs cannot disagree, and returning here keeps front() off an empty list.
  if (aList.size() < 2) return true;
  const auto delta = [](const TFlatListItem& aPair) {
    // The remainder keeps the sign of its left side in C++, so 65536 is added first. Glyph 10 to 5
    // gives -5 + 65536 = 65531, and 20 to 15 gives the same, so the two can share one delta.
    return (aPair.Right->GlyphIndex() - aPair.Left->GlyphIndex() + 65536) % 65536;
  };
  const int32_t first = delta(aList.front());
  return std::all_of(aList.begin(), aList.end(), [&](const TFlatListItem& aPair) { return delta(aPair) == first; });
}

bool TGSUBSingleLookupSub::ApplyToRun(TScriptSegment& aScriptSegment, int32_t aIndex, int32_t /*aAlternateIndex*/) {
  if (aScriptSegment.AtBreakPoint() || !aScriptSegment.Record(aIndex).IncludeGSUB) return false;
  TGlyphContainer* glyph = aScriptSegment.Record(aIndex).Glyph();
  // The first item in list order decides, as in the written subtable.
  for (const auto& candidate : FirstInputIndex(aScriptSegment).Find(glyph)) {
    const TGSUBSimpleItem* item = Items().Items(candidate.Class);
    // An item that cannot supply a substitute gives way to the next candidate instead of ending
    // the search. The test also has to come before the classes are dereferenced below.
    if (item->Output().Empty() || item->HasInvalidClass()) continue;
    const TGlyphClass& input = *item->Input().First();
    const int32_t k = candidate.Position;
    TGlyphContainer* substitute = OutputGlyphFor(*item->Output().First(), k, input.Glyphs().Count(), ogrPositional);
    if (substitute == nullptr) continue;
    aScriptSegment.StoreSubstitutionSingle(aIndex, item, glyph, substitute);
    return true;
  }
  return false;
}

bool TGSUBSingleLookupSub::GetSuggestedGlyphNameInfo(IGlyphNameSuggestions& aGlyphNameData) {
  auto* data = dynamic_cast<TGlyphNameData*>(&aGlyphNameData);
  if (data == nullptr || data->Glyph == nullptr) return false;
  bool added = false;
  const auto outputGlyphs = [](const TGSUBSimpleItem& aItem, std::vector<const TGlyphContainer*>& aGlyphs) {
    if (aItem.Output().Empty()) return;
    for (const TGlyphContainer* glyph : aItem.Output().First()->Glyphs()) aGlyphs.push_back(glyph);
  };
  // Works backwards from the glyph to be named: it is looked up in an item's output class, and the
  // input glyph at the same position is recorded as its source. With the glyph at output position
  // 2, an input class of three glyphs yields its last one, while a class of two yields nothing.
  VisitNamingItems(aGlyphNameData, data->Glyph, outputGlyphs, [&](const TGSUBSimpleItem& aItem) {
    if (aItem.Input().Empty() || aItem.Output().Empty() || aItem.HasInvalidClass()) return;
    const TGlyphContainerList& input = aItem.Input().First()->Glyphs();
    const int32_t k = aItem.Output().First()->Glyphs().IndexOf(data->Glyph);
    if (k < 0 || k >= input.Count()) return;
    data->AddFromSingle().Glyphs.push_back(input.Items(k));
    added = true;
  });
  return added;
}

int32_t TGSUBSingleLookupSub::MarkGlyphFlags() {
  int32_t flagged = 0;
  for (const TGSUBSimpleItem* item : Items()) {
    TGlyphClass* input = item->Input().Items(0);
    TGlyphClass* output = item->Output().Items(0);
    if (input == nullptr || output == nullptr) continue;
    int32_t count = 0;
    // When either side has a single glyph, only one output glyph is marked; otherwise as many as
    // the shorter class has. Inputs of 5 with outputs of 3 give 3, and 1 with 5 gives 1.
    if (input->Glyphs().Count() == 1 || output->Glyphs().Count() == 1)
      count = output->Glyphs().Empty() ? 0 : 1;
    else
      count = std::min(input->Glyphs().Count(), output->Glyphs().Count());
    // Has to precede the use of the primary glyph, which is dereferenced without a check.
    if (input->Glyphs().Empty()) continue;
    const TGlyphContainer* primary = input->PrimaryGlyph();
    // Only the flags depend on the input being accessible; the glyph types below are passed on
    // either way.
    if (primary->IsAccessible()) flagged += output->MarkGlyphFlags(gfOTLFGSUB, count);
    if (output->Glyphs().Empty()) continue;
    if (output->PrimaryGlyph()->OTTypeUsed() != gotLigature && primary->OTTypeCalc() == gotBase)
      output->SetOTTypeCalc(gotBase, 0);
    // Comes after the base case so that a ligature input has the last word, and carries its
    // component count along.
    if (primary->OTTypeUsed() == gotLigature) output->SetOTTypeCalc(gotLigature, primary->LigaCompCountUsed());
  }
  return flagged;
}

void TGSUBSingleLookupSub::MoveCodepoints() {
  // The feature set must have a font, as the pointer is dereferenced at once.
  TFontContainer& font = *FeatureSet()->FontContainer();
  for (const TGSUBSimpleItem* item : Items()) {
    if (item->Input().Empty() || item->Output().Empty() || item->HasInvalidClass()) continue;
    const TGlyphContainerList& input = item->Input().First()->Glyphs();
    for (int32_t k = 0; k < input.Count(); ++k) {
      TGlyphContainer* glyph = input.Items(k);
      TGlyphContainer* substitute = OutputGlyphFor(*item->Output().First(), k, input.Count(), ogrPositional);
      if (substitute == nullptr || substitute == glyph) continue;
      // A copy is taken because the glyph's own list is cleared before the code points are handed
      // to the substitute.
      const TIntegerList codepoints = glyph->CodePoints();
      glyph->ClearCodePoints();
      font.AddCharacters(codepoints, substitute->GlyphIndex());
    }
  }
}

void TGSUBSingleLookupSub::AutoClassItems() {
  TGSUBSimpleList& items = Items();
  if (items.Count() < 3) return;
  int32_t last = items.Count() - 1;
  // Walks from the back, so a merge only shifts items that have already been handled. With 10 to
  // 50, 11 to 51, 12 to 52 and 20 to 90, the last item stands alone, then items 0 to 2 form a run
  // of three and are merged. Items are not sorted here, so only neighbours in the list can form a
  // run.
  while (last > 0) {
    int32_t first = last;
    while (first > 0 && ContinuesRun(*items.Items(first - 1), *items.Items(first))) --first;
    if (last - first + 1 >= 3) MergeRunToClass(first, last);
    last = first - 1;
  }
}

// Expects a run found by ContinuesRun, whose items have one-glyph classes on both sides; the first
// classes are dereferenced unchecked.
void TGSUBSingleLookupSub::MergeRunToClass(int32_t aFirst, int32_t aLast) {
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  auto input = std::make_unique<TGlyphClass>(FeatureSet(), gcsAuto);
  auto output = std::make_unique<TGlyphClass>(FeatureSet(), gcsAuto);
  for (int32_t i = aFirst; i <= aLast; ++i) {
    // Both ids rise by one per item, so no glyph is a duplicate and the two classes stay matched
    // position by position.
    input->AddUniqueByGlyph(Items().Items(i)->Input().First()->PrimaryGlyph());
    output->AddUniqueByGlyph(Items().Items(i)->Output().First()->PrimaryGlyph());
  }
  // Deleting from the back keeps the remaining indices valid and leaves aFirst as the place for
  // the merged item.
  for (int32_t i = aLast; i >= aFirst; --i) Items().Delete(i);
  auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
  for (std::unique_ptr<TGlyphClass>* made : {&input, &output}) {
    TGlyphClass* result = nullptr;
    // The class built above is moved away here, so the item must refer to the result instead.
    if (classes.ForceByClass(std::move(*made), result)) classes.CreateUniqueAutoClassName(*result, u"SingleClass");
    (made == &input ? item->Input() : item->Output()).AddRef(result);
  }
  Items().Insert(aFirst, std::move(item));
}

}  // namespace glyphtide
