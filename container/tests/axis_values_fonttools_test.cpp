// fontTools as the reference of the instance classes (varLib.mutator) and
// of subsetting to axis limits (varLib.instancer), on fontBuilder variable
// fonts whose fvar and avar mirror the container.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "container/font_axis_values.h"
#include "container/font_subset.h"
#include "container/tests/container_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

// A fontBuilder font with the axes given as Python AxisDescriptor
// arguments, the instances as a Python list of (name, {tag: value}).
std::string VariableFontScript(const std::string& aAxes, const std::string& aInstances) {
  // Both arguments are pasted in as Python source, so they must be valid list expressions. The
  // font has a lone empty .notdef, since the tests look at axes, instances and classes rather than
  // shapes. An avar table is made only if an axis has a map. The result is left in the variable
  // font, which the code appended by each test goes on with.
  return "from fontTools.fontBuilder import FontBuilder\n"
         "from fontTools.pens.ttGlyphPen import TTGlyphPen\n"
         "from fontTools.designspaceLib import AxisDescriptor\n"
         "fb = FontBuilder(1000, isTTF=True)\n"
         "fb.setupGlyphOrder(['.notdef'])\n"
         "fb.setupCharacterMap({})\n"
         "fb.setupGlyf({'.notdef': TTGlyphPen(None).glyph()})\n"
         "fb.setupHorizontalMetrics({'.notdef': (500, 0)})\n"
         "fb.setupHorizontalHeader(ascent=800, descent=-200)\n"
         "fb.setupNameTable({'familyName': 'T', 'styleName': 'Regular'})\n"
         "fb.setupOS2()\n"
         "fb.setupPost()\n"
         "axes = [AxisDescriptor(**a) for a in " +
         aAxes +
         "]\n"
         "fb.setupFvar(axes, [{'location': loc, 'stylename': name} for name, loc in " +
         aInstances +
         "])\n"
         "if any(a.map for a in axes): fb.setupAvar(axes)\n"
         "font = fb.font\n";
}

struct TLocation {
  double Weight, Width;
};

// Thirty locations off the class boundaries (half weights and the width
// class midpoints, where fontTools and the OS/2 helpers round differently).
std::vector<TLocation> Locations() {
  std::vector<TLocation> result;
  // Starts (101, 50.4), (127.3, 87.4), (153.6, 124.4) and ends at (855.6, 73.4). The remainder
  // keeps widths below 200.4 and scatters them against the rising weights, so all locations lie
  // inside axes of 100 to 900 and 50 to 200.
  for (int i = 0; i < 30; ++i) result.push_back({101 + 26.0 * i + (i % 3) * 0.3, 50.4 + (i * 37) % 150});
  return result;
}

// Compares weight and width classes at the same thirty locations, first with plain axes and then
// with mapped ones, where user and design values differ.
TEST(AxisValuesFontTools, InstanceClassesAgreeWithTheMutator) {
  testing::EnsureFontData();
  for (const bool mapped : {false, true}) {
    const std::string maps = mapped ? "'map': [(100, 20), (400, 80), (900, 200)], " : "";
    const std::string widthMaps = mapped ? "'map': [(50, 10), (100, 20), (200, 40)], " : "";
    std::string script =
        VariableFontScript("[{'tag': 'wght', 'name': 'Weight', " + maps +
                               "'minimum': 100, 'default': 400, 'maximum': 900}, {'tag': 'wdth', 'name': 'Width', " +
                               widthMaps + "'minimum': 50, 'default': 100, 'maximum': 200}]",
                           "[]");
    // inplace=False leaves font whole, so each location is cut from the full variable font and not
    // from the previous instance.
    script +=
        "from fontTools.varLib import mutator\n"
        "for w, d in LOCATIONS:\n"
        "    inst = mutator.instantiateVariableFont(font, {'wght': w, 'wdth': d}, inplace=False)\n"
        "    print(inst['OS/2'].usWeightClass, inst['OS/2'].usWidthClass)\n";
    // Two decimals lose nothing, as the locations have at most one. Python accepts the comma left
    // after the last pair.
    std::string locations = "LOCATIONS = [";
    for (const TLocation& l : Locations()) {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f), ", l.Weight, l.Width);
      locations += buffer;
    }
    // The list goes in front, so LOCATIONS is defined when the loop runs.
    script = locations + "]\n" + script;
    std::string output;
    ASSERT_EQ(testing::RunPython(script, output), 0) << output;
    std::istringstream lines(output);

    TFontContainer font;
    TVariationAxis& weight = testing::AddAxis(font, "wght", 100, 400, 900);
    TVariationAxis& width = testing::AddAxis(font, "wdth", 50, 100, 200);
    // The same pairs as in the Python maps above; the two sets must be changed together.
    if (mapped) {
      for (auto [user, design] : {std::pair{100, 20}, std::pair{400, 80}, std::pair{900, 200}})
        weight.AddMap(user, design);
      for (auto [user, design] : {std::pair{50, 10}, std::pair{100, 20}, std::pair{200, 40}})
        width.AddMap(user, design);
    }
    // Locations() gives the same order on each call, so the n-th line printed belongs to the n-th
    // location. The assertion stops the test if the output runs short.
    for (const TLocation& l : Locations()) {
      int32_t weightClass = 0, widthClass = 0;
      ASSERT_TRUE(lines >> weightClass >> widthClass) << output;
      TVarInstance& instance = font.AddVarInstance();
      // The script takes user values, while the instance holds design ones. In the mapped round a
      // user weight of 400 is stored as 80, so the classes agree only if UpdateAxisValues finds
      // its way back to user units.
      instance.Coordinates().Assign(TVarCoordinates({static_cast<float>(weight.UserToDesignSpace(l.Weight)),
                                                     static_cast<float>(width.UserToDesignSpace(l.Width))}));
      UpdateAxisValues(font, instance);
      EXPECT_EQ(instance.WeightClass(), weightClass) << l.Weight << " mapped " << mapped;
      EXPECT_EQ(instance.WidthClass(), widthClass) << l.Width << " mapped " << mapped;
    }
  }
}

struct TLimits {
  const char* Name;
  // Python limits for the instancer and our definition's entries:
  // (value) pins, (min, default, max) restricts; absent pins at the default.
  const char* Python;
  // One number is a pin and three are minimum, default and maximum, all in user units; they must
  // say the same as the Python text.
  std::vector<std::vector<double>> Ours;  // wght, wdth; empty: no entry
};

// Writes the font in the very format the script prints: a line for each axis in use, then the
// instance names. The texts are compared whole, so order, spacing and %g must match on both sides.
std::string Describe(const TFontContainer& aFont) {
  std::string text;
  for (int32_t i = 0; i < aFont.VariationAxes().Count(); ++i) {
    const TVariationAxis& axis = aFont.VariationAxes()[i];
    // The instancer drops a pinned axis from fvar, so an axis out of use must not show here
    // either.
    if (!axis.axisUsed) continue;
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%s %g %g %g\n", axis.AxisTag.AsString().c_str(), axis.minValue,
                  axis.defaultValue, axis.maxValue);
    text += buffer;
  }
  for (int32_t i = 0; i < aFont.VarInstances().Count(); ++i)
    text += ToUtf8(aFont.VarInstances()[i].StyleName().DefaultName()) + "\n";
  return text;
}

// Cuts the same font down with both programs and compares the axes and named instances that are
// left.
TEST(AxisValuesFontTools, SubsetAgreesWithTheInstancer) {
  testing::EnsureFontData();
  // Four weights by two widths make eight instances, named after their place, such as I400_75, so
  // a surviving name tells which location was kept.
  const std::vector<double> weights{100, 400, 700, 900}, widths{75, 100};
  std::string instances = "[";
  for (double w : weights)
    for (double d : widths) {
      char buffer[96];
      std::snprintf(buffer, sizeof buffer, "('I%g_%g', {'wght': %g, 'wdth': %g}), ", w, d, w, d);
      instances += buffer;
    }
  instances += "]";
  // In the first case the text expected is "wght 400 400 700", then I400_100 and I700_100: the
  // other weights fall outside the range and width 75 misses the pin. In the third, weight
  // vanishes and I700_75 and I700_100 remain.
  const TLimits cases[] = {
      {"weight range, width pinned at its default",
       "{'wght': instancer.AxisTriple(400, 400, 700), 'wdth': 100}",
       {{400, 400, 700}, {}}},
      {"both axes whole",
       "{'wght': instancer.AxisTriple(100, 400, 900), 'wdth': instancer.AxisTriple(75, 100, 100)}",
       {{100, 400, 900}, {75, 100, 100}}},
      {"weight pinned off its default",
       "{'wght': 700, 'wdth': instancer.AxisTriple(75, 100, 100)}",
       {{700}, {75, 100, 100}}},
      {"a new weight default", "{'wght': instancer.AxisTriple(100, 700, 900), 'wdth': 75}", {{100, 700, 900}, {75}}},
  };
  for (const TLimits& c : cases) {
    std::string script = VariableFontScript(
        "[{'tag': 'wght', 'name': 'Weight', 'minimum': 100, 'default': 400, 'maximum': 900},"
        " {'tag': 'wdth', 'name': 'Width', 'minimum': 75, 'default': 100, 'maximum': 100}]",
        instances);
    // fvar holds name ids, so the instance names are looked up in the name table before printing.
    script += std::string(
                  "from fontTools.varLib import instancer\n"
                  "r = instancer.instantiateVariableFont(font, ") +
              c.Python +
              ")\n"
              "for a in r['fvar'].axes: print('%s %g %g %g' % (a.axisTag, a.minValue, a.defaultValue, a.maxValue))\n"
              "names = {n.nameID: n.toUnicode() for n in r['name'].names}\n"
              "for i in r['fvar'].instances: print(names[i.subfamilyNameID])\n";
    std::string expected;
    ASSERT_EQ(testing::RunPython(script, expected), 0) << expected;

    TFontContainer font;
    TVariationAxis& weight = testing::AddAxis(font, "wght", 100, 400, 900);
    TVariationAxis& width = testing::AddAxis(font, "wdth", 75, 100, 100);
    // Six masters, at the ends and default of weight for both widths. Weight 700 has none, so a
    // pin or new default there falls between masters.
    for (double w : {100.0, 400.0, 900.0})
      for (double d : widths) {
        TFontMaster& master = font.FontMasters().AddMaster();
        master.SetCoordinates(TVarCoordinates({static_cast<float>(w), static_cast<float>(d)}));
        // The default master has to stand at the defaults of both axes.
        if (w == 400 && d == 100) font.FontMasters().SetDefaultMaster(master);
      }
    // The loops and name format repeat those that built the Python list, so the instances match in
    // order and name.
    for (double w : weights)
      for (double d : widths) {
        TVarInstance& instance = font.AddVarInstance();
        instance.Coordinates().Assign(TVarCoordinates({static_cast<float>(w), static_cast<float>(d)}));
        char name[32];
        std::snprintf(name, sizeof name, "I%g_%g", w, d);
        instance.StyleName().SetDefaultName(FromUtf8(name));
      }
    TVFVariableFont definition;
    definition.SetName(FromUtf8(c.Name));
    // Same order as the entries of Ours, which are matched by index.
    const TVariationAxis* axes[] = {&weight, &width};
    for (size_t i = 0; i < 2; ++i) {
      const std::vector<double>& entry = c.Ours[i];
      if (entry.empty()) continue;
      TVFSubset& subset = definition.AddSubset();
      subset.SetName(axes[i]->Names.DefaultName());
      if (entry.size() == 1) {
        subset.SetUserValue(entry[0]);
      } else {
        subset.SetUserMinimum(entry[0]);
        subset.SetUserDefault(entry[1]);
        subset.SetUserMaximum(entry[2]);
      }
    }
    // This changes font itself, which is why font and definition are built anew for each case.
    SubSet(font, definition);
    EXPECT_EQ(Describe(font), expected) << c.Name;
  }
}

}  // namespace
}  // namespace glyphtide
