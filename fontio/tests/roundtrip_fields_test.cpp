// The head, OS/2 and post fields a round trip keeps: installed Debian fonts
// imported and exported with their glyph names, their fields read by
// fontTools before and after. A value the font file gave is written back as
// read; one the export derives replaces it only where the user changed what
// it is derived from, or with a warning.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "fontdata/font_records.h"
#include "fontdata/global_metrics.h"
#include "fontdata/warning_collector.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/export_test_support.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"
#include "variations/var_instance.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

const fs::path kFonts = "/usr/share/fonts";

// The fields of argv[1] as fontTools reads them; glyph 0's advance and
// whether it has ink (TrueType outlines at their own coordinates).
constexpr char kReadFields[] = R"(
import json, sys
from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
notdef = font.getGlyphOrder()[0]
pen = BoundsPen(font.getGlyphSet())
if 'glyf' in font:
    font['glyf'][notdef].draw(pen, font['glyf'])
else:
    font.getGlyphSet()[notdef].draw(pen)
os2 = font['OS/2']
print(json.dumps({
    'fsSelection': os2.fsSelection & ~0x80, 'macStyle': font['head'].macStyle,
    'isFixedPitch': font['post'].isFixedPitch, 'panoseWeight': os2.panose.bWeight,
    'panose': [getattr(os2.panose, 'b' + k) for k in ('FamilyType', 'SerifStyle', 'Weight', 'Proportion', 'Contrast',
               'StrokeVariation', 'ArmStyle', 'LetterForm', 'Midline', 'XHeight')],
    'usDefaultChar': getattr(os2, 'usDefaultChar', 0), 'lowestRecPPEM': font['head'].lowestRecPPEM,
    'notdefAdvance': font['hmtx'][notdef][0], 'notdefDrawn': pen.bounds is not None,
    'xAvgCharWidth': os2.xAvgCharWidth}))
)";

class RoundTripFieldsTest : public ::testing::Test {
 protected:
  static json Read(const fs::path& aFont) {
    std::string output;
    EXPECT_EQ(testing::RunPython(kReadFields, {aFont.string()}, output), 0) << output;
    return json::parse(testing::SplitLines(output).back());
  }

  // aSource imported, changed by aChange, and exported with its glyph names
  // as TrueType; the warnings of both halves.
  fs::path RoundTrip(const fs::path& aSource, const std::function<void(TFontContainer&)>& aChange = nullptr) {
    EXPECT_TRUE(fs::exists(aSource)) << aSource << " is not installed (scripts/install-deps.sh)";
    TWarningCapture capture;
    const fs::path target = fDir.path() / (aSource.stem().string() + "_ours.ttf");
    TFontContainer font;
    TOpenTypeImporter importer(font);
    importer.SetFixGlyphNames(fgnAuto);
    importer.ImportFromFile(aSource);
    if (aChange) aChange(font);
    TCustomTTFExportOptions options;
    options.IncludeGlyphNames = gnsProduction;
    options.ExistingFiles = efaOverwrite;
    TOpenTypeExporter(font, options, nullptr).ExportToFile(target);
    fWarnings = capture.Warnings();
    EXPECT_EQ(testing::RunOts(target), "ots 0");
    return target;
  }

  bool Warned(const std::string& aText) const {
    for (const TText& warning : fWarnings)
      if (ToUtf8(warning).find(aText) != std::string::npos) return true;
    return false;
  }

  testing::TempDir fDir;
  std::vector<TText> fWarnings;
};

// Each font's style bits, as its file has them, against the style its name
// words suggest: ExtraBold with REGULAR and name ID 2 "Regular"; no bit at
// all (and no WWS); the condensed and extended macStyle bits.
TEST_F(RoundTripFieldsTest, StyleBitsStayAsTheFontHasThem) {
  struct TCase {
    const char* Font;
    int Selection;
    int MacStyle;
  } cases[] = {
      {"opentype/cantarell/Cantarell-ExtraBold.otf", 0x40, 0},
      {"truetype/dejavu/DejaVuSans-ExtraLight.ttf", 0, 64},
      {"truetype/dejavu/DejaVuSansCondensed.ttf", 0x40, 32},
      {"opentype/urw-base35/URWBookman-Demi.otf", 0, 0},
      {"opentype/urw-base35/URWGothic-Demi.otf", 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Font);
    const json source = Read(kFonts / c.Font);
    EXPECT_EQ(source["fsSelection"], c.Selection) << "the font is as the case says";
    EXPECT_EQ(source["macStyle"], c.MacStyle) << "the font is as the case says";
    const json ours = Read(RoundTrip(kFonts / c.Font));
    EXPECT_EQ(ours["fsSelection"], source["fsSelection"]);
    EXPECT_EQ(ours["macStyle"], source["macStyle"]);
  }
}

TEST_F(RoundTripFieldsTest, ARenamedStyleGetsTheBitsOfItsNewName) {
  const json ours = Read(RoundTrip(kFonts / "truetype/dejavu/DejaVuSansCondensed.ttf", [](TFontContainer& aFont) {
    // The style name and the typographic subfamily it was read from.
    aFont.GetDefaultVarInstance().StyleName().SetDefaultName(u"Bold Italic");
    aFont.GetDefaultVarInstance().NameTypographicSubfamily().SetDefaultName(u"Bold Italic");
  }));
  EXPECT_EQ(ours["fsSelection"], 0x121);  // bold, italic, WWS
  EXPECT_EQ(ours["macStyle"], 3) << "built from the new bits";
}

// The fields the export derives from other values, each from a font whose
// file holds another value than the derived one.
TEST_F(RoundTripFieldsTest, DerivedFieldsKeepTheValuesTheFontHas) {
  struct TCase {
    const char* Font;
    const char* Field;
    json Value;
  } cases[] = {
      // isFixedPitch 1, though PANOSE does not say monospaced.
      {"opentype/urw-base35/NimbusMonoPS-Regular.otf", "isFixedPitch", 1},
      // isFixedPitch 0, though PANOSE says Latin text, monospaced.
      {"truetype/freefont/FreeMono.ttf", "isFixedPitch", 0},
      // The PANOSE weight 6 of a static font whose weight class maps to 5.
      {"truetype/dejavu/DejaVuSans.ttf", "panoseWeight", 6},
      {"truetype/dejavu/DejaVuSans.ttf", "panose", nullptr},
      {"opentype/freefont/FreeMono.otf", "usDefaultChar", 32},
      {"opentype/league-spartan/LeagueSpartan-Regular.otf", "lowestRecPPEM", 6},
      // An empty .notdef keeps its advance and stays empty.
      {"opentype/urw-base35/NimbusMonoPS-Regular.otf", "notdefAdvance", 600},
      {"opentype/urw-base35/NimbusMonoPS-Regular.otf", "notdefDrawn", false},
      {"truetype/liberation2/LiberationSerif-Regular.ttf", "notdefDrawn", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Font) + " " + c.Field);
    const json source = Read(kFonts / c.Font);
    if (!c.Value.is_null()) EXPECT_EQ(source[c.Field], c.Value) << "the font is as the case says";
    const json ours = Read(RoundTrip(kFonts / c.Font));
    EXPECT_EQ(ours[c.Field], source[c.Field]);
  }
}

// What the user changes is what the export derives from.
TEST_F(RoundTripFieldsTest, ChangedSourcesOfDerivedFieldsAreFollowedOrNamed) {
  const json mono = Read(RoundTrip(kFonts / "truetype/dejavu/DejaVuSans.ttf", [](TFontContainer& aFont) {
    TVarInstance& instance = aFont.GetDefaultVarInstance();
    TPanose panose = instance.Panose();
    panose.Proportion = 9;
    instance.SetPanose(panose);
  }));
  EXPECT_EQ(mono["isFixedPitch"], 1) << "a PANOSE changed to monospaced";

  const json small = Read(RoundTrip(kFonts / "truetype/dejavu/DejaVuSans.ttf", [](TFontContainer& aFont) {
    aFont.GlobalMetrics().SetLowestRecPPEM(4);
  }));
  EXPECT_EQ(small["lowestRecPPEM"], 7);
  EXPECT_TRUE(Warned("lowestRecPPEM 4 is written as 7"));

  const json unmapped = Read(RoundTrip(kFonts / "opentype/freefont/FreeMono.otf", [](TFontContainer& aFont) {
    TGlyphContainer* space = nullptr;
    ASSERT_TRUE(aFont.GlyphByCodepoint(0x20, space));
    space->ClearCodePoints();
  }));
  EXPECT_EQ(unmapped["usDefaultChar"], 0);
  EXPECT_TRUE(Warned("usDefaultChar U+0020 is written as 0"));

  // A value computed from the glyphs (OS/2 version 1's average of the small
  // letters becomes the average of all glyphs) is named with both values.
  const fs::path dejavu = kFonts / "truetype/dejavu/DejaVuSans.ttf";
  EXPECT_EQ(Read(dejavu)["xAvgCharWidth"], 1038);
  const json averaged = Read(RoundTrip(dejavu));
  EXPECT_TRUE(Warned("OS/2 xAvgCharWidth 1038 -> " + averaged["xAvgCharWidth"].dump())) << averaged.dump();
  EXPECT_FALSE(Warned("lowestRecPPEM")) << "the fields kept are not named";
}

}  // namespace
}  // namespace glyphtide
