#include "layout/model/ot_languages.h"

#include <set>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

TOpenTypeLanguageTag Language(const char (&aTag)[5]) { return TOpenTypeLanguageTag(OTSignature(aTag)); }

// The tag of the first four bytes of aChars.
TOpenTypeLanguageTag LanguageOfChars(const char* aChars) {
  char chars[5] = {aChars[0], aChars[1], aChars[2], aChars[3], 0};
  return TOpenTypeLanguageTag(OTSignature(chars));
}

TEST(OTLanguages, Names) {
  const std::pair<TOpenTypeLanguageTag, TText> cases[] = {
      {cDefaultLanguageTag, u"Default"},
      {Language("DEU "), u"German"},
      {Language("BMB "), u"Bambara"},
      {Language("ORI "), u"Odia"},
      {Language("SYRE"), u"Syriac, Estrangela script-variant"},
      {Language("NYN "), u"Norwegian Nynorsk"},
      {Language("HO  "), u"Ho"},
      {Language("ZZA "), u"Zazaki"},
      {Language("ABA "), u"Abaza"},
      {Language("DIV "), u"Divehi"},
      {Language("deu "), u"Unknown"},
      {Language("DFLT"), u"Unknown"},
      {Language("XYZ "), u"Unknown"},
  };
  for (const auto& [tag, name] : cases) EXPECT_EQ(LanguageTagToName(tag), name) << tag.ToAnsiString();
}

TEST(OTLanguages, TrimmedTextAndRegistration) {
  EXPECT_EQ(LanguageTagToTrimmedString(cDefaultLanguageTag), u"DFLT");
  EXPECT_EQ(LanguageTagToTrimmedString(Language("DEU ")), u"DEU");
  EXPECT_EQ(LanguageTagToTrimmedString(Language("HO  ")), u"HO");
  EXPECT_EQ(LanguageTagToTrimmedString(Language("ZHTM")), u"ZHTM");

  EXPECT_FALSE(IsRegisteredLanguageTag(cDefaultLanguageTag));
  EXPECT_FALSE(IsRegisteredLanguageTag(Language("DFLT")));
  EXPECT_TRUE(IsRegisteredLanguageTag(Language("DEU ")));
  EXPECT_TRUE(IsRegisteredLanguageTag(Language("RHG ")));
  EXPECT_TRUE(IsRegisteredLanguageTag(Language("APPH")));
  EXPECT_FALSE(IsRegisteredLanguageTag(Language("deu ")));
  EXPECT_FALSE(IsRegisteredLanguageTag(Language("DEU\0")));
  EXPECT_FALSE(IsRegisteredLanguageTag(Language("DHV ")));  // deprecated, not a row of its own
}

struct TCaseRepair {
  const char* Tag;
  bool Result;
  const char* Corrected;
};

TEST(OTLanguages, CorrectLanguageTagCase) {
  const TCaseRepair cases[] = {
      {"deu ", true, "DEU "},   {"DEU ", false, "DEU "},       {"xyz ", false, "XYZ "}, {"Deu ", true, "DEU "},
      {"zhtm", true, "ZHTM"},   {"ho  ", true, "HO  "},        {"syRe", true, "SYRE"},  {"de u", false, "DE U"},
      {"deu\0", true, "DEU\0"}, {"d\xE9u ", false, "D\xE9U "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Tag);
    const TOpenTypeLanguageTag tag = LanguageOfChars(c.Tag);
    TOpenTypeLanguageTag corrected(OTSignature("????"));
    EXPECT_EQ(CorrectLanguageTagCase(tag, corrected), c.Result);
    EXPECT_EQ(corrected, LanguageOfChars(c.Corrected));
  }
  TOpenTypeLanguageTag corrected(OTSignature("????"));
  EXPECT_FALSE(CorrectLanguageTagCase(cDefaultLanguageTag, corrected));
  EXPECT_EQ(corrected, cDefaultLanguageTag);
}

TEST(OTLanguages, RegistryRows) {
  const auto rows = LanguageRegistry();
  ASSERT_EQ(rows.size(), 634u);
  EXPECT_EQ(rows.front().Language, Language("ABA "));
  EXPECT_EQ(rows.back().Language, Language("ZZA "));
  EXPECT_EQ(rows[121].Language, Language("DIV "));
  EXPECT_EQ(rows[122].Language, Language("DIQ "));
  EXPECT_EQ(rows[123].Language, Language("DIV "));

  std::set<uint32_t> tags;
  size_t outOfOrder = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    SCOPED_TRACE(row.Language.ToAnsiString());
    tags.insert(row.Language.Signature);
    TOpenTypeLanguageTag parsed;
    EXPECT_TRUE(StringToTag(row.Language.ToWideString(), parsed));
    EXPECT_EQ(parsed, row.Language);
    EXPECT_FALSE(row.Name.empty());
    EXPECT_EQ(row.Name.find(u'('), TTextView::npos) << Show(row.Name);
    EXPECT_EQ(TText(row.Name), Trim(row.Name));
    // Registered tags are capitals and digits.
    for (const char c : row.Language.Tag()) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ');
    if (i > 0 && row.Language.ToAnsiString() <= rows[i - 1].Language.ToAnsiString()) ++outOfOrder;
  }
  EXPECT_EQ(tags.size(), 633u);  // 'DIV ' twice
  // 'DIQ ' after the first 'DIV ', and 'RHG ' after 'RIA '.
  EXPECT_EQ(outOfOrder, 2u);
}

}  // namespace
}  // namespace glyphtide
