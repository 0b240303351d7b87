/*
 * Keeps texts under a pair of language id and name id, and moves them to and from the project
 * stream. Editing goes through one linear lookup that either updates the entry found or appends a
 * new one, so it adds no duplicates. Loading appends directly instead, so a stream with repeated
 * ids gives a list with repeated ids, of which lookups see the first.
 */
#include "fontdata/name_info_list.h"

#include <algorithm>

#include "fontdata/font_stream_text.h"
#include "fontdata/number_list.h"
#include "fontdata/project_stream_values.h"

namespace glyphtide {

namespace {

// Language id, name id and the text's count at least.
constexpr int64_t cMinEntrySize = 12;

// Replaces every occurrence of aFrom in aText, ASCII letters compared without case.
void ReplaceAllIgnoreCase(TText& aText, TTextView aFrom, TTextView aTo) {
  // An empty pattern would match at every position without advancing, and the loop would never
  // end.
  if (aFrom.empty()) return;
  const TText lowerFrom = AsciiLowerCase(aFrom);
  TText result;
  size_t pos = 0;
  while (pos < aText.size()) {
    if (aText.size() - pos >= aFrom.size() && AsciiLowerCase(TTextView(aText).substr(pos, aFrom.size())) == lowerFrom) {
      // The replacement goes to a separate result and is not searched again, so a replacement that
      // contains the pattern cannot cause endless growth.
      result += aTo;
      pos += aFrom.size();
    } else {
      result += aText[pos++];
    }
  }
  aText = std::move(result);
}

}  // namespace

TNameInfo& TNameInfoList::Get(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseErrorAs<EListError>(SafeFormat(u"List index out of bounds (%d)", {aIndex}));
  // Entries live on the heap behind their pointers, so the reference survives growth and sorting
  // of the vector, until the entry itself is removed.
  return *fNames[static_cast<size_t>(aIndex)];
}

TNameInfo* TNameInfoList::FindByLangName(int32_t aLanguageId, int32_t aNameId) const {
  for (const auto& name : fNames) {
    if (name->LanguageID == aLanguageId && name->NameID == aNameId) return name.get();
  }
  return nullptr;
}

TNameInfo& TNameInfoList::AddName(int32_t aLanguageID, int32_t aNameID, TTextView aContent) {
  if (TNameInfo* name = FindByLangName(aLanguageID, aNameID)) {
    name->NameString = TText(aContent);
    return *name;
  }
  fNames.push_back(std::make_unique<TNameInfo>(aLanguageID, aNameID, TText(aContent)));
  return *fNames.back();
}

void TNameInfoList::DeleteByLanguageName(int32_t aLanguageID, int32_t aNameID) {
  // Removes all matches, not just the first, since a loaded list can hold the same pair twice.
  std::erase_if(fNames, [&](const auto& n) { return n->LanguageID == aLanguageID && n->NameID == aNameID; });
}

TText TNameInfoList::DefaultName(int32_t aNameID) const {
  const TNameInfo* name = FindByLangName(cDefaultNameLanguage, aNameID);
  // An entry with an empty text and a missing entry give the same result here; Exists tells them
  // apart.
  return name ? name->NameString : TText();
}

void TNameInfoList::AddNonDefault(const TSingleNameList& aSingleNameList, int32_t aNameID) {
  for (const auto& name : aSingleNameList) {
    if (!name->IsDefault()) ForceName(name->Language, aNameID, name->Value);
  }
}

void TNameInfoList::Assign(const TNameInfoList& aSource) {
  // Without this test, Clear would destroy the entries about to be copied.
  if (&aSource == this) return;
  Clear();
  for (const auto& name : aSource.fNames) AddName(name->LanguageID, name->NameID, name->NameString);
}

void TNameInfoList::SortByNameId() {
  // Stability keeps entries with equal ids in their order, so FindByLangName still finds the same
  // one after sorting.
  std::stable_sort(fNames.begin(), fNames.end(), [](const auto& a, const auto& b) {
    return a->NameID != b->NameID ? a->NameID < b->NameID : a->LanguageID < b->LanguageID;
  });
}

void TNameInfoList::UpdateTagsToV5() {
  for (const auto& name : fNames) {
    // The old meaning must move away before its tag is reused: in the reverse order both family
    // tags would end as the localized one. For the same reason a second run would change the texts
    // again, so call this once per loaded list.
    ReplaceAllIgnoreCase(name->NameString, u"<Font Family>", u"<Font Family Localized>");
    ReplaceAllIgnoreCase(name->NameString, u"<Font Family Not Localized>", u"<Font Family>");
    ReplaceAllIgnoreCase(name->NameString, u"<Font Subfamily>", u"<Localized>");
    ReplaceAllIgnoreCase(name->NameString, u"<Font Subfamily Not Localized>", u"<Font Subfamily>");
  }
}

void TNameInfoList::LoadFromStream(TStream& aStream) {
  Clear();
  const int32_t count = ReadInteger(aStream);
  if (count <= 0) return;
  // Three entries, for example, need at least 36 bytes. The old entries are already gone when this
  // raises.
  CheckListItemsLeft(aStream, count, cMinEntrySize);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t language = ReadInteger(aStream);
    const int32_t nameId = ReadInteger(aStream);
    fNames.push_back(std::make_unique<TNameInfo>(language, nameId, ReadUncheckedProjectText(aStream)));
  }
}

void TNameInfoList::SaveToStream(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (const auto& name : fNames) {
    WriteInteger(aStream, name->LanguageID);
    WriteInteger(aStream, name->NameID);
    WriteString(aStream, name->NameString);
  }
}

}  // namespace glyphtide
