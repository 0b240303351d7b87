// The tree of the 'name' table: platform lists holding language lists
// holding name fields. Each list keeps an index by key beside its items, so
// a table of n records reads in O(n); where two entries carry the same key
// the last one wins.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "fontdata/font_exception.h"
#include "fontdata/single_name_list.h"
#include "foundation/exceptions.h"
#include "foundation/text.h"

namespace glyphtide {

// Which existing name ids ForceNameString may reuse.
enum class TValidNameIds : uint8_t { vniAll, vniFontSpecific, vniSubfamily, vniPostScript };
using enum TValidNameIds;

// The first name id of the font-specific range.
inline constexpr int32_t cFirstFontSpecificNameId = 256;

// The last item of a list with each key. Items are owned by the list; the
// index is rebuilt whenever items leave it or change their key.
template <class T>
class TLastItemIndex {
 public:
  T* Find(uint32_t aKey) const {
    const auto it = fItems.find(aKey);
    return it == fItems.end() ? nullptr : it->second;
  }
  void Add(uint32_t aKey, T* aItem) { fItems[aKey] = aItem; }
  template <class TList, class TKeyOf>
  void Rebuild(const TList& aList, TKeyOf aKeyOf) {
    fItems.clear();
    for (const auto& item : aList) fItems[aKeyOf(*item)] = item.get();
  }
  void Clear() { fItems.clear(); }

 private:
  std::unordered_map<uint32_t, T*> fItems;
};

class TNameField : public TObjectEx {
 public:
  explicit TNameField(uint16_t aNameID) : NameID(aNameID) {}

  const TText& NameString() const { return fNameString; }
  // The text up to its first U+0000.
  void SetNameString(TTextView aNameString);

  const uint16_t NameID;

 private:
  TText fNameString;
};

class TNameLanguageList : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  explicit TNameLanguageList(uint16_t aLanguageID) : LanguageID(aLanguageID) {}

  int32_t Count() const { return static_cast<int32_t>(fFields.size()); }
  // An index outside the list raises EListError.
  TNameField& Get(int32_t aIndex) const;
  TNameField* FindNameField(uint16_t aNameID) const;
  // The field of that id (appended when missing) gets the text.
  void SetNameString(uint16_t aNameID, TTextView aNameString);
  bool GetNameString(uint16_t aNameID, TText& aNameString) const;
  // Raises "Name string not found!" when the field is missing.
  void DeleteNameString(uint16_t aNameID);
  bool ContainsNameId(uint16_t aNameID) const { return FindNameField(aNameID) != nullptr; }
  void Delete(int32_t aIndex);
  void Clear() {
    fFields.clear();
    fIndex.Clear();
  }
  // Clears and copies the fields; the platform ids are not used.
  void Assign(const TNameLanguageList& aSource, int32_t aSourcePlatformID = 0, int32_t aDestPlatformID = 0);

  const uint16_t LanguageID;

 private:
  TNameField& Append(uint16_t aNameID);
  void Reindex();

  std::vector<std::unique_ptr<TNameField>> fFields;
  TLastItemIndex<TNameField> fIndex;
};

class TNamePlatformList : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  TNamePlatformList(uint16_t aPlatformID, uint16_t aPlatformSpecificEncodingID)
      : PlatformID(aPlatformID), PlatformSpecificEncodingID(aPlatformSpecificEncodingID) {}

  int32_t Count() const { return static_cast<int32_t>(fLanguages.size()); }
  // An index outside the list raises EListError.
  TNameLanguageList& Get(int32_t aIndex) const;
  // The existing language list or a new appended one.
  TNameLanguageList& AddLanguage(uint16_t aLanguageID);
  TNameLanguageList* GetNameLanguageList(uint16_t aLanguageID) const;
  bool GetNameStringEx(uint16_t aLanguageID, uint16_t aNameID, TText& aNameString) const;
  void SetNameStringEx(uint16_t aLanguageID, uint16_t aNameID, TTextView aNameString);
  // Raises "Name string not found!" when the language or field is missing.
  void DeleteNameString(uint16_t aLanguageID, uint16_t aNameID);
  // In any language.
  bool ContainsNameId(uint16_t aNameID) const;
  void Remove(const TNameLanguageList* aLanguageList);
  void Delete(int32_t aIndex);
  void Clear() {
    fLanguages.clear();
    fIndex.Clear();
  }
  // Clears, then copies every language list and field.
  void Assign(const TNamePlatformList& aSource);

  // Changed only through TNameList, which keeps its index by them.
  uint16_t PlatformID;
  uint16_t PlatformSpecificEncodingID;

 private:
  TNameLanguageList& Append(uint16_t aLanguageID);
  void Reindex();

  std::vector<std::unique_ptr<TNameLanguageList>> fLanguages;
  TLastItemIndex<TNameLanguageList> fIndex;
};

class TNameList : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  int32_t Count() const { return static_cast<int32_t>(fPlatforms.size()); }
  // An index outside the list raises EListError.
  TNamePlatformList& Get(int32_t aIndex) const;

  // Finds or appends the platform list, language list and field, then
  // stores the text.
  void SetNameString(uint16_t aPlatformID, uint16_t aPlatformSpecificEncodingID, uint16_t aLanguageID, uint16_t aNameID,
                     TTextView aNameString);
  // Raises "Name string not found!" when the platform, language or field is missing.
  void DeleteNameString(uint16_t aPlatformID, uint16_t aPlatformSpecificEncodingID, uint16_t aLanguageID,
                        uint16_t aNameID);
  // Appends an empty platform list without looking for an existing one.
  TNamePlatformList& AddPlatform(uint16_t aPlatformID, uint16_t aPlatformSpecificEncodingID);
  void DeletePlatform(int32_t aPlatformID, int32_t aPlatformSpecificEncodingID);
  // None when either id is negative or no list matches.
  TNamePlatformList* GetPlatform(int32_t aPlatformID, int32_t aPlatformSpecificEncodingID) const;
  // Renames the encoding id of the matching list; its texts stay as they are.
  void ChangePlatform(int32_t aPlatformID, int32_t aSourcePlatformSpecificEncodingID,
                      int32_t aDestPlatformSpecificEncodingID);
  void Clear() {
    fPlatforms.clear();
    fIndex.Clear();
  }
  // Deletes every language list without fields; platform lists stay.
  void RemoveEmptyLanguageLists();

  // (3,1), else (3,0), else none.
  TNamePlatformList* GetWindowsPlatform() const;
  // The first existing of (3,1), (3,10), (3,0), (3,2) .. (3,6), (1,0); else
  // the first platform list; else none.
  TNamePlatformList* GetDefaultPlatform() const;
  // The smallest id from 256 up that no platform list holds in any language.
  // Raises FontException when every id up to 65535 is taken.
  int32_t GetNextAvailableFontSpecificNameId() const;

  // Into every existing platform list: on platform 1 the default text as
  // language 0; on platform 3 every entry under its own language (ids 18
  // and 20 too: fonts carry them there). No platform list is created.
  void FromSingleNameList(const TSingleNameList& aSingleNameList, uint16_t aNameID);
  // A name id that holds exactly the texts of aNames on the Windows platform
  // list: an eligible existing id, or the next free id filled with
  // FromSingleNameList. Without a Windows platform list, (3,1) is added first.
  int32_t ForceNameString(const TSingleNameList& aNames, TValidNameIds aValidNameIds);

 private:
  bool MatchesSingleNameList(const TNamePlatformList& aPlatform, uint16_t aNameID, const TSingleNameList& aNames) const;
  void Reindex();

  std::vector<std::unique_ptr<TNamePlatformList>> fPlatforms;
  TLastItemIndex<TNamePlatformList> fIndex;  // by platform id << 16 | encoding id
};

}  // namespace glyphtide
