/*
 * Checks how a language code is taken from a locale name and which environment variable supplies
 * that name. The code ends at the first "-", "_", "." or "@", and the C and POSIX locales give
 * none.
 */
#include "foundation/locale_info.h"

#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

TEST(LocaleInfo, LanguageCodeOfLocaleNames) {
  struct Case {
    const char16_t* name;
    const char* code;
  } cases[] = {
      {u"en-US", "en"}, {u"sr-Latn-RS", "sr"},  {u"sr_RS.UTF-8", "sr"},
      {u"de", "de"},    {u"sr_RS@latin", "sr"}, {u"ca.UTF-8", "ca"},
      {u"C", ""},       {u"C.UTF-8", ""},       {u"POSIX", ""},
      {u"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(LanguageCodeFromLocaleName(c.name)), c.code) << Show(c.name);
  // The longest accepted name has 84 characters; one more gives an empty code instead of a
  // shortened one.
  EXPECT_EQ(Show(LanguageCodeFromLocaleName(TText(84, u'a'))), std::string(84, 'a'));
  EXPECT_EQ(Show(LanguageCodeFromLocaleName(TText(85, u'a'))), "");
}

TEST(LocaleInfo, UserLanguageFollowsTheEnvironmentsOrder) {
  // LC_ALL beats LC_MESSAGES, which beats LANG, and an empty variable is passed over like a
  // missing one.
  struct Case {
    const char* all;
    const char* messages;
    const char* lang;
    const char* code;
  } cases[] = {
      {"", "", "sr_RS.UTF-8", "sr"},
      {"", "fr_FR.UTF-8", "sr_RS.UTF-8", "fr"},
      {"de_DE.UTF-8", "fr_FR.UTF-8", "sr_RS.UTF-8", "de"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    testing::ScopedEnv all("LC_ALL", c.all);
    testing::ScopedEnv messages("LC_MESSAGES", c.messages);
    testing::ScopedEnv lang("LANG", c.lang);
    EXPECT_EQ(Show(GetUserLanguageCode()), c.code) << c.all << "|" << c.messages << "|" << c.lang;
  }
}

}  // namespace
}  // namespace glyphtide
