/*
 * Keeps an ordered list that owns its face records on the heap, so a reference from Add survives
 * later additions until that record is removed.
 */
#include "fontdata/general_font_info.h"

#include "fontdata/number_list.h"

namespace glyphtide {

namespace {

bool SameFace(const TGeneralFontInfoItem& a, const TGeneralFontInfoItem& b) {
  return a.FontFamilyName() == b.FontFamilyName() && a.Weight == b.Weight && a.Italic == b.Italic;
}

}  // namespace

TGeneralFontInfoItem& TGeneralFontInfoList::Add() {
  fItems.push_back(std::make_unique<TGeneralFontInfoItem>());
  return *fItems.back();
}

TGeneralFontInfoItem& TGeneralFontInfoList::GetGeneralFontInfo(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseErrorAs<EListError>(SafeFormat(u"List index out of bounds (%d)", {aIndex}));
  return *fItems[static_cast<size_t>(aIndex)];
}

void TGeneralFontInfoList::Delete(int32_t aIndex) {
  // Called for its range check, which raises before erase gets a bad iterator.
  GetGeneralFontInfo(aIndex);
  fItems.erase(fItems.begin() + aIndex);
}

void TGeneralFontInfoList::RemoveFNTDuplicates() {
  // Goes backwards, so erasing i leaves the indexes still to visit unchanged; A B A A ends as A B.
  for (int32_t i = Count() - 1; i >= 1; --i) {
    for (int32_t j = 0; j < i; ++j) {
      if (SameFace(*fItems[static_cast<size_t>(j)], *fItems[static_cast<size_t>(i)])) {
        fItems.erase(fItems.begin() + i);
        break;
      }
    }
  }
}

}  // namespace glyphtide
