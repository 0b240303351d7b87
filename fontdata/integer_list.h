// A list of 32-bit integers that records whether it was changed, with its
// text and stream forms.
#pragma once

#include <cstdint>

#include "fontdata/number_list.h"
#include "foundation/streams.h"
#include "foundation/text.h"

namespace glyphtide {

class TIntegerList : public TValueList<int32_t> {
 public:
  using TValueList<int32_t>::TValueList;

  // Set by every addition, removal or replacement of an item.
  bool Changed() const { return fChanged; }
  void ResetChanges() { fChanged = false; }

  // Same count and the same items in the same order.
  bool Matches(const TIntegerList& aList) const { return Values() == aList.Values(); }
  // Every item 0 (true for an empty list).
  bool AllZero() const;
  void AddUnique(int32_t aValue);
  void Swap(int32_t aIndex1, int32_t aIndex2) { Exchange(aIndex1, aIndex2); }
  // Clears, then appends aList's items in order.
  void Assign(const TIntegerList& aList);

  // The items in decimal joined by "," without blanks.
  TText ToCommaSeparated() const;
  // Clears, then appends the items of a delimited text: "," and blanks
  // separate, a double-quoted item may hold blanks, an empty item between
  // two commas or after a final comma counts; an item that is no integer
  // gives 0.
  void FromCommaSeparated(TTextView aString);
  // Each item followed by " | ".
  TText ToLogString() const;

  // Project form: int32 count, then int32 items, little-endian. A count
  // beyond the stream raises EReadError before anything is allocated.
  void LoadFromStream(TStream& aStream);
  void SaveToStream(TStream& aStream) const;
  // Older project form: uint32 count, then uint32 items, big-endian.
  void LoadFromStreamTL13(TStream& aStream);

 protected:
  void Notify(const int32_t& aItem, TListNotification aAction) override;

 private:
  bool fChanged = false;
};

// An integer text: optional sign and decimal digits, or "$" or "0x" and
// hexadecimal digits, blanks around it ignored; false outside int32.
bool TryTextToInt(TTextView aText, int32_t& aValue);

}  // namespace glyphtide
