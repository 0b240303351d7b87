/*
 * Holds a list of 32-bit integers and turns it into and out of comma-separated text and binary
 * layouts made of a count followed by the values. The loaders empty the list first and then add
 * the values one by one. Text goes through a splitter that treats blanks as delimiters and
 * understands quotes, and then through a range-checked number reader.
 */
#include "fontdata/integer_list.h"

#include <algorithm>

#include "fontdata/font_stream.h"
#include "fontdata/project_stream_values.h"
#include "foundation/integer_text.h"

namespace glyphtide {

namespace {

bool IsBlank(char16_t c) { return c >= 1 && c <= u' '; }

// A double-quoted item starting at aPos; a doubled quote stands for one.
TText ExtractQuoted(TTextView aText, size_t& aPos) {
  TText item;
  ++aPos;
  // A quote that is never closed takes the rest of the text.
  while (aPos < aText.size()) {
    if (aText[aPos] != u'"') {
      item += aText[aPos++];
    } else if (aPos + 1 < aText.size() && aText[aPos + 1] == u'"') {
      item += u'"';
      aPos += 2;
    } else {
      ++aPos;
      break;
    }
  }
  return item;
}

// The items of a delimited text with "," as delimiter, as the platform's
// text lists split it when blanks are delimiters too. A NUL ends the text.
std::vector<TText> SplitDelimited(TTextView aText) {
  const TTextView text = aText.substr(0, aText.find(u'\0'));
  std::vector<TText> items;
  size_t p = 0;
  auto skipBlanks = [&] {
    while (p < text.size() && IsBlank(text[p])) ++p;
  };
  skipBlanks();
  // Blanks alone part items too, so "1 2,,3" gives 1, 2, an empty item and 3.
  while (p < text.size()) {
    if (text[p] == u'"') {
      items.push_back(ExtractQuoted(text, p));
    } else {
      const size_t start = p;
      while (p < text.size() && !IsBlank(text[p]) && text[p] != u',') ++p;
      items.emplace_back(text.substr(start, p - start));
    }
    skipBlanks();
    if (p < text.size() && text[p] == u',') {
      // A comma at the very end still counts an empty item: "1," gives two.
      if (p + 1 == text.size()) items.emplace_back();
      ++p;
      skipBlanks();
    }
  }
  return items;
}

}  // namespace

// On failure aValue keeps what it held before.
bool TryTextToInt(TTextView aText, int32_t& aValue) {
  int64_t value = 0;
  if (!TryParseIntegerText(aText, {.Min = INT32_MIN, .Max = INT32_MAX}, value)) return false;
  aValue = static_cast<int32_t>(value);
  return true;
}

void TIntegerList::Notify(const int32_t&, TListNotification) { fChanged = true; }

bool TIntegerList::AllZero() const {
  return std::all_of(begin(), end(), [](int32_t v) { return v == 0; });
}

void TIntegerList::AddUnique(int32_t aValue) {
  if (!Contains(aValue)) Add(aValue);
}

void TIntegerList::Assign(const TIntegerList& aList) {
  // Clear would otherwise empty the very list about to be copied.
  if (&aList == this) return;
  Clear();
  Reserve(aList.Count());
  for (int32_t v : aList) Add(v);
}

TText TIntegerList::ToCommaSeparated() const {
  TText result;
  for (int32_t i = 0; i < Count(); ++i) {
    if (i > 0) result += u',';
    result += IntToText(Values()[i]);
  }
  return result;
}

void TIntegerList::FromCommaSeparated(TTextView aString) {
  Clear();
  for (const TText& item : SplitDelimited(aString)) {
    int32_t value = 0;
    // A zero keeps the later values at their positions: "5,99999999999,7" gives 5, 0 and 7.
    if (!TryTextToInt(item, value)) value = 0;
    Add(value);
  }
}

TText TIntegerList::ToLogString() const {
  TText result;
  for (int32_t v : *this) result += IntToText(v) + u" | ";
  return result;
}

void TIntegerList::LoadFromStream(TStream& aStream) {
  Clear();
  const int32_t count = ReadInteger(aStream);
  if (count <= 0) return;
  // The count is checked at four bytes a value before Reserve asks for memory on its word.
  CheckListItemsLeft(aStream, count, 4);
  Reserve(count);
  for (int32_t i = 0; i < count; ++i) Add(ReadInteger(aStream));
}

void TIntegerList::SaveToStream(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (int32_t v : *this) WriteInteger(aStream, v);
}

void TIntegerList::LoadFromStreamTL13(TStream& aStream) {
  Clear();
  const uint32_t count = ReadUInt32BE(aStream);
  CheckListItemsLeft(aStream, count, 4);
  Reserve(static_cast<int32_t>(count));
  // The cast keeps the bits, so 0xFFFFFFFF is stored as -1.
  for (uint32_t i = 0; i < count; ++i) Add(static_cast<int32_t>(ReadUInt32BE(aStream)));
}

}  // namespace glyphtide
