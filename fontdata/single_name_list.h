// One user-visible name in several languages (a family name, a style name,
// an axis name, a notice), with English (United States, language 1033) as
// the default entry.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "fontdata/integer_list.h"
#include "foundation/exceptions.h"
#include "foundation/streams.h"
#include "foundation/text.h"

namespace glyphtide {

inline constexpr int32_t cDefaultNameLanguage = 1033;

class TSingleName : public TObjectEx {
 public:
  TSingleName(int32_t aLanguage, TText aValue) : Language(aLanguage), Value(std::move(aValue)) {}

  bool IsDefault() const { return Language == cDefaultNameLanguage; }

  // Fixed: the list indexes its entries by language.
  const int32_t Language;
  TText Value;
};

// An owning list of entries in insertion order; lookups take the first
// entry of a language. A list of more than kIndexedNameCount entries keeps
// an index of those first entries, so that filling or reading a list of
// thousands of languages costs linear time.
class TSingleNameList : public TObjectEx {
 public:
  static constexpr size_t kIndexedNameCount = 8;

  int32_t Count() const { return static_cast<int32_t>(fNames.size()); }
  // An index outside the list raises EListError.
  TSingleName& Get(int32_t aIndex) const;
  void Clear() {
    fNames.clear();
    fFirstByLanguage.clear();
  }

  // Appends a new entry, also when the language is already there.
  TSingleName& AddName(int32_t aLanguage, TTextView aValue);
  // Sets the text of the first entry of that language, or appends one.
  TSingleName& ForceName(int32_t aLanguage, TTextView aValue);
  TSingleName& ForceName(TTextView aValue) { return ForceName(cDefaultNameLanguage, aValue); }
  TSingleName* FindName(int32_t aLanguage) const;
  TText NameByLanguage(int32_t aLanguage) const;
  // Removes every entry of that language.
  void DeleteName(int32_t aLanguage);
  void ClearEmpty();
  void ClearNonDefault();
  void CollectLanguages(TIntegerList& aLanguages) const;

  TText DefaultName() const { return NameByLanguage(cDefaultNameLanguage); }
  void SetDefaultName(TTextView aValue) { ForceName(cDefaultNameLanguage, aValue); }
  bool ContainsDefault() const { return FindName(cDefaultNameLanguage) != nullptr; }
  int32_t NonDefaultCount() const;

  void Assign(const TSingleNameList& aSource);
  // Sorts both lists by language (the sort stays), then compares them entry
  // by entry, texts case-sensitive.
  bool Same(TSingleNameList& aOther);
  // Ascending by language; entries of one language keep their order.
  void SortByLanguage();

  // Project form: int32 count; per entry int32 language and the text as a
  // project string. The older form (aFromTL14Alfa) has an int32 name id
  // after the language (ignored) and reads its text unchecked, so that a
  // truncated text stays short. A count that the stream cannot hold raises
  // EReadError before anything is read.
  void LoadFromStream(TStream& aStream, bool aFromTL14Alfa);
  void SaveToStream(TStream& aStream) const;

  std::vector<std::unique_ptr<TSingleName>>::const_iterator begin() const { return fNames.begin(); }
  std::vector<std::unique_ptr<TSingleName>>::const_iterator end() const { return fNames.end(); }

 private:
  void LoadOldNameInfoForm(TStream& aStream, int32_t aCount);
  // After a removal or reordering: the index anew, or none for a short list.
  void Reindex();

  std::vector<std::unique_ptr<TSingleName>> fNames;
  // The first entry of each language; empty while the list is short.
  std::unordered_map<int32_t, TSingleName*> fFirstByLanguage;
};

// A count of UTF-16 units, then the units little-endian, read without the
// strict transfer: no more units than the stream holds are taken.
TText ReadUncheckedProjectText(TStream& aStream);

}  // namespace glyphtide
