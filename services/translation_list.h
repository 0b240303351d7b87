// The loaded translations, with lookups by locale.
#pragma once

#include <memory>
#include <vector>

#include "services/translation.h"

namespace glyphtide {

class TTranslations {
 public:
  void Add(std::unique_ptr<TTranslation> aTranslation) { fItems.push_back(std::move(aTranslation)); }
  size_t Count() const { return fItems.size(); }
  bool IsEmpty() const { return fItems.empty(); }
  TTranslation& operator[](size_t aIndex) const { return *fItems.at(aIndex); }

  // The first translation whose locale is aCode; none for codes shorter
  // than three characters.
  TTranslation* FindByCountry(TTextView aCode) const;
  // The first translation whose locale is the language part of aCode (the
  // text before the first "-"), or aCode itself when it has no "-".
  TTranslation* FindByLanguage(TTextView aCode) const;
  // Ordinal, case-sensitive, by Description.
  void SortByDescription();
  // Each Progress = its entry count / that of the English translation.
  void CalcProgress();

 private:
  TTranslation* FindByLocale(TTextView aLocale) const;

  std::vector<std::unique_ptr<TTranslation>> fItems;
};

}  // namespace glyphtide
