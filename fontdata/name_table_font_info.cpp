// The names of a face record and the additional names of a font file, as
// the font-file examination takes them from the 'name' table.
#include <optional>

#include "fontdata/name_table.h"

namespace glyphtide {

namespace {

constexpr uint16_t cEnglishUS = 1033;

// The names sought; a name stays unset until some list holds it.
struct TFoundNames {
  std::optional<TText> FullName;         // 4
  std::optional<TText> WindowsFullName;  // 4
  std::optional<TText> Family;           // 1
  std::optional<TText> Style;            // 2
  std::optional<TText> PreferredFamily;  // 16
  std::optional<TText> PreferredStyle;   // 17
  std::optional<TText> PostScriptName;   // 6
};

// The first text found stays, so the order of calls sets the priority between languages and
// platforms. A record with an empty text also counts as found and blocks later ones.
void TakeIfMissing(std::optional<TText>& aName, const TNameLanguageList& aLanguage, uint16_t aNameID) {
  TText text;
  if (!aName && aLanguage.GetNameString(aNameID, text)) aName = std::move(text);
}

void ScanNamesOfPlatform(const TNamePlatformList& aPlatform, TFoundNames& aNames) {
  // Only these four names decide whether a scan is needed: once they are set, missing preferred
  // names are not sought in further lists. A scan that has begun still visits each language of its
  // list.
  if (aNames.FullName && aNames.WindowsFullName && aNames.Family && aNames.Style) return;
  for (int32_t i = 0; i < aPlatform.Count(); ++i) {
    const TNameLanguageList& language = aPlatform.Get(i);
    TakeIfMissing(aNames.FullName, language, 4);
    TakeIfMissing(aNames.Family, language, 1);
    TakeIfMissing(aNames.Style, language, 2);
    TakeIfMissing(aNames.PreferredFamily, language, 16);
    TakeIfMissing(aNames.PreferredStyle, language, 17);
    // Not redundant with FullName: when that was composed from family and style, this field is
    // still unset and can take a real name 4 from another language.
    TakeIfMissing(aNames.WindowsFullName, language, 4);
  }
}

// The English names of a Windows platform list.
void TakeEnglishNames(const TNameLanguageList& aEnglish, TFoundNames& aNames) {
  TakeIfMissing(aNames.FullName, aEnglish, 4);
  if (aNames.FullName) {
    // Set at once, so that a later scan cannot give Windows a full name in another language.
    aNames.WindowsFullName = aNames.FullName;
  } else {
    TakeIfMissing(aNames.Family, aEnglish, 1);
    if (aNames.Family) {
      TText style;
      // Family "Sample" and style "Bold" give "Sample Bold". Without a style record the full name
      // stays unset, and the scans that follow may still find one.
      if (aEnglish.GetNameString(2, style)) aNames.FullName = *aNames.Family + u" " + style;
    }
  }
  TakeIfMissing(aNames.Family, aEnglish, 1);
  TakeIfMissing(aNames.Style, aEnglish, 2);
  TakeIfMissing(aNames.PreferredFamily, aEnglish, 16);
  TakeIfMissing(aNames.PreferredStyle, aEnglish, 17);
  // Only this step seeks the PostScript name, so it stays unset unless the chosen platform list is
  // a Windows one with an English language list.
  TakeIfMissing(aNames.PostScriptName, aEnglish, 6);
}

void SetFoundNames(const TFoundNames& aNames, TGeneralFontInfoItem& aItem) {
  // Names that were not found leave the item's present values alone.
  if (aNames.FullName) aItem.SetFullFontName(*aNames.FullName);
  if (aNames.Family) aItem.SetFontFamilyName(*aNames.Family);
  if (aNames.Style) aItem.SetFontStyle(*aNames.Style);
  if (aNames.PreferredFamily) aItem.SetPreferredFontFamilyName(*aNames.PreferredFamily);
  if (aNames.PreferredStyle) aItem.SetPreferredFontStyle(*aNames.PreferredStyle);
  if (aNames.WindowsFullName) aItem.SetFullFontNameKnownByWindows(*aNames.WindowsFullName);
  // This must come after the Windows full name is set, because for CFF fonts the PostScript name
  // replaces it.
  if (aItem.FVFontType == fdtOpenTypeCFF && aNames.PostScriptName) {
    aItem.SetFullFontNameKnownByWindows(*aNames.PostScriptName);
  }
}

}  // namespace

void TTableName::AddFontNameInfo(TGeneralFontInfoItem& aGeneralFontInfoItem, int32_t aPrefPlatformID,
                                 int32_t aPrefPlatformSpecificEncodingID) const {
  const TNamePlatformList* platform = GetPlatform(aPrefPlatformID, aPrefPlatformSpecificEncodingID);
  if (!platform) platform = GetDefaultPlatform();
  if (!platform) return;
  TFoundNames names;
  if (platform->PlatformID == 3) {
    // English goes first, then the other languages of the same list, then the Macintosh list, each
    // filling only what is still unset.
    if (const TNameLanguageList* english = platform->GetNameLanguageList(cEnglishUS)) {
      TakeEnglishNames(*english, names);
    }
    ScanNamesOfPlatform(*platform, names);
    if (const TNamePlatformList* mac = GetPlatform(1, 0)) ScanNamesOfPlatform(*mac, names);
  } else {
    // Here the chosen list gets no precedence: the lists are scanned in table order, and the
    // earliest one holding a name supplies it.
    for (int32_t i = 0; i < PlatformCount(); ++i) ScanNamesOfPlatform(GetPlatforms(i), names);
  }
  SetFoundNames(names, aGeneralFontInfoItem);
}

TAdditionalFontNameInfo TTableName::GetAdditionalFontNameInfoEx(int32_t aPrefPlatformID,
                                                                int32_t aPrefPlatformSpecificEncodingID) const {
  TAdditionalFontNameInfo info;
  const TNamePlatformList* platform = GetPlatform(aPrefPlatformID, aPrefPlatformSpecificEncodingID);
  if (!platform) platform = GetDefaultPlatform();
  if (!platform) return info;
  const TNameLanguageList* language = platform->GetNameLanguageList(cEnglishUS);
  // A sole language is accepted whatever its id. With two or more languages and none of them 1033,
  // there is no basis for a choice and the texts stay empty.
  if (!language && platform->Count() == 1) language = &platform->Get(0);
  if (!language) return info;
  // The result is not checked, since a missing record is no error here.
  auto take = [&](TText& aText, uint16_t aNameID) { language->GetNameString(aNameID, aText); };
  take(info.PreferredFamily, 16);
  take(info.PreferredSubfamily, 17);
  take(info.UniqueFontIdentifier, 3);
  take(info.Copyright, 0);
  take(info.Trademark, 7);
  take(info.VersionString, 5);
  take(info.Description, 10);
  take(info.FontManufacturerName, 8);
  take(info.FontVendorLink, 11);
  take(info.FontDesigner, 9);
  take(info.FontDesignerLink, 12);
  take(info.LicenseAgreement, 13);
  take(info.LicenseAgreementLink, 14);
  return info;
}

}  // namespace glyphtide
