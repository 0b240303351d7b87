/*
 * Derives the name records of the default instance from the font's family and style lists. The
 * source lists are settled first, then the languages found in the family and style lists are
 * gathered, and one loop writes the records language by language. English leads: its texts receive
 * fallbacks, are split into family and style word, and alone yield full name, PostScript name,
 * unique ID and version. The two flags choose which group is rebuilt; without them, gaps are
 * filled and existing records mostly stand.
 */
#include "container/font_container.h"
#include "fontdata/integer_list.h"
#include "fontdata/postscript_names.h"
#include "fontdata/style_names.h"
#include "foundation/date_time.h"
#include "foundation/system_utils.h"

namespace glyphtide {

namespace {

constexpr const char16_t* kMonthNames[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                           u"July",    u"August",   u"September", u"October", u"November", u"December"};

TText Text(const TSingleNameList& aList, int32_t aLanguage) { return aList.NameByLanguage(aLanguage); }

// An empty value removes the record, so a language without a text does not end up with a blank
// name.
void SetOrDelete(TSingleNameList& aList, int32_t aLanguage, const TText& aValue) {
  if (aValue.empty()) aList.DeleteName(aLanguage);
  else aList.ForceName(aLanguage, aValue);
}

}  // namespace

// "Version 1.500;March 7, 2024;<program> <version> 64-bit".
static TText VersionString(const TGlobalMetrics& aMetrics, const TText& aVersionText,
                           const std::function<TDateTime(TDateTime)>& aZone) {
  const TDateTime universal = LongDateTimeToDateTime(aMetrics.Modified());
  // Without a zone function the system's local time applies, so the date in the version text can
  // differ by a day between zones.
  const TDateTime local = aZone ? aZone(universal) : UniversalToLocalTime(universal);
  int year, month, day, hour, minute, second, ms;
  DecodeDateTime(local, year, month, day, hour, minute, second, ms);
  // Month numbers start at 1 and the table at 0: month 3 reads entry 2, March. The remainder keeps
  // a month above 12 inside the table.
  return u"Version " + aVersionText + u";" + kMonthNames[(month - 1) % 12] + u" " + IntToText(day) + u", " +
         IntToText(year) + u";" + TSystemUtils::AppName() + u" " + TSystemUtils::AppVersion() + u" " +
         (sizeof(void*) == 8 ? u"64-bit" : u"32-bit");
}

void TFontContainer::AutoCalcNaming(bool aAsVariable, bool aFamilyNames, bool aExtendedNames) {
  constexpr int32_t en = cDefaultNameLanguage;
  TVarInstance& v = GetDefaultVarInstance();
  TSingleNameList &F = fGlobalMetrics->FontName(), &S = v.StyleName(), &TF = v.NameTypographicFamily(),
                  &TS = v.NameTypographicSubfamily(), &MF = v.NameFontFamily(), &MS = v.NameFontSubfamily(),
                  &PS = v.NamePostScript(), &FN = v.NameFullFontName(), &UID = v.NameUniqueFontID(),
                  &VER = v.NameVersion();
  const bool bold = v.WeightClass() == 700;
  if (Text(F, en).empty()) F.ForceName(en, u"Font");
  // Read before the extended lists are cleared below; the loop compares these texts to decide
  // whether the former names may stay.
  const TText origFull = Text(FN, en), origPS = Text(PS, en);
  if (aFamilyNames) {
    for (TSingleNameList* list : {&TF, &TS, &MF, &MS}) list->Clear();
  } else if (!aAsVariable && !Text(TF, en).empty() && !Text(TS, en).empty()) {
    F.Assign(TF);
    S.Assign(TS);
  }
  for (TSingleNameList* list : {&F, &S, &MF, &MS, &TF, &TS, &PS, &FN, &UID, &VER}) list->ClearEmpty();
  if (aFamilyNames) {
    if (Trim(Text(F, en)).empty()) F.ForceName(en, u"Font");
    if (Trim(Text(S, en)).empty()) S.ForceName(en, u"Regular");
  }
  // After a family rebuild both lists are empty here, so the typographic names start as copies of
  // the source lists.
  if (Text(TF, en).empty() && Text(MF, en).empty()) TF.Assign(F);
  if (Text(TS, en).empty() && Text(MS, en).empty()) TS.Assign(S);
  const TText versionText = fGlobalMetrics->FontRevision().ToFontVersionString();
  const TText versionString = VersionString(*fGlobalMetrics, versionText, NamingZone);
  if (aExtendedNames)
    for (TSingleNameList* list : {&PS, &FN, &UID, &VER}) list->Clear();
  TIntegerList languages;
  for (TSingleNameList* list : {&F, &S, &TF, &TS, &MF, &MS}) list->CollectLanguages(languages);
  if (!aExtendedNames) {
    // Fills gaps only. Family "Font", style "Regular" and version text "1.500" give "Font Regular"
    // and "Font Regular:Version 1.500".
    const TText full0 = Trim(Text(F, en)) + u" " + Trim(Text(S, en));
    if (Text(FN, en).empty()) FN.ForceName(en, full0);
    if (Text(UID, en).empty()) UID.ForceName(en, full0 + u":Version " + versionText);
  }
  const TText f0 = Trim(Text(F, en)), s0 = Trim(Text(S, en));
  TText rest, word;
  SplitStyleSuffix(s0, bold, rest, word);
  // True when the split leaves nothing to add to the family and its word is the whole style. The
  // typographic pair would then repeat the family and subfamily pair.
  const bool redundant = f0 == Trim(f0 + u" " + rest) && s0 == word;
  for (const int32_t language : languages) {
    TText fl = Trim(Text(F, language));
    const TText sl = Trim(Text(S, language));
    if (aFamilyNames) {
      TText mapRest, mapStyle = sl;
      // Other languages are not split: their style stays whole and their family gains no suffix.
      if (language == en) SplitStyleSuffix(sl, bold, mapRest, mapStyle);
      const TText mapFamily = fl.empty() ? TText() : Trim(fl + u" " + mapRest);
      // Decided from the English names but applied to each language, so the typographic names go
      // or stay together.
      if (redundant) {
        TF.DeleteName(language);
        TS.DeleteName(language);
      } else {
        if (!fl.empty()) TF.ForceName(language, fl);
        if (!sl.empty()) TS.ForceName(language, sl);
      }
      SetOrDelete(MF, language, mapFamily);
      SetOrDelete(MS, language, mapStyle);
    }
    if (aExtendedNames) {
      if (fl.empty()) fl = f0;
      const TText full = fl + u" " + sl;
      if (language == en) {
        // A PostScript name built from the family alone is kept for a Regular style instead of
        // gaining a style part. The full name below follows the same rule.
        const bool keepPS = origPS == BuildPostScriptName(fl, u"") && sl == u"Regular";
        PS.ForceName(en, keepPS ? origPS : BuildPostScriptName(fl, sl));
        FN.ForceName(en, origFull == fl && sl == u"Regular" ? origFull : full);
        UID.ForceName(en, full + u":Version " + versionText);
        VER.ForceName(en, versionString);
      } else {
        PS.DeleteName(language);
        FN.DeleteName(language);
        UID.DeleteName(language);
      }
    }
  }
}

}  // namespace glyphtide
