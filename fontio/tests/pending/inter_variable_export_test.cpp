// Inter imported and exported as one variable font, against the original:
// ots-sanitize, fvar and STAT as fontTools reads them (name IDs by their
// texts), fontTools' instancer at every named instance and 20 seeded
// locations (points within 1 unit, advances equal), and hb-shape at the
// named instances.
//
// Needs the variable-font import; it belongs to fontio/tests once that lands.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "container/font_container.h"
#include "fontdata/font_data_module.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/export_test_support.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using nlohmann::json;

// The path is used twice: as the font to import, and inside the script as the original to compare
// with.
constexpr char kInter[] = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

// FONT and THEIRS must be defined ahead of this text. Names are compared by their strings because
// the export may number them differently. The fixed seed gives the same 20 locations on every run.
// A glyph whose point count differs is listed under missing, like one that is absent, since its
// points cannot be paired.
const char kCompare[] = R"(
import json, random, subprocess
from fontTools.ttLib import TTFont
from fontTools.varLib.instancer import instantiateVariableFont
ours, theirs = TTFont(FONT), TTFont(THEIRS)
def names(f):
    return {r.nameID: r.toUnicode() for r in f['name'].names if r.platformID == 3 and r.langID == 0x409}
def fvar(f):
    n = names(f)
    return {'axes': [[a.axisTag, a.minValue, a.defaultValue, a.maxValue, a.flags, n.get(a.axisNameID)]
                     for a in f['fvar'].axes],
            'instances': [[n.get(i.subfamilyNameID), i.coordinates, n.get(i.postscriptNameID)]
                          for i in f['fvar'].instances]}
def stat(f):
    t, n = f['STAT'].table, names(f)
    values = []
    for v in t.AxisValueArray.AxisValue:
        values.append([v.Format, v.Flags, n.get(v.ValueNameID), getattr(v, 'AxisIndex', None),
                       getattr(v, 'Value', None), getattr(v, 'LinkedValue', None)])
    return {'axes': [[a.AxisTag, a.AxisOrdering, n.get(a.AxisNameID)] for a in t.DesignAxisRecord.Axis],
            'values': values, 'elided': n.get(t.ElidedFallbackNameID)}
locations = [dict(i.coordinates) for i in theirs['fvar'].instances]
rng = random.Random(20)
for k in range(20):
    locations.append({a.axisTag: rng.uniform(a.minValue, a.maxValue) for a in theirs['fvar'].axes})
worst, advances, missing, shapes = 0, [], [], []
for loc in locations:
    a = instantiateVariableFont(TTFont(FONT), loc)
    b = instantiateVariableFont(TTFont(THEIRS), loc)
    for g in b.getGlyphOrder():
        if g not in a['glyf']:
            missing.append(g)
            continue
        ca = a['glyf'][g].getCoordinates(a['glyf'])[0]
        cb = b['glyf'][g].getCoordinates(b['glyf'])[0]
        if len(ca) != len(cb):
            missing.append(g)
            continue
        for p, q in zip(ca, cb):
            worst = max(worst, abs(p[0] - q[0]), abs(p[1] - q[1]))
        if a['hmtx'][g][0] != b['hmtx'][g][0]:
            advances.append([g, loc, a['hmtx'][g][0], b['hmtx'][g][0]])
def shape(path, loc):
    variations = ','.join('%s=%g' % item for item in sorted(loc.items()))
    return subprocess.run(['hb-shape', '--no-clusters', '--variations=' + variations, path,
                           'Sphinx of black quartz, judge my vow.'], capture_output=True, text=True, check=True).stdout
for loc in locations[:len(theirs['fvar'].instances)]:
    a, b = shape(FONT, loc), shape(THEIRS, loc)
    if a != b:
        shapes.append([loc, a, b])
print(json.dumps({'shapes': shapes[:5], 'fvar': [fvar(ours), fvar(theirs)], 'stat': [stat(ours), stat(theirs)], 'worst': worst,
                  'advances': advances[:10], 'missing': sorted(set(missing))[:10]}))
)";

TEST(InterVariableExport, FontToolsInstancerAndHarfBuzzAgreeWithTheOriginal) {
  InitFontData();
  testing::TempDir dir;
  TFontContainer font;
  {
    // The importer is destroyed at the end of this block, so the export works from the container
    // alone.
    TOpenTypeImporter importer(font);
    importer.ImportFromFile(kInter);
  }
  // A font imported as static would make the later comparisons of axes and instances pointless, so
  // the test stops here.
  ASSERT_TRUE(font.IsVariable());
  TCustomTTFExportOptions options;
  options.ExportVar = evVariable;
  const std::filesystem::path ours = dir.path() / "Inter.ttf";
  TOpenTypeExporter exporter(font, options, nullptr);
  exporter.ExportToFile(ours);
  EXPECT_EQ(testing::RunOts(ours), "ots 0");
  // The line that sets THEIRS goes in front of the script, which reads it in its first statements.
  // The raw triple quotes take the path as it stands.
  const std::string out =
      testing::RunFontTools(ours, "THEIRS = r'''" + std::string(kInter) + "'''\n" + std::string(kCompare));
  // The script prints its JSON last and on one line, so any output ahead of it is ignored.
  const json result = json::parse(testing::SplitLines(out).back());
  // Element 0 comes from our export and element 1 from the original, here and for STAT.
  EXPECT_EQ(result["fvar"][0], result["fvar"][1]);
  EXPECT_EQ(result["stat"][0], result["stat"][1]);
  // The limit holds for x and y separately: a point that is off by 1 in both passes, though it
  // lies about 1.41 units away.
  EXPECT_LE(result["worst"].get<double>(), 1.0);
  // Advances must match exactly at each location. The script cuts this list and the missing glyphs
  // to ten entries and the shapes to five, so a failure may show only a part of the differences.
  EXPECT_EQ(result["advances"], json::array());
  EXPECT_EQ(result["missing"], json::array());
  EXPECT_EQ(result["shapes"], json::array());
}

}  // namespace
}  // namespace glyphtide
