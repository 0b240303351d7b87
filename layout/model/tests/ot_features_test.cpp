/*
 * Checks the lookup functions for OpenType feature tags and the registry table behind them: names,
 * registration, deprecation and the default set. Names of selected tags are compared with fixed
 * texts, while RegistryRows goes through the whole table and derives each short name again with
 * RunTogether. Row counts and several positions are fixed here, so adding or moving a registry row
 * means changing these expectations too.
 */
#include "layout/model/ot_features.h"

#include <set>
#include <string>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

// Takes exactly four characters plus the terminator; escapes such as \x9F count as one, which
// allows tags with unprintable bytes.
TOpenTypeFeatureTagRec OtFeature(const char (&aTag)[5]) { return TOpenTypeFeatureTagRec(OTSignature(aTag)); }

struct TFeatureNameCase {
  TOpenTypeFeatureTagRec Tag;
  TText DisplayName;
  TText ShortName;
};

// Covers the edges of the numbered groups: 'cv99' and 'ss20' are known, while 'cv00' and 'ss21'
// fall outside and are named as unknown. Letter case matters, so 'KERN' is unknown as well.
TEST(OTFeatures, DisplayAndShortNames) {
  // An unknown tag is named "Unknown_" plus its text. The display name keeps blanks but turns
  // control characters and the no-break space into underscores. The short name trims blanks and
  // zero characters at the ends and leaves the rest alone, so tag 0 gives five underscores in one
  // and a bare "Unknown_" in the other.
  const TFeatureNameCase cases[] = {
      {OtFeature("kern"), u"Kerning", u"Kerning"},
      {OtFeature("abvf"), u"Above-base Forms", u"AboveBaseForms"},
      {OtFeature("fin2"), u"Terminal Forms #2", u"TerminalForms2"},
      {OtFeature("flac"), u"Flattened accent forms", u"FlattenedAccentForms"},
      {OtFeature("cv07"), u"Character Variants 07", u"CharacterVariants07"},
      {OtFeature("cv99"), u"Character Variants 99", u"CharacterVariants99"},
      {OtFeature("ss01"), u"Stylistic Set 1", u"StylisticSet1"},
      {OtFeature("ss20"), u"Stylistic Set 20", u"StylisticSet20"},
      {OtFeature("ccmp"), u"Glyph Composition / Decomposition", u"GlyphCompositionDecomposition"},
      {OtFeature("hojo"), u"Hojo Kanji Forms (JIS X 0212-1990 Kanji Forms)", u"HojoKanjiForms"},
      {OtFeature("jp04"), u"JIS2004 Forms", u"JIS2004Forms"},
      {OtFeature("ltra"), u"Left-to-right alternates", u"LeftToRightAlternates"},
      {OtFeature("size"), u"Optical size", u"OpticalSize"},
      {OtFeature("zhtw"), u"Traditional Chinese Forms (Deprecated)", u"TraditionalChineseForms_Deprecated"},
      {OtFeature("vrot"), u"Vrot (Deprecated)", u"Vrot_Deprecated"},
      {OtFeature("abcd"), u"Unknown_abcd", u"Unknown_abcd"},
      {OtFeature("ss21"), u"Unknown_ss21", u"Unknown_ss21"},
      {OtFeature("cv00"), u"Unknown_cv00", u"Unknown_cv00"},
      {OtFeature("KERN"), u"Unknown_KERN", u"Unknown_KERN"},
      {OtFeature("ab  "), u"Unknown_ab  ", u"Unknown_ab"},
      {OtFeature(" ab "), u"Unknown_ ab ", u"Unknown_ab"},
      {OtFeature("a\tb\x7F"), u"Unknown_a_b_", u"Unknown_a\tb\u007F"},
      {OtFeature("\x9F\xA0\xA1z"), u"Unknown___\u00A1z", u"Unknown_\u009F\u00A0\u00A1z"},
      {TOpenTypeFeatureTagRec(0), u"Unknown_____", u"Unknown_"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Show(c.DisplayName));
    EXPECT_EQ(FeatureTagToDisplayName(c.Tag), c.DisplayName);
    EXPECT_EQ(FeatureTagToShortName(c.Tag), c.ShortName);
  }
}

TEST(OTFeatures, RegistrationAndDeprecation) {
  EXPECT_TRUE(IsRegisteredFeatureTag(OtFeature("kern")));
  EXPECT_TRUE(IsRegisteredFeatureTag(OtFeature("zhtw")));
  EXPECT_FALSE(IsRegisteredFeatureTag(OtFeature("abcd")));
  EXPECT_FALSE(IsRegisteredFeatureTag(OtFeature("Kern")));
  EXPECT_FALSE(IsDeprecatedFeatureTag(OtFeature("kern")));
  // An unknown tag counts as not deprecated, so a false result does not mean that the tag is
  // registered.
  EXPECT_FALSE(IsDeprecatedFeatureTag(OtFeature("abcd")));
  for (const auto& tag : {"crcy", "dpng", "jajp", "kokr", "vivn", "zhcn", "zhtw", "trak", "vrot"}) {
    TOpenTypeFeatureTagRec feature;
    // The loop variable is a pointer and no longer an array, so OtFeature cannot take it and the
    // text is parsed instead.
    ASSERT_TRUE(StringToFeatureTag(FromLatin1(tag), feature));
    EXPECT_TRUE(IsDeprecatedFeatureTag(feature)) << tag;
  }
  EXPECT_EQ(FeatureTagToTrimmedString(OtFeature(" ab ")), u"ab");
  EXPECT_EQ(FeatureTagToTrimmedString(OtFeature("kern")), u"kern");
}

TEST(OTFeatures, StringToFeatureTag) {
  TOpenTypeFeatureTagRec tag(OTSignature("xxxx"));
  EXPECT_TRUE(StringToFeatureTag(u"ss1", tag));
  // Text shorter than four characters is filled up with blanks at the end.
  EXPECT_EQ(tag, OtFeature("ss1 "));
  EXPECT_FALSE(StringToFeatureTag(u"liga1", tag));
  // A refused text leaves the output as it was, here the value from the call before.
  EXPECT_EQ(tag, OtFeature("ss1 "));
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
    // The counter moves on only at default rows, so this compares the default list with the
    // registry entry by entry.
    EXPECT_EQ(DefaultFeatures()[defaults], row.Feature);
    ++defaults;
  }
  // Reaching 32 shows that every expected tag has a row in the registry.
  EXPECT_EQ(defaults, 32u);
  EXPECT_FALSE(IsDefaultFeature(OtFeature("dlig")));
  EXPECT_FALSE(IsDefaultFeature(OtFeature("KERN")));
}

// The short name is the description's words run together, each beginning
// with a capital letter, ASCII letters and digits only.
TText RunTogether(TTextView aName) {
  TText result;
  // Starts as true so that the first letter of the name becomes a capital.
  bool wordStart = true;
  for (const char16_t c : aName) {
    const bool alnum = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    // Any other character ends the word and is dropped, so "Left-to-right alternates" becomes
    // "LeftToRightAlternates".
    if (!alnum) {
      wordStart = true;
      continue;
    }
    // Only the start of a word is changed. Capitals inside a word stay, and a digit does not begin
    // a new word, so "JIS2004 Forms" becomes "JIS2004Forms".
    result.push_back(wordStart ? AsciiUpper(c) : c);
    wordStart = false;
  }
  return result;
}

TEST(OTFeatures, RegistryRows) {
  const auto rows = FeatureRegistry();
  ASSERT_EQ(rows.size(), 250u);
  // Repeated tags collapse in the set, so its final size of 250 proves that all rows have
  // different tags.
  std::set<uint32_t> tags;
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    SCOPED_TRACE(row.Feature.ToAnsiString());
    tags.insert(row.Feature.Signature);
    // The deprecated rows stand together at the end, at 241 to 249.
    EXPECT_EQ(row.Deprecated, i >= 241);
    TOpenTypeFeatureTagRec parsed;
    EXPECT_TRUE(StringToFeatureTag(row.Feature.ToWideString(), parsed));
    EXPECT_EQ(parsed, row.Feature);
    // 'hojo' is left out because its short name omits the part in brackets, which RunTogether
    // would add. The rows hold no "_Deprecated" ending either; FeatureTagToShortName adds it.
    if (row.Feature != OtFeature("hojo")) {
      EXPECT_EQ(TText(row.ShortName), RunTogether(row.Description));
    }
  }
  EXPECT_EQ(tags.size(), 250u);
  // Registry order: 'cv01' to 'cv99' after 'curs' and before 'c2pc', 'jp04'
  // after 'jp90', 'ss01' to 'ss20' after 'smpl'.
  const auto indexOf = [&](const char(&aTag)[5]) {
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].Feature == OtFeature(aTag)) return i;
    }
    // No row has this index, so a missing tag fails the comparisons below.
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
