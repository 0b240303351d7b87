// The table objects of one font being read or written: an owning list kept
// in tag order (the order of the sfnt table directory) and the preferred
// order in which the writer lays out the table data.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/font_exception.h"
#include "fontdata/font_table.h"
#include "foundation/text.h"

namespace glyphtide {

struct TPreferredTableOffsetOrderItem {
  TFontTable* FontTable = nullptr;  // not owned: a table of the set
  uint16_t OffsetTableIndex = 0;    // the table's index in the set (its directory record)
};

class TPreferredTableOffsetOrder {
 public:
  void Add(const TPreferredTableOffsetOrderItem& aItem) { fPreferredTableOffsetOrderList.push_back(aItem); }
  void Clear() { fPreferredTableOffsetOrderList.clear(); }
  const TPreferredTableOffsetOrderItem& Get(int32_t aIndex) const { return fPreferredTableOffsetOrderList.at(aIndex); }
  int32_t Count() const { return static_cast<int32_t>(fPreferredTableOffsetOrderList.size()); }
  // Whether an item holds a table whose tag is exactly aTag.
  bool ContainsTag(const TTag& aTag) const;

 private:
  std::vector<TPreferredTableOffsetOrderItem> fPreferredTableOffsetOrderList;
};

class TFontTables : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  // Takes the table over and clears the preferred order. A table whose tag
  // is the same as one in the set (blank-padded comparison) raises "Table %s
  // already exists!"; the set is unchanged and aFontTable still holds it.
  void Add(std::unique_ptr<TFontTable>&& aFontTable);
  TFontTable& Get(int32_t aIndex) const { return *fTheFontTables.at(aIndex); }
  int32_t Count() const { return static_cast<int32_t>(fTheFontTables.size()); }
  // The table with the tag cut to four characters; nullptr when none.
  TFontTable* TableByName(const TTag& aTableTag) const;
  template <class T>
  T* TableAs(const TTag& aTableTag) const {
    return dynamic_cast<T*>(TableByName(aTableTag));
  }
  int32_t IndexOf(const TTag& aTableTag) const;

  // Removing a table clears the preferred order, which would otherwise keep
  // a freed table or a shifted index: the writer builds it after its last
  // change to the set.
  void Delete(int32_t aIndex);
  void DeleteTableByName(const TTag& aTableName);
  std::unique_ptr<TFontTable> Extract(int32_t aIndex);
  // nullptr when the tag is absent.
  std::unique_ptr<TFontTable> ExtractTableByName(const TTag& aTableName);
  void Clear();
  void RemoveEmptyTables();

  // Rebuilds the preferred order: first the tables whose padded tag equals
  // a text of aList (case-sensitive, in list order, each table once), then
  // every other table in tag order.
  void InitialisePreferredTableOffsetOrder(const std::vector<TText>& aList);
  const TPreferredTableOffsetOrder& PreferredTableOffsetOrder() const { return fPreferredTableOffsetOrder; }

 private:
  std::vector<std::unique_ptr<TFontTable>> fTheFontTables;
  TPreferredTableOffsetOrder fPreferredTableOffsetOrder;
};

}  // namespace glyphtide
