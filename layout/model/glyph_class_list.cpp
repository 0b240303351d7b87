/*
 * Look-ups walk the list or ask an index, and the Force methods append a new class when the
 * look-up fails. Classes that come or go pass through Notify, which updates the name and content
 * indexes and, on leaving, empties the glyph's slot. Between BeginFastGlyphId and EndFastGlyphId,
 * creation by glyph id uses a slot array and the search by content a hash. Clean-up counts
 * references from the lookups and GDEF lists before it deletes what is unused.
 */
#include "layout/model/glyph_class_list.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "container/font_container.h"
#include "foundation/performance_manager.h"
#include "layout/model/explorer_items.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class_list_caches.h"
#include "layout/tables/glyph_id_list.h"

namespace glyphtide {

TGlyphClassList::TGlyphClassList(TOpenTypeFeatureSet* aFeatureSet, bool aOwnsObjects)
    : TFeatureSetObjectList<TGlyphClass>(aFeatureSet, aOwnsObjects),
      fClass0(std::make_unique<TGlyphClass>(aFeatureSet, gcsSystem)) {
  // GetClass hands this id to GetItem, where -1 leads to the class 0 of the list that is asked. So
  // class 0 of one list maps to class 0 of another.
  fClass0->SetId234(-1);
  fClass0->SetName(u"class0");
}

namespace {

// Folds the count and the glyph pointers, in list order, into one number; overflow just wraps.
// Equal hashes make two classes mere candidates, which FindByClass confirms with Matches.
size_t ContentHash(const TGlyphClass& aClass) {
  size_t hash = aClass.Glyphs().Values().size();
  for (const TGlyphContainer* glyph : aClass.Glyphs().Values())
    hash = hash * 1000003u ^ std::hash<const TGlyphContainer*>()(glyph);
  return hash;
}

void ContentIndexAdd(TGlyphClassListCaches& aCaches, TGlyphClass* aClass) {
  if (!aClass->IsSingleClass()) aCaches.ByContent[ContentHash(*aClass)].push_back(aClass);
}

// The class may have changed its glyphs since it was indexed: then every
// bucket is searched for it.
void ContentIndexRemove(TGlyphClassListCaches& aCaches, const TGlyphClass* aClass) {
  const auto bucket = aCaches.ByContent.find(ContentHash(*aClass));
  if (bucket != aCaches.ByContent.end()) {
    std::vector<TGlyphClass*>& holders = bucket->second;
    const auto it = std::find(holders.begin(), holders.end(), aClass);
    if (it != holders.end()) {
      holders.erase(it);
      return;
    }
  }
  for (auto& [hash, holders] : aCaches.ByContent) std::erase(holders, aClass);
}

}  // namespace

TGlyphClassListCaches& TGlyphClassList::Caches() const {
  if (!fCaches) fCaches = std::make_unique<TGlyphClassListCaches>();
  return *fCaches;
}

// The classes go while this list's hooks still see a whole object; the
// indexes go first, so that no class is taken out of them one by one.
TGlyphClassList::~TGlyphClassList() {
  // At zero ForgetSingle returns at once, and a fresh TNameIndex is not Valid, so Notify finds
  // nothing to update while Clear runs.
  fSinglesInSync = 0;
  fSingles.reset();
  fNameIndex = TNameIndex();
  fCaches.reset();
  Clear();
  fClass0.reset();
}

int32_t TGlyphClassList::NonAutoCount() const {
  return static_cast<int32_t>(
      std::count_if(begin(), end(), [](const TGlyphClass* c) { return !c->IsSingleClass(); }));
}

// Look-ups.

TGlyphClass* TGlyphClassList::GetItem(int32_t aIndex) const { return aIndex == -1 ? fClass0.get() : Items(aIndex); }

void TGlyphClassList::SetItem(int32_t aIndex, std::unique_ptr<TGlyphClass> aValue) {
  // Called for its range check alone: a bad index raises here, before Delete has changed the list.
  Items(aIndex);
  Delete(aIndex);
  if (OwnsObjects())
    Insert(aIndex, std::move(aValue));
  else
    InsertRef(aIndex, aValue.release());
}

TGlyphClass* TGlyphClassList::GetClass(const TGlyphClass& aClass) const { return GetItem(aClass.Id234()); }

TGlyphClass* TGlyphClassList::GetClassByName(TTextView aName) const {
  if (aName == u"class0") return fClass0.get();
  const TNameIndex& index = NameIndex();
  const auto bucket = index.ByName.find(aName);
  if (bucket == index.ByName.end()) return nullptr;
  TGlyphClass* found = nullptr;
  int32_t foundIndex = -1;
  const auto consider = [&](TGlyphClass* aClass) {
    if (aClass == nullptr || aClass->IsSingleClass()) return;
    // Renaming re-enters a class at the end of its bucket, so bucket order can differ from list
    // order. The position search is put off until a second holder turns up: with holders at
    // positions 5 and 2, foundIndex becomes 5 first and then 2, and the class at 2 is returned.
    if (found == nullptr) {
      found = aClass;
      return;
    }
    // Names are unique as a rule; several holders are ordered by position.
    if (foundIndex < 0) foundIndex = IndexOf(found);
    const int32_t index2 = IndexOf(aClass);
    if (index2 < foundIndex) {
      found = aClass;
      foundIndex = index2;
    }
  };
  consider(bucket->second.First);
  for (TGlyphClass* glyphClass : bucket->second.Later) consider(glyphClass);
  return found;
}

TGlyphClass* TGlyphClassList::GetClassByFullName(TTextView aName) const {
  if (aName == u"@class0") return fClass0.get();
  if (aName.empty() || aName[0] != u'@') return nullptr;
  const TTextView name = aName.substr(1);
  return name == u"class0" ? nullptr : GetClassByName(name);
}

TGlyphClass* TGlyphClassList::GetClassByNameCI(TTextView aName) const {
  for (TGlyphClass* glyphClass : *this)
    if (!glyphClass->IsSingleClass() && SameTextAscii(glyphClass->Name(), aName)) return glyphClass;
  return nullptr;
}

// Compares the container pointer, where FindByGlyphId and FindByGlyphName ask the same first glyph
// for its index or name. The Empty test must come before First, since a single-glyph class can
// stand in the list without a glyph, as it does for a moment in AppendSingle. On failure aClass is
// set to nullptr.
bool TGlyphClassList::FindByGlyph(const TGlyphContainer* aGlyph, TGlyphClass*& aClass) const {
  for (TGlyphClass* glyphClass : *this) {
    if (glyphClass->IsSingleClass() && !glyphClass->Glyphs().Empty() && glyphClass->Glyphs().First() == aGlyph) {
      aClass = glyphClass;
      return true;
    }
  }
  aClass = nullptr;
  return false;
}

bool TGlyphClassList::FindByGlyphId(int32_t aGlyphId, TGlyphClass*& aClass) const {
  for (TGlyphClass* glyphClass : *this) {
    if (glyphClass->IsSingleClass() && !glyphClass->Glyphs().Empty() &&
        glyphClass->Glyphs().First()->GlyphIndex() == aGlyphId) {
      aClass = glyphClass;
      return true;
    }
  }
  aClass = nullptr;
  return false;
}

bool TGlyphClassList::FindByGlyphName(TTextView aGlyphName, TGlyphClass*& aClass) const {
  for (TGlyphClass* glyphClass : *this) {
    if (glyphClass->IsSingleClass() && !glyphClass->Glyphs().Empty() &&
        glyphClass->Glyphs().First()->Name() == aGlyphName) {
      aClass = glyphClass;
      return true;
    }
  }
  aClass = nullptr;
  return false;
}

// Unlike FindByGlyph this accepts a class of either kind, with the glyph at whatever position, and
// gives the first in list order.
TGlyphClass* TGlyphClassList::FindClassByGlyph(const TGlyphContainer* aGlyph) const {
  for (TGlyphClass* glyphClass : *this)
    if (glyphClass->Glyphs().IndexOf(aGlyph) >= 0) return glyphClass;
  return nullptr;
}

bool TGlyphClassList::FindByClass(const TGlyphClass& aSearchClass, TGlyphClass*& aFoundClass) const {
  // In fast mode through the content index, made on first use.
  if (IsInFastGlyphId()) {
    TGlyphClassListCaches& caches = Caches();
    // Filled once per outermost bracket. After that Notify adds and removes classes, until
    // EndFastGlyphId drops the index.
    if (!caches.ContentValid) {
      caches.ByContent.clear();
      for (TGlyphClass* glyphClass : *this) ContentIndexAdd(caches, glyphClass);
      caches.ContentValid = true;
    }
    aFoundClass = nullptr;
    const auto bucket = caches.ByContent.find(ContentHash(aSearchClass));
    if (bucket == caches.ByContent.end()) return false;
    for (TGlyphClass* glyphClass : bucket->second) {
      if (!glyphClass->IsSingleClass() && glyphClass->Matches(aSearchClass)) {
        aFoundClass = glyphClass;
        return true;
      }
    }
    return false;
  }
  for (TGlyphClass* glyphClass : *this) {
    if (!glyphClass->IsSingleClass() && glyphClass->Matches(aSearchClass)) {
      aFoundClass = glyphClass;
      return true;
    }
  }
  aFoundClass = nullptr;
  return false;
}

int32_t TGlyphClassList::GetCount() const {
  int32_t count = 0;
  for (const TGlyphClass* glyphClass : *this) count += glyphClass->Glyphs().Count();
  return count;
}

// Creation on demand.

std::unique_ptr<TGlyphClass> TGlyphClassList::AddGlyphClass(TGlyphClassSource aSource, TTextView aName) {
  auto glyphClass = std::make_unique<TGlyphClass>(FeatureSet(), aSource);
  // RenameClass instead of SetName, because a bare renaming moves the name epoch and the next
  // look-up by name would have to check the whole list.
  RenameClass(*glyphClass, TText(aName));
  return glyphClass;
}

TGlyphClass* TGlyphClassList::ForceByName(TTextView aName) {
  if (TGlyphClass* found = GetClassByName(aName)) return found;
  // The name is given before Add, so that the name index takes the class in under it.
  std::unique_ptr<TGlyphClass> glyphClass = AddGlyphClass(gcsFont, aName);
  TGlyphClass* result = glyphClass.get();
  Add(std::move(glyphClass));
  return result;
}

bool TGlyphClassList::ForceByClass(std::unique_ptr<TGlyphClass> aClass, TGlyphClass*& aResult) {
  if (FindByClass(*aClass, aResult)) return false;
  aResult = aClass.get();
  Add(std::move(aClass));
  return true;
}

bool TGlyphClassList::ForceByGlyphIds(const TGlyphIdList& aGlyphIds, TGlyphClass*& aResult) {
  auto glyphClass = std::make_unique<TGlyphClass>(FeatureSet(), gcsFont);
  // The candidate must have its glyphs before the search, which compares content. It gets no name
  // here, whether it is appended or freed.
  glyphClass->AddGlyphByIDs(aGlyphIds);
  return ForceByClass(std::move(glyphClass), aResult);
}

// By the glyph itself, not by its index: while a deletion is under way the
// container has moved the deleted glyphs behind the others and renumbers
// them only afterwards, so the glyph at an index may be another one.
TGlyphClass* TGlyphClassList::ForceByGlyph(TGlyphContainer* aGlyph) {
  const int32_t glyphId = aGlyph->GlyphIndex();
  const bool indexed = IsInFastGlyphId() && glyphId >= 0 && glyphId < kFastGlyphIdSlots;
  TGlyphClass* slot = indexed ? (*fSingles)[static_cast<size_t>(glyphId)] : nullptr;
  // The slot is a hint that the glyph itself has to confirm. A slot holding another glyph's class
  // says nothing about this one, so the list is searched in that case.
  if (slot != nullptr && !slot->Glyphs().Empty() && slot->Glyphs().First() == aGlyph) return slot;
  TGlyphClass* found = nullptr;
  // An empty slot means no single-glyph class of the glyph.
  if ((!indexed || slot != nullptr) && FindByGlyph(aGlyph, found)) return found;
  auto glyphClass = std::make_unique<TGlyphClass>(FeatureSet(), gcsSingle);
  glyphClass->AddUniqueByGlyph(aGlyph);
  TGlyphClass* result = glyphClass.get();
  Add(std::move(glyphClass));
  CreateUniqueClassName(*result, u"", nullptr);
  // A slot already taken keeps its class: it belongs to a different glyph that still answers to
  // this index.
  if (indexed && slot == nullptr) (*fSingles)[static_cast<size_t>(glyphId)] = result;
  return result;
}

TGlyphClass* TGlyphClassList::AppendSingle(int32_t aGlyphId) {
  auto glyphClass = std::make_unique<TGlyphClass>(FeatureSet(), gcsSingle);
  TGlyphClass* result = glyphClass.get();
  Add(std::move(glyphClass));
  result->AddGlyphByID(aGlyphId);
  // Naming follows the glyph, because NameSuffix reads the name from it. For a glyph called alpha
  // the class becomes _alpha, or _alpha1 if a class that is not a single-glyph class has that
  // name, unless the list is read-only.
  CreateUniqueClassName(*result, u"", nullptr);
  return result;
}

TGlyphClass* TGlyphClassList::ForceByGlyphId(int32_t aGlyphId) {
  TTimerScope timer(u"TGlyphClassList.ForceByGlyphId");
  if (!FeatureSet()->FontContainer()->ValidGlyphId(aGlyphId)) aGlyphId = 0;
  // Ids beyond the index are looked up as outside the mode.
  if (IsInFastGlyphId() && aGlyphId < kFastGlyphIdSlots) {
    // Notify does not fill slots for new classes, so it is done here through the reference. The
    // reference stays good while AppendSingle grows the list, as the array itself does not move. A
    // first request for id 37 appends a class, a second one returns it straight from the slot.
    TGlyphClass*& slot = (*fSingles)[static_cast<size_t>(aGlyphId)];
    if (slot == nullptr) slot = AppendSingle(aGlyphId);
    return slot;
  }
  TGlyphClass* found = nullptr;
  if (FindByGlyphId(aGlyphId, found)) return found;
  return AppendSingle(aGlyphId);
}

bool TGlyphClassList::ForceByGlyphName(TTextView aGlyphName, TGlyphClass*& aGlyphClass) {
  if (FindByGlyphName(aGlyphName, aGlyphClass)) return true;
  TGlyphContainer* glyph = nullptr;
  // On this failure aGlyphClass is already nullptr, set by FindByGlyphName. The answer true covers
  // both a class found and one just made.
  if (!FeatureSet()->FontContainer()->GlyphByName(aGlyphName, glyph) || glyph == nullptr) return false;
  std::unique_ptr<TGlyphClass> glyphClass = AddGlyphClass(gcsSingle, glyph->Name());
  glyphClass->AddUniqueByGlyph(glyph);
  aGlyphClass = glyphClass.get();
  Add(std::move(glyphClass));
  return true;
}

bool TGlyphClassList::ForceFullByName(TTextView aName, TGlyphClass*& aGlyphClass) {
  // A name without a leading "@" gives null here and goes on to the glyph look-up. An unknown "@x"
  // goes there too, with its "@" kept.
  aGlyphClass = GetClassByFullName(aName);
  if (aGlyphClass != nullptr) return true;
  return ForceByGlyphName(aName, aGlyphClass);
}

// Copying.

void TGlyphClassList::Assign(const TGlyphClassList& aSource) {
  Clear();
  for (const TGlyphClass* source : aSource) {
    // Copies are made for this list's own feature set, so no class object is shared with aSource,
    // in contrast to AssignByRef.
    auto glyphClass = std::make_unique<TGlyphClass>(FeatureSet(), source->Source());
    glyphClass->AssignByValue(*source);
    Add(std::move(glyphClass));
  }
  RebuildIds();
}

void TGlyphClassList::Merge(const TGlyphClassList& aSource) {
  for (const TGlyphClass* source : aSource) {
    // The name decides: a class found under it takes over the source's kind and content, otherwise
    // a new one is appended. Single-glyph classes of this list are not matched, since
    // GetClassByName passes them over.
    TGlyphClass* glyphClass = ForceByName(source->Name());
    glyphClass->SetSource(source->Source());
    glyphClass->AssignByValue(*source);
  }
  RebuildIds();
}

void TGlyphClassList::AssignByRef(const TGlyphClassList& aList) {
  if (&aList == this) return;
  Clear();
  // Must follow Clear, which still frees the old classes if the list owned them; with ownership
  // off it would merely drop the pointers.
  SetOwnsObjects(false);
  for (TGlyphClass* glyphClass : aList) AddRef(glyphClass);
}

void TGlyphClassList::AssignReferenced(const TGlyphClassList& aList) {
  if (&aList == this) return;
  // Starts with this list's classes and grows with each one appended, so a class that stands twice
  // in aList is taken once.
  std::unordered_set<const TGlyphClass*> present(begin(), end());
  for (TGlyphClass* glyphClass : aList)
    if (glyphClass->RefCount() > 0 && present.insert(glyphClass).second) AddRef(glyphClass);
}

// Reference counting and clean-up.

void TGlyphClassList::ReferenceClasses(bool /*aIncludeSingle*/) const {
  for (TGlyphClass* glyphClass : *this) glyphClass->Reference();
}

void TGlyphClassList::RemoveUnreferenced(TGlyphClass* aGlyphClass) {
  if (aGlyphClass->RefCount() != 0) return;
  const int32_t index = IndexOf(aGlyphClass);
  if (index < 0) return;
  // Done before Delete, which may free the class: a sub-class list that still named it would be
  // left with a dangling pointer.
  RemoveSubClassReferences(aGlyphClass);
  Delete(index);
}

void TGlyphClassList::CalculateClassDeletionFlags() const {
  for (TGlyphClass* glyphClass : *this) glyphClass->CalculateClassDeletionFlags();
}

void TGlyphClassList::RemoveSubClassReferences(const TGlyphClass* aClass) const {
  for (TGlyphClass* glyphClass : *this) glyphClass->SubClasses().RemoveAll(aClass);
}

void TGlyphClassList::BuildExplorer(TOTLFExplorerGroup& aOTLFExplorerGroup, const TGlyphContainer* aGlyph) const {
  if (aGlyph == nullptr) return;
  for (TGlyphClass* glyphClass : *this)
    if (!glyphClass->IsSingleClass() && glyphClass->Glyphs().IndexOf(aGlyph) >= 0)
      aOTLFExplorerGroup.AddItem<TOTLFExplorerClass>(glyphClass);
}

// A class that a used class names as a sub-class is used too.
void TGlyphClassList::MarkReferencedSubClasses() const {
  std::vector<TGlyphClass*> pending;
  for (TGlyphClass* glyphClass : *this)
    if (glyphClass->RefCount() > 0) pending.push_back(glyphClass);
  while (!pending.empty()) {
    TGlyphClass* glyphClass = pending.back();
    pending.pop_back();
    for (TGlyphClass* sub : glyphClass->SubClasses()) {
      // The test has to precede Reference. A class is queued only while its count is zero, so it
      // is queued at most once and cycles end: if A is used and A and B name each other, B is
      // queued from A, but A is not queued again from B.
      if (sub->RefCount() == 0) pending.push_back(sub);
      sub->Reference();
    }
  }
}

void TGlyphClassList::CleanClasses(TGlyphClassCleanFlags aCleanFlags) {
  // Both branches gather positions from the back to the front, and nothing is deleted until the
  // sub-class lists have been cleared. With 7, 4 and 1 doomed, deleting 7 leaves 4 and 1 where
  // they were.
  std::vector<int32_t> doomed;
  if (aCleanFlags.Contains(gcfDeleteMarked)) {
    for (int32_t i = Count() - 1; i >= 0; --i) {
      TGlyphClass* glyphClass = Items(i);
      // Goes by the flags as they stand; nothing is recalculated here. A class that loses just
      // some of its glyphs stays in the list.
      if (glyphClass->Flags().Contains(kgfMarkedForDeletion))
        doomed.push_back(i);
      else if (glyphClass->Flags().Contains(kgfHasGlyphsDeleting))
        glyphClass->DeletePendingGlyphs();
    }
  } else {
    // Counts left from earlier would keep unused classes alive, so counting starts afresh. The
    // sub-classes come last, because MarkReferencedSubClasses sets out from the classes that
    // already have a count.
    ClearReferences();
    TOpenTypeFeatureSet& set = *FeatureSet();
    for (TAbstractFeatureSetLookup* lookup : set.Lookups()) lookup->ReferenceClasses(true);
    // The GDEF lists name classes as well.
    set.AttachClasses().ReferenceClasses(true);
    set.FilterClasses().ReferenceClasses(true);
    MarkReferencedSubClasses();
    const bool singleOnly = aCleanFlags.Contains(gcfSingleOnly);
    for (int32_t i = Count() - 1; i >= 0; --i) {
      const TGlyphClass* glyphClass = Items(i);
      // With gcfSingleOnly an unused class that is not a single-glyph class survives; without it
      // both kinds go.
      if (glyphClass->RefCount() == 0 && (glyphClass->IsSingleClass() || !singleOnly)) doomed.push_back(i);
    }
  }
  if (doomed.empty()) return;
  // The classes that stay drop their sub-class references to those that go.
  std::unordered_set<const TGlyphClass*> leaving;
  // Pointers are collected while the positions still hold. Classes that leave are skipped below,
  // as their own sub-class lists go with them.
  for (const int32_t i : doomed) leaving.insert(Items(i));
  for (TGlyphClass* glyphClass : *this) {
    if (leaving.count(glyphClass) != 0) continue;
    TGlyphClassReferenceList& subs = glyphClass->SubClasses();
    for (int32_t k = subs.Count() - 1; k >= 0; --k)
      if (leaving.count(subs.Items(k)) != 0) subs.Delete(k);
  }
  for (const int32_t i : doomed) Delete(i);  // descending positions
}

// Fast glyph-id mode.

void TGlyphClassList::BeginFastGlyphId() {
  // Outside the mode the slots are not maintained: ForgetSingle returns early, so they may point
  // to classes long deleted. Hence the rebuild at each outermost bracket, while inner ones just
  // raise the count.
  if (fSinglesInSync == 0) RebuildSingles();
  ++fSinglesInSync;
}

void TGlyphClassList::EndFastGlyphId() {
  if (fSinglesInSync > 0) --fSinglesInSync;
  if (fSinglesInSync > 0) return;
  if (TGlyphClassListCaches* caches = fCaches.get()) {
    caches->ByContent.clear();
    caches->ContentValid = false;
  }
}

void TGlyphClassList::RebuildSingles() {
  if (!fSingles) fSingles = std::make_unique<std::array<TGlyphClass*, kFastGlyphIdSlots>>();
  fSingles->fill(nullptr);
  for (TGlyphClass* glyphClass : *this) {
    if (!glyphClass->IsSingleClass()) continue;
    const int32_t glyphId = glyphClass->PrimaryGlyph()->GlyphIndex();
    // Where two single-glyph classes share an id, the later one in the list gets the slot.
    if (glyphId >= 0 && glyphId < kFastGlyphIdSlots) (*fSingles)[static_cast<size_t>(glyphId)] = glyphClass;
  }
}

// A class leaving the list leaves the glyph-id index too.
void TGlyphClassList::ForgetSingle(const TGlyphClass* aClass) {
  if (fSinglesInSync == 0 || !fSingles) return;
  const int32_t glyphId = aClass->PrimaryGlyphIndex();
  // The comparison with aClass matters: a larger class whose primary glyph is 5 must not empty the
  // slot of glyph 5's own class.
  if (glyphId >= 0 && glyphId < kFastGlyphIdSlots && (*fSingles)[static_cast<size_t>(glyphId)] == aClass) {
    (*fSingles)[static_cast<size_t>(glyphId)] = nullptr;
    return;
  }
  if (!aClass->IsSingleClass() && glyphId >= 0) return;
  // Reached when a single-glyph class is not in the slot of its present index, for instance after
  // its glyph was renumbered, or when there is no index to go by. All slots are then searched,
  // since a pointer left behind would outlive the class.
  std::replace(fSingles->begin(), fSingles->end(), const_cast<TGlyphClass*>(aClass), static_cast<TGlyphClass*>(nullptr));
}

void TGlyphClassList::Notify(TGlyphClass* aItem, TObjectListNotification aAction) {
  TGlyphClassListCaches* caches = fCaches.get();
  if (aAction == onAdded) {
    if (fNameIndex.Valid) IndexAdd(aItem);
    if (caches != nullptr && caches->ContentValid) ContentIndexAdd(*caches, aItem);
    return;
  }
  // Whatever is not onAdded counts as leaving. The item must still be alive here, because its
  // glyphs are read for the hash and the slot.
  if (fNameIndex.Valid) IndexRemove(aItem);
  if (caches != nullptr) {
    if (caches->ContentValid) ContentIndexRemove(*caches, aItem);
    // A leaving class may free a number below a memo. With numbers 1 to 5 taken the memo says 6;
    // once 3 is gone, that would skip a free number.
    caches->NextNameNumber.clear();
  }
  ForgetSingle(aItem);
}

}  // namespace glyphtide
