// One loaded translation file: its language and its translated elements.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/name_comparer.h"
#include "foundation/streams.h"
#include "foundation/text.h"
#include "services/plural_forms.h"

namespace glyphtide {

enum class TItemPropertyType { Size, Text, TextPrompt, Hint, Items };

// A set of TItemPropertyType.
class TItemPropertyTypes {
 public:
  TItemPropertyTypes() = default;
  TItemPropertyTypes(std::initializer_list<TItemPropertyType> aTypes) {
    for (const TItemPropertyType t : aTypes) Include(t);
  }
  void Include(TItemPropertyType aType) { fBits |= Bit(aType); }
  bool Contains(TItemPropertyType aType) const { return (fBits & Bit(aType)) != 0; }
  bool IsEmpty() const { return fBits == 0; }
  bool operator==(const TItemPropertyTypes&) const = default;

 private:
  static uint8_t Bit(TItemPropertyType aType) { return static_cast<uint8_t>(1u << static_cast<int>(aType)); }
  uint8_t fBits = 0;
};

class TTranslationItem {
 public:
  explicit TTranslationItem(TText aElement = {}) : fElement(std::move(aElement)) {}
  virtual ~TTranslationItem() = default;

  const TText& Element() const { return fElement; }
  const TText& Text() const { return fText; }

 protected:
  TText fElement;
  TText fText;
};

// The translated texts of one element.
class TTranslationItemEx : public TTranslationItem {
 public:
  using TTranslationItem::TTranslationItem;

  TItemPropertyTypes AvailableProperties() const { return fAvailableProperties; }
  const TText& TextPrompt() const { return fTextPrompt; }
  const TText& Hint() const { return fHint; }
  const std::vector<TText>& Items() const { return fItems; }
  bool Has(TItemPropertyType aType) const { return fAvailableProperties.Contains(aType); }

  void AddText(TText aText);
  void AddTextPrompt(TText aText);
  void AddHint(TText aText);
  void AddItem(TText aText);
  void Clear();
  // Clear, then every property of aSource between "[" and "]".
  void AssignWithBrackets(const TTranslationItemEx& aSource);

 private:
  TItemPropertyTypes fAvailableProperties;
  TText fTextPrompt;
  TText fHint;
  std::vector<TText> fItems;
};

class TTranslation : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EReadError)

  // Files larger than this are refused: a translation is a few hundred KiB.
  static constexpr uintmax_t kMaxFileSize = 16u << 20;

  TTranslation() = default;
  TTranslation(const TTranslation&) = delete;
  TTranslation& operator=(const TTranslation&) = delete;

  // Reads a regular file of at most kMaxFileSize bytes; raises EFOpenError
  // for anything else, EReadError when reading fails.
  void LoadFromFile(const std::filesystem::path& aFileName);
  // Reads the bytes of a file (a byte-order mark decides the encoding, else
  // UTF-8).
  void LoadFromBytes(std::string_view aBytes);

  const TText& Lang() const { return fLocale; }
  void SetLang(TText aLocale) { fLocale = std::move(aLocale); }
  TPluralForms PluralForms() const { return fPluralForms; }
  void SetPluralForms(TPluralForms aRule) { fPluralForms = aRule; }
  // "_meta.language", or the locale when that is empty, then " (locale)".
  TText Description() const;
  void SetDescription(TText aDescription) { fDescription = std::move(aDescription); }
  double Progress() const { return fProgress; }
  void SetProgress(double aProgress) { fProgress = aProgress; }

  size_t Count() const { return fItems.size(); }
  const TTranslationItemEx& operator[](size_t aIndex) const { return *fItems.at(aIndex); }

  // The item of exactly aElement, or nullptr.
  const TTranslationItemEx* FindTranslation(TTextView aElement) const;
  // aBasePath + "." + aName, else "Globals." + aName.
  const TTranslationItemEx* FindTranslation(TTextView aBasePath, TTextView aName) const;
  TTranslationItemEx& ForceItem(TTextView aElement);
  int DeterminePluralIndex(long long aCount) const;

 private:
  void ApplyLine(TTextView aLine);

  std::vector<std::unique_ptr<TTranslationItemEx>> fItems;
  std::unordered_map<TText, TTranslationItemEx*, TNameEqComp, TNameEqComp> fDataByName;
  TText fLocale;
  TText fDescription;
  TPluralForms fPluralForms = TPluralForms::Form2a;
  double fProgress = 0;
};

}  // namespace glyphtide
