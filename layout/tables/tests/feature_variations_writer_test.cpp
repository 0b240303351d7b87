// FeatureVariations in the GSUB table: a weight rule written by us, read by
// fontTools and applied by HarfBuzz at the range's end, one F2Dot14 unit
// below it and beyond it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "layout/model/feature.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_splitter.h"
#include "layout/model/feature_variation.h"
#include "layout/model/script.h"
#include "layout/tables/tests/layout_writer_fixtures.h"
#include "testing/test_support.h"
#include "variations/variation_axes.h"

namespace glyphtide {
namespace {

using testing::TLayoutTestFont;

// Gives two lower-case digits for each byte, high nibble first, so 0x1F becomes "1f". Python's
// bytes.fromhex takes this form, which lets the test paste a binary table into its script as text.
std::string VariationsHex(const std::vector<uint8_t>& aBytes) {
  static const char* digits = "0123456789abcdef";
  std::string text;
  for (const uint8_t byte : aBytes) {
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

// A weight axis 100..400..900; 'rvrn' names no lookup in latn's default
// language system, and from 650 (normalised 0.5) on it is replaced by a
// feature that substitutes glyph 1 by glyph 2. The GSUB half of the split.
std::vector<uint8_t> VariationGSUB(TLayoutTestFont& aFont) {
  TFontContainer& font = aFont.Font();
  TVariationAxis& wght = font.AddVariationAxis(-1, false);
  wght.InitByTag(TTag("wght"));
  wght.minValue = 100;
  wght.defaultValue = 400;
  wght.maxValue = 900;
  font.VariationAxes().RebuildIds();
  TOpenTypeFeatureSet& set = aFont.Set();
  auto& lookup = aFont.AddSingleSubstLookup(u"swap");
  auto& sub = static_cast<testing::TTestSingleSubstSub&>(*lookup.AddSubTable());
  // Glyphs 1 and 2 are the ones the Python script names 'A' and 'B', so a substitution shows up as
  // B in the shaping output.
  sub.fMapping = {{1, 2}};
  const TOpenTypeFeatureTagRec rvrn(OTSignature("rvrn"));
  // Both features carry the same tag. The language system refers to "from", which has no lookup,
  // while "to" holds the lookup and is named only by the variation. The swap can therefore happen
  // only when the condition is met.
  TOpenTypeFeature* from = set.AddFeature(rvrn, false);
  TOpenTypeFeature* to = set.AddFeature(rvrn, false);
  to->Lookups().AddRef(&lookup);
  set.Scripts().ForceByTag(TOpenTypeScriptTag(OTSignature("latn")))->ForceLanguage(cDefaultLanguageTag)
      ->Features().AddRef(from);
  TOpenTypeFeatureVariation* variation = set.Variations().AddVariation();
  // The limits are in user units. With default 400 and maximum 900, 650 normalises to (650 - 400)
  // / 500 = 0.5 and 900 to 1.0, the two filter values expected from fontTools.
  variation->Conditions().AddConditionUser(&wght, 650, 900);
  variation->Substitutions().AddSubstitution(from, to);
  // The order matters: the set is prepared before the splitter is built on it, and the GSUB half
  // is taken only after Split() has run.
  set.PrepareBeforeSplit();
  TOpenTypeFeatureSplitter splitter(set);
  splitter.Split();
  TOpenTypeFeatureFontStream stream;
  splitter.GSUBSet().SaveToFontStream(stream);
  return stream.Bytes();
}

TEST(FeatureVariationsWriter, FontToolsReadsTheRuleAndHarfBuzzAppliesIt) {
  TLayoutTestFont font(4);
  const std::vector<uint8_t> gsub = VariationGSUB(font);
  // The process id in the name keeps test processes running at the same time from overwriting each
  // other's font.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("glyphtide_fvar_" + std::to_string(::getpid()) + ".ttf");
  // The raw string is interrupted twice, to splice in the table's hex digits and the font's path.
  // One F2Dot14 unit is 500 / 16384 of a weight unit here, because normalised 0 to 1 covers
  // weights 400 to 900. Subtracting it from 650 gives 8191 / 16384, the last value below 0.5. A
  // failing hb-shape raises through check=True, so the script then ends with a non-zero code.
  const std::string script = R"(
import subprocess, sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
names = ['.notdef', 'A', 'B', 'C']
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({0x41: 'A', 0x42: 'B', 0x43: 'C'})
fb.setupGlyf({n: TTGlyphPen(None).glyph() for n in names})
fb.setupHorizontalMetrics({n: (500, 0) for n in names})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Fvar', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost()
fb.setupFvar([('wght', 100, 400, 900, 'Weight')], [])
table = newTable('GSUB')
table.decompile(bytes.fromhex(')" + VariationsHex(gsub) + R"('), fb.font)
fb.font['GSUB'] = table
path = ')" + file.string() + R"('
fb.save(path)
t = table.table
print('version', hex(t.Version))
for record in t.FeatureVariations.FeatureVariationRecord:
    print('conditions', [(c.Format, c.AxisIndex, c.FilterRangeMinValue, c.FilterRangeMaxValue)
                         for c in record.ConditionSet.ConditionTable])
    print('substitutions', [(s.FeatureIndex, list(s.Feature.LookupListIndex))
                            for s in record.FeatureTableSubstitution.SubstitutionRecord])
unit = 500 / 16384
for weight in (650, 650 - unit, 900, 400):
    out = subprocess.run(['hb-shape', '--no-positions', '--no-clusters', '--variations=wght=%r' % weight,
                          path, 'A'], capture_output=True, text=True, check=True).stdout.strip()
    print('shape', out)
)";
  std::string output;
  const int code = testing::RunPython(script, output);
  // Removed before the assertion, which would otherwise leave the function and the file behind
  // when the script fails.
  std::filesystem::remove(file);
  ASSERT_EQ(code, 0) << output;
  // The shape lines follow the script's order of weights: 650 and 900 substitute, so both ends of
  // the range are inclusive, while one unit below 650 and the default 400 keep A.
  EXPECT_EQ(output,
            "version 0x10001\n"
            "conditions [(1, 0, 0.5, 1.0)]\n"
            "substitutions [(0, [0])]\n"
            "shape [B]\n"
            "shape [A]\n"
            "shape [B]\n"
            "shape [A]\n");
}

TEST(FeatureVariationsWriter, AStaticFontWritesVersionOneZero) {
  TLayoutTestFont font(4);
  std::vector<uint8_t> gsub = VariationGSUB(font);
  // Byte 3 is the low byte of the big-endian minor version, so four bytes must exist before it is
  // read.
  ASSERT_GE(gsub.size(), 4u);
  EXPECT_EQ(gsub[3], 1);  // minor version 1 with the variation
  TLayoutTestFont plain(4);
  TOpenTypeFeatureSet& set = plain.Set();
  auto& lookup = plain.AddSingleSubstLookup(u"swap");
  static_cast<testing::TTestSingleSubstSub&>(*lookup.AddSubTable()).fMapping = {{1, 2}};
  plain.AddToFeature(OTSignature("latn"), OTSignature("rvrn"), lookup);
  // The set does hold a variation with a substitution, so the minor version 0 below cannot be put
  // down to an empty variation list. The feature added above stands on both sides, as its content
  // plays no part.
  set.Variations().AddVariation()->Substitutions().AddSubstitution(set.Features().First(), set.Features().First());
  TOpenTypeFeatureFontStream stream;
  set.SaveToFontStream(stream);
  EXPECT_EQ(stream.Bytes().at(3), 0);  // no axis: no FeatureVariations
}

}  // namespace
}  // namespace glyphtide
