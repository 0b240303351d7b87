// The sfnt tables a font keeps as raw bytes by tag: those the program does
// not model (so a font read and written again keeps them) and the TrueType
// hinting tables.
#pragma once

#include <memory>
#include <vector>

#include "fontdata/font_table.h"
#include "foundation/streams.h"

namespace glyphtide {

class TRawTableList {
 public:
  using TTables = std::vector<std::unique_ptr<TTableStream>>;

  size_t size() const { return fTables.size(); }
  bool empty() const { return fTables.empty(); }
  TTableStream* operator[](size_t aIndex) const { return fTables.at(aIndex).get(); }
  TTables::const_iterator begin() const { return fTables.begin(); }
  TTables::const_iterator end() const { return fTables.end(); }
  void clear() { fTables.clear(); }
  void push_back(std::unique_ptr<TTableStream> aTable) { fTables.push_back(std::move(aTable)); }

  // Appends a copy of aTable's tag and bytes; its index.
  int32_t AddCopy(const TFontTable& aTable);
  void Assign(const TRawTableList& aSource);
  // Version 2: the count, then each table's tag and bytes.
  void SaveToStream(TStream& aStream) const;
  // Appends the section's tables (a version 1 section has none). The whole
  // section is read before any table is appended; a bad one raises.
  void LoadFromStream(TStream& aStream);

 protected:
  TTables fTables;
};

class TUnknownTables : public TRawTableList {
 public:
  // The first table tagged aTag (cut to four characters; the length counts,
  // so "abc" does not find "abc "), else nullptr.
  TTableStream* TableByTag(std::string_view aTag) const;
  // Removes every table tagged aTag.
  void RemoveTable(std::string_view aTag);
};

class THintingTables : public TRawTableList {};

}  // namespace glyphtide
