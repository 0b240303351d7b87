// A set of selected glyph indexes, kept sorted for lookup, with the project
// form of an integer list.
#pragma once

#include <cstdint>
#include <memory>

#include "fontdata/integer_list.h"
#include "foundation/exceptions.h"
#include "foundation/streams.h"

namespace glyphtide {

class TSelectedGlyphList : public TObjectEx {
 public:
  TSelectedGlyphList();
  ~TSelectedGlyphList() override;
  TSelectedGlyphList(const TSelectedGlyphList&) = delete;
  TSelectedGlyphList& operator=(const TSelectedGlyphList&) = delete;

  int32_t Count() const { return fIntegerList->Count(); }
  int32_t GetCount() const { return Count(); }
  // An index outside the list raises EListError.
  int32_t Items(int32_t aIndex) const { return fIntegerList->Items(aIndex); }
  int32_t GetItems(int32_t aIndex) const { return Items(aIndex); }

  // Sorts first when the order is not known, then searches.
  bool GetSelected(int32_t aGlyphIndex);
  bool Selected(int32_t aGlyphIndex) { return GetSelected(aGlyphIndex); }
  // Removes a present index, or inserts an absent one at its sorted place.
  void SetSelected(int32_t aGlyphIndex, bool aValue);
  void SelectSingleGlyph(int32_t aGlyphIndex);
  void Exclude(const TSelectedGlyphList& aSource);
  // Removes the last aCount entries, all of them when fewer are there.
  void DeleteLast(int32_t aCount);

  void Clear() { fIntegerList->Clear(); }
  void Assign(const TSelectedGlyphList& aSource);
  void LoadFromStream(TStream& aStreamData) { fIntegerList->LoadFromStream(aStreamData); }
  void SaveToStream(TStream& aStreamData) const { fIntegerList->SaveToStream(aStreamData); }

  const TIntegerList& IntegerList() const { return *fIntegerList; }

 private:
  class TReportingList;

  void EnsureSorted();
  // The position of aGlyphIndex, or where it belongs; sorts first.
  bool Find(int32_t aGlyphIndex, int32_t& aPosition);

  std::unique_ptr<TIntegerList> fIntegerList;  // a TReportingList
  bool fSorted = true;
};

}  // namespace glyphtide
