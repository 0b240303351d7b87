// A real variable font (Inter) imported against fontTools: axes, named
// instances and STAT values as fontTools reads them, and at every master
// the import makes, each glyph's layer equal to fontTools' instancer output
// at that location within one unit, advances included; and the import
// exported as a variable font again, against the original.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "container/font_container.h"
#include "fontdata/font_data_module.h"
#include "container/glyph_layers.h"
#include "fontdata/warning_collector.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/export_test_support.h"
#include "fontio/tests/gpos_model_probe.h"
#include "geometry/contour.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"
#include "variations/font_master.h"
#include "variations/font_masters.h"
#include "variations/item_variation_store.h"
#include "variations/stat_axis_values.h"
#include "variations/style_attributes.h"
#include "variations/var_instances.h"
#include "variations/variation_axes.h"

namespace glyphtide {
namespace {

// The suite opens this path with no check that the font is installed, so a machine without it
// fails these tests instead of skipping them. The same string goes to the Python scripts as their
// first argument, or as THEIRS in kCompareExport, so both sides read one file.
constexpr char kInter[] = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

// "axis tag min def max flags nameID", "instance subfamily ps coords...",
// "design tag nameID ordering", "value format flags nameID tag:value...
// [min max | linked]"; then per location given "location L" and per glyph
// "S gid aw x,y ..." or "C gid aw dx,dy ..." of instancer's static font.
constexpr char kInterOracle[] = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.varLib import instancer
path = sys.argv[1]
font = TTFont(path)
fvar = font['fvar']
for a in fvar.axes:
    print('axis %s %g %g %g %d %d' % (a.axisTag, a.minValue, a.defaultValue, a.maxValue, a.flags, a.axisNameID))
for i in fvar.instances:
    print('instance %d %d %s' % (i.subfamilyNameID, getattr(i, 'postscriptNameID', 0xFFFF),
                                 ' '.join('%g' % i.coordinates[a.axisTag] for a in fvar.axes)))
stat = font['STAT'].table
design = [r.AxisTag for r in stat.DesignAxisRecord.Axis]
for r in stat.DesignAxisRecord.Axis:
    print('design %s %d %d' % (r.AxisTag, r.AxisNameID, r.AxisOrdering))
for v in stat.AxisValueArray.AxisValue:
    if v.Format == 4:
        pairs = [(design[r.AxisIndex], r.Value) for r in v.AxisValueRecord]
    else:
        pairs = [(design[v.AxisIndex], v.NominalValue if v.Format == 2 else v.Value)]
    extra = ''
    if v.Format == 2:
        extra = ' %g %g' % (v.RangeMinValue, v.RangeMaxValue)
    elif v.Format == 3:
        extra = ' %g' % v.LinkedValue
    print('value %d %d %d %s%s' % (v.Format, v.Flags, v.ValueNameID,
                                   ' '.join('%s:%g' % p for p in pairs), extra))
for loc in sys.argv[2:]:
    location = dict((k, float(v)) for k, v in (p.split('=') for p in loc.split(',')))
    static = instancer.instantiateVariableFont(TTFont(path), location)
    glyf, hmtx = static['glyf'], static['hmtx']
    print('location ' + loc)
    for gid, name in enumerate(static.getGlyphOrder()):
        g = glyf[name]
        if g.isComposite():
            print('C %d %d %s' % (gid, hmtx[name][0], ' '.join('%d,%d' % (c.x, c.y) for c in g.components)))
        else:
            coords = g.getCoordinates(glyf)[0] if g.numberOfContours > 0 else []
            print('S %d %d %s' % (gid, hmtx[name][0], ' '.join('%d,%d' % tuple(p) for p in coords)))
)";

// One S or C line of the script. For a simple glyph fPoints holds its points, contours run
// together; for a composite it holds one x,y offset per component, so fComposite decides what
// CompareLayer collects from our layer.
struct TOracleGlyph {
  bool fComposite = false;
  double fAdvance = 0;
  std::vector<std::pair<double, double>> fPoints;
};

// The four lists keep the text behind the keyword unparsed, because the tests compare it whole
// with the strings of OurAxis, OurInstance and OurValue. fLocations is keyed by the location text
// exactly as it was passed to the script, then by glyph index.
struct TInterOracle {
  std::vector<std::string> fAxes, fInstances, fDesignAxes, fValues;
  std::map<std::string, std::map<int32_t, TOracleGlyph>> fLocations;
};

// Reads the script's output in one pass. Table lines are stored as text, and a location line
// selects the map that the glyph lines after it fill, so the order of the lines matters. Lines of
// other kinds are ignored.
TInterOracle ParseOracle(const std::string& aOutput) {
  TInterOracle result;
  // The pointer stays good while more locations are added, since std::map does not move its
  // elements on insertion.
  std::map<int32_t, TOracleGlyph>* location = nullptr;
  for (const std::string& line : testing::SplitLines(aOutput)) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    // The text starts after the keyword and one space: for "axis wght 100 400 900 0 256" that is
    // position 5. A line with nothing behind its keyword gives an empty text, and the length test
    // keeps substr inside the line.
    const std::string rest = line.size() > kind.size() + 1 ? line.substr(kind.size() + 1) : "";
    if (kind == "axis") result.fAxes.push_back(rest);
    if (kind == "instance") result.fInstances.push_back(rest);
    if (kind == "design") result.fDesignAxes.push_back(rest);
    if (kind == "value") result.fValues.push_back(rest);
    if (kind == "location") location = &result.fLocations[rest];
    if ((kind == "S" || kind == "C") && location != nullptr) {
      int32_t gid = 0;
      TOracleGlyph glyph;
      glyph.fComposite = kind == "C";
      in >> gid >> glyph.fAdvance;
      std::string item;
      // "S 5 600 10,20 30,-40" gives two points. A glyph without an outline ends after its
      // advance, so the loop does not run and fPoints stays empty.
      while (in >> item) {
        std::pair<double, double> p;
        std::sscanf(item.c_str(), "%lf,%lf", &p.first, &p.second);
        glyph.fPoints.push_back(p);
      }
      (*location)[gid] = glyph;
    }
  }
  return result;
}

// Matches Python's %g, which the scripts print with: 400.0 becomes "400" on both sides. The string
// comparisons and the location keys depend on this format, so it can't change here without
// changing there.
std::string G(double aValue) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", aValue);
  return text;
}

// Builds the fields in the order and spacing of the script's axis line, so that equal strings mean
// equal tag, range, flags and name ID. A change to either side has to be made in both.
std::string OurAxis(const TVariationAxis& aAxis) {
  return aAxis.AxisTag.AsString() + " " + G(aAxis.minValue) + " " + G(aAxis.defaultValue) + " " + G(aAxis.maxValue) +
         " " + std::to_string(aAxis.Flags()) + " " + std::to_string(aAxis.axisNameID);
}

// The import keeps instance coordinates in design space while the script prints user values, so
// each goes back through its axis before it is compared. A negative PostScript name ID means none
// here and is written as 65535, the value the script prints in that case.
std::string OurInstance(const TVarInstance& aInstance, const TVariationAxes& aAxes) {
  std::string result = std::to_string(aInstance.SubfamilyNameID) + " " +
                       std::to_string(aInstance.PostScriptNameID < 0 ? 0xFFFF : aInstance.PostScriptNameID);
  for (int32_t a = 0; a < aInstance.Coordinates().Count(); ++a)
    result += " " + G(aAxes.UsedAxes()[size_t(a)]->DesignSpaceToUser(aInstance.Coordinates()[a]));
  return result;
}

// Formats 1 to 3 name one axis and give one tag:value pair, format 4 gives a pair for each axis it
// combines. For format 2 the pair has the nominal value, as in the script, and the range follows
// it.
std::string OurValue(const TStatAxisValue& aValue) {
  std::string result = std::to_string(aValue.format) + " " + std::to_string(aValue.Flags()) + " " +
                       std::to_string(aValue.valueNameID);
  for (int32_t k = 0; k < aValue.axisCombinations.Count(); ++k) {
    const TAxisItem& item = aValue.axisCombinations.Items(k);
    result += (k == 0 ? " " : " ") + item.axis->AxisTag.AsString() + ":" + G(item.value);
  }
  if (aValue.format == 2) result += " " + G(aValue.rangeMinValue.ToDouble()) + " " + G(aValue.rangeMaxValue.ToDouble());
  if (aValue.format == 3) result += " " + G(aValue.linkedValue);
  return result;
}

// instancer's location of a master: user values per used axis.
std::string UserLocation(const TFontMaster& aMaster, const TVariationAxes& aAxes) {
  // A master at the end of both axes gives, for example, "wght=900,slnt=-10". The text is the
  // script's argument and, echoed in its output, the key under which the result is found again. It
  // must hold no space, because the kerning and anchor lines are split on spaces.
  std::string result;
  const std::vector<TVariationAxis*> used = aAxes.UsedAxes();
  for (size_t a = 0; a < used.size(); ++a)
    result += (a ? "," : "") + used[a]->AxisTag.AsString() + "=" + G(used[a]->NormalizedToUser(aMaster.Tuple()[int32_t(a)]));
  return result;
}

// A failure text, or "" when the layer matches within one unit.
std::string CompareLayer(const TBaseGlyphLayer& aLayer, const TOracleGlyph& aOracle) {
  // The script prints whole units, so a distance of up to one unit passes as rounding. The
  // function stops at the first difference: the advance, then the number of entries, then the
  // first entry that is off.
  if (std::fabs(aLayer.Metrics().ValueAW() - aOracle.fAdvance) > 1)
    return "advance " + G(aLayer.Metrics().ValueAW()) + " vs " + G(aOracle.fAdvance);
  std::vector<std::pair<double, double>> ours;
  TOutlineBase& outline = aLayer.Outline();
  // A composite is compared by its component offsets and not by its outline. A layer that holds
  // contours where fontTools has components collects no entries here and fails on the count, for
  // example 0 against 2.
  if (aOracle.fComposite) {
    TOutlineComponents& members = outline.Elements().OutlineComponents();
    for (int32_t k = 0; k < members.Count(); ++k) ours.emplace_back(members.Items(k)->offsetX, members.Items(k)->offsetY);
  } else {
    for (const TContour* contour : outline.Elements().OutlineContours())
      for (const TTrueTypePoint* point : *contour) ours.emplace_back(point->Coordinate.X, point->Coordinate.Y);
  }
  if (ours.size() != aOracle.fPoints.size())
    return "entries " + std::to_string(ours.size()) + " vs " + std::to_string(aOracle.fPoints.size());
  for (size_t k = 0; k < ours.size(); ++k)
    if (std::fabs(ours[k].first - aOracle.fPoints[k].first) > 1 || std::fabs(ours[k].second - aOracle.fPoints[k].second) > 1)
      return "entry " + std::to_string(k) + ": " + G(ours[k].first) + "," + G(ours[k].second) + " vs " +
             G(aOracle.fPoints[k].first) + "," + G(aOracle.fPoints[k].second);
  return "";
}

// The whole font is imported once and shared, so a test that changed fFont would change what later
// tests see. GoogleTest runs SetUpTestSuite before it constructs the first test object, which is
// why fFont and fWarnings can bind to what the static pointers point at.
class InterImport : public ::testing::Test {
 protected:
  // One import for the suite: the tests only read the font.
  static void SetUpTestSuite() {
    // As the program imports: with the character data, the font's own glyph
    // names kept (the comparisons go by name), whichever test ran before.
    if (GlobalDataModule() == nullptr) InitFontData();
    fSharedFont = new TFontContainer;
    // The capture has to exist before the import runs. Its warnings are copied into
    // fSharedWarnings because the capture itself ends with this function.
    TWarningCapture warnings;
    TOpenTypeImporter importer(*fSharedFont);
    importer.SetFixGlyphNames(fgnAuto);
    importer.ImportFromFile(kInter);
    fSharedWarnings = new std::vector<TText>(warnings.Warnings());
  }
  static void TearDownTestSuite() {
    delete fSharedFont;
    delete fSharedWarnings;
    fSharedFont = nullptr;
    fSharedWarnings = nullptr;
  }
  std::string RunOracle(const std::vector<std::string>& aLocations) { return RunScript(kInterOracle, aLocations); }
  // aScript's output, run with Inter's path and then aLocations.
  static std::string RunScript(const char* aScript, const std::vector<std::string>& aLocations) {
    std::vector<std::string> arguments{kInter};
    arguments.insert(arguments.end(), aLocations.begin(), aLocations.end());
    std::string output;
    // This is EXPECT and not ASSERT, since a fatal assertion can't be used in a function that
    // returns a value. The output is cut to 2000 characters to keep a failure readable, and the
    // caller goes on with whatever output holds.
    EXPECT_EQ(testing::RunPython(aScript, arguments, output), 0) << output.substr(0, 2000);
    return output;
  }
  // aScript's output at the user location of every master; aByLocation
  // gets the master of each location's text.
  std::string RunAtMasters(const char* aScript, std::map<std::string, const TFontMaster*>& aByLocation) {
    // The default master's location is included, so a caller can expect a fixed number of lines
    // for each of masters.Count(). The pointers put into aByLocation point into the shared font
    // and not to copies.
    std::vector<std::string> locations;
    const TFontMasters& masters = fFont.FontMasters();
    for (int32_t m = 0; m < masters.Count(); ++m) {
      locations.push_back(UserLocation(masters[m], fFont.VariationAxes()));
      aByLocation[locations.back()] = &masters[m];
    }
    return RunScript(aScript, locations);
  }

  static TFontContainer* fSharedFont;
  static std::vector<TText>* fSharedWarnings;
  TFontContainer& fFont = *fSharedFont;
  const std::vector<TText>& fWarnings = *fSharedWarnings;
};

TFontContainer* InterImport::fSharedFont = nullptr;
std::vector<TText>* InterImport::fSharedWarnings = nullptr;

TEST_F(InterImport, AxesInstancesAndStatAsFontToolsReadsThem) {
  const TInterOracle oracle = ParseOracle(RunOracle({}));
  // No note from the variation readers (GDEF's store is read elsewhere).
  for (const TText& warning : fWarnings)
    for (const char16_t* reader : {u"fvar", u"avar", u"gvar", u"STAT", u"MVAR", u"variation data"})
      EXPECT_EQ(warning.find(reader), TText::npos) << ToUtf8(warning);
  const TVariationAxes& axes = fFont.VariationAxes();
  ASSERT_EQ(oracle.fAxes.size(), 2u);
  // Used counts the axes of fvar, while Count, checked against the design axes further down, also
  // takes in axes that STAT alone names.
  ASSERT_EQ(axes.Used(), 2);
  for (int32_t a = 0; a < 2; ++a) EXPECT_EQ(OurAxis(axes[a]), oracle.fAxes[size_t(a)]);
  const TVarInstances& instances = fFont.VarInstances();
  ASSERT_EQ(instances.Count(), static_cast<int32_t>(oracle.fInstances.size()));
  for (int32_t i = 0; i < instances.Count(); ++i) EXPECT_EQ(OurInstance(instances[i], axes), oracle.fInstances[size_t(i)]);
  ASSERT_EQ(axes.Count(), static_cast<int32_t>(oracle.fDesignAxes.size()));
  for (const std::string& design : oracle.fDesignAxes) {
    std::istringstream in(design);
    std::string tag;
    int32_t nameID = 0, ordering = 0;
    in >> tag >> nameID >> ordering;
    // The axis is looked up by tag, so the order of STAT's design axes need not be that of fvar.
    // The name ID is read to get to the ordering behind it.
    const TVariationAxis* axis = axes.FindByTag(TTag(tag));
    ASSERT_NE(axis, nullptr) << tag;
    EXPECT_EQ(axis->axisOrdering, ordering) << tag;
  }
  const TStatAxisValues& values = fFont.StyleAttributes().StatAxisValues;
  ASSERT_EQ(values.Count(), static_cast<int32_t>(oracle.fValues.size()));
  for (int32_t i = 0; i < values.Count(); ++i) EXPECT_EQ(OurValue(values[i]), oracle.fValues[size_t(i)]);
}

TEST_F(InterImport, MastersHoldInstancerOutlinesAtTheirLocations) {
  const TFontMasters& masters = fFont.FontMasters();
  std::vector<const TFontMaster*> varied;
  std::vector<std::string> locations;
  for (int32_t m = 0; m < masters.Count(); ++m) {
    // The default master is left out because the script would just give back the default outlines.
    // varied and locations grow together, so one index serves both.
    if (masters[m].IsDefault()) continue;
    varied.push_back(&masters[m]);
    locations.push_back(UserLocation(masters[m], fFont.VariationAxes()));
  }
  // Inter's regions: wght -1 and 1, slnt -1, and their corners.
  ASSERT_EQ(varied.size(), 5u);
  const TInterOracle oracle = ParseOracle(RunOracle(locations));
  // Two masters with the same location text would share one entry in the map and fail here.
  ASSERT_EQ(oracle.fLocations.size(), varied.size());
  int32_t compared = 0, failures = 0;
  for (size_t m = 0; m < varied.size(); ++m) {
    const auto& glyphs = oracle.fLocations.at(locations[m]);
    // The script prints a line for each glyph of the font, so equal counts also make the gids
    // below valid indexes into the container.
    ASSERT_EQ(static_cast<int32_t>(glyphs.size()), fFont.Count());
    for (const auto& [gid, expected] : glyphs) {
      const TGlyphLayers& layers = *fFont.Glyph(gid)->Layers();
      const TBaseGlyphLayer* layer = layers.FindByMaster(*varied[m]);
      // A glyph without a layer there must not vary at all.
      if (layer == nullptr && layers.Count() == 1) layer = layers.DefaultMaster();
      // A glyph that has other layers but none at this master is passed over, since its shape
      // there is an interpolation that no layer holds. The minimum set for compared limits how
      // much this may skip.
      if (layer == nullptr) continue;
      ++compared;
      const std::string difference = CompareLayer(*layer, expected);
      // The counter stands behind the test for a difference, so it counts failures alone. The
      // first ten are printed, and the rest show up in the total checked below.
      if (!difference.empty() && ++failures <= 10)
        ADD_FAILURE() << "glyph " << gid << " at " << locations[m] << ": " << difference;
    }
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(compared, 5 * 2000);
  // 'slnt' gives the italic angle of the masters on it.
  for (const TFontMaster* master : varied)
    if (master->IsPrimary() && master->Tuple()[1] < 0) EXPECT_EQ(master->MetricsEx().ItalicAngle(), -10);
}

// Per location (instancer's form, "wght=900,slnt=0") and pair text:
// "kern L first second value", the value being HarfBuzz's advance of the
// first glyph with 'kern' less the one without.
constexpr char kHbKernOracle[] = R"(
import subprocess, sys
path = sys.argv[1]
def shape(text, location, features):
    out = subprocess.run(['hb-shape', '--no-glyph-names', '--no-clusters', '--features=' + features,
                          '--variations=' + location, path, text], capture_output=True, text=True, check=True)
    return [tuple(int(v) for v in g.split('+')) for g in out.stdout.strip()[1:-1].split('|')]
for location in sys.argv[2:]:
    for text in ('AV', 'To', 'Ty', 'LT', 'Yo', 'Wa', 'P,'):
        kerned, plain = shape(text, location, 'kern'), shape(text, location, '-kern')
        print('kern %s %d %d %d' % (location, kerned[0][0], kerned[1][0], kerned[0][1] - plain[0][1]))
)";

// Per location: "anchor L base mark x y" for the first 12 base records of
// the mark-to-base subtable, the anchor of the class of its first mark,
// evaluated by fontTools' VarStoreInstancer over GDEF's store.
constexpr char kAnchorOracle[] = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.varLib.varStore import VarStoreInstancer
font = TTFont(sys.argv[1])
order = font.getGlyphOrder()
store = font['GDEF'].table.VarStore
lookups = font['GPOS'].table.LookupList.Lookup
sub = next(l.SubTable[0] for l in lookups if l.LookupType == 4)
marks = {}
for glyph, record in zip(sub.MarkCoverage.glyphs, sub.MarkArray.MarkRecord):
    marks.setdefault(record.Class, glyph)
def coordinate(value, device, instancer):
    if device is None or device.DeltaFormat != 0x8000:
        return value
    return value + round(instancer[(device.StartSize << 16) + device.EndSize])
for location in sys.argv[2:]:
    coords = dict((k, float(v)) for k, v in (p.split('=') for p in location.split(',')))
    axes = font['fvar'].axes
    normal = {}
    for a in axes:
        v = coords[a.axisTag]
        normal[a.axisTag] = 0 if v == a.defaultValue else ((v - a.defaultValue) / (a.maxValue - a.defaultValue)
                                                             if v > a.defaultValue else (v - a.defaultValue) / (a.defaultValue - a.minValue))
    instancer = VarStoreInstancer(store, axes, normal)
    for glyph, record in list(zip(sub.BaseCoverage.glyphs, sub.BaseArray.BaseRecord))[:12]:
        k = next(k for k in range(sub.ClassCount) if record.BaseAnchor[k] is not None and k in marks)
        anchor = record.BaseAnchor[k]
        x = coordinate(anchor.XCoordinate, getattr(anchor, 'XDeviceTable', None), instancer)
        y = coordinate(anchor.YCoordinate, getattr(anchor, 'YDeviceTable', None), instancer)
        print('anchor %s %d %d %d %d' % (location, order.index(glyph), order.index(marks[k]), x, y))
)";

TEST_F(InterImport, MarkAnchorsAtTheMastersEqualFontTools) {
  std::map<std::string, const TFontMaster*> byLocation;
  const std::string output = RunAtMasters(kAnchorOracle, byLocation);
  const TFontMasters& masters = fFont.FontMasters();
  int32_t compared = 0;
  for (const std::string& line : testing::SplitLines(output)) {
    std::istringstream in(line);
    std::string kind, location, expected;
    int32_t base = 0, mark = 0;
    in >> kind >> location >> base >> mark;
    // The rest of the line keeps its leading space, as in " 300 700", hence the space put in front
    // of the probe's text below.
    std::getline(in, expected);
    ASSERT_EQ(kind, "anchor") << line;
    const testing::TGPOSModelProbe probe(fFont, *byLocation.at(location));
    EXPECT_EQ(" " + probe.BaseAnchorForMark(TGlyphID(base), TGlyphID(mark)), expected) << line;
    ++compared;
  }
  // Twelve base records per master, the default included. Without this count, lines missing from
  // the output would go unnoticed.
  EXPECT_EQ(compared, 12 * masters.Count());
  // Equal anchors at a few bases would not show that variation was read across the font, so the
  // number of varying anchor sets is checked too.
  const testing::TGPOSModelProbe probe(fFont, *masters.DefaultMaster());
  EXPECT_GT(probe.VaryingAnchorSets(), 1000) << "Inter's format 3 anchors vary";
}

TEST_F(InterImport, KerningAtTheMastersEqualsHarfBuzz) {
  // A GPOS table read in part could still match the few pairs below, so a note from its reader
  // fails the test as well.
  for (const TText& warning : fWarnings) EXPECT_EQ(warning.find(u"GPOS"), TText::npos) << ToUtf8(warning);
  EXPECT_FALSE(fFont.ItemVariationStore().IsEmpty()) << "GDEF's store is read";
  std::map<std::string, const TFontMaster*> byLocation;
  const std::string output = RunAtMasters(kHbKernOracle, byLocation);
  const TFontMasters& masters = fFont.FontMasters();
  int32_t compared = 0, kerned = 0, varying = 0;
  for (const std::string& line : testing::SplitLines(output)) {
    std::istringstream in(line);
    std::string kind, location;
    int32_t first = 0, second = 0, value = 0;
    in >> kind >> location >> first >> second >> value;
    ASSERT_EQ(kind, "kern") << line;
    const testing::TGPOSModelProbe probe(fFont, *byLocation.at(location));
    EXPECT_EQ(probe.Pair(TGlyphID(first), TGlyphID(second)), value) << line;
    ++compared;
    // A comparison adds 0 or 1, so both sums are counts of lines. Seven texts at six masters make
    // 42 lines, and each count has to pass 21, which keeps the test from succeeding on zeros.
    kerned += value != 0;
    varying += probe.PairLayerCount(TGlyphID(first), TGlyphID(second)) > 1;
  }
  EXPECT_EQ(compared, 7 * masters.Count());
  EXPECT_GT(kerned, compared / 2) << "the pairs chosen are kerned";
  EXPECT_GT(varying, compared / 2) << "their values vary across the masters";
}

// The original and our variable export of its import: ots-sanitize, fvar
// (named instances in any order) and STAT as fontTools reads them (name IDs
// by their texts), glyphs by name (those nothing reaches and members only
// of composites written decomposed may go), fontTools'
// instancer at every sixth named instance, the last one and 3 seeded
// locations (points within 1 unit, advances equal), and hb-shape at every
// named instance.
const char kCompareExport[] = R"(
import json, random, subprocess
from fontTools import subset
from fontTools.ttLib import TTFont
from fontTools.varLib.instancer import instantiateVariableFont
ours, theirs = TTFont(FONT), TTFont(THEIRS)
def names(f):
    return {r.nameID: r.toUnicode() for r in f['name'].names if r.platformID == 3 and r.langID == 0x409}
def fvar(f):
    n = names(f)
    return {'axes': [[a.axisTag, a.minValue, a.defaultValue, a.maxValue, a.flags, n.get(a.axisNameID)]
                     for a in f['fvar'].axes],
            'instances': sorted([[n.get(i.subfamilyNameID), i.coordinates, n.get(i.postscriptNameID)]
                                 for i in f['fvar'].instances], key=json.dumps)}
def stat(f):
    t, n = f['STAT'].table, names(f)
    values = []
    for v in t.AxisValueArray.AxisValue:
        values.append([v.Format, v.Flags, n.get(v.ValueNameID), getattr(v, 'AxisIndex', None),
                       getattr(v, 'Value', None), getattr(v, 'LinkedValue', None)])
    return {'axes': [[a.AxisTag, a.AxisOrdering, n.get(a.AxisNameID)] for a in t.DesignAxisRecord.Axis],
            'values': values, 'elided': n.get(t.ElidedFallbackNameID)}
named = theirs['fvar'].instances
locations = [dict(named[i].coordinates) for i in sorted(set(range(0, len(named), 6)) | {len(named) - 1})]
rng = random.Random(20)
for k in range(3):
    locations.append({a.axisTag: rng.uniform(a.minValue, a.maxValue) for a in theirs['fvar'].axes})
worst, advances, missing, shapes = 0, [], [], []
# Glyphs nothing reaches (fontTools' closure over every code point and feature), which the export leaves out.
options = subset.Options()
options.layout_features = ['*']
options.glyph_names = True
closure = TTFont(THEIRS)
subsetter = subset.Subsetter(options)
subsetter.populate(unicodes=closure.getBestCmap().keys())
subsetter.subset(closure)
unreachable = set(theirs.getGlyphOrder()) - set(closure.getGlyphOrder())
# Members of composites the export writes decomposed (their variations need it) may go too.
users = {}
for name in theirs.getGlyphOrder():
    glyph = theirs['glyf'][name]
    if glyph.isComposite():
        for component in glyph.components:
            users.setdefault(component.glyphName, []).append(name)
for name, using in users.items():
    if all(u in ours['glyf'] and not ours['glyf'][u].isComposite() for u in using):
        unreachable.add(name)
for loc in locations:
    a = instantiateVariableFont(TTFont(FONT), loc)
    b = instantiateVariableFont(TTFont(THEIRS), loc)
    for g in b.getGlyphOrder():
        if g not in a['glyf']:
            if g not in unreachable:
                missing.append(g)
            continue
        ga = g
        ca = a['glyf'][ga].getCoordinates(a['glyf'])[0]
        cb = b['glyf'][g].getCoordinates(b['glyf'])[0]
        if len(ca) != len(cb):
            missing.append(g)
            continue
        for p, q in zip(ca, cb):
            worst = max(worst, abs(p[0] - q[0]), abs(p[1] - q[1]))
        if a['hmtx'][ga][0] != b['hmtx'][g][0]:
            advances.append([g, loc, a['hmtx'][ga][0], b['hmtx'][g][0]])
def shape(path, loc):
    variations = ','.join('%s=%g' % item for item in sorted(loc.items()))
    return subprocess.run(['hb-shape', '--no-clusters', '--variations=' + variations, path,
                           'Sphinx of black quartz, judge my vow.'], capture_output=True, text=True, check=True).stdout
for loc in [dict(i.coordinates) for i in named]:
    a, b = shape(FONT, loc), shape(THEIRS, loc)
    if a != b:
        shapes.append([loc, a, b])
print(json.dumps({'shapes': shapes[:5], 'fvar': [fvar(ours), fvar(theirs)], 'stat': [stat(ours), stat(theirs)], 'worst': worst,
                  'advances': advances[:10], 'missing': sorted(set(missing))[:20]}))
)";

TEST_F(InterImport, AVariableExportAgreesWithTheOriginal) {
  ASSERT_TRUE(fFont.IsVariable());
  testing::TempDir dir;
  TCustomTTFExportOptions options;
  options.ExportVar = evVariable;
  // kCompareExport looks glyphs up by name in both fonts, so the export has to carry names for
  // these lookups to work.
  options.IncludeGlyphNames = gnsProduction;
  const std::filesystem::path ours = dir.path() / "Inter.ttf";
  TOpenTypeExporter(fFont, options, nullptr).ExportToFile(ours);
  EXPECT_EQ(testing::RunOts(ours), "ots 0");
  // The source path goes in as a Python assignment in front of the script, which takes our export
  // as FONT from RunFontTools.
  const std::string out =
      testing::RunFontTools(ours, "THEIRS = r'''" + std::string(kInter) + "'''\n" + std::string(kCompareExport));
  // The result is the one JSON object on the last line, so notes that Python libraries print ahead
  // of it are passed over.
  const std::vector<std::string> lines = testing::SplitLines(out);
  ASSERT_FALSE(lines.empty());
  const nlohmann::json result = nlohmann::json::parse(lines.back());
  // Index 0 is our export and index 1 the original. The script put name texts in place of IDs, so
  // the export may number its names differently.
  EXPECT_EQ(result["fvar"][0], result["fvar"][1]);
  EXPECT_EQ(result["stat"][0], result["stat"][1]);
  // The largest distance in x or y over all compared points and locations. Static instances are
  // rounded to whole units, so one unit can come from rounding alone.
  EXPECT_LE(result["worst"].get<double>(), 1.0);
  // The script shortens its lists to a few examples: 10 here, 20 for missing and 5 for shapes. An
  // empty list therefore still means that no difference was found.
  EXPECT_EQ(result["advances"], nlohmann::json::array());
  // This list also takes glyphs whose number of points differs, since such outlines can't be
  // compared point by point.
  EXPECT_EQ(result["missing"], nlohmann::json::array());
  EXPECT_EQ(result["shapes"], nlohmann::json::array());
}

}  // namespace
}  // namespace glyphtide
