// The String INDEX (and the Name INDEX) of a CFF font: 8-bit strings
// numbered by insertion; the standard strings are looked up beside it.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tables/cff/cff_index.h"

namespace glyphtide {

class TCFFStringIndex : public TCFFObject {
 public:
  using TCFFObject::TCFFObject;

  // Loaded strings keep file order and duplicates.
  void InitForLoading() { fLoading = true; }
  int32_t GetCount() const { return static_cast<int32_t>(fStrings.size()); }
  // Empty for an index outside the list.
  const std::string& GetString(int32_t aIndex) const;
  // The number of aString: an equal string stored earlier keeps its own.
  int32_t AddUnique(std::string_view aString);
  void Clear();

  void LoadFromStream(TFontReader& aReader);
  // In number order.
  void SaveToStream(TCFFBytes& aOut) const;
  // The bytes SaveToStream writes.
  uint64_t IndexSize() const;

 private:
  std::vector<std::string> fStrings;
  std::unordered_map<std::string, int32_t> fNumbers;
  bool fLoading = false;
};

// The index of aString among the standard strings, exact and
// case-sensitive; -1 when it is none.
int32_t CFFStandardStringIndex(std::string_view aString);

}  // namespace glyphtide
