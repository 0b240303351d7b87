// Preparing chained context subtables for writing (splitting rules whose
// classes overlap), choosing the format and writing formats 1 to 3.
#include <map>
#include <unordered_map>

#include "container/glyph_container.h"
#include "fontdata/warning_collector.h"
#include "layout/lookups/context_lookup.h"
#include "layout/lookups/gsub_simple_io.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/tables/class_def.h"
#include "layout/tables/coverage_table.h"
#include "layout/tables/table_optimizer.h"

namespace glyphtide {

namespace {

using gsub_simple_io::WriteUInt16;

void WriteCount(TStream& aStream, int64_t aCount, TTextView aField) {
  gsub_simple_io::WriteCount<TAbstractChainedContextLookupSub>(aStream, aCount, aField);
}

// The classes of one sequence kind collected over rules, by content, with
// the class each glyph belongs to: a glyph met in a second distinct class
// is an overlap. Linear in the glyphs added.
class TOverlapCollector {
 public:
  // True when aClass shares a glyph with a collected class of other content.
  bool Add(const TGlyphClass* aClass) {
    // A class without glyphs cannot share one, and leaving it out keeps it from taking a number.
    if (aClass == nullptr || aClass->Glyphs().Empty()) return false;
    std::vector<int32_t> key;
    key.reserve(size_t(aClass->Glyphs().Count()));
    for (const TGlyphContainer* glyph : aClass->Glyphs()) key.push_back(glyph->GlyphIndex());
    // The number is the size of the map before the insertion, so distinct contents get 0, 1, 2 and
    // so on. A class whose content is already known is no overlap, as both can share one class
    // value.
    const auto [entry, added] = fByContent.emplace(std::move(key), int32_t(fByContent.size()));
    if (!added) return false;
    bool overlap = false;
    for (const TGlyphContainer* glyph : aClass->Glyphs()) {
      // After {A, B} with number 0, the class {B, C} gets number 1 and finds B owned by 0, which
      // is an overlap. The loop still goes on, so that C gets its owner too.
      const auto [owner, fresh] = fOwner.emplace(glyph, entry->second);
      if (!fresh && owner->second != entry->second) overlap = true;
    }
    return overlap;
  }

 private:
  std::map<std::vector<int32_t>, int32_t> fByContent;
  std::unordered_map<const TGlyphContainer*, int32_t> fOwner;
};

void StoreClassCoverage(TStream& aStream, TTableOptimizer& aOptimizer, const TGlyphClass* aClass) {
  TOpenTypeCoverageTable coverage(nullptr);
  if (aClass != nullptr) aClass->BuildCoverageTable(coverage);
  // The position passed is that of the offset field itself, so it has to be taken before the field
  // is written.
  WriteUInt16(aStream, aOptimizer.OptStoreCoverage(aStream, aStream.Position(), ofuint16, coverage));
}

void WriteRecords(TStream& aStream, const TContextRule& aRule) {
  WriteCount(aStream, aRule.SubstRecordCount(), u"seqLookupCount");
  for (int32_t i = 0; i < aRule.SubstRecordCount(); ++i) {
    // The sequence index goes before the lookup index, the order in which ReadSubstRecords reads
    // them.
    WriteUInt16(aStream, static_cast<uint32_t>(aRule.SubstSequenceIndex(i)));
    WriteUInt16(aStream, static_cast<uint32_t>(aRule.SubstLookup(i)->Id234()));
  }
}

}  // namespace

void TAbstractContextLookupSub::SaveToFontStream(TOpenTypeFeatureFontStream& /*aStream*/,
                                                 TTableOptimizer* /*aOptimizer*/) {
  RaiseError(u"Not implemented, should have been converted to Chained Context!");
}

// A ClassDef gives each glyph one class, so rules whose classes overlap cannot share a format 2
// subtable. The first rule that brings an overlap moves, with all rules behind it, to a new
// subtable: of 5 rules with an overlap at index 3, 0 to 2 stay and 3 and 4 move. One call makes at
// most one split and does not compare the moved rules with each other.
void TAbstractChainedContextLookupSub::SplitOverlappingRules() {
  if (Rules().Count() < 2 || Parent() == nullptr) return;
  TOverlapCollector kinds[3];
  bool overlap = false;
  for (int32_t i = 0; i < Rules().Count(); ++i) {
    const TContextRule* rule = Rules().Items(i);
    const TGlyphClassReferenceList* sequences[3] = {&rule->BackTrack(), &rule->Input(), &rule->LookAhead()};
    for (int kind = 0; kind < 3; ++kind)
      for (const TGlyphClass* glyphClass : *sequences[kind])
        if (kinds[kind].Add(glyphClass)) overlap = true;
    // An overlap inside the first rule alone cannot be split away. The flag stays set, though, so
    // the split comes at index 1 and leaves that rule by itself.
    if (!overlap || i < 1) continue;
    std::unique_ptr<TAbstractFeatureSetLookupSub> made = Parent()->CreateSubTable();
    auto* next = dynamic_cast<TAbstractContextBaseLookupSub*>(made.get());
    // Nothing has been moved yet, so this subtable keeps its rules and the new one is freed.
    if (next == nullptr) return;
    while (Rules().Count() > i) next->Rules().Add(Rules().ExtractAt(i));
    TFeatureSetLookupSubList& subTables = Parent()->SubTables();
    // Directly behind this subtable, because subtables are tried in order and the earlier rules
    // must keep their precedence.
    subTables.Insert(subTables.IndexOf(this) + 1, std::move(made));
    return;
  }
}

void TAbstractChainedContextLookupSub::PrepareForFontSave() {
  TAbstractContextBaseLookupSub::PrepareForFontSave();
  // The exclusion lists only protect the meaning of class 0. When no rule uses it they would just
  // add classes to the output, so they are emptied, in the model itself and not only in what is
  // written.
  if (UsesClass0()) return;
  BackTrackExcl().Clear();
  InputExcl().Clear();
  LookAheadExcl().Clear();
}

int32_t TAbstractChainedContextLookupSub::ChooseFormat() const {
  // Class 0 stands for the glyphs in no class, which neither glyph ids nor a Coverage can express,
  // so only format 2 can hold it.
  if (UsesClass0()) return 2;
  const bool allSingle =
      std::all_of(Rules().begin(), Rules().end(), [](const TContextRule* r) { return r->AllSingleGlyphs(); });
  // A lone short rule of single glyphs goes to format 3: a SequenceCount of 3 does, 4 takes format
  // 1. Without rules all_of is true and the count is not 1, so the result is format 1.
  if (allSingle) return Rules().Count() == 1 && Rules().First()->SequenceCount() < 4 ? 3 : 1;
  return Rules().Count() == 1 ? 3 : 2;
}

void TAbstractChainedContextLookupSub::SaveToFontStream(TOpenTypeFeatureFontStream& aStream,
                                                        TTableOptimizer* aOptimizer) {
  if (aOptimizer == nullptr) RaiseError(u"ChainContext: writing needs the table optimizer");
  switch (ChooseFormat()) {
    case 1:
      WriteFormat1(aStream, *aOptimizer);
      break;
    case 2:
      WriteFormat2(aStream, *aOptimizer);
      break;
    default:
      WriteFormat3(aStream, *aOptimizer);
  }
}

void TAbstractChainedContextLookupSub::WriteFormat1(TOpenTypeFeatureFontStream& aStream, TTableOptimizer& aOptimizer) {
  // Sorting comes before the tree is built from the rules. Set i must belong to covered glyph i,
  // which holds because the coverage and the sets are both written from the same walk of the tree.
  Rules().SortByClass();
  TClassTree tree;
  Rules().GetClassTree(tree);
  // One covered glyph per rule set, in the order of the sets.
  TOpenTypeCoverageTable coverage(FeatureSet());
  for (const TClassTreeItem* item : tree) coverage.Add(static_cast<TGlyphID>(item->GlyphClass->PrimaryGlyphIndex()));
  WriteUInt16(aStream, 1);
  WriteUInt16(aStream, aOptimizer.OptStoreCoverage(aStream, aStream.Position(), ofuint16, coverage));
  WriteCount(aStream, tree.Count(), u"chainSubRuleSetCount");
  for (const TClassTreeItem* item : tree)
    WriteUInt16(aStream,
                aOptimizer.OptStoreChainedSequenceRuleSet(aStream, aStream.Position(), ofuint16, item->Rules.Refs()));
}

void TAbstractChainedContextLookupSub::FillFormat2Helper(TChainedContextFormat2Helper& aHelper) const {
  // The index in each list becomes the class value in the file, so class 0 has to be entered
  // first. AddUnique then finds it at 0 when a rule uses it.
  TGlyphClass* class0 = FeatureSet()->GlyphClasses().Class0();
  for (TGlyphClassReferenceList* list : {&aHelper.BackTrack, &aHelper.Input, &aHelper.Lookahead}) {
    list->Clear();
    list->AddRef(class0);
  }
  // The classes that start a rule get the lowest values, which keeps the array of class sets
  // short. If two rules start with A and B and continue with C, then A is 1, B is 2 and C is 3,
  // and no set is needed for C.
  for (const TContextRule* rule : Rules())
    if (!rule->IsEmpty()) aHelper.Input.AddUnique(rule->Input().First());
  for (const TContextRule* rule : Rules()) {
    for (TGlyphClass* c : rule->BackTrack()) aHelper.BackTrack.AddUnique(c);
    for (TGlyphClass* c : rule->Input()) aHelper.Input.AddUnique(c);
    for (TGlyphClass* c : rule->LookAhead()) aHelper.Lookahead.AddUnique(c);
  }
  // Classes that no rule uses come last, so they take values behind those of the rules and need no
  // sets.
  for (TGlyphClass* c : BackTrackExcl()) aHelper.BackTrack.AddUnique(c);
  for (TGlyphClass* c : InputExcl()) aHelper.Input.AddUnique(c);
  for (TGlyphClass* c : LookAheadExcl()) aHelper.Lookahead.AddUnique(c);
}

void TAbstractChainedContextLookupSub::WarnOverlappingClasses(const TChainedContextFormat2Helper& aHelper) const {
  for (const TGlyphClassReferenceList* list : {&aHelper.BackTrack, &aHelper.Input, &aHelper.Lookahead}) {
    std::unordered_map<const TGlyphContainer*, int32_t> owner;
    for (int32_t v = 1; v < list->Count(); ++v)
      for (const TGlyphContainer* glyph : list->Items(v)->Glyphs()) {
        const auto [entry, fresh] = owner.emplace(glyph, v);
        if (fresh || entry->second == v) continue;
        TWarningCollector::AddFmt(u"Lookup \"%s\": glyph \"%s\" is in two classes of one ClassDef; one is chosen",
                                  {Parent() != nullptr ? Parent()->Name() : TText(), glyph->Name()});
        // The later class becomes the owner, so a glyph in three classes is warned about twice,
        // once for each change.
        entry->second = v;
      }
  }
}

void TAbstractChainedContextLookupSub::WriteFormat2(TOpenTypeFeatureFontStream& aStream, TTableOptimizer& aOptimizer) {
  // The calls below write the fields in table order: format, coverage, three class definitions,
  // set count and sets. Moving one of them would change the layout of the subtable.
  Rules().SortByClass();
  TOpenTypeCoverageTable coverage(FeatureSet());
  BuildCoverage(coverage);
  WriteUInt16(aStream, 2);
  aOptimizer.OptStoreInstantCoverage(aStream, coverage);
  TClassTree tree;
  Rules().GetClassTree(tree);
  TChainedContextFormat2Helper helper(FeatureSet());
  FillFormat2Helper(helper);
  WarnOverlappingClasses(helper);
  const TGlyphClass* class0 = FeatureSet()->GlyphClasses().Class0();
  // An empty class other than class 0 would be written as class 0.
  for (const TContextRule* rule : Rules())
    for (const TGlyphClassReferenceList* list : {&rule->BackTrack(), &rule->Input(), &rule->LookAhead()})
      for (const TGlyphClass* glyphClass : *list)
        if (glyphClass != class0 && (glyphClass == nullptr || glyphClass->Glyphs().Empty())) RaiseError(u"What now?");
  for (const TGlyphClassReferenceList* list : {&helper.BackTrack, &helper.Input, &helper.Lookahead}) {
    TOTClassDef classDef;
    // Classes are added in list order because the sets and rules written later use the list index
    // as class value. Class 0 has no entry in a ClassDef, so meeting it behind index 0 raises.
    for (int32_t v = 1; v < list->Count(); ++v) {
      if (list->Items(v) == class0) RaiseError(u"What now?");
      classDef.AddFromGlyphClass(*list->Items(v));
    }
    aOptimizer.OptStoreInstantClassDefinition(aStream, classDef);
  }
  // Ends behind the last class that starts a rule. If rules start with classes 1 and 3, the count
  // is 4, and sets 0 and 2 are written as offset 0.
  int32_t setCount = 0;
  for (int32_t i = 0; i < helper.Input.Count(); ++i)
    if (tree.GetRuleList(*helper.Input.Items(i)) != nullptr) setCount = i + 1;
  WriteCount(aStream, setCount, u"chainSubClassSetCount");
  const TChainedContextClassLists lists{&helper.BackTrack, &helper.Input, &helper.Lookahead};
  for (int32_t i = 0; i < setCount; ++i) {
    const TRuleList* rules = tree.GetRuleList(*helper.Input.Items(i));
    if (rules == nullptr)
      WriteUInt16(aStream, 0);
    else
      aOptimizer.OptStoreInstantFormat2ClassSet(aStream, lists, rules->Refs());
  }
}

void TAbstractChainedContextLookupSub::WriteFormat3(TOpenTypeFeatureFontStream& aStream, TTableOptimizer& aOptimizer) {
  // Checked before the first byte, since this format has room for one rule only.
  if (Rules().Count() != 1) RaiseError(u"Cannot store format 3 with multiple rules!");
  const TContextRule& rule = *Rules().First();
  WriteUInt16(aStream, 3);
  // Each sequence is written as its count followed by one Coverage offset per position, in the
  // order ReadContextFormat3 expects; the records come last.
  for (const TGlyphClassReferenceList* list : {&rule.BackTrack(), &rule.Input(), &rule.LookAhead()}) {
    WriteCount(aStream, list->Count(), u"glyphCount");
    for (const TGlyphClass* glyphClass : *list) StoreClassCoverage(aStream, aOptimizer, glyphClass);
  }
  WriteRecords(aStream, rule);
}

}  // namespace glyphtide
