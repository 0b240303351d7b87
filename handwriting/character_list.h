// An ordered list of code points with its text form: numbers and ranges
// "a-b" separated by commas or blanks ("$41-$5A, $61"). Templates keep the
// characters of their cells in it, in cell order; duplicates are allowed.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/exceptions.h"

namespace glyphtide {

GLYPHTIDE_DECLARE_EXCEPTION(ECharacterListException, Exception);

class TCharacterList : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(ECharacterListException)

  // A text may not describe more code points than Unicode has.
  static constexpr int32_t kMaxCount = 0x110000;

  int32_t Count() const { return int32_t(fItems.size()); }
  int32_t Items(int32_t aIndex) const { return fItems.at(size_t(aIndex)); }
  int32_t IndexOf(int32_t aValue) const;
  bool Contains(int32_t aValue) const { return IndexOf(aValue) >= 0; }
  void Add(int32_t aValue) { fItems.push_back(aValue); }
  void Clear() { fItems.clear(); }
  const std::vector<int32_t>& Values() const { return fItems; }

  // The text form: items separated by ", ", runs of two or more values each
  // one above the one before written "a-b", numbers as "$41" and "$20AC".
  // With aSort the list is sorted first.
  TText ToStringEx(bool aSort = false);

  // Reads the text form: decimal numbers or hexadecimal ones after "$" or
  // "0x", ranges "a-b", separated by "," or blanks. On an error raises
  // ECharacterListException; the list then holds what was read before it.
  void AssignCharactersEx(TTextView aInput);
  bool TryAssignCharactersEx(TTextView aInput);

 private:
  TText ParseCharacters(TTextView aInput);

  std::vector<int32_t> fItems;
};

}  // namespace glyphtide
