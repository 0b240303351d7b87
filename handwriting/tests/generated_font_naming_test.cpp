// Names, style values, ranges and vendor of generated fonts.
#include <gtest/gtest.h>

#include <clocale>
#include <regex>
#include <set>

#include "container/font_container.h"
#include "fontdata/tag.h"
#include "handwriting/font_template.h"
#include "handwriting/generated_font_naming.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using S = TFontSubfamilyStyle;

// The clock, the random digit, the version numbers and the edition are fixed here, so a test can
// compare whole generated names. The default master has to exist first, because the style
// attributes are written to it as well as to the default instance.
struct TNamingFont {
  TFontContainer font;
  TGeneratedFontNaming naming;
  TGenerationSettings settings;
  TNamingFont() {
    font.FontMasters().AddDefault();
    naming.FileVersionWithoutBuild = u"8.0";
    naming.FileBuildVersion = u"245";
    // The date shows up in the version text as "March 5, 2025"; the time of day does not appear
    // there.
    naming.Clock = [] { return EncodeDateTime(2025, 3, 5, 14, 30, 0, 0); };
    // The 3 becomes the digit in front of the serial number in the unique ID.
    naming.RandomDigit = [] { return 3; };
    // A default edition here means that a test sets only the edition it examines.
    naming.Edition = TFontEdition{};
  }
  TVarInstance& Instance() { return font.GetDefaultVarInstance(); }
  TGlobalMetrics& Global() { return font.GlobalMetrics(); }
};

// Restores the C locale whatever the test does.
struct TLocaleScope {
  explicit TLocaleScope(const char* aName) { std::setlocale(LC_ALL, aName); }
  // The locale belongs to the whole process, so leaving it changed would affect tests that run
  // later. It goes back to "C", not to whatever was set before.
  ~TLocaleScope() { std::setlocale(LC_ALL, "C"); }
};

// One input pair and the names it must give. The family is UTF-16 as the naming code takes it; the
// expected texts are UTF-8 because they are compared after ToUtf8.
struct TNameCase {
  const char16_t* family;
  S style;
  const char* full;
  const char* postScript;
  const char* styleWord;
};

// The full name is the family plus the style word, except that Regular adds nothing. The
// PostScript name joins them with a dash and drops blanks, brackets, percent signs, slashes,
// control characters and non-ASCII letters: the long case keeps only "xy~". The typographic
// subfamily still says "Regular" where the full name leaves it out.
TEST(GeneratedFontNaming, FullAndPostScriptNamesByStyle) {
  const TNameCase cases[] = {
      {u"My Hand", S::fsfsBold, "My Hand Bold", "MyHand-Bold", "Bold"},
      {u"My Hand", S::fsfsRegular, "My Hand", "MyHand", "Regular"},
      {u"My Hand", S::fsfsItalic, "My Hand Italic", "MyHand-Italic", "Italic"},
      {u"My Hand", S::fsfsBoldItalic, "My Hand Bold Italic", "MyHand-BoldItalic", "Bold Italic"},
      {u"A(b)", S::fsfsRegular, "A(b)", "Ab", "Regular"},
      {u"x%/<>[]{}y\u00e9\u0001~", S::fsfsRegular, "x%/<>[]{}y\u00e9\u0001~", "xy~", "Regular"},
      // No style word: neither a trailing blank nor a dash.
      {u"Var", S::fsfsVariable, "Var", "Var", ""},
  };
  for (const TNameCase& c : cases) {
    // A new font for each case, so that a name left by the case before cannot satisfy the check.
    TNamingFont f;
    f.naming.SetNamingFields(f.font, c.family, c.style, u"", f.settings);
    EXPECT_EQ(ToUtf8(f.Global().FontName().DefaultName()), ToUtf8(c.family));
    EXPECT_EQ(ToUtf8(f.Instance().NameFullFontName().DefaultName()), c.full);
    EXPECT_EQ(ToUtf8(f.Instance().NamePostScript().DefaultName()), c.postScript);
    EXPECT_EQ(ToUtf8(f.Instance().NameTypographicSubfamily().DefaultName()), c.styleWord);
  }
}

// The user's text is trimmed, so "  Me 2025 " becomes "Me 2025". A co-branded edition puts its
// prefix in front, with a blank between them only when there is user text.
TEST(GeneratedFontNaming, CopyrightWithAndWithoutTheEditionPrefix) {
  struct TCase {
    bool coBranded;
    const char16_t* copyright;
    const char* expected;
  } cases[] = {
      {false, u"", ""},
      {false, u"  Me 2025 ", "Me 2025"},
      {true, u"", "Inkhollow (c)"},
      {true, u"Me", "Inkhollow (c) Me"},
  };
  for (const TCase& c : cases) {
    TNamingFont f;
    f.naming.Edition = {c.coBranded, u"Inkhollow (c)", u"Inkhollow edition", u"Made with Inkhollow"};
    f.naming.SetNamingFields(f.font, u"My Hand", S::fsfsRegular, c.copyright, f.settings);
    EXPECT_EQ(ToUtf8(f.Global().NameCopyright().DefaultName()), c.expected);
    EXPECT_TRUE(f.Global().NameCopyright().ContainsDefault());
  }
}

// The month name has to stay English whatever the C locale says, since the text goes into the
// font. If the system lacks this locale, setlocale leaves the current one in place.
TEST(GeneratedFontNaming, VersionIsEnglishUnderAGermanLocale) {
  TLocaleScope locale("de_DE.utf8");
  TNamingFont f;
  f.naming.SetNamingFields(f.font, u"My Hand", S::fsfsRegular, u"", f.settings);
  EXPECT_EQ(ToUtf8(f.Instance().NameVersion().DefaultName()), "Version 1.00 March 5, 2025, initial release");
  // VersionText asks the clock at the time of the call, so the new date counts without setting the
  // names again. The edition's suffix follows after a comma.
  f.naming.Clock = [] { return EncodeDateTime(2024, 12, 31, 23, 59, 59, 0); };
  f.naming.Edition = {true, u"", u"Inkhollow edition", u""};
  EXPECT_EQ(ToUtf8(f.naming.VersionText()), "Version 1.00 December 31, 2024, initial release, Inkhollow edition");
}

// The ID consists of version and build, vendor, one digit directly followed by the serial, then
// the full name with the version. The vendor appears without the padding blanks that its
// four-character tag has.
TEST(GeneratedFontNaming, UniqueIdLayout) {
  TNamingFont f;
  f.settings.NumberOfStoredFonts = 5;
  f.naming.SetNamingFields(f.font, u"My Hand", S::fsfsBold, u"", f.settings);
  // The serial is built from the number of stored fonts with the class's own constants, so the
  // test follows if those change.
  const std::string serial = std::to_string(5 * TGeneratedFontNaming::kSerialMultiplier + TGeneratedFontNaming::kSerialAddend);
  EXPECT_EQ(ToUtf8(f.Instance().NameUniqueFontID().DefaultName()),
            "8.0.245;QV;3" + serial + ";My Hand Bold:Version 1.00");

  // The program's own digit source gives 0..8, and every one of them.
  TGeneratedFontNaming real;
  // If the nine digits are equally likely, the chance that 2000 draws miss a given one is
  // (8/9)^2000, about 10^-102, so a failure here points to the digit source and not to bad luck.
  std::set<int32_t> digits;
  for (int i = 0; i < 2000; ++i) digits.insert(real.RandomDigit());
  // Comparing the whole set catches both a digit that never comes and a 9 that should not.
  EXPECT_EQ(digits, (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  // No version is set on this object, so the pattern requires only the dot between version and
  // build and lets both be empty.
  const std::regex layout(R"(^[0-9.]*\.[0-9]*;QV;[0-8][0-9]+;Hand:Version 1\.00$)");
  EXPECT_TRUE(std::regex_match(ToUtf8(real.UniqueFontID(u"Hand", 0)), layout)) << ToUtf8(real.UniqueFontID(u"Hand", 0));
}

// Without co-branding the description is a fixed sentence and the user's texts are taken over from
// the settings. With co-branding the edition supplies the description, and trademark and designer
// are left out.
TEST(GeneratedFontNaming, DescriptionAndUserTextsByEdition) {
  TNamingFont f;
  f.settings.FontTrademark = u"TM";
  f.settings.FontDesigner = u"Designer";
  f.settings.FontDesignerLink = u"https://designer.example";
  f.settings.FontLicenseAgreement = u"License";
  f.settings.FontLicenseAgreementLink = u"https://license.example";
  f.naming.SetNamingFields(f.font, u"My Hand", S::fsfsRegular, u"", f.settings);
  EXPECT_EQ(ToUtf8(f.Global().NameDescription().DefaultName()),
            "This font was created using Glyphtide from www.quorvane.com");
  EXPECT_EQ(ToUtf8(f.Global().NameTrademark().DefaultName()), "TM");
  EXPECT_EQ(ToUtf8(f.Global().NameDesigner().DefaultName()), "Designer");
  EXPECT_EQ(ToUtf8(f.Global().NameDesignerURL().DefaultName()), "https://designer.example");
  EXPECT_EQ(ToUtf8(f.Global().NameLicense().DefaultName()), "License");
  EXPECT_EQ(ToUtf8(f.Global().NameLicenseURL().DefaultName()), "https://license.example");

  TNamingFont co;
  // Both fonts use the same settings, so the differences below come from the edition alone.
  co.settings = f.settings;
  co.naming.Edition = {true, u"", u"", u"Made with Inkhollow"};
  co.naming.SetNamingFields(co.font, u"My Hand", S::fsfsRegular, u"", co.settings);
  EXPECT_EQ(ToUtf8(co.Global().NameDescription().DefaultName()), "Made with Inkhollow");
  EXPECT_FALSE(co.Global().NameTrademark().ContainsDefault());
  EXPECT_FALSE(co.Global().NameDesigner().ContainsDefault());
}

// Bold italic combines its two parts: selection 33 is 32 + 1, weight 700 comes from bold, angle
// and caret slope from italic. A caret of 24 up and 7 across leans about 16.3 degrees, in line
// with the italic angle; 1 and 0 is upright.
TEST(GeneratedFontNaming, StyleAttributesTable) {
  struct TCase {
    S style;
    uint32_t selection;
    int32_t weight;
    double angle;
    int32_t rise, run;
    uint8_t panoseWeight;
  } cases[] = {
      {S::fsfsRegular, 64, 400, 0, 1, 0, 6},
      {S::fsfsItalic, 1, 400, -16.33, 24, 7, 6},
      {S::fsfsBold, 32, 700, 0, 1, 0, 8},
      {S::fsfsBoldItalic, 33, 700, -16.33, 24, 7, 8},
  };
  for (const TCase& c : cases) {
    TNamingFont f;
    TPanose panose;
    // These two values are set only to show below that a style change rewrites the Panose weight
    // and keeps the other fields.
    panose.FamilyType = 2;
    panose.Proportion = 9;
    f.Instance().SetPanose(panose);
    TGeneratedFontNaming::SetStyleAttributes(f.font, c.style, false);
    const TFontMaster& master = *f.font.FontMasters().DefaultMaster();
    EXPECT_EQ(f.Instance().Selection(), c.selection);
    EXPECT_EQ(f.Instance().WeightClass(), c.weight);
    EXPECT_DOUBLE_EQ(master.MetricsEx().ItalicAngle(), c.angle);
    EXPECT_EQ(master.Metrics().CaretSlopeRise(), c.rise);
    EXPECT_EQ(master.Metrics().CaretSlopeRun(), c.run);
    EXPECT_EQ(f.Instance().Panose().Weight, c.panoseWeight);
    EXPECT_EQ(f.Instance().Panose().FamilyType, 2);
    EXPECT_EQ(f.Instance().Panose().Proportion, 9);
  }
}

// The symbol flag protects the Panose weight, which stays 3 where bold would give 8, but the
// weight class still becomes 700. A style outside the four of the table leaves the selection as it
// was.
TEST(GeneratedFontNaming, SymbolTemplateKeepsPanoseAndOtherStylesChangeNothing) {
  TNamingFont f;
  TPanose panose;
  panose.Weight = 3;
  f.Instance().SetPanose(panose);
  f.Instance().SetSelection(0x80);
  TGeneratedFontNaming::SetStyleAttributes(f.font, S::fsfsBold, true);
  EXPECT_EQ(f.Instance().Panose().Weight, 3);
  EXPECT_EQ(f.Instance().WeightClass(), 700);

  TNamingFont g;
  g.Instance().SetSelection(0x80);
  TGeneratedFontNaming::SetStyleAttributes(g.font, S::fsfsVariable, false);
  EXPECT_EQ(g.Instance().Selection(), 0x80u);
  EXPECT_EQ(g.font.FontMasters().DefaultMaster()->Metrics().CaretSlopeRise(), 1);
}

// The template's ranges reach the font unchanged, even with automatic calculation switched on. The
// values differ from field to field so that a mix-up would show, and two of them have high bits
// set to catch a loss in conversion.
TEST(GeneratedFontNaming, RangesAndVendorFromTheTemplate) {
  TFontTemplate templ;
  templ.ulUnicodeRange1 = 0x80000003;
  templ.ulUnicodeRange2 = 2;
  templ.ulUnicodeRange3 = 3;
  templ.ulUnicodeRange4 = 4;
  templ.ulCodePageRange1 = 0x20000001;
  templ.ulCodePageRange2 = 6;
  templ.AutoCalcUnicodeRanges = true;
  for (bool coBranded : {false, true}) {
    TNamingFont f;
    f.naming.Edition.CoBranded = coBranded;
    f.naming.SetRangesAndVendor(f.font, templ);
    EXPECT_EQ(f.Global().UnicodeRange1(), 0x80000003u);
    EXPECT_EQ(f.Global().UnicodeRange2(), 2u);
    EXPECT_EQ(f.Global().UnicodeRange3(), 3u);
    EXPECT_EQ(f.Global().UnicodeRange4(), 4u);
    EXPECT_EQ(f.Global().CodePageRange1(), 0x20000001u);
    EXPECT_EQ(f.Global().CodePageRange2(), 6u);
    // A vendor tag has four characters, so the two-letter one is filled up with blanks.
    EXPECT_EQ(ToUtf8(TagToString(f.Global().VendID())), coBranded ? "INKH" : "QV  ");
  }
}

// The tests above set an edition on their own naming object; this one checks the shared default
// that applies when nobody does.
TEST(GeneratedFontNaming, TheProcessWideEditionIsOffAndEmpty) {
  EXPECT_FALSE(FontEdition().CoBranded);
  EXPECT_TRUE(FontEdition().CopyrightPrefix.empty());
  EXPECT_TRUE(FontEdition().VersionSuffix.empty());
  EXPECT_TRUE(FontEdition().Description.empty());
  EXPECT_EQ(ToUtf8(TGeneratedFontNaming().VendorID()), "QV  ");
}

}  // namespace
}  // namespace glyphtide
