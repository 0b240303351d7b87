// A list of code points with a compact text form: numbers and ranges "a-b"
// separated by commas or blanks ("$41-$5A, $61"). Templates keep the
// characters of their cells in it, in cell order; duplicates are allowed
// until removed.
#pragma once

#include <cstdint>
#include <vector>

#include "fontdata/integer_list.h"
#include "foundation/exceptions.h"

namespace glyphtide {

GLYPHTIDE_DECLARE_EXCEPTION(ECharacterSelectionException, Exception);

class TCharacterSelection : public TIntegerList {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(ECharacterSelectionException)

  // A text may not describe more code points than Unicode has.
  static constexpr int32_t kMaxCount = 0x110000;

  using TIntegerList::TIntegerList;

  // Empties the list, then appends the code point of every character of
  // the text above U+0020 (a surrogate pair gives one code point).
  void AssignStringEx(TTextView aInput);

  // Reads the text form: decimal numbers or hexadecimal ones after "$" or
  // "0x", ranges "a-b", separated by "," or blanks. On an error raises
  // ECharacterSelectionException; the list then holds what was read before it.
  void AssignCharactersEx(TTextView aInput);
  bool TryAssignCharactersEx(TTextView aInput);

  // The text form: items separated by ", ", runs of two or more values each
  // one above the one before written "a-b", numbers as "$41" and "$20AC".
  // With aSort the list is sorted first.
  TText ToStringEx(bool aSort = false);

  void SortByValue() { Sort(); }
  // Keeps the first of equal values; answers the number removed.
  int32_t RemoveDuplicates();
  // Sorts, then removes equal neighbours; answers the number removed.
  int32_t SortAndRemoveDuplicates();
  // Sorts both lists, then compares them item by item.
  bool MatchesEx(TCharacterSelection& aList);

 private:
  TText ParseCharacters(TTextView aInput);
  // Replaces the items by a shorter list; answers how many fewer there are.
  int32_t ReplaceItems(const std::vector<int32_t>& aValues);
};

// The text that shows one code point: for symbol fonts the character of
// F020..F07E less F000 and empty text for anything else; otherwise one blank
// for negative values, the code point's UTF-16 text, and U+FFFD above 10FFFF.
TText CodepointToDisplayText(int64_t aCodepoint, bool aIsSymbol);

}  // namespace glyphtide
