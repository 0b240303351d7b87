/*
 * Finds, fills in and tidies the font's names. GetSingleNameOutput replaces variables in angle
 * brackets by values from the global metrics and, if there is one, from a variation instance;
 * ReplaceNameVariables writes its results back into the stored names. The other methods reach the
 * name lists by name ID or work on the family and style names directly, with the default instance
 * as the source of style-specific names.
 */
#include <array>

#include "container/font_container.h"
#include "container/font_naming.h"
#include "fontdata/postscript_names.h"
#include "fontdata/style_names.h"
#include "foundation/date_time.h"
#include "foundation/system_utils.h"

namespace glyphtide {

namespace {

// Every occurrence of the ASCII variable aName, ignoring case.
TText ReplaceIgnoringCase(TTextView aText, TTextView aName, TTextView aBy) {
  // The lower-case copy serves only for searching; the result is cut from the original text. Its
  // positions fit both, as lowering ASCII letters keeps the length.
  const TText lower = AsciiLowerCase(aText);
  const TText name = AsciiLowerCase(aName);
  TText result;
  size_t from = 0;
  // Goes on behind each match, so inserted text is not searched again. In "A<year>B" the match is
  // at 1 and the search resumes at 7. The name must not be empty: it would match at the same place
  // forever.
  for (size_t at = lower.find(name); at != TText::npos; at = lower.find(name, from)) {
    result += aText.substr(from, at - from);
    result += aBy;
    from = at + name.size();
  }
  result += aText.substr(from);
  return result;
}

int CurrentYear(const std::function<TDateTime()>& aClock) {
  int year, month, day, hour, minute, second, ms;
  // A clock that is set takes the place of the system time.
  DecodeDateTime(aClock ? aClock() : Now(), year, month, day, hour, minute, second, ms);
  return year;
}

}  // namespace

// Can return null, which the two methods below take as nothing to do.
TSingleNameList* TFontContainer::GetSingleNameListByNameID(int32_t aNameID) const {
  return NameListByID(*fGlobalMetrics, GetDefaultVarInstance(), aNameID);
}

void TFontContainer::AssignNameValuesByID(TSingleNameList& aSingleNameList, int32_t aNameID) const {
  if (const TSingleNameList* list = GetSingleNameListByNameID(aNameID)) aSingleNameList.Assign(*list);
}

void TFontContainer::ForceNamingRecord(int32_t aLanguageID, int32_t aNameID, TTextView aContent) {
  if (TSingleNameList* list = GetSingleNameListByNameID(aNameID)) list->ForceName(aLanguageID, aContent);
}

TText TFontContainer::GetSingleNameOutput(TVarInstance* aVarInstance, const TSingleName& aSingleName,
                                          int32_t /*aNameID*/) const {
  // Every variable is written in angle brackets: a text without one stays.
  if (aSingleName.Value.find(u'<') == TText::npos) return aSingleName.Value;
  const TGlobalMetrics& g = *fGlobalMetrics;
  const int32_t language = aSingleName.Language;
  // Replaced before all others, so a <Year> that arrives inside one of the values below stays as
  // text.
  TText text = ReplaceIgnoringCase(aSingleName.Value, u"<Year>", IntToText(CurrentYear(NamingClock)));
  const std::pair<const char16_t*, TText> global[] = {
      {u"<Family>", g.FontName().DefaultName()},
      {u"<Copyright>", g.NameCopyright().DefaultName()},
      {u"<Trademark>", g.NameTrademark().DefaultName()},
      {u"<License Agreement>", g.NameLicense().DefaultName()},
      {u"<License Agreement URL>", g.NameLicenseURL().DefaultName()},
      {u"<Vendor>", g.NameVendor().DefaultName()},
      {u"<Vendor URL>", g.NameVendorURL().DefaultName()},
      {u"<Designer>", g.NameDesigner().DefaultName()},
      {u"<Designer URL>", g.NameDesignerURL().DefaultName()},
      {u"<Family Localized>", g.FontName().NameByLanguage(language)}};
  // The variables are replaced one after the other in table order. A family name that contains
  // <Vendor> is therefore expanded too, because <Vendor> comes later, while a vendor name
  // containing <Family> is not.
  for (const auto& [name, value] : global) text = ReplaceIgnoringCase(text, name, value);
  // Without an instance its variables remain in the text unchanged.
  if (aVarInstance == nullptr) return text;
  TVarInstance& v = *aVarInstance;
  const std::pair<const char16_t*, TText> instance[] = {
      {u"<Style>", v.StyleName().DefaultName()},
      {u"<Typographic Family>", v.NameTypographicFamily().DefaultName()},
      {u"<Typographic Subfamily>", v.NameTypographicSubfamily().DefaultName()},
      {u"<Style Map Family>", v.NameFontFamily().DefaultName()},
      {u"<Style Map Subfamily>", v.NameFontSubfamily().DefaultName()},
      {u"<Full Font>", v.NameFullFontName().DefaultName()},
      {u"<Version>", v.NameVersion().DefaultName()},
      {u"<Unique Font ID>", v.NameUniqueFontID().DefaultName()},
      {u"<PostScript>", v.NamePostScript().DefaultName()},
      {u"<Style Localized>", v.StyleName().NameByLanguage(language)},
      {u"<Full Font Localized>", v.NameFullFontName().NameByLanguage(language)}};
  for (const auto& [name, value] : instance) text = ReplaceIgnoringCase(text, name, value);
  return text;
}

void TFontContainer::ReplaceNameVariables() {
  TVarInstance& instance = GetDefaultVarInstance();
  // Covers the name IDs 0 to 25, both included, and skips those without a list.
  for (int32_t id = 0; id <= 25; ++id) {
    TSingleNameList* list = GetSingleNameListByNameID(id);
    if (list == nullptr) continue;
    // Values change in place, so a name handled later that refers to an earlier one picks up the
    // text already replaced.
    for (const auto& entry : *list) entry->Value = GetSingleNameOutput(&instance, *entry, id);
  }
}

void TFontContainer::SetFontTestName(TTextView aFontName) {
  TVarInstance& instance = GetDefaultVarInstance();
  fGlobalMetrics->FontName().SetDefaultName(aFontName);
  instance.NameFullFontName().SetDefaultName(aFontName);
  instance.NamePostScript().SetDefaultName(aFontName);
}

TText TFontContainer::CalcFileName() const {
  return BuildPostScriptName(fGlobalMetrics->FontName().DefaultName(), GetDefaultVarInstance().StyleName().DefaultName());
}

bool TFontContainer::ExcludeSubfamily(TTextView aSubfamily, bool /*aAsVariable*/) {
  // The comparison is exact: an empty text and "Regular" give true, "regular" and "Bold" give
  // false.
  return aSubfamily.empty() || aSubfamily == u"Regular";
}

void TFontContainer::FixFontNames() {
  TVarInstance& instance = GetDefaultVarInstance();
  // The dummy stands in when there is no real default instance, and its names are left alone.
  if (&instance == &fVarInstances->Dummy()) return;
  TSingleNameList& family = fGlobalMetrics->FontName();
  TSingleNameList& style = instance.StyleName();
  // Filling comes before comparing. An empty family name takes the instance's one, the two are
  // then the same, and the instance's copy is cleared: the name has moved. The style below is
  // treated in the same way.
  if (family.DefaultName().empty()) family.Assign(instance.NameFontFamily());
  if (family.Same(instance.NameFontFamily())) instance.NameFontFamily().Clear();
  if (style.DefaultName().empty()) style.Assign(instance.NameFontSubfamily());
  if (style.Same(instance.NameFontSubfamily())) instance.NameFontSubfamily().Clear();
  // Comes last, so the master gets the style name after it may have been filled in.
  if (TFontMaster* master = fFontMasters->DefaultMaster()) master->SetName(style.DefaultName());
}

}  // namespace glyphtide
