/*
 * Keeps the contents of a context subtable, a rule list and three lists of exclusion classes, and
 * loads, saves, copies, compares and cleans them. Most operations go to the rule list first and
 * are then repeated for the exclusion lists. Deleting takes two calls: CalculateDeletionFlags
 * marks the rules and the subtable, then DeleteMarkedGlyphs removes what is marked. Rules copied
 * by AssignTL14 name their lookups by index until ResolveReferences has run. The functions at the
 * end build the coverage and find or make glyph classes.
 */
#include <algorithm>

#include "container/font_container.h"
#include "foundation/text.h"
#include "layout/lookups/context_explorer.h"
#include "layout/lookups/context_lookup.h"
#include "layout/lookups/context_rule_index.h"
#include "layout/model/explorer_items.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/project_stream_reading.h"
#include "layout/tables/coverage_table.h"

namespace glyphtide {

namespace {

// Project version from which a subtable holds a rule list and exclusions.
constexpr uint32_t kRuleListProjectVersion = 8;

// Nil entries are kept here; RemoveInvalidItems is what clears them out.
void RemoveMarkedClasses(TGlyphClassReferenceList& aList) {
  aList.DeleteIf([](const TGlyphClass* c) { return c != nullptr && c->Flags().Contains(kgfMarkedForDeletion); });
}

bool AnyMarked(const TGlyphClassReferenceList& aList) {
  return std::any_of(aList.begin(), aList.end(),
                     [](const TGlyphClass* c) { return c != nullptr && c->Flags().Contains(kgfMarkedForDeletion); });
}

}  // namespace

// Defined here because the header only forward-declares TContextRuleIndex, and the unique_ptr to
// it needs the complete type to delete it.
TAbstractContextBaseLookupSub::~TAbstractContextBaseLookupSub() = default;

TAbstractContextBaseLookupSub::TAbstractContextBaseLookupSub(TOpenTypeFeatureSet* aFeatureSet,
                                                             TAbstractFeatureSetLookup* aParent)
    : TAbstractFeatureSetLookupSub(aFeatureSet, aParent),
      fBackTrackExcl(aFeatureSet),
      fInputExcl(aFeatureSet),
      fLookAheadExcl(aFeatureSet),
      fRules(aFeatureSet) {}

// The pointer is taken before the move, as the list holds the rule afterwards. It is valid for as
// long as the rule stays in the list.
TContextRule* TAbstractContextBaseLookupSub::AddRule() {
  auto rule = std::make_unique<TContextRule>(FeatureSet());
  TContextRule* result = rule.get();
  fRules.Add(std::move(rule));
  return result;
}

// Numbers follow the position, so the rule at index 0 becomes "Rule 1". Without aForce, names that
// are not blank stay, so names need not be unique: a first rule already called "Rule 2" and a
// blank second one end up with the same name.
void TAbstractContextBaseLookupSub::CreatePrettyRuleNames(bool aForce) {
  for (int32_t i = 0; i < fRules.Count(); ++i) {
    TContextRule* rule = fRules.Items(i);
    if (aForce || Trim(rule->Name()).empty()) rule->SetName(SafeFormat(u"Rule %d", {i + 1}));
  }
}

void TAbstractContextBaseLookupSub::InitForFirstUse() {
  if (fRules.Empty()) AddRule();
  CreatePrettyRuleNames(false);
}

void TAbstractContextBaseLookupSub::LoadFromProjectStreamTL13(TStream& aStream) {
  TAbstractFeatureSetLookupSub::LoadFromProjectStreamTL13(aStream);
  if (FeatureSet()->Version() < kRuleListProjectVersion) {
    LoadOneRuleProjectStream(aStream);
    return;
  }
  // The order must mirror SaveToProjectStreamTL14. The undo stream functions go through the same
  // pair, so a change of layout affects undo as well.
  fRules.LoadFromProjectStream(aStream);
  fBackTrackExcl.LoadFromProjectStream(aStream);
  fInputExcl.LoadFromProjectStream(aStream);
  fLookAheadExcl.LoadFromProjectStream(aStream);
}

// Reads the four parts in their fixed stored order. No name is read for the rule, so it gets the
// one CreatePrettyRuleNames would give the first rule. The exclusion lists are not touched.
void TAbstractContextBaseLookupSub::LoadOneRuleProjectStream(TStream& aStream) {
  TContextRule* rule = AddRule();
  rule->BackTrack().LoadFromProjectStream(aStream);
  rule->Input().LoadFromProjectStream(aStream);
  rule->LookAhead().LoadFromProjectStream(aStream);
  rule->SubstTables().LoadFromProjectStream(aStream);
  rule->SetName(u"Rule 1");
}

void TAbstractContextBaseLookupSub::SaveToProjectStreamTL14(TStream& aStream) const {
  TAbstractFeatureSetLookupSub::SaveToProjectStreamTL14(aStream);
  fRules.SaveToProjectStream(aStream);
  fBackTrackExcl.SaveToProjectStream(aStream);
  fInputExcl.SaveToProjectStream(aStream);
  fLookAheadExcl.SaveToProjectStream(aStream);
}

void TAbstractContextBaseLookupSub::Clear() {
  TAbstractFeatureSetLookupSub::Clear();
  fBackTrackExcl.Clear();
  fInputExcl.Clear();
  fLookAheadExcl.Clear();
  fRules.Clear();
}

void TAbstractContextBaseLookupSub::AssignTL14(const TAbstractFeatureSetObject& aSource) {
  TAbstractFeatureSetLookupSub::AssignTL14(aSource);
  // The reference cast throws std::bad_cast when the source is not a context subtable; the base
  // part has been assigned by then.
  const auto& source = dynamic_cast<const TAbstractContextBaseLookupSub&>(aSource);
  fBackTrackExcl.AssignTL14(source.fBackTrackExcl);
  fInputExcl.AssignTL14(source.fInputExcl);
  fLookAheadExcl.AssignTL14(source.fLookAheadExcl);
  for (const TContextRule* sourceRule : source.fRules) AddRule()->AssignTL14(*sourceRule);
}

void TAbstractContextBaseLookupSub::DoAssign(const TAbstractFeatureSetObject& aObject) {
  TAbstractFeatureSetLookupSub::DoAssign(aObject);
  // The const is cast away because the rules are moved, not copied: the source has no rules left
  // after this call. Its exclusion lists stay intact, as their classes are merely referenced here
  // as well.
  auto& source = const_cast<TAbstractContextBaseLookupSub&>(dynamic_cast<const TAbstractContextBaseLookupSub&>(aObject));
  fRules.MoveFrom(source.fRules);
  for (TGlyphClass* c : source.fBackTrackExcl) fBackTrackExcl.AddRef(c);
  for (TGlyphClass* c : source.fInputExcl) fInputExcl.AddRef(c);
  for (TGlyphClass* c : source.fLookAheadExcl) fLookAheadExcl.AddRef(c);
}

void TAbstractContextBaseLookupSub::RemoveClass(TGlyphClass* aClass) {
  fBackTrackExcl.RemoveAll(aClass);
  fInputExcl.RemoveAll(aClass);
  fLookAheadExcl.RemoveAll(aClass);
  // A rule gives up at most one occurrence per sequence, and it stays in the list even if its
  // input becomes empty.
  for (int32_t i = fRules.Count() - 1; i >= 0; --i)
    if (fRules.Items(i)->ContainsClass(aClass)) fRules.Items(i)->RemoveClassOnce(aClass);
}

// A subtable does not match itself, so a search for duplicates can run over a list that contains
// it. The type compared is the parent's, and plain and chained lookups of one table answer the
// same value (15 for GSUB, 5 for GPOS), so their subtables can match each other.
bool TAbstractContextBaseLookupSub::Matches(const TAbstractFeatureSetLookupSub& aOther) const {
  if (&aOther == this) return false;
  const auto* other = dynamic_cast<const TAbstractContextBaseLookupSub*>(&aOther);
  if (other == nullptr || Parent() == nullptr || other->Parent() == nullptr) return false;
  return Parent()->GetLookupType() == other->Parent()->GetLookupType() && fFlags == other->fFlags &&
         fBackTrackExcl.Matches(other->fBackTrackExcl) && fInputExcl.Matches(other->fInputExcl) &&
         fLookAheadExcl.Matches(other->fLookAheadExcl) && fRules.Matches(other->fRules);
}

// The rules are computed first because the subtable's flags are derived from theirs. Of three
// rules, one marked gives ccfChanged, and three marked give ccfChanged and ccfDelete. Without any
// rules the result is ccfDelete alone, since all_of is true for an empty range.
void TAbstractContextBaseLookupSub::CalculateDeletionFlags() {
  fRules.CalculateDeletionFlags();
  fFlags.Clear();
  const bool some = std::any_of(fRules.begin(), fRules.end(),
                                [](const TContextRule* r) { return r->Flags().Contains(ccfDelete); });
  const bool all = std::all_of(fRules.begin(), fRules.end(),
                               [](const TContextRule* r) { return r->Flags().Contains(ccfDelete); });
  if (some) fFlags.Include(ccfChanged);
  if (all) fFlags.Include(ccfDelete);
  // A marked exclusion class is reported separately and does not by itself cause the subtable to
  // be deleted.
  if (AnyMarked(fBackTrackExcl) || AnyMarked(fInputExcl) || AnyMarked(fLookAheadExcl))
    fFlags.Include(ccfExclusionChanged);
}

// Works on the flags left by the last CalculateDeletionFlags. A marked rule goes as a whole,
// whereas an exclusion list just loses its marked classes.
void TAbstractContextBaseLookupSub::DeleteMarkedGlyphs() {
  TAbstractFeatureSetLookupSub::DeleteMarkedGlyphs();
  fRules.DeleteIf([](const TContextRule* r) { return r->Flags().Contains(ccfDelete); });
  RemoveMarkedClasses(fBackTrackExcl);
  RemoveMarkedClasses(fInputExcl);
  RemoveMarkedClasses(fLookAheadExcl);
}

void TAbstractContextBaseLookupSub::RemoveInvalidItems() {
  fRules.RemoveInvalidItems();
  for (TGlyphClassReferenceList* list : {&fBackTrackExcl, &fInputExcl, &fLookAheadExcl})
    list->DeleteIf([](const TGlyphClass* c) { return c == nullptr; });
}

void TAbstractContextBaseLookupSub::ReferenceClasses(bool aIncludeSingle) {
  fRules.ReferenceClasses(aIncludeSingle);
  fBackTrackExcl.ReferenceClasses(aIncludeSingle);
  fInputExcl.ReferenceClasses(aIncludeSingle);
  fLookAheadExcl.ReferenceClasses(aIncludeSingle);
}

void TAbstractContextBaseLookupSub::ResolveReferences(const TLookupList* aLookupList) {
  fRules.ResolveLookupReferences(aLookupList);
}

void TAbstractContextBaseLookupSub::BuildExplorer(TOTLFExplorerGroup& aOTLFExplorerGroup, TGlyphContainer* aGlyph,
                                                  TGlyphClass* aGlyphClass) {
  // Either argument may be nil, which skips its test. With both given, a rule that contains the
  // glyph and the class is added twice.
  for (TContextRule* rule : fRules) {
    if (aGlyph != nullptr && rule->ContainsGlyph(aGlyph))
      aOTLFExplorerGroup.AddItem<TOTLFExplorerContextRule>().SetRule(rule);
    if (aGlyphClass != nullptr && rule->ContainsClass(aGlyphClass))
      aOTLFExplorerGroup.AddItem<TOTLFExplorerContextRule>().SetRule(rule);
  }
}

void TAbstractContextBaseLookupSub::BuildCoverage(TOpenTypeCoverageTable& aCoverage) const {
  aCoverage.Clear();
  // One entry per 16-bit glyph id, so a glyph shared by several first classes is added once. First
  // classes {5, 9} and {9, 3} add 5, 9, 3, which the final sort turns into 3, 5, 9.
  std::vector<bool> seen(65536, false);
  const auto add = [&](const TGlyphClass* aClass) {
    if (aClass == nullptr) return;
    for (const TGlyphContainer* glyph : aClass->Glyphs()) {
      const int32_t id = glyph->GlyphIndex();
      // Ids outside 0 to 65535 cannot be stored as a glyph id and would also index past the end of
      // seen.
      if (id < 0 || id > 0xFFFF || seen[size_t(id)]) continue;
      seen[size_t(id)] = true;
      aCoverage.Add(static_cast<TGlyphID>(id));
    }
  };
  // Rules without input have no first class to take.
  for (const TContextRule* rule : fRules)
    if (!rule->IsEmpty()) add(rule->Input().First());
  // OpenType enters a subtable at covered glyphs only, so without this the exclusion would not be
  // reached at glyphs that no rule starts with.
  if (!fInputExcl.Empty()) add(fInputExcl.First());
  // The rules deliver glyphs in their own order, while OpenType requires coverage in ascending
  // order.
  aCoverage.SortByGlyphIndex();
}

TGlyphClassList& TAbstractContextBaseLookupSub::ClassList() const { return FeatureSet()->GlyphClasses(); }

bool TAbstractContextBaseLookupSub::ValidGlyphId(int32_t aGlyphId) const {
  return FeatureSet()->FontContainer()->ValidGlyphId(aGlyphId);
}

TGlyphClass* TAbstractContextBaseLookupSub::SingleClass(int32_t aGlyphId) const {
  return ClassList().ForceByGlyphId(aGlyphId);
}

// The new class is handed over to ForceByClass, so made must not be used after the call; result is
// the class to work with. A name is created only when the call returns true, so otherwise the
// class in result keeps the name it has.
TGlyphClass* TAbstractContextBaseLookupSub::ForceFontClass(const std::vector<uint16_t>& aGlyphIds) const {
  auto made = std::make_unique<TGlyphClass>(FeatureSet(), gcsFont);
  for (uint16_t id : aGlyphIds) made->AddGlyphByID(id);
  TGlyphClass* result = nullptr;
  if (ClassList().ForceByClass(std::move(made), result)) ClassList().CreateUniqueContextClassName(*result);
  return result;
}

}  // namespace glyphtide
