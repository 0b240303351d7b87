/*
 * Keeps texts by language number as separately owned objects. A language may occur more than once,
 * and lookups then return its first name. Short lists are searched from the front; above
 * kIndexedNameCount names, fFirstByLanguage maps each language to that first name. The map holds
 * plain pointers into fNames, so the methods here that erase names rebuild it afterwards.
 */
#include "fontdata/single_name_list.h"

#include <algorithm>
#include <unordered_set>

#include "fontdata/font_stream_text.h"
#include "fontdata/number_list.h"
#include "fontdata/project_stream_values.h"

namespace glyphtide {

namespace {

// Language and the text's count at least.
constexpr int64_t cMinEntrySize = 8;
// Language, name id and the text's count at least.
constexpr int64_t cMinOldEntrySize = 12;

}  // namespace

TText ReadUncheckedProjectText(TStream& aStream) {
  const int32_t count = ReadInteger(aStream);
  if (count <= 0) return {};
  // Limits the count to the whole 16-bit units left, so a damaged count cannot cause a huge
  // allocation. With count 10 and 7 bytes left, 3 units are read and one byte stays unread.
  const int64_t units = std::min<int64_t>(count, aStream.Remaining() / 2);
  std::vector<uint8_t> bytes(static_cast<size_t>(units) * 2);
  aStream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  TText text(static_cast<size_t>(units), u'\0');
  // Puts each unit together low byte first, whatever the byte order of the host.
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return text;
}

TSingleName& TSingleNameList::Get(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseErrorAs<EListError>(SafeFormat(u"List index out of bounds (%d)", {aIndex}));
  return *fNames[static_cast<size_t>(aIndex)];
}

TSingleName& TSingleNameList::AddName(int32_t aLanguage, TTextView aValue) {
  fNames.push_back(std::make_unique<TSingleName>(aLanguage, TText(aValue)));
  TSingleName& added = *fNames.back();
  // try_emplace leaves an existing key alone, so a second name for a language does not displace
  // the first. While the map is empty the list is short; the name that passes the limit makes
  // Reindex build the map from all names, this one included.
  if (!fFirstByLanguage.empty()) fFirstByLanguage.try_emplace(aLanguage, &added);
  else if (fNames.size() > kIndexedNameCount) Reindex();
  return added;
}

void TSingleNameList::Reindex() {
  fFirstByLanguage.clear();
  // The map stays empty for a short list, which FindName takes as the sign to search the list
  // itself.
  if (fNames.size() <= kIndexedNameCount) return;
  fFirstByLanguage.reserve(fNames.size());
  // Going through the names in list order lets the first one of a language win, as in the direct
  // search.
  for (const auto& name : fNames) fFirstByLanguage.try_emplace(name->Language, name.get());
}

TSingleName& TSingleNameList::ForceName(int32_t aLanguage, TTextView aValue) {
  if (TSingleName* name = FindName(aLanguage)) {
    // Changes only the first name of the language; later ones with the same language keep their
    // text.
    name->Value = TText(aValue);
    return *name;
  }
  return AddName(aLanguage, aValue);
}

TSingleName* TSingleNameList::FindName(int32_t aLanguage) const {
  if (!fFirstByLanguage.empty()) {
    const auto found = fFirstByLanguage.find(aLanguage);
    return found == fFirstByLanguage.end() ? nullptr : found->second;
  }
  for (const auto& name : fNames) {
    if (name->Language == aLanguage) return name.get();
  }
  return nullptr;
}

TText TSingleNameList::NameByLanguage(int32_t aLanguage) const {
  const TSingleName* name = FindName(aLanguage);
  // A missing name and one with an empty text give the same result; FindName tells them apart.
  return name ? name->Value : TText();
}

void TSingleNameList::DeleteName(int32_t aLanguage) {
  if (FindName(aLanguage) == nullptr) return;
  // Removes all names of the language, not just the one found, and the map must then be rebuilt
  // because it may point to deleted objects.
  std::erase_if(fNames, [&](const auto& name) { return name->Language == aLanguage; });
  Reindex();
}

void TSingleNameList::ClearEmpty() {
  if (std::erase_if(fNames, [](const auto& name) { return name->Value.empty(); }) > 0) Reindex();
}

void TSingleNameList::ClearNonDefault() {
  if (std::erase_if(fNames, [](const auto& name) { return !name->IsDefault(); }) > 0) Reindex();
}

void TSingleNameList::CollectLanguages(TIntegerList& aLanguages) const {
  // Starts with the languages already in the list, so only new ones are appended, in the order of
  // their first name.
  std::unordered_set<int32_t> known(aLanguages.begin(), aLanguages.end());
  for (const auto& name : fNames)
    if (known.insert(name->Language).second) aLanguages.Add(name->Language);
}

int32_t TSingleNameList::NonDefaultCount() const {
  return static_cast<int32_t>(
      std::count_if(fNames.begin(), fNames.end(), [](const auto& n) { return !n->IsDefault(); }));
}

void TSingleNameList::Assign(const TSingleNameList& aSource) {
  // Clear would otherwise empty the source before it is copied.
  if (&aSource == this) return;
  Clear();
  for (const auto& name : aSource.fNames) AddName(name->Language, name->Value);
}

bool TSingleNameList::Same(TSingleNameList& aOther) {
  // Sorting makes the order of languages irrelevant, but it reorders both lists for good. Names
  // sharing a language keep their relative order, so a difference there still counts.
  SortByLanguage();
  aOther.SortByLanguage();
  if (Count() != aOther.Count()) return false;
  for (size_t i = 0; i < fNames.size(); ++i) {
    if (fNames[i]->Language != aOther.fNames[i]->Language || fNames[i]->Value != aOther.fNames[i]->Value) return false;
  }
  return true;
}

void TSingleNameList::SortByLanguage() {
  // Only the owning pointers move, and the stable sort keeps the first name of a language ahead of
  // its others, so fFirstByLanguage stays right without Reindex.
  std::stable_sort(fNames.begin(), fNames.end(),
                   [](const auto& a, const auto& b) { return a->Language < b->Language; });
}

void TSingleNameList::LoadFromStream(TStream& aStream, bool aFromTL14Alfa) {
  Clear();
  const int32_t count = ReadInteger(aStream);
  if (count <= 0) return;
  // 100 entries need at least 800 bytes, or 1200 in the older form, before any is read.
  CheckListItemsLeft(aStream, count, aFromTL14Alfa ? cMinOldEntrySize : cMinEntrySize);
  if (aFromTL14Alfa) {
    LoadOldNameInfoForm(aStream, count);
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    // Read in a statement of its own, because C++ does not fix the order of evaluating call
    // arguments and the language comes before the text in the stream.
    const int32_t language = ReadInteger(aStream);
    AddName(language, ReadString(aStream));
  }
}

void TSingleNameList::LoadOldNameInfoForm(TStream& aStream, int32_t aCount) {
  for (int32_t i = 0; i < aCount; ++i) {
    const int32_t language = ReadInteger(aStream);
    ReadInteger(aStream);  // the name id of the older form
    AddName(language, ReadUncheckedProjectText(aStream));
  }
}

void TSingleNameList::SaveToStream(TStream& aStream) const {
  // Writes the form that LoadFromStream reads with aFromTL14Alfa false, in the current list order.
  WriteInteger(aStream, Count());
  for (const auto& name : fNames) {
    WriteInteger(aStream, name->Language);
    WriteString(aStream, name->Value);
  }
}

}  // namespace glyphtide
