#include "services/generation_settings_source.h"

#include <cmath>

#include "services/tests/settings_fixture.h"

namespace glyphtide::testing {
namespace {

TEST_F(SettingsTest, GenerationSnapshotTakesTheRunKeys) {
  // The values differ from the defaults checked below, so a key that was not copied would show.
  auto settings = LoadFrom(R"({"FontGenerationScale": 75.5, "IncludePredefinedMiacriticalMarks": false,
    "NumberOfStoredFonts": 12, "FontTrademark": "TM", "FontDesigner": "Ann",
    "FontDesignerLink": "https://a.example", "FontLicenseAgreement": "Free",
    "FontLicenseAgreementLink": "https://l.example"})");
  const TGenerationSettings s = GenerationSettingsOf(*settings);
  EXPECT_EQ(s.FontGenerationScale, 75.5);
  EXPECT_FALSE(s.IncludePredefinedMiacriticalMarks);
  EXPECT_EQ(s.NumberOfStoredFonts, 12);
  EXPECT_EQ(Show(s.FontTrademark), "TM");
  EXPECT_EQ(Show(s.FontDesigner), "Ann");
  EXPECT_EQ(Show(s.FontDesignerLink), "https://a.example");
  EXPECT_EQ(Show(s.FontLicenseAgreement), "Free");
  EXPECT_EQ(Show(s.FontLicenseAgreementLink), "https://l.example");

  const TGenerationSettings defaults = GenerationSettingsOf(*Create());
  EXPECT_EQ(defaults.FontGenerationScale, 100);
  EXPECT_TRUE(defaults.IncludePredefinedMiacriticalMarks);
  EXPECT_EQ(defaults.NumberOfStoredFonts, 0);
}

TEST_F(SettingsTest, HandEditedGenerationScaleIsClampedToTheDialogsRange) {
  // The range is 50 to 200: 1000 becomes 200, 10 and -5 become 50, and 150 stays.
  const std::pair<const char*, double> cases[] = {{"1000", 200}, {"10", 50}, {"-5", 50}, {"150", 150}};
  for (const auto& [text, scale] : cases) {
    auto settings = LoadFrom(std::string(R"({"FontGenerationScale": )") + text + "}");
    EXPECT_EQ(GenerationSettingsOf(*settings).FontGenerationScale, scale) << text;
  }
  auto settings = Create();
  // Set on the object because JSON has no way to write NaN. Comparisons with NaN are false, so a
  // plain clamp would let it through; the snapshot holds 100 instead.
  settings->FontGenerationScale = NAN;
  EXPECT_EQ(GenerationSettingsOf(*settings).FontGenerationScale, 100);
}

TEST(GenerationSettingsSource, EmbeddingBitsOfTheItemIndex) {
  // Indexes outside 1 to 3, including -1 for no selection, give 0.
  const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 8}, {2, 4}, {3, 2}, {4, 0}, {-1, 0}};
  for (const auto& [index, bits] : cases) EXPECT_EQ(FontEmbeddingBits(index), bits) << index;
}

TEST(GenerationSettingsSource, YearInAnyLetterCase) {
  EXPECT_EQ(Show(CopyrightOfYear(u"Copyright \u00A9 <year>. All Rights Reserved.", 2026)),
            "Copyright \u00A9 2026. All Rights Reserved.");
  // Each complete tag is replaced, whatever its letter case; one without its closing bracket stays
  // as text.
  EXPECT_EQ(Show(CopyrightOfYear(u"<YEAR>-<Year> <yea <year", 1999)), "1999-1999 <yea <year");
  EXPECT_EQ(Show(CopyrightOfYear(u"", 2026)), "");
}

}  // namespace
}  // namespace glyphtide::testing
