/*
 * Looks up language tags by a linear search of the registry, and treats the default language
 * system apart because it has no row there. The case correction works on the packed tag value and
 * then searches by trimmed text.
 */
#include "layout/model/ot_languages.h"

namespace glyphtide {

namespace {

const TOpenTypeLanguageDesc* FindLanguageRow(TOpenTypeLanguageTag aLanguageTag) {
  for (const auto& row : LanguageRegistry()) {
    if (row.Language == aLanguageTag) return &row;
  }
  return nullptr;
}

}  // namespace

TText LanguageTagToName(TOpenTypeLanguageTag aLanguageTag) {
  if (aLanguageTag.IsDefault()) return u"Default";
  const TOpenTypeLanguageDesc* row = FindLanguageRow(aLanguageTag);
  return row ? TText(row->Name) : TText(u"Unknown");
}

TText LanguageTagToTrimmedString(TOpenTypeLanguageTag aLanguageTag) { return Trim(aLanguageTag.ToWideString()); }

bool IsRegisteredLanguageTag(TOpenTypeLanguageTag aLanguageTag) { return FindLanguageRow(aLanguageTag) != nullptr; }

bool CorrectLanguageTagCase(TOpenTypeLanguageTag aLanguageTag, TOpenTypeLanguageTag& aCorrected) {
  uint32_t corrected = aLanguageTag.Signature;
  for (int i = 0; i < 4; ++i) {
    const char c = aLanguageTag.Char(i);
    // Each character has its own byte, so subtracting 32 at its shift cannot borrow from the next:
    // 'd' is 100 and becomes 68, 'D'.
    if (c >= 'a' && c <= 'z') corrected -= uint32_t('a' - 'A') << (8 * i);
  }
  aCorrected = TOpenTypeLanguageTag(corrected);
  // aCorrected is already set here, so the caller receives the upper-case tag even when the answer
  // is false.
  if (aCorrected == aLanguageTag) return false;
  const TText trimmed = LanguageTagToTrimmedString(aCorrected);
  for (const auto& row : LanguageRegistry()) {
    if (LanguageTagToTrimmedString(row.Language) == trimmed) return true;
  }
  return false;
}

}  // namespace glyphtide
