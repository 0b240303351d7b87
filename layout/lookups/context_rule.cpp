/*
 * Implements context rules, each made of three class sequences (backtrack, input, lookahead) and
 * records that tie a lookup to a sequence position, and the list of rules a subtable holds. A
 * record can start out with just a lookup index; ResolveLookupReferences turns it into a pointer
 * or deletes the record, and has to run before SubstLookup. AssignTL14 copies a rule with indexes
 * to be resolved again, while DoAssign keeps the pointers. Many list functions simply pass the
 * call on to each rule. SortByClass and MoveFrom also switch ownership off for a moment, so that
 * clearing a list does not free rules still in use.
 */
#include "layout/lookups/context_rule.h"

#include <algorithm>

#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"

namespace glyphtide {

namespace {

// A lookup counted this often already references its own lookups no more.
constexpr int32_t kMaxLookupReferences = 100;

// The nil test matters if the feature set has no class 0: a nil entry would otherwise compare
// equal to it.
bool IsClass0(const TGlyphClass* aClass, const TOpenTypeFeatureSet* aFeatureSet) {
  return aClass != nullptr && aClass == aFeatureSet->GlyphClasses().Class0();
}

bool ListUsesClass0(const TGlyphClassReferenceList& aList, const TOpenTypeFeatureSet* aFeatureSet) {
  return std::any_of(aList.begin(), aList.end(), [&](const TGlyphClass* c) { return IsClass0(c, aFeatureSet); });
}

void RemoveFirst(TGlyphClassReferenceList& aList, const TGlyphClass* aClass) {
  const int32_t index = aList.IndexOf(aClass);
  if (index >= 0) aList.Delete(index);
}

void RemoveNils(TGlyphClassReferenceList& aList) {
  aList.DeleteIf([](const TGlyphClass* c) { return c == nullptr; });
}

}  // namespace

// Records

void TContextSubstTable::ReferenceLookups(bool aIncludeRev) const {
  if (fTable == nullptr) return;
  fTable->Reference();
  // The lookup is counted on every call, but from the limit on its own lookups are no longer
  // visited. This ends the recursion when lookups refer to each other in a circle.
  if (fTable->RefCount() < kMaxLookupReferences) fTable->ReferenceLookups(aIncludeRev);
}

TContextSubstTable* TContextSubstTableList::Add(int32_t aIndex, int32_t aSequence) {
  auto record = std::make_unique<TContextSubstTable>(FeatureSet());
  record->SetIndex(aIndex);
  record->SetSequence(aSequence);
  TContextSubstTable* result = record.get();
  Add(std::move(record));
  return result;
}

TContextSubstTable* TContextSubstTableList::Add(TAbstractFeatureSetLookup* aTable, int32_t aSequence) {
  // The id doubles as the position in the lookup list, because ResolveLookupReferences uses it as
  // an index. The -1 for a nil lookup is no valid position, so such a record is deleted there
  // unless it gets a table first.
  TContextSubstTable* record = Add(aTable != nullptr ? aTable->Id234() : -1, aSequence);
  record->SetTable(aTable);
  return record;
}

// Appends to the records already present. The copies point to the same lookups as the source and
// need no resolving.
void TContextSubstTableList::Assign(const TContextSubstTableList& aSource) {
  for (const TContextSubstTable* source : aSource) {
    TContextSubstTable* record = Add(source->Index(), source->Sequence());
    record->SetTable(source->Table());
  }
}

void TContextSubstTableList::ResolveLookupReferences(const TFeatureSetLookupObjectList* aLookupList) {
  // A nil list means the lookups of the feature set itself.
  const TFeatureSetLookupObjectList& lookups = aLookupList != nullptr ? *aLookupList : FeatureSet()->Lookups();
  // Goes backwards because Delete(i) shifts the records behind i.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    TContextSubstTable* record = Items(i);
    // Records that already have a lookup are left alone, so a repeated call does not redirect
    // them. Of the others, with four lookups in the list, index 3 is resolved and a record with
    // index 4 is deleted.
    if (record->Table() != nullptr) continue;
    if (lookups.ValidIndex(record->Index()))
      record->SetTable(lookups.Items(record->Index()));
    else
      Delete(i);
  }
}

void TContextSubstTableList::ReplaceLookup(const TAbstractFeatureSetLookup* aOld, TAbstractFeatureSetLookup* aNew) const {
  // With aOld nil this matches the unresolved records and gives them aNew.
  for (TContextSubstTable* record : *this)
    if (record->Table() == aOld) record->SetTable(aNew);
}

// Searches from the end and deletes one record, the last that names the lookup. To remove them
// all, repeat the call until it returns false.
bool TContextSubstTableList::RemoveByTable(const TAbstractFeatureSetLookup* aTable) {
  for (int32_t i = Count() - 1; i >= 0; --i) {
    if (Items(i)->Table() != aTable) continue;
    Delete(i);
    return true;
  }
  return false;
}

bool TContextSubstTableList::RefersTo(const TAbstractFeatureSetLookup* aTable) const {
  return std::any_of(begin(), end(), [aTable](const TContextSubstTable* r) { return r->Table() == aTable; });
}

// Records at positions 0 and 2 give 2. An empty list gives -1, which is below any real position.
int32_t TContextSubstTableList::MaxSequence() const {
  int32_t result = -1;
  for (const TContextSubstTable* record : *this) result = std::max(result, record->Sequence());
  return result;
}

// Order counts: the same records in another order do not match. Indexes are not compared, so two
// unresolved records match as soon as their sequence positions agree.
bool TContextSubstTableList::Matches(const TContextSubstTableList& aList) const {
  if (Count() != aList.Count()) return false;
  for (int32_t i = 0; i < Count(); ++i)
    if (Items(i)->Table() != aList.Items(i)->Table() || Items(i)->Sequence() != aList.Items(i)->Sequence())
      return false;
  return true;
}

// Rules

TContextRule::TContextRule(TOpenTypeFeatureSet* aFeatureSet)
    : TAbstractFeatureSetObject(aFeatureSet),
      fBackTrack(aFeatureSet),
      fInput(aFeatureSet),
      fLookAhead(aFeatureSet),
      fSubstTables(aFeatureSet) {}

// Raises an error instead of returning nil, so callers need no test of their own but must have
// resolved the references.
const TAbstractFeatureSetLookup* TContextRule::SubstLookup(int32_t aIndex) const {
  const TAbstractFeatureSetLookup* lookup = fSubstTables.Items(aIndex)->Table();
  if (lookup == nullptr) RaiseError(u"fTable is not assigned, did you forget to resolve references?");
  return lookup;
}

bool TContextRule::UsesClass0() const {
  return ListUsesClass0(fBackTrack, FeatureSet()) || ListUsesClass0(fInput, FeatureSet()) ||
         ListUsesClass0(fLookAhead, FeatureSet());
}

// A nil or empty class makes the answer false. A rule with no classes at all gives true, as there
// is nothing to fail the test.
bool TContextRule::AllSingleGlyphs() const {
  for (const TGlyphClassReferenceList* list : {&fBackTrack, &fInput, &fLookAhead})
    for (const TGlyphClass* glyphClass : *list)
      if (glyphClass == nullptr || glyphClass->Glyphs().Count() != 1) return false;
  return true;
}

int32_t TContextRule::GetItemCount() const {
  int32_t sum = 0;
  for (const TContextSubstTable* record : fSubstTables) {
    const TAbstractFeatureSetLookup* lookup = record->Table();
    if (lookup == nullptr) continue;
    // The first chained context lookup ends the count, and records behind it are left out: lookups
    // of 10 items, a chained one and 5 items give 10.
    if (lookup->IsChainedContext()) break;
    const int32_t full = lookup->FullItemCount();
    // The plain item count is the fallback when the full count is zero or negative.
    sum += full > 0 ? full : lookup->ItemCount();
  }
  return sum;
}

bool TContextRule::Matches(const TContextRule& aOther) const {
  return fBackTrack.Matches(aOther.fBackTrack) && fInput.Matches(aOther.fInput) &&
         fLookAhead.Matches(aOther.fLookAhead) && fSubstTables.Matches(aOther.fSubstTables);
}

bool TContextRule::ContainsClass(const TGlyphClass* aClass) const {
  return fBackTrack.IndexOf(aClass) >= 0 || fInput.IndexOf(aClass) >= 0 || fLookAhead.IndexOf(aClass) >= 0;
}

bool TContextRule::ContainsGlyph(const TGlyphContainer* aGlyph) const {
  return fBackTrack.ContainsGlyph(aGlyph) || fInput.ContainsGlyph(aGlyph) || fLookAhead.ContainsGlyph(aGlyph);
}

void TContextRule::ReferenceClasses(bool aIncludeSingle) const {
  fBackTrack.ReferenceClasses(aIncludeSingle);
  fInput.ReferenceClasses(aIncludeSingle);
  fLookAhead.ReferenceClasses(aIncludeSingle);
}

void TContextRule::ReferenceLookups(bool aIncludeRev) const {
  for (const TContextSubstTable* record : fSubstTables) record->ReferenceLookups(aIncludeRev);
}

void TContextRule::RemoveInvalidItems() {
  RemoveNils(fBackTrack);
  RemoveNils(fInput);
  RemoveNils(fLookAhead);
}

// One marked class in any of the three sequences marks the whole rule, since the context it
// describes would be a different one without that class. Clearing first lets a rule recover when
// the marks are gone.
void TContextRule::CalculateDeletionFlags() {
  fFlags.Clear();
  for (const TGlyphClassReferenceList* list : {&fBackTrack, &fInput, &fLookAhead})
    for (const TGlyphClass* glyphClass : *list)
      if (glyphClass != nullptr && glyphClass->Flags().Contains(kgfMarkedForDeletion)) fFlags.Include(ccfDelete);
}

// Takes out the first occurrence in each sequence, so an input of A B A without A becomes B A. A
// sequence that lacks the class is unchanged.
void TContextRule::RemoveClassOnce(const TGlyphClass* aClass) {
  RemoveFirst(fLookAhead, aClass);
  RemoveFirst(fInput, aClass);
  RemoveFirst(fBackTrack, aClass);
}

void TContextRule::Clear() {
  TAbstractFeatureSetObject::Clear();
  fBackTrack.Clear();
  fInput.Clear();
  fLookAhead.Clear();
  fSubstTables.Clear();
}

void TContextRule::AssignTL14(const TAbstractFeatureSetObject& aSource) {
  TAbstractFeatureSetObject::AssignTL14(aSource);
  const auto& source = dynamic_cast<const TContextRule&>(aSource);
  fBackTrack.AssignTL14(source.fBackTrack);
  fInput.AssignTL14(source.fInput);
  fLookAhead.AssignTL14(source.fLookAhead);
  // Stores the lookup's current id if there is a lookup, else the index the source record had. No
  // pointer is carried over, so the copy has to be resolved before its lookups are used.
  for (const TContextSubstTable* record : source.fSubstTables)
    fSubstTables.Add(record->Table() != nullptr ? record->Table()->Id234() : record->Index(), record->Sequence());
}

void TContextRule::DoAssign(const TAbstractFeatureSetObject& aObject) {
  TAbstractFeatureSetObject::DoAssign(aObject);
  const auto& source = dynamic_cast<const TContextRule&>(aObject);
  // The classes are shared with the source, not duplicated, and the lookup pointers below are
  // taken over as they are.
  for (TGlyphClass* glyphClass : source.fBackTrack) fBackTrack.AddRef(glyphClass);
  for (TGlyphClass* glyphClass : source.fInput) fInput.AddRef(glyphClass);
  for (TGlyphClass* glyphClass : source.fLookAhead) fLookAhead.AddRef(glyphClass);
  fSubstTables.Assign(source.fSubstTables);
}

// Rule lists

TContextRuleRefs TRuleList::Refs() const { return TContextRuleRefs(begin(), end()); }

// Compares classes by Matches, not by pointer, and returns the first hit. GetClassTree can make
// several items for one class, in which case the later ones are not found here. The result points
// into the tree.
const TRuleList* TClassTree::GetRuleList(const TGlyphClass& aClass) const {
  for (const TClassTreeItem* item : *this)
    if (item->GlyphClass != nullptr && item->GlyphClass->Matches(aClass)) return &item->Rules;
  return nullptr;
}

TContextRule* TContextRuleList::FindByName(TTextView aName) const {
  for (TContextRule* rule : *this)
    if (rule->Name() == aName) return rule;
  return nullptr;
}

bool TContextRuleList::UsesClass0() const {
  return std::any_of(begin(), end(), [](const TContextRule* r) { return r->UsesClass0(); });
}

// True for a list without rules and also for one whose rules are all empty, so it is not the same
// as a count of zero.
bool TContextRuleList::GetEmpty() const {
  return std::all_of(begin(), end(), [](const TContextRule* r) { return r->IsEmpty(); });
}

int32_t TContextRuleList::GetItemCount() const {
  int32_t sum = 0;
  for (const TContextRule* rule : *this) sum += rule->GetItemCount();
  return sum;
}

int32_t TContextRuleList::GetMaxContext() const {
  int32_t result = 0;
  for (const TContextRule* rule : *this) result = std::max(result, rule->GetContextLength());
  return result;
}

// A list does not match itself, and the rules have to agree in order as well as in content.
bool TContextRuleList::Matches(const TContextRuleList& aOther) const {
  if (&aOther == this || Count() != aOther.Count()) return false;
  for (int32_t i = 0; i < Count(); ++i)
    if (!Items(i)->Matches(*aOther.Items(i))) return false;
  return true;
}

void TContextRuleList::SortByClass() {
  // Ids break ties in the sort, so they are renewed before it, and once more at the end because
  // the positions have changed.
  RebuildIds();
  const TGlyphClass* class0 = FeatureSet()->GlyphClasses().Class0();
  // Rank: 0 empty input, 1 class 0 first, 2 others; then the key, then the id.
  const auto rank = [class0](const TContextRule* r) { return r->IsEmpty() ? 0 : r->Input().First() == class0 ? 1 : 2; };
  std::vector<TContextRule*> rules(begin(), end());
  // Rules whose first classes start at glyph 40, class 0 and glyph 12 come out as class 0, 12, 40.
  // Rules of rank 0 or 1 are ordered by id alone. The class ids decide when one of the two classes
  // has no glyphs.
  std::stable_sort(rules.begin(), rules.end(), [&](const TContextRule* a, const TContextRule* b) {
    const int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb;
    if (ra < 2) return a->Id234() < b->Id234();
    const TGlyphClass* ca = a->Input().First();
    const TGlyphClass* cb = b->Input().First();
    if (ca != nullptr && cb != nullptr && !ca->Glyphs().Empty() && !cb->Glyphs().Empty()) {
      const int32_t ga = ca->PrimaryGlyphIndex(), gb = cb->PrimaryGlyphIndex();
      if (ga != gb) return ga < gb;
    } else if (ca != nullptr && cb != nullptr && ca->Id234() != cb->Id234()) {
      return ca->Id234() < cb->Id234();
    }
    return a->Id234() < b->Id234();
  });
  // Ownership is off while the list is cleared and refilled, because Clear would otherwise free
  // the rules that the sorted vector still points to. The former setting is restored afterwards.
  const bool owns = OwnsObjects();
  SetOwnsObjects(false);
  Clear();
  for (TContextRule* rule : rules) AddRef(rule);
  SetOwnsObjects(owns);
  RebuildIds();
}

// Groups neighbouring rules with matching first classes and keeps the rule order, which decides
// which rule applies first. First classes A, A, B, A therefore give three items, not two. A nil
// first class always opens a new item. The tree is not cleared beforehand, so matching rules may
// join its last item.
void TContextRuleList::GetClassTree(TClassTree& aTree) const {
  for (TContextRule* rule : *this) {
    if (rule->IsEmpty()) continue;
    TGlyphClass* first = rule->Input().First();
    if (aTree.Empty() || aTree.Last()->GlyphClass == nullptr || first == nullptr ||
        !aTree.Last()->GlyphClass->Matches(*first)) {
      auto item = std::make_unique<TClassTreeItem>();
      item->GlyphClass = first;
      aTree.Add(std::move(item));
    }
    aTree.Last()->Rules.AddRef(rule);
  }
}

// Both lists hold the rules until the source is cleared with its ownership off, which makes it
// forget them without freeing them. From then on, freeing them is up to this list. Rules already
// here stay in front.
void TContextRuleList::MoveFrom(TContextRuleList& aOther) {
  for (TContextRule* rule : aOther) AddRef(rule);
  const bool owns = aOther.OwnsObjects();
  aOther.SetOwnsObjects(false);
  aOther.Clear();
  aOther.SetOwnsObjects(owns);
}

void TContextRuleList::CalculateDeletionFlags() const {
  for (TContextRule* rule : *this) rule->CalculateDeletionFlags();
}

void TContextRuleList::ReferenceClasses(bool aIncludeSingle) const {
  for (const TContextRule* rule : *this) rule->ReferenceClasses(aIncludeSingle);
}

void TContextRuleList::ReferenceLookups(bool aIncludeRev) const {
  for (const TContextRule* rule : *this) rule->ReferenceLookups(aIncludeRev);
}

void TContextRuleList::RemoveInvalidItems() const {
  for (TContextRule* rule : *this) rule->RemoveInvalidItems();
}

void TContextRuleList::ReplaceLookup(const TAbstractFeatureSetLookup* aOld, TAbstractFeatureSetLookup* aNew) const {
  for (const TContextRule* rule : *this) rule->ReplaceLookup(aOld, aNew);
}

void TContextRuleList::ResolveLookupReferences(const TFeatureSetLookupObjectList* aLookupList) const {
  for (TContextRule* rule : *this) rule->ResolveLookupReferences(aLookupList);
}

// Deletes a rule as soon as one of its records names the lookup, even if other records name
// different ones. Returns whether any rule was deleted.
bool TContextRuleList::RemoveLookup(const TAbstractFeatureSetLookup* aLookup) {
  return DeleteIf([aLookup](const TContextRule* r) { return r->SubstTables().RefersTo(aLookup); }) > 0;
}

}  // namespace glyphtide
