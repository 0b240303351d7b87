/*
 * Finds the text or the platform list for a name id by falling back through the table's lists.
 * Both lookups try Windows English first, then the Macintosh list, then other Windows lists, and
 * finally the remaining platforms. Filling a single-name list builds on the platform lookup and
 * then adds languages from the Windows list where needed.
 */
#include "fontdata/name_table.h"

namespace glyphtide {

namespace {

constexpr uint16_t cEnglishUS = 1033;

// The first field of aNameID in the list's languages, in order.
bool FirstInAnyLanguage(const TNamePlatformList& aPlatform, uint16_t aNameID, TText& aText) {
  for (int32_t i = 0; i < aPlatform.Count(); ++i) {
    if (aPlatform.Get(i).GetNameString(aNameID, aText)) return true;
  }
  return false;
}

}  // namespace

TTableName::TTableName(const TTag& aTableTag) : TFontTable(aTableTag), fNameList(std::make_unique<TNameList>()) {}

TText TTableName::GetBestNameString(bool aIsSymbol, uint16_t aNameID) const {
  TText text;
  // Symbol fonts keep their Windows names under encoding 0, other fonts under encoding 1.
  if (const TNamePlatformList* windows = GetPlatform(3, aIsSymbol ? 0 : 1)) {
    if (windows->GetNameStringEx(cEnglishUS, aNameID, text)) return text;
  }
  if (const TNamePlatformList* mac = GetPlatform(1, 0)) {
    if (mac->GetNameStringEx(0, aNameID, text)) return text;
  }
  for (int32_t i = 0; i < PlatformCount(); ++i) {
    const TNamePlatformList& platform = GetPlatforms(i);
    if (platform.PlatformID == 3 && FirstInAnyLanguage(platform, aNameID, text)) return text;
  }
  // For these two ids the search ends before the other platforms, although the Macintosh list 1/0
  // was already asked above. FindPlatformWithName has no such stop, so it can return a list for an
  // id that yields an empty text here.
  if (aNameID == 18 || aNameID == 20) return {};
  for (int32_t i = 0; i < PlatformCount(); ++i) {
    const TNamePlatformList& platform = GetPlatforms(i);
    if (platform.PlatformID != 3 && FirstInAnyLanguage(platform, aNameID, text)) return text;
  }
  return {};
}

TNamePlatformList* TTableName::FindPlatformWithName(uint16_t aNameID, bool aIsSymbol) const {
  TText text;
  // The order of these steps mirrors GetBestNameString; change both together, or the list found
  // may not be the one that supplies the best text.
  if (TNamePlatformList* windows = GetPlatform(3, aIsSymbol ? 0 : 1)) {
    if (windows->GetNameStringEx(cEnglishUS, aNameID, text)) return windows;
  }
  if (TNamePlatformList* mac = GetPlatform(1, 0)) {
    if (mac->GetNameStringEx(0, aNameID, text)) return mac;
  }
  for (int32_t i = 0; i < PlatformCount(); ++i) {
    TNamePlatformList& platform = GetPlatforms(i);
    if (platform.PlatformID == 3 && platform.ContainsNameId(aNameID)) return &platform;
  }
  for (int32_t i = 0; i < PlatformCount(); ++i) {
    TNamePlatformList& platform = GetPlatforms(i);
    if (platform.PlatformID != 3 && platform.ContainsNameId(aNameID)) return &platform;
  }
  return nullptr;
}

void TTableName::FillSingleNameList(TSingleNameList& aSingleNameList, uint16_t aNameID, bool aIsSymbol) const {
  const TNamePlatformList* platform = FindPlatformWithName(aNameID, aIsSymbol);
  if (!platform) return;
  for (int32_t i = 0; i < platform->Count(); ++i) {
    const TNameLanguageList& language = platform->Get(i);
    TText text;
    if (!language.GetNameString(aNameID, text)) continue;
    // Language ids outside platform 3 follow another numbering, such as 0 for Macintosh English,
    // so they cannot serve as Windows ids.
    aSingleNameList.ForceName(platform->PlatformID == 3 ? language.LanguageID : cEnglishUS, text);
  }
  // A default taken from another list (the Macintosh one, when Windows has
  // no English record): the Windows list's languages come with it.
  const TNamePlatformList* windows = GetPlatform(3, aIsSymbol ? 0 : 1);
  // When the Windows list was the source, the first loop has already taken its languages.
  if (windows == nullptr || windows == platform) return;
  for (int32_t i = 0; i < windows->Count(); ++i) {
    const TNameLanguageList& language = windows->Get(i);
    TText text;
    // A language already in aSingleNameList keeps its text, so the default taken above is not
    // replaced.
    if (language.GetNameString(aNameID, text) && aSingleNameList.FindName(language.LanguageID) == nullptr)
      aSingleNameList.AddName(language.LanguageID, text);
  }
}

}  // namespace glyphtide
