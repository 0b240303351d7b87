#include "layout/model/ot_features.h"

#include <set>
#include <string>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

TOpenTypeFeatureTagRec Feature(const char (&aTag)[5]) { return TOpenTypeFeatureTagRec(OTSignature(aTag)); }

struct TFeatureNameCase {
  TOpenTypeFeatureTagRec Tag;
  TText DisplayName;
  TText ShortName;
};

TEST(OTFeatures, DisplayAndShortNames) {
  const TFeatureNameCase cases[] = {
      {Feature("kern"), u"Kerning", u"Kerning"},
      {Feature("abvf"), u"Above-base Forms", u"AboveBaseForms"},
      {Feature("fin2"), u"Terminal Forms #2", u"TerminalForms2"},
      {Feature("flac"), u"Flattened accent forms", u"FlattenedAccentForms"},
      {Feature("cv07"), u"Character Variants 07", u"CharacterVariants07"},
      {Feature("cv99"), u"Character Variants 99", u"CharacterVariants99"},
      {Feature("ss01"), u"Stylistic Set 1", u"StylisticSet1"},
      {Feature("ss20"), u"Stylistic Set 20", u"StylisticSet20"},
      {Feature("ccmp"), u"Glyph Composition / Decomposition", u"GlyphCompositionDecomposition"},
      {Feature("hojo"), u"Hojo Kanji Forms (JIS X 0212-1990 Kanji Forms)", u"HojoKanjiForms"},
      {Feature("jp04"), u"JIS2004 Forms", u"JIS2004Forms"},
      {Feature("ltra"), u"Left-to-right alternates", u"LeftToRightAlternates"},
      {Feature("size"), u"Optical size", u"OpticalSize"},
      {Feature("zhtw"), u"Traditional Chinese Forms (Deprecated)", u"TraditionalChineseForms_Deprecated"},
      {Feature("vrot"), u"Vrot (Deprecated)", u"Vrot_Deprecated"},
      {Feature("abcd"), u"Unknown_abcd", u"Unknown_abcd"},
      {Feature("ss21"), u"Unknown_ss21", u"Unknown_ss21"},
      {Feature("cv00"), u"Unknown_cv00", u"Unknown_cv00"},
      {Feature("KERN"), u"Unknown_KERN", u"Unknown_KERN"},
      {Feature("ab  "), u"Unknown_ab  ", u"Unknown_ab"},
      {Feature(" ab "), u"Unknown_ ab ", u"Unknown_ab"},
      {Feature("a\tb\x7F"), u"Unknown_a_b_", u"Unknown_a\tb\u007F"},
      {Feature("\x9F\xA0\xA1z"), u"Unknown___\u00A1z", u"Unknown_\u009F\u00A0\u00A1z"},
      {TOpenTypeFeatureTagRec(0), u"Unknown_____", u"Unknown_"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Show(c.DisplayName));
    EXPECT_EQ(FeatureTagToDisplayName(c.Tag), c.DisplayName);
    EXPECT_EQ(FeatureTagToShortName(c.Tag), c.ShortName);
  }
}

TEST(OTFeatures, RegistrationAndDeprecation) {
  EXPECT_TRUE(IsRegisteredFeatureTag(Feature("kern")));
  EXPECT_TRUE(IsRegisteredFeatureTag(Feature("zhtw")));
  EXPECT_FALSE(IsRegisteredFeatureTag(Feature("abcd")));
  EXPECT_FALSE(IsRegisteredFeatureTag(Feature("Kern")));
  EXPECT_FALSE(IsDeprecatedFeatureTag(Feature("kern")));
  EXPECT_FALSE(IsDeprecatedFeatureTag(Feature("abcd")));
  for (const auto& tag : {"crcy", "dpng", "jajp", "kokr", "vivn", "zhcn", "zhtw", "trak", "vrot"}) {
    TOpenTypeFeatureTagRec feature;
    ASSERT_TRUE(StringToFeatureTag(FromLatin1(tag), feature));
    EXPECT_TRUE(IsDeprecatedFeatureTag(feature)) << tag;
  }
  EXPECT_EQ(FeatureTagToTrimmedString(Feature(" ab ")), u"ab");
  EXPECT_EQ(FeatureTagToTrimmedString(Feature("kern")), u"kern");
}

TEST(OTFeatures, StringToFeatureTag) {
  TOpenTypeFeatureTagRec tag(OTSignature("xxxx"));
  EXPECT_TRUE(StringToFeatureTag(u"ss1", tag));
  EXPECT_EQ(tag, Feature("ss1 "));
  EXPECT_FALSE(StringToFeatureTag(u"liga1", tag));
  EXPECT_EQ(tag, Feature("ss1 "));
}

TEST(OTFeatures, DefaultFeatures) {
  const std::set<std::string> expected = {"abvf", "abvm", "abvs", "blwm", "blws", "calt", "ccmp", "clig",
                                          "cpsp", "curs", "fin2", "fin3", "fina", "haln", "init", "isol",
                                          "kern", "liga", "ljmo", "locl", "mark", "med2", "medi", "mkmk",
                                          "opbd", "palt", "pres", "psts", "rlig", "size", "tjmo", "vjmo"};
  ASSERT_EQ(DefaultFeatures().size(), 32u);
  size_t defaults = 0;
  std::string previous;
  for (const auto& row : FeatureRegistry()) {
    const bool isDefault = expected.count(row.Feature.ToAnsiString()) > 0;
    EXPECT_EQ(IsDefaultFeature(row.Feature), isDefault) << row.Feature.ToAnsiString();
    if (!isDefault) continue;
    // The default list follows the registry's order.
    ASSERT_LT(defaults, DefaultFeatures().size());
    EXPECT_EQ(DefaultFeatures()[defaults], row.Feature);
    ++defaults;
  }
  EXPECT_EQ(defaults, 32u);
  EXPECT_FALSE(IsDefaultFeature(Feature("dlig")));
  EXPECT_FALSE(IsDefaultFeature(Feature("KERN")));
}

// The short name is the description's words run together, each beginning
// with a capital letter, ASCII letters and digits only.
TText RunTogether(TTextView aName) {
  TText result;
  bool wordStart = true;
  for (const char16_t c : aName) {
    const bool alnum = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    if (!alnum) {
      wordStart = true;
      continue;
    }
    result.push_back(wordStart ? AsciiUpper(c) : c);
    wordStart = false;
  }
  return result;
}

TEST(OTFeatures, RegistryRows) {
  const auto rows = FeatureRegistry();
  ASSERT_EQ(rows.size(), 250u);
  std::set<uint32_t> tags;
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    SCOPED_TRACE(row.Feature.ToAnsiString());
    tags.insert(row.Feature.Signature);
    EXPECT_EQ(row.Deprecated, i >= 241);
    TOpenTypeFeatureTagRec parsed;
    EXPECT_TRUE(StringToFeatureTag(row.Feature.ToWideString(), parsed));
    EXPECT_EQ(parsed, row.Feature);
    if (row.Feature != Feature("hojo")) {
      EXPECT_EQ(TText(row.ShortName), RunTogether(row.Description));
    }
  }
  EXPECT_EQ(tags.size(), 250u);
  // Registry order: 'cv01' to 'cv99' after 'curs' and before 'c2pc', 'jp04'
  // after 'jp90', 'ss01' to 'ss20' after 'smpl'.
  const auto indexOf = [&](const char(&aTag)[5]) {
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].Feature == Feature(aTag)) return i;
    }
    return rows.size();
  };
  EXPECT_EQ(indexOf("aalt"), 0u);
  EXPECT_EQ(indexOf("cv01"), indexOf("curs") + 1);
  EXPECT_EQ(indexOf("c2pc"), indexOf("cv99") + 1);
  EXPECT_EQ(indexOf("jp04"), indexOf("jp90") + 1);
  EXPECT_EQ(indexOf("ss01"), indexOf("smpl") + 1);
  EXPECT_EQ(indexOf("ssty"), indexOf("ss20") + 1);
  EXPECT_EQ(indexOf("zero"), 240u);
  EXPECT_EQ(indexOf("crcy"), 241u);
  EXPECT_EQ(indexOf("vrot"), 249u);
}

}  // namespace
}  // namespace glyphtide
