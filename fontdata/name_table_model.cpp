/*
 * Builds, edits and searches the tree of platform, language and name entries. Setting a text walks
 * down from TNameList and creates whatever level is missing, while deleting one raises at the
 * first missing level. Each level owns its children through unique_ptr and keeps raw pointers to
 * them in fIndex, so code that removes a child or changes its key must call Reindex before the
 * next lookup. ForceNameString builds on this: it looks in the Windows platform list for an id
 * that already holds the wanted texts and otherwise fills a free id.
 */
#include "fontdata/name_table_model.h"

#include <algorithm>
#include <set>

#include "fontdata/number_list.h"

namespace glyphtide {

namespace {

constexpr char16_t cNameStringNotFound[] = u"Name string not found!";

// The items are unique_ptrs, so the dereferenced item is mutable even when the list is const; this
// lets the const Get methods hand out references for editing.
template <class TItems>
auto& CheckedItem(const TItems& aItems, int32_t aIndex) {
  if (aIndex < 0 || static_cast<size_t>(aIndex) >= aItems.size()) {
    RaiseErrorAs<EListError>(SafeFormat(u"List index out of bounds (%d)", {aIndex}));
  }
  return *aItems[static_cast<size_t>(aIndex)];
}

// Packs both ids into one index key: platform 3 with encoding 1 gives 0x00030001. The encoding id
// must fit in 16 bits, or its upper bits would mix with the platform id.
uint32_t PlatformKey(uint32_t aPlatformID, uint32_t aPlatformSpecificEncodingID) {
  return aPlatformID << 16 | aPlatformSpecificEncodingID;
}

bool IsNameIdEligible(int32_t aNameID, TValidNameIds aValidNameIds) {
  switch (aValidNameIds) {
    case vniAll:
      return true;
    case vniFontSpecific:
      return aNameID >= cFirstFontSpecificNameId;
    case vniSubfamily:
      return aNameID >= cFirstFontSpecificNameId || aNameID == 2 || aNameID == 17;
    case vniPostScript:
      return aNameID >= cFirstFontSpecificNameId || aNameID == 6;
  }
  return false;
}

}  // namespace

void TNameField::SetNameString(TTextView aNameString) {
  fNameString = TText(aNameString.substr(0, aNameString.find(u'\0')));
}

TNameField& TNameLanguageList::Get(int32_t aIndex) const { return CheckedItem(fFields, aIndex); }

TNameField* TNameLanguageList::FindNameField(uint16_t aNameID) const { return fIndex.Find(aNameID); }

// Does not look for an existing field, so callers check first or start from an emptied list. The
// index can keep the raw pointer because growth of the vector moves only the unique_ptrs, not the
// fields.
TNameField& TNameLanguageList::Append(uint16_t aNameID) {
  fFields.push_back(std::make_unique<TNameField>(aNameID));
  fIndex.Add(aNameID, fFields.back().get());
  return *fFields.back();
}

void TNameLanguageList::Reindex() {
  fIndex.Rebuild(fFields, [](const TNameField& f) { return f.NameID; });
}

void TNameLanguageList::SetNameString(uint16_t aNameID, TTextView aNameString) {
  TNameField* field = FindNameField(aNameID);
  if (!field) field = &Append(aNameID);
  field->SetNameString(aNameString);
}

bool TNameLanguageList::GetNameString(uint16_t aNameID, TText& aNameString) const {
  const TNameField* field = FindNameField(aNameID);
  aNameString = field ? field->NameString() : TText();
  return field != nullptr;
}

void TNameLanguageList::DeleteNameString(uint16_t aNameID) {
  const TNameField* field = FindNameField(aNameID);
  if (!field) RaiseError(cNameStringNotFound);
  // The field is matched by address, so exactly one entry goes. Its pointer is still in the index
  // until Reindex runs, and a lookup in between would return a destroyed field.
  std::erase_if(fFields, [&](const auto& f) { return f.get() == field; });
  Reindex();
}

void TNameLanguageList::Delete(int32_t aIndex) {
  // Called only for its bounds check, so that a bad index raises before erase is given an invalid
  // iterator.
  CheckedItem(fFields, aIndex);
  fFields.erase(fFields.begin() + aIndex);
  Reindex();
}

void TNameLanguageList::Assign(const TNameLanguageList& aSource, int32_t, int32_t) {
  // Clear would empty the source too if both were the same list.
  if (&aSource == this) return;
  Clear();
  for (const auto& field : aSource.fFields) Append(field->NameID).SetNameString(field->NameString());
}

TNameLanguageList& TNamePlatformList::Get(int32_t aIndex) const { return CheckedItem(fLanguages, aIndex); }

TNameLanguageList& TNamePlatformList::AddLanguage(uint16_t aLanguageID) {
  if (TNameLanguageList* language = GetNameLanguageList(aLanguageID)) return *language;
  return Append(aLanguageID);
}

TNameLanguageList& TNamePlatformList::Append(uint16_t aLanguageID) {
  fLanguages.push_back(std::make_unique<TNameLanguageList>(aLanguageID));
  fIndex.Add(aLanguageID, fLanguages.back().get());
  return *fLanguages.back();
}

void TNamePlatformList::Reindex() {
  fIndex.Rebuild(fLanguages, [](const TNameLanguageList& l) { return l.LanguageID; });
}

TNameLanguageList* TNamePlatformList::GetNameLanguageList(uint16_t aLanguageID) const {
  return fIndex.Find(aLanguageID);
}

bool TNamePlatformList::GetNameStringEx(uint16_t aLanguageID, uint16_t aNameID, TText& aNameString) const {
  const TNameLanguageList* language = GetNameLanguageList(aLanguageID);
  if (!language) {
    aNameString.clear();
    return false;
  }
  return language->GetNameString(aNameID, aNameString);
}

void TNamePlatformList::SetNameStringEx(uint16_t aLanguageID, uint16_t aNameID, TTextView aNameString) {
  AddLanguage(aLanguageID).SetNameString(aNameID, aNameString);
}

void TNamePlatformList::DeleteNameString(uint16_t aLanguageID, uint16_t aNameID) {
  TNameLanguageList* language = GetNameLanguageList(aLanguageID);
  if (!language) RaiseError(cNameStringNotFound);
  language->DeleteNameString(aNameID);
}

bool TNamePlatformList::ContainsNameId(uint16_t aNameID) const {
  return std::any_of(fLanguages.begin(), fLanguages.end(), [&](const auto& l) { return l->ContainsNameId(aNameID); });
}

void TNamePlatformList::Remove(const TNameLanguageList* aLanguageList) {
  std::erase_if(fLanguages, [&](const auto& l) { return l.get() == aLanguageList; });
  Reindex();
}

void TNamePlatformList::Delete(int32_t aIndex) {
  CheckedItem(fLanguages, aIndex);
  fLanguages.erase(fLanguages.begin() + aIndex);
  Reindex();
}

void TNamePlatformList::Assign(const TNamePlatformList& aSource) {
  if (&aSource == this) return;
  Clear();
  for (const auto& language : aSource.fLanguages) {
    Append(language->LanguageID).Assign(*language, aSource.PlatformID, PlatformID);
  }
}

TNamePlatformList& TNameList::Get(int32_t aIndex) const { return CheckedItem(fPlatforms, aIndex); }

void TNameList::SetNameString(uint16_t aPlatformID, uint16_t aPlatformSpecificEncodingID, uint16_t aLanguageID,
                              uint16_t aNameID, TTextView aNameString) {
  TNamePlatformList* platform = GetPlatform(aPlatformID, aPlatformSpecificEncodingID);
  if (!platform) platform = &AddPlatform(aPlatformID, aPlatformSpecificEncodingID);
  platform->SetNameStringEx(aLanguageID, aNameID, aNameString);
}

void TNameList::DeleteNameString(uint16_t aPlatformID, uint16_t aPlatformSpecificEncodingID, uint16_t aLanguageID,
                                 uint16_t aNameID) {
  TNamePlatformList* platform = GetPlatform(aPlatformID, aPlatformSpecificEncodingID);
  if (!platform) RaiseError(cNameStringNotFound);
  platform->DeleteNameString(aLanguageID, aNameID);
}

// With a key already in use, the new list takes over the index entry; the earlier one stays in
// fPlatforms, but GetPlatform does not find it again until the newer one is deleted.
TNamePlatformList& TNameList::AddPlatform(uint16_t aPlatformID, uint16_t aPlatformSpecificEncodingID) {
  fPlatforms.push_back(std::make_unique<TNamePlatformList>(aPlatformID, aPlatformSpecificEncodingID));
  fIndex.Add(PlatformKey(aPlatformID, aPlatformSpecificEncodingID), fPlatforms.back().get());
  return *fPlatforms.back();
}

void TNameList::Reindex() {
  fIndex.Rebuild(fPlatforms,
                 [](const TNamePlatformList& p) { return PlatformKey(p.PlatformID, p.PlatformSpecificEncodingID); });
}

void TNameList::DeletePlatform(int32_t aPlatformID, int32_t aPlatformSpecificEncodingID) {
  const TNamePlatformList* platform = GetPlatform(aPlatformID, aPlatformSpecificEncodingID);
  if (!platform) return;
  std::erase_if(fPlatforms, [&](const auto& p) { return p.get() == platform; });
  Reindex();
}

TNamePlatformList* TNameList::GetPlatform(int32_t aPlatformID, int32_t aPlatformSpecificEncodingID) const {
  // Both ids must fit in 16 bits before they are packed. Without the upper limit, encoding 65537
  // on platform 3 would give the key 0x00030001 and find the list of (3,1).
  if (aPlatformID < 0 || aPlatformSpecificEncodingID < 0 || aPlatformID > 0xFFFF ||
      aPlatformSpecificEncodingID > 0xFFFF) {
    return nullptr;
  }
  return fIndex.Find(PlatformKey(uint32_t(aPlatformID), uint32_t(aPlatformSpecificEncodingID)));
}

void TNameList::ChangePlatform(int32_t aPlatformID, int32_t aSourcePlatformSpecificEncodingID,
                               int32_t aDestPlatformSpecificEncodingID) {
  if (TNamePlatformList* platform = GetPlatform(aPlatformID, aSourcePlatformSpecificEncodingID)) {
    platform->PlatformSpecificEncodingID = static_cast<uint16_t>(aDestPlatformSpecificEncodingID);
    // The index still has the list under its old key. If another list already carries the new key,
    // the one later in fPlatforms wins the lookup.
    Reindex();
  }
}

void TNameList::RemoveEmptyLanguageLists() {
  for (const auto& platform : fPlatforms) {
    // Runs backwards because Delete shifts later lists down by one; going forwards would skip the
    // list after each deleted one.
    for (int32_t i = platform->Count() - 1; i >= 0; --i) {
      if (platform->Get(i).Count() == 0) platform->Delete(i);
    }
  }
}

TNamePlatformList* TNameList::GetWindowsPlatform() const {
  if (TNamePlatformList* platform = GetPlatform(3, 1)) return platform;
  return GetPlatform(3, 0);
}

TNamePlatformList* TNameList::GetDefaultPlatform() const {
  static constexpr int32_t cPreferred[][2] = {{3, 1}, {3, 10}, {3, 0}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {1, 0}};
  for (const auto& [platformID, encodingID] : cPreferred) {
    if (TNamePlatformList* platform = GetPlatform(platformID, encodingID)) return platform;
  }
  return fPlatforms.empty() ? nullptr : fPlatforms.front().get();
}

int32_t TNameList::GetNextAvailableFontSpecificNameId() const {
  // The counter is 32 bits wide so that it can pass 0xFFFF and end the loop; a 16-bit one would
  // wrap to 0.
  for (int32_t id = cFirstFontSpecificNameId; id <= 0xFFFF; ++id) {
    const bool used = std::any_of(fPlatforms.begin(), fPlatforms.end(),
                                  [&](const auto& p) { return p->ContainsNameId(static_cast<uint16_t>(id)); });
    if (!used) return id;
  }
  RaiseError(u"No free name id is left from 256 to 65535.");
}

void TNameList::FromSingleNameList(const TSingleNameList& aSingleNameList, uint16_t aNameID) {
  // Writes only under the given id, and languages missing from aSingleNameList keep any text they
  // already have there. Lists for platforms other than 1 and 3 are left alone.
  for (const auto& platform : fPlatforms) {
    if (platform->PlatformID == 1) {
      platform->SetNameStringEx(0, aNameID, aSingleNameList.DefaultName());
    } else if (platform->PlatformID == 3) {
      for (const auto& name : aSingleNameList) {
        platform->SetNameStringEx(static_cast<uint16_t>(name->Language), aNameID, name->Value);
      }
    }
  }
}

bool TNameList::MatchesSingleNameList(const TNamePlatformList& aPlatform, uint16_t aNameID,
                                      const TSingleNameList& aNames) const {
  int32_t fields = 0;
  for (int32_t i = 0; i < aPlatform.Count(); ++i) {
    const TNameLanguageList& language = aPlatform.Get(i);
    TText text;
    if (!language.GetNameString(aNameID, text)) continue;
    const TSingleName* name = aNames.FindName(language.LanguageID);
    if (!name || name->Value != text) return false;
    ++fields;
  }
  // The loop has shown that each text in the platform list agrees with aNames; the count shows
  // that no entry of aNames is missing. With entries for 0x0409 and 0x0407 but only 0x0409 in the
  // list, fields is 1 against 2 and the match fails.
  return fields == aNames.Count();
}

int32_t TNameList::ForceNameString(const TSingleNameList& aNames, TValidNameIds aValidNameIds) {
  TNamePlatformList* windows = GetWindowsPlatform();
  if (!windows) windows = &AddPlatform(3, 1);
  std::vector<uint16_t> ids;
  for (int32_t i = 0; i < windows->Count(); ++i) {
    const TNameLanguageList& language = windows->Get(i);
    for (int32_t j = 0; j < language.Count(); ++j) {
      const uint16_t id = language.Get(j).NameID;
      // Collects each id once, in the order it first appears, so a reused id is the first match in
      // that order and not necessarily the smallest.
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
  }
  for (uint16_t id : ids) {
    if (IsNameIdEligible(id, aValidNameIds) && MatchesSingleNameList(*windows, id, aNames)) return id;
  }
  // This id is free on every platform list, so no older text can remain beside the new ones. When
  // an existing id matches above, nothing is written and the other platform lists are not
  // compared.
  const int32_t id = GetNextAvailableFontSpecificNameId();
  FromSingleNameList(aNames, static_cast<uint16_t>(id));
  return id;
}

}  // namespace glyphtide
