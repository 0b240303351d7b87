// Unique class names and the name index behind GetClassByName.
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "container/glyph_container.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/glyph_class_list_caches.h"

namespace glyphtide {

namespace {

bool IsAsciiLetter(int32_t aCodePoint) {
  return (aCodePoint >= 'A' && aCodePoint <= 'Z') || (aCodePoint >= 'a' && aCodePoint <= 'z');
}

// "_" and the glyph name of a one-glyph class, "_" and the ASCII letter of
// a larger class's primary glyph, else nothing.
TText NameSuffix(const TGlyphClass& aClass) {
  const TGlyphContainerList& glyphs = aClass.Glyphs();
  if (glyphs.Count() == 1) return u"_" + Trim(glyphs.First()->Name());
  if (glyphs.Count() >= 2) {
    const int32_t codePoint = glyphs.First()->FirstCodePoint();
    if (IsAsciiLetter(codePoint)) return TText(u"_") + static_cast<char16_t>(codePoint);
  }
  return {};
}

bool IsDigitClass(const TGlyphClass& aClass) {
  const TGlyphContainerList& glyphs = aClass.Glyphs();
  // Position i must carry digit i, so ten figures that begin with one and end with zero do not
  // count.
  if (glyphs.Count() != 10) return false;
  for (int32_t i = 0; i < 10; ++i)
    if (!glyphs.Items(i)->CodePoints().Contains('0' + i)) return false;
  return true;
}

}  // namespace

void TGlyphClassList::CreateUniqueClassName(TGlyphClass& aClass, TTextView aPrefix, int32_t* aCounter) {
  NameUniquely(aClass, aPrefix, aCounter, [&](TText aName) { RenameClass(aClass, std::move(aName)); });
}

void TGlyphClassList::NameUniquely(const TGlyphClass& aClass, TTextView aPrefix, int32_t* aCounter,
                                   const std::function<void(TText)>& aName) {
  // A read-only list seeks no uniqueness: every class named through here is called RO.
  if (fIsReadOnly) {
    aName(u"RO");
    return;
  }
  int32_t n = (aCounter != nullptr && *aCounter != 0) ? *aCounter : 1;
  const TText suffix = NameSuffix(aClass);
  TText base;
  base.reserve(aPrefix.size() + suffix.size());
  base.append(aPrefix).append(suffix);
  // With a suffix the bare name is tried first: prefix CG_ and glyph a give CG__a, then CG__a1.
  // Without a suffix the first try is already numbered, as CG_1. A bare name that is free leaves
  // counter and memo untouched.
  if (!suffix.empty() && GetClassByName(base) == nullptr) {
    aName(std::move(base));
    return;
  }
  // Without a counter the numbers start at 1; the stem's memo skips those
  // known to be taken, so naming n classes of one stem is linear.
  if (aCounter == nullptr) n = std::max(n, Caches().NextNameNumber[base]);
  TText candidate = base + IntToText(n);
  while (GetClassByName(candidate) != nullptr) candidate = base + IntToText(++n);
  // The memo is written after this call, since RenameClass forgets all memos when the class gives
  // up an earlier name.
  aName(std::move(candidate));
  // The counter keeps the number just used, the memo the next one to try. After 4 a counter tries
  // 4 again and moves on if it is still taken, while the memo starts at 5.
  if (aCounter != nullptr) *aCounter = n;
  else Caches().NextNameNumber[base] = n + 1;
}

void TGlyphClassList::CreateUniqueAutoClassName(TGlyphClass& aClass, TTextView aPrefix) {
  CreateUniqueClassName(aClass, IsDigitClass(aClass) ? TTextView(u"FIGS") : aPrefix, nullptr);
}

// As RenameClass does for a class the index does not hold: the index stays
// current across the renaming and takes the class when it is added.
TGlyphClass* TGlyphClassList::AddUniqueAutoNamed(std::unique_ptr<TGlyphClass> aClass, TTextView aPrefix) {
  // aClass must not be null. The raw pointer is kept because the callback moves the class into the
  // list; each path through NameUniquely calls it exactly once.
  TGlyphClass* result = aClass.get();
  NameUniquely(*result, IsDigitClass(*result) ? TTextView(u"FIGS") : aPrefix, nullptr, [&](TText aName) {
    // Read before SetName moves the epoch. An index that was current gets the new epoch after Add;
    // one that was not keeps its old epoch, so that NameIndex checks it.
    const bool current = fNameIndex.Valid && fNameIndex.Epoch == TObjectExData::NameEpoch();
    result->SetName(std::move(aName));
    Add(std::move(aClass));
    if (current) fNameIndex.Epoch = TObjectExData::NameEpoch();
  });
  return result;
}

void TGlyphClassList::CreateUniqueContextClassName(TGlyphClass& aClass) { CreateUniqueClassName(aClass, u"CG_", nullptr); }

void TGlyphClassList::CreateUniqueM2XClassName(TGlyphClass& aClass, bool aM2B, bool aBase) {
  if (aM2B)
    CreateUniqueClassName(aClass, aBase ? u"M2B_B_" : u"M2B_M_", aBase ? &fM2BBCounter : &fM2BMCounter);
  else
    CreateUniqueClassName(aClass, aBase ? u"M2M_B_" : u"M2M_M_", aBase ? &fM2MBCounter : &fM2MMCounter);
}

int32_t TGlyphClassList::M2XCounter(bool aM2B, bool aBase) const {
  if (aM2B) return aBase ? fM2BBCounter : fM2BMCounter;
  return aBase ? fM2MBCounter : fM2MMCounter;
}

void TGlyphClassList::ForceUniqueCI() {
  for (int32_t i = 0; i < Count(); ++i) {
    for (int32_t j = i + 1; j < Count(); ++j) {
      TGlyphClass* later = Items(j);
      // The earlier class keeps its name. With Kern before KERN the later one becomes KERN_1, or
      // KERN_2 if some class is already called kern_1. A later single-glyph class is left alone,
      // though an earlier one still counts as a clash.
      if (later->IsSingleClass() || !SameTextAscii(later->Name(), Items(i)->Name())) continue;
      const TText base = later->Name();
      RenameClass(*later, TText());
      int32_t k = 1;
      while (GetClassByNameCI(base + u"_" + IntToText(k)) != nullptr) ++k;
      RenameClass(*later, base + u"_" + IntToText(k));
    }
  }
}

void TGlyphClassList::ForceValidNames() {
  for (TGlyphClass* glyphClass : *this) glyphClass->ForceValidName();
}

// Renames through the index, so that a current index stays current.
void TGlyphClassList::RenameClass(TGlyphClass& aClass, TText aName) {
  // Giving up a name may free a number below a memo, so all memos go. Naming a class that had no
  // name frees nothing and keeps them.
  if (!aClass.Name().empty() && aClass.Name() != aName) {
    if (TGlyphClassListCaches* caches = fCaches.get()) caches->NextNameNumber.clear();
  }
  const bool current = fNameIndex.Valid && fNameIndex.Epoch == TObjectExData::NameEpoch();
  // Single-glyph classes and classes not yet in the list are missing from NameOf. Their renaming
  // leaves the entries alone, but the epoch must still be brought up to date below.
  const bool indexed = current && fNameIndex.NameOf.count(&aClass) != 0;
  if (indexed) IndexRemove(&aClass);
  aClass.SetName(std::move(aName));
  if (!current) return;
  if (indexed) IndexAdd(&aClass);
  fNameIndex.Epoch = TObjectExData::NameEpoch();
}

const TGlyphClassList::TNameIndex& TGlyphClassList::NameIndex() const {
  const uint64_t epoch = TObjectExData::NameEpoch();
  if (fNameIndex.Valid && fNameIndex.Epoch == epoch) return fNameIndex;
  // The epoch moves with every object renamed (a rule, a lookup): when each
  // class still has the name it is indexed by, the index stands.
  const auto holds = [this] {
    size_t named = 0;
    for (const TGlyphClass* glyphClass : *this) {
      if (glyphClass->IsSingleClass()) continue;
      const auto entry = fNameIndex.NameOf.find(glyphClass);
      if (entry == fNameIndex.NameOf.end() || *entry->second != glyphClass->Name()) return false;
      ++named;
    }
    // Matching names are not enough: the index could still hold a class that has since become a
    // single-glyph class, and then it has more entries than were counted.
    return named == fNameIndex.NameOf.size();
  };
  if (fNameIndex.Valid && holds()) {
    fNameIndex.Epoch = epoch;
    return fNameIndex;
  }
  // Both maps are emptied together, because NameOf points at keys stored in ByName.
  fNameIndex.ByName.clear();
  fNameIndex.NameOf.clear();
  fNameIndex.Valid = true;
  for (TGlyphClass* glyphClass : *this) IndexAdd(glyphClass);
  fNameIndex.Epoch = epoch;
  return fNameIndex;
}

void TGlyphClassList::IndexAdd(TGlyphClass* aClass) const {
  if (aClass->IsSingleClass()) return;
  const auto bucket = fNameIndex.ByName.try_emplace(aClass->Name()).first;
  bucket->second.Add(aClass);
  // The address of the key stays valid when the map grows, as unordered_map does not move its
  // elements. For a class entered twice emplace leaves the first entry in place.
  fNameIndex.NameOf.emplace(aClass, &bucket->first);
}

void TGlyphClassList::IndexRemove(const TGlyphClass* aClass) const {
  const auto entry = fNameIndex.NameOf.find(aClass);
  if (entry == fNameIndex.NameOf.end()) return;
  // Goes by the name stored at entry, so a class renamed since is still found. The NameOf entry is
  // erased last, once the bucket no longer holds the class.
  const auto bucket = fNameIndex.ByName.find(*entry->second);
  if (bucket != fNameIndex.ByName.end()) {
    const bool emptied = bucket->second.RemoveFirstOf(aClass);
    // The same class may stand in a non-owning list twice.
    if (bucket->second.Holds(aClass)) return;
    if (emptied) fNameIndex.ByName.erase(bucket);
  }
  fNameIndex.NameOf.erase(entry);
}

bool TGlyphClassList::TNameIndex::THolders::Holds(const TGlyphClass* aClass) const {
  return First == aClass || std::find(Later.begin(), Later.end(), aClass) != Later.end();
}

void TGlyphClassList::TNameIndex::THolders::Add(TGlyphClass* aClass) {
  if (First == nullptr) First = aClass;
  else Later.push_back(aClass);
}

bool TGlyphClassList::TNameIndex::THolders::RemoveFirstOf(const TGlyphClass* aClass) {
  if (First == aClass) {
    if (Later.empty()) {
      First = nullptr;
      return true;
    }
    // The next holder moves up, which keeps the order of entry and leaves First null only when
    // there are no holders.
    First = Later.front();
    Later.erase(Later.begin());
    return false;
  }
  const auto it = std::find(Later.begin(), Later.end(), aClass);
  if (it != Later.end()) Later.erase(it);
  return false;
}

}  // namespace glyphtide
