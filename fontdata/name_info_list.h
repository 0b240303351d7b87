// Several names at once, each keyed by language id and name id: the names
// of layout feature parameters and the font's custom naming templates.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/single_name_list.h"
#include "foundation/exceptions.h"
#include "foundation/streams.h"
#include "foundation/text.h"

namespace glyphtide {

class TNameInfo : public TObjectEx {
 public:
  TNameInfo(int32_t aLanguageID, int32_t aNameID, TText aNameString)
      : LanguageID(aLanguageID), NameID(aNameID), NameString(std::move(aNameString)) {}

  int32_t LanguageID;
  int32_t NameID;
  TText NameString;
};

// An owning list in insertion order; lookups are linear and take the first match.
class TNameInfoList : public TObjectEx {
 public:
  int32_t Count() const { return static_cast<int32_t>(fNames.size()); }
  // An index outside the list raises EListError.
  TNameInfo& Get(int32_t aIndex) const;
  void Clear() { fNames.clear(); }

  TNameInfo* FindByLangName(int32_t aLanguageId, int32_t aNameId) const;
  bool Exists(int32_t aLanguageID, int32_t aNameID) const { return FindByLangName(aLanguageID, aNameID) != nullptr; }
  // The entry with both ids, or a new appended one, gets the text.
  TNameInfo& AddName(int32_t aLanguageID, int32_t aNameID, TTextView aContent);
  TNameInfo& ForceName(int32_t aLanguageID, int32_t aNameID, TTextView aContent) {
    return AddName(aLanguageID, aNameID, aContent);
  }
  void DeleteByLanguageName(int32_t aLanguageID, int32_t aNameID);

  TText DefaultName(int32_t aNameID) const;
  void SetDefaultName(int32_t aNameID, TTextView aContent) { ForceName(cDefaultNameLanguage, aNameID, aContent); }
  // Every entry of aSingleNameList other than language 1033, under aNameID.
  void AddNonDefault(const TSingleNameList& aSingleNameList, int32_t aNameID);

  // Clears, then AddName for every entry of aSource: equal ids collapse, the
  // last text winning.
  void Assign(const TNameInfoList& aSource);
  // Ascending by name id, then language id.
  void SortByNameId();
  // Renames the placeholders of naming templates of the older project
  // versions 3 and 4 to their present names.
  void UpdateTagsToV5();

  // Project form: int32 count; per entry int32 language id, int32 name id,
  // int32 count of UTF-16 units and the units little-endian, read unchecked
  // (a truncated text stays short). A count that the stream cannot hold
  // raises EReadError before anything is read.
  void LoadFromStream(TStream& aStream);
  void SaveToStream(TStream& aStream) const;

 private:
  std::vector<std::unique_ptr<TNameInfo>> fNames;
};

}  // namespace glyphtide
