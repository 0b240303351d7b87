/*
 * Keeps strings in a vector whose positions, from 0, are their numbers, and reads or writes that
 * vector as one CFF INDEX. The standard strings have a lookup of their own; neither lookup adds
 * 391 to a number.
 */
#include "tables/cff/cff_strings.h"

#include "tables/cff/cff_standard_strings.h"

namespace glyphtide {

const std::string& TCFFStringIndex::GetString(int32_t aIndex) const {
  // Static, so the returned reference outlives the call.
  static const std::string kEmpty;
  if (aIndex < 0 || aIndex >= GetCount()) return kEmpty;
  return fStrings[static_cast<size_t>(aIndex)];
}

int32_t TCFFStringIndex::AddUnique(std::string_view aString) {
  std::string key(aString);
  if (!fLoading) {
    if (const auto found = fNumbers.find(key); found != fNumbers.end()) return found->second;
  }
  // The count before push_back is the new position: 0 for the first string.
  const int32_t number = GetCount();
  fStrings.push_back(key);
  // While fLoading is set, equal strings get separate numbers, but emplace leaves an existing key
  // alone: "a" added twice returns 0, then 1, and the map keeps 0.
  fNumbers.emplace(std::move(key), number);
  return number;
}

void TCFFStringIndex::Clear() {
  fStrings.clear();
  fNumbers.clear();
}

void TCFFStringIndex::LoadFromStream(TFontReader& aReader) {
  Clear();
  for (const std::span<const uint8_t> item : ReadCFFIndexItems(aReader))
    fStrings.emplace_back(reinterpret_cast<const char*>(item.data()), item.size());
}

void TCFFStringIndex::SaveToStream(TCFFBytes& aOut) const {
  std::vector<TCFFBytes> items;
  items.reserve(fStrings.size());
  for (const std::string& text : fStrings) items.emplace_back(text.begin(), text.end());
  WriteCFFIndex(aOut, items);
}

// Builds the same items as SaveToStream, at the cost of copying the strings.
uint64_t TCFFStringIndex::IndexSize() const {
  std::vector<TCFFBytes> items;
  items.reserve(fStrings.size());
  for (const std::string& text : fStrings) items.emplace_back(text.begin(), text.end());
  return CFFIndexSize(items);
}

int32_t CFFStandardStringIndex(std::string_view aString) {
  static const std::unordered_map<std::string_view, int32_t> kIndexes = [] {
    std::unordered_map<std::string_view, int32_t> indexes;
    const std::span<const std::string_view> strings = CFFStandardStrings();
    for (size_t i = 0; i < strings.size(); ++i) indexes.emplace(strings[i], static_cast<int32_t>(i));
    return indexes;
  }();
  const auto found = kIndexes.find(aString);
  return found == kIndexes.end() ? -1 : found->second;
}

}  // namespace glyphtide
