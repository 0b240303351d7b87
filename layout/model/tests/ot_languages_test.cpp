/*
 * Checks the language tag functions from several sides: the name shown for a tag, its trimmed
 * text, whether it is registered, and the repair of its letter case. The last test walks the whole
 * registry, sends every tag through text and back, and pins the row count and the places where the
 * order breaks. The tests share no state; they meet only in the two helpers that build tags from
 * literals or from plain character pointers.
 */
#include "layout/model/ot_languages.h"

#include <set>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

TOpenTypeLanguageTag OtLanguage(const char (&aTag)[5]) { return TOpenTypeLanguageTag(OTSignature(aTag)); }

// The tag of the first four bytes of aChars.
TOpenTypeLanguageTag LanguageOfChars(const char* aChars) {
  // Needs four readable bytes at aChars. A pointer carries no array length, so the bytes are
  // copied into a five-character array like the one OtLanguage takes; a zero among the four
  // survives.
  char chars[5] = {aChars[0], aChars[1], aChars[2], aChars[3], 0};
  return TOpenTypeLanguageTag(OTSignature(chars));
}

TEST(OTLanguages, Names) {
  // Lookup minds the case, so 'deu ' is unknown although 'DEU ' is German. The literal 'DFLT' is
  // unknown too, as only cDefaultLanguageTag is named Default.
  const std::pair<TOpenTypeLanguageTag, TText> cases[] = {
      {cDefaultLanguageTag, u"Default"},
      {OtLanguage("DEU "), u"German"},
      {OtLanguage("BMB "), u"Bambara"},
      {OtLanguage("ORI "), u"Odia"},
      {OtLanguage("SYRE"), u"Syriac, Estrangela script-variant"},
      {OtLanguage("NYN "), u"Norwegian Nynorsk"},
      {OtLanguage("HO  "), u"Ho"},
      {OtLanguage("ZZA "), u"Zazaki"},
      {OtLanguage("ABA "), u"Abaza"},
      {OtLanguage("DIV "), u"Divehi"},
      {OtLanguage("deu "), u"Unknown"},
      {OtLanguage("DFLT"), u"Unknown"},
      {OtLanguage("XYZ "), u"Unknown"},
  };
  for (const auto& [tag, name] : cases) EXPECT_EQ(LanguageTagToName(tag), name) << tag.ToAnsiString();
}

TEST(OTLanguages, TrimmedTextAndRegistration) {
  EXPECT_EQ(LanguageTagToTrimmedString(cDefaultLanguageTag), u"DFLT");
  EXPECT_EQ(LanguageTagToTrimmedString(OtLanguage("DEU ")), u"DEU");
  EXPECT_EQ(LanguageTagToTrimmedString(OtLanguage("HO  ")), u"HO");
  EXPECT_EQ(LanguageTagToTrimmedString(OtLanguage("ZHTM")), u"ZHTM");

  EXPECT_FALSE(IsRegisteredLanguageTag(cDefaultLanguageTag));
  EXPECT_FALSE(IsRegisteredLanguageTag(OtLanguage("DFLT")));
  EXPECT_TRUE(IsRegisteredLanguageTag(OtLanguage("DEU ")));
  EXPECT_TRUE(IsRegisteredLanguageTag(OtLanguage("RHG ")));
  EXPECT_TRUE(IsRegisteredLanguageTag(OtLanguage("APPH")));
  EXPECT_FALSE(IsRegisteredLanguageTag(OtLanguage("deu ")));
  // The fourth byte is zero instead of a space, which makes this a different tag from 'DEU '.
  EXPECT_FALSE(IsRegisteredLanguageTag(OtLanguage("DEU\0")));
  EXPECT_FALSE(IsRegisteredLanguageTag(OtLanguage("DHV ")));  // deprecated, not a row of its own
}

struct TCaseRepair {
  const char* Tag;
  bool Result;
  const char* Corrected;
};

TEST(OTLanguages, CorrectLanguageTagCase) {
  // Letters are raised in every row, but the result is true only if something changed and the
  // raised tag is known: 'DEU ' needs no change, and 'xyz ' becomes 'XYZ ' yet stays unregistered.
  const TCaseRepair cases[] = {
      {"deu ", true, "DEU "},   {"DEU ", false, "DEU "},       {"xyz ", false, "XYZ "}, {"Deu ", true, "DEU "},
      {"zhtm", true, "ZHTM"},   {"ho  ", true, "HO  "},        {"syRe", true, "SYRE"},  {"de u", false, "DE U"},
      {"deu\0", true, "DEU\0"}, {"d\xE9u ", false, "D\xE9U "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Tag);
    const TOpenTypeLanguageTag tag = LanguageOfChars(c.Tag);
    // The filler shows that the output is written even when the function returns false.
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
  EXPECT_EQ(rows.front().Language, OtLanguage("ABA "));
  EXPECT_EQ(rows.back().Language, OtLanguage("ZZA "));
  EXPECT_EQ(rows[121].Language, OtLanguage("DIV "));
  EXPECT_EQ(rows[122].Language, OtLanguage("DIQ "));
  EXPECT_EQ(rows[123].Language, OtLanguage("DIV "));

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
    // Equal neighbours would count as well, since the order is meant to rise strictly. Row 122
    // counts because 'DIQ ' sorts before 'DIV '; row 123 rises again.
    if (i > 0 && row.Language.ToAnsiString() <= rows[i - 1].Language.ToAnsiString()) ++outOfOrder;
  }
  EXPECT_EQ(tags.size(), 633u);  // 'DIV ' twice
  // 'DIQ ' after the first 'DIV ', and 'RHG ' after 'RIA '.
  EXPECT_EQ(outOfOrder, 2u);
}

}  // namespace
}  // namespace glyphtide
