/*
 * Searches the loaded translations by locale, sorts them and rates how complete each one is.
 * Returned pointers belong to the list.
 */
#include "services/translation_list.h"

#include <algorithm>

namespace glyphtide {

TTranslation* TTranslations::FindByLocale(TTextView aLocale) const {
  for (const auto& translation : fItems) {
    if (translation->Lang() == aLocale) return translation.get();
  }
  return nullptr;
}

TTranslation* TTranslations::FindByCountry(TTextView aCode) const {
  return aCode.size() < 3 ? nullptr : FindByLocale(aCode);
}

TTranslation* TTranslations::FindByLanguage(TTextView aCode) const {
  // "pt-BR" looks for "pt"; without a "-", find returns npos and the whole code is used.
  return FindByLocale(aCode.substr(0, aCode.find(u'-')));
}

void TTranslations::SortByDescription() {
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const auto& a, const auto& b) { return a->Description() < b->Description(); });
}

void TTranslations::CalcProgress() {
  const TTranslation* english = FindByLanguage(u"en");
  // Without an "en" translation there is no measure, so earlier values stay. Otherwise 450 entries
  // against 500 give 0.9.
  if (!english) return;
  for (const auto& translation : fItems) {
    translation->SetProgress(english->Count() == 0 ? 1.0
                                                   : static_cast<double>(translation->Count()) /
                                                         static_cast<double>(english->Count()));
  }
}

}  // namespace glyphtide
