/*
 * Builds small fonts in memory, runs the container's conversions on them and compares the results
 * as short text lines or numbers. Four conversions are covered: instance names to style attribute
 * values, those values back to instances, masters with axis maps and feature conditions to axis
 * ranges, and an instance's location to its weight, width and panose classes. Axes are added
 * before masters and instances, because coordinates are matched to the axes by position and a
 * global axis takes no place among them. Each test gets its own font, while tests that loop over
 * cases clear it themselves between rounds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "container/font_axis_values.h"
#include "container/tests/container_test_support.h"
#include "container/var_instance_names.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_variation.h"

namespace glyphtide {
namespace {

class AxisValuesTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureFontData(); }

  TVariationAxis& AddAxis(const char* aTag, double aMin, double aDef, double aMax, bool aGlobal = false) {
    TVariationAxis& axis = testing::AddAxis(fFont, aTag, aMin, aDef, aMax, aGlobal);
    // The count already includes the new axis, so the first axis gets ordering 0, the second 1 and
    // so on.
    axis.axisOrdering = static_cast<uint16_t>(fFont.VariationAxes().Count() - 1);
    return axis;
  }
  // Coordinates are design values, one for each axis that is not global, in axis order. The weight
  // class stays 400 unless given, even for a Bold at 700, so tests that expect 700 on the axis get
  // it from the coordinates.
  TVarInstance& AddInstance(std::initializer_list<float> aCoordinates, const char16_t* aStyle, int32_t aWeight = 400) {
    TVarInstance& instance = fFont.AddVarInstance();
    instance.Coordinates().Assign(TVarCoordinates(aCoordinates));
    instance.StyleName().SetDefaultName(aStyle);
    instance.SetInclude(true);
    instance.SetWeightClass(aWeight);
    return instance;
  }
  // Does not make the master the default one. Tests that depend on a default master call
  // SetDefaultMaster afterwards.
  TFontMaster& AddMaster(std::initializer_list<float> aCoordinates, const char16_t* aName) {
    TFontMaster& master = fFont.FontMasters().AddMaster();
    master.SetCoordinates(TVarCoordinates(aCoordinates));
    master.SetName(aName);
    return master;
  }

  // "tag value name" per item, then the kind: "f1", "f2 min..max",
  // "f3 >linked", "f4"; " elided" when elided.
  std::vector<std::string> Values() const {
    std::vector<std::string> result;
    for (const auto& value : fFont.StyleAttributes().StatAxisValues) {
      std::string text;
      // A combined value has several items, each printed as tag and value ahead of the one shared
      // name, as in "ital 5 wght 2000 Odd f4".
      for (const auto& item : value->axisCombinations) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%s %g ", item->axis->AxisTag.AsString().c_str(), item->value);
        text += buffer;
      }
      text += ToUtf8(value->ValueNames.DefaultName()) + " f" + std::to_string(value->format);
      char buffer[64];
      if (value->format == 2) {
        // The lower bound is appended to the text before the same buffer is filled again with the
        // upper bound.
        std::snprintf(buffer, sizeof buffer, " %g..", value->rangeMinValue.ToDouble());
        text += buffer;
        std::snprintf(buffer, sizeof buffer, "%g", value->rangeMaxValue.ToDouble());
        // An open upper end is printed as "max", so expectations need not spell out the largest
        // fixed-point number.
        text += value->rangeMaxValue.IsMax() ? "max" : buffer;
      }
      if (value->format == 3) {
        std::snprintf(buffer, sizeof buffer, " >%g", value->linkedValue);
        text += buffer;
      }
      if (value->fElidable) text += " elided";
      result.push_back(text);
    }
    return result;
  }

  // One line per instance, such as "Bold @ 700 20 w700": name, design coordinates in axis order,
  // weight class. The cast cuts off fractions, so only whole coordinates can be told apart.
  std::vector<std::string> Instances(const TVarInstances& aInstances) const {
    std::vector<std::string> result;
    for (int32_t i = 0; i < aInstances.Count(); ++i) {
      const TVarInstance& instance = aInstances[i];
      std::string text = ToUtf8(instance.StyleName().DefaultName()) + " @";
      for (float c : instance.Coordinates()) text += " " + std::to_string(static_cast<int>(c));
      text += " w" + std::to_string(instance.WeightClass());
      result.push_back(text);
    }
    return result;
  }

  TFontContainer fFont;
};

// At 300 the names "Light" and "Light Italic" share the leading word "Light", which names the
// weight, and "Italic" is left over for ital 1. No instance says "Roman": the generator supplies
// it for ital 0. Both default positions are elided and linked, 400 to 700 and 0 to 1.
TEST_F(AxisValuesTest, SixInstancesWithAGlobalItalicAxisNameWeightsThenItalic) {
  AddAxis("wght", 300, 400, 700);
  AddAxis("ital", 0, 0, 1, true);
  AddMaster({400}, u"Regular");
  fFont.FontMasters().SetDefaultMaster(fFont.FontMasters()[0]);
  AddInstance({300}, u"Light");
  AddInstance({400}, u"Regular");
  AddInstance({700}, u"Bold");
  AddInstance({300}, u"Light Italic");
  AddInstance({400}, u"Italic");
  AddInstance({700}, u"Bold Italic");
  GenerateAxisValuesFromInstances(fFont);
  EXPECT_EQ(Values(), (std::vector<std::string>{"wght 300 Light f1", "wght 400 Regular f3 >700 elided",
                                                "wght 700 Bold f1", "ital 0 Roman f3 >1 elided", "ital 1 Italic f1"}));
}

// "Italic" ends every name, so it must not become part of the weight names "Light" and "Bold".
// Since no instance is upright, ital gets a value at 1 only and no "Roman" at 0, unlike in the
// test before.
TEST_F(AxisValuesTest, ACommonLastWordIsLeftForTheNextAxis) {
  AddAxis("wght", 300, 300, 700);
  AddAxis("ital", 0, 0, 1, true);
  AddInstance({300}, u"Light Italic");
  AddInstance({700}, u"Bold Italic");
  GenerateAxisValuesFromInstances(fFont);
  EXPECT_EQ(Values(), (std::vector<std::string>{"wght 300 Light f1", "wght 700 Bold f1", "ital 1 Italic f1"}));
}

// Instances are grouped by their position on the axis. "Light" and "Thin Italic" at 300 have no
// first word in common, nor do "Bold" and "Heavy Italic" at 700, so both groups stay without a
// name and the axis is refused.
TEST_F(AxisValuesTest, GroupsWithoutSharedLeadingWordsCannotNameTheAxis) {
  AddAxis("wght", 300, 300, 700);
  TVarInstanceNames names(fFont.VariationAxes());
  const std::vector<std::pair<float, const char16_t*>> entries{
      {300, u"Light"}, {300, u"Thin Italic"}, {700, u"Bold"}, {700, u"Heavy Italic"}};
  for (const auto& [weight, style] : entries) names.AddInstance(AddInstance({weight}, style), false);
  EXPECT_FALSE(names.ProcessAxis(fFont.VariationAxes()[0]));
  // One unnameable group among two is allowed.
  TVarInstanceNames some(fFont.VariationAxes());
  // Takes up the first three instances made by the loop above: two at 300 that share no word, and
  // "Bold" alone at 700.
  some.AddInstance(fFont.VarInstances()[0], false);
  some.AddInstance(fFont.VarInstances()[1], false);
  some.AddInstance(fFont.VarInstances()[2], false);
  EXPECT_TRUE(some.ProcessAxis(fFont.VariationAxes()[0]));
  // Stops the test here if the grouping is wrong, since the next line reads the second group.
  ASSERT_EQ(some.Groups().fItems.size(), 2u);
  EXPECT_EQ(some.Groups().fItems[1]->fName, u"Bold");
}

// A value outside the axis range gives null and leaves the list as it was. A linked value is
// treated more mildly: if only its link is out of range, the value is kept without the link.
TEST_F(AxisValuesTest, AddersRefuseValuesOutsideTheRange) {
  TVariationAxis& weight = AddAxis("wght", 100, 400, 900);
  EXPECT_EQ(AddAxisValue(fFont, weight, 901, u"Too heavy", false), nullptr);
  // The nominal value 950 is the one beyond the axis end at 900. Both range bounds are left at
  // their defaults.
  EXPECT_EQ(AddAxisValueRange(fFont, weight, TFixedRec(), 950, TFixedRec(), u"Too heavy", false), nullptr);
  EXPECT_EQ(fFont.StyleAttributes().StatAxisValues.Count(), 0);
  // The link to 1000 lies outside 100..900, so this becomes a plain format 1 value. The next call
  // links to 700 and becomes format 3. Both stand at 400: a second value at the same position is
  // not refused.
  ASSERT_NE(AddAxisValueLinked(fFont, weight, 400, 1000, u"Regular", true), nullptr);
  ASSERT_NE(AddAxisValueLinked(fFont, weight, 400, 700, u"Regular", true), nullptr);
  TVariationAxis& italic = AddAxis("ital", 0, 0, 1, true);
  // A global axis takes every value.
  ASSERT_NE(AddAxisValueCombi(fFont, italic, 5, weight, 2000, u"Odd", false), nullptr);
  EXPECT_EQ(Values(), (std::vector<std::string>{"wght 400 Regular f1 elided", "wght 400 Regular f3 >700 elided",
                                                "ital 5 wght 2000 Odd f4"}));
}

// "Thin" goes to the axis minimum. With a minimum of 50 it sits at 50, "ExtraLight" and "Light"
// move down to 100 and 200, and "SemiLight" fills 300. From 400 upwards both cases agree.
TEST_F(AxisValuesTest, RegisteredWeightValuesFollowTheAxisMinimum) {
  struct TCase {
    double Min;
    std::vector<std::string> Expected;
  };
  const TCase cases[] = {
      {100,
       {"wght 100 Thin f1", "wght 200 ExtraLight f1", "wght 300 Light f1", "wght 400 Regular f3 >700 elided",
        "wght 500 Medium f1", "wght 600 SemiBold f1", "wght 700 Bold f1", "wght 800 ExtraBold f1",
        "wght 900 Black f1"}},
      {50,
       {"wght 50 Thin f1", "wght 100 ExtraLight f1", "wght 200 Light f1", "wght 300 SemiLight f1",
        "wght 400 Regular f3 >700 elided", "wght 500 Medium f1", "wght 600 SemiBold f1", "wght 700 Bold f1",
        "wght 800 ExtraBold f1", "wght 900 Black f1"}},
  };
  for (const TCase& c : cases) {
    // The font lives through the whole loop, so without clearing, the second case would also find
    // the axis and values of the first.
    fFont.VariationAxes().Clear();
    fFont.StyleAttributes().StatAxisValues.Clear();
    AddAxis("wght", c.Min, 400, 900);
    GenerateDefaultAxisValues(fFont);
    EXPECT_EQ(Values(), c.Expected) << c.Min;
  }
}

// The values come out in the order opsz, slnt, MONO, not in the order the axes were added. Slant
// gets values at its own ends, -12 and 5, while opsz gets 8, 12 and 18 and none at its ends 6 and
// 20.
TEST_F(AxisValuesTest, RegisteredValuesOfSlantAndTheSmallerAxes) {
  AddAxis("slnt", -12, 0, 5);
  AddAxis("MONO", 0, 0, 1);
  AddAxis("opsz", 6, 12, 20);
  GenerateDefaultAxisValues(fFont);
  EXPECT_EQ(Values(),
            (std::vector<std::string>{"opsz 8 8pt f1", "opsz 12 12pt f1", "opsz 18 18pt f1", "slnt -12 Slanted f1",
                                      "slnt 0 Upright f3 >-12 elided", "slnt 5 Backslanted f1",
                                      "MONO 0 Proportional f1 elided", "MONO 1 Mono f1"}));
}

// Neighbours meet halfway: (10 + 18) / 2 = 14 and (18 + 36) / 2 = 27. The first range starts at 0
// rather than at the axis minimum 6, and the last one is open upwards, so every size from 0 falls
// in a range.
TEST_F(AxisValuesTest, OpticalSizesGetRangesBetweenTheirMidpoints) {
  AddAxis("opsz", 6, 10, 72);
  AddInstance({10}, u"Caption");
  AddInstance({18}, u"Text");
  AddInstance({36}, u"Display");
  GenerateAxisValuesFromInstances(fFont);
  EXPECT_EQ(Values(), (std::vector<std::string>{"opsz 10 Caption f2 0..14", "opsz 18 Text f2 14..27",
                                                "opsz 36 Display f2 27..max"}));
}

// Three weights times two italic values give six instances. A global italic axis adds neither a
// coordinate nor a word, which leaves three. Elided words drop out of the name. Where both are
// elided, at 400 and 0, the elided fallback name is used if one is set ("Normal"), otherwise the
// default master's name ("Book").
TEST_F(AxisValuesTest, InstancesFromStatValuesAreTheCrossProduct) {
  struct TCase {
    bool GlobalItalic;
    const char16_t* Fallback;
    std::vector<std::string> Expected;
  };
  const TCase cases[] = {
      {false,
       u"",
       {"Light @ 300 0 w300", "Light Italic @ 300 1 w300", "Book @ 400 0 w400", "Italic @ 400 1 w400",
        "Bold @ 700 0 w700", "Bold Italic @ 700 1 w700"}},
      {false,
       u"Normal",
       {"Light @ 300 0 w300", "Light Italic @ 300 1 w300", "Normal @ 400 0 w400", "Italic @ 400 1 w400",
        "Bold @ 700 0 w700", "Bold Italic @ 700 1 w700"}},
      {true, u"", {"Light @ 300 w300", "Book @ 400 w400", "Bold @ 700 w700"}},
  };
  for (const TCase& c : cases) {
    TFontContainer& font = fFont;
    font.ClearAll();
    TVariationAxis& weight = AddAxis("wght", 300, 400, 700);
    TVariationAxis& italic = AddAxis("ital", 0, 0, 1, c.GlobalItalic);
    // The master needs one coordinate per axis that is not global, so its length changes with the
    // case.
    if (c.GlobalItalic)
      AddMaster({400}, u"Book");
    else
      AddMaster({400, 0}, u"Book");
    font.FontMasters().SetDefaultMaster(font.FontMasters()[0]);
    font.StyleAttributes().ElidedFallbackNames.Clear();
    if (*c.Fallback != 0) font.StyleAttributes().ElidedFallbackNames.SetDefaultName(c.Fallback);
    AddAxisValue(font, weight, 300, u"Light", false);
    AddAxisValueLinked(font, weight, 400, 700, u"Regular", true);
    AddAxisValue(font, weight, 700, u"Bold", false);
    AddAxisValueLinked(font, italic, 0, 1, u"Roman", true);
    AddAxisValue(font, italic, 1, u"Italic", false);
    // A separate list collects the result, so the font's own instances play no part in the
    // comparison.
    TVarInstances generated(font.VariationAxes());
    GenerateInstancesFromAxisValues(font, generated);
    EXPECT_EQ(Instances(generated), c.Expected) << c.GlobalItalic << ToUtf8(c.Fallback);
  }
}

// Width has no named values, so every instance takes its default, user 100, which the map turns
// into design 20, and the name holds the weight word alone. Weight has no value at its default
// 400, so no instance appears there.
TEST_F(AxisValuesTest, AnAxisWithoutValuesGivesItsDefaultAndNoWord) {
  TVariationAxis& weight = AddAxis("wght", 100, 400, 900);
  TVariationAxis& width = AddAxis("wdth", 50, 100, 200);
  width.AddMap(50, 10);
  width.AddMap(100, 20);
  width.AddMap(200, 40);
  AddAxisValue(fFont, weight, 700, u"Bold", false);
  AddAxisValue(fFont, weight, 900, u"Black", false);
  GenerateInstancesFromAxisValues(fFont, fFont.VarInstances());
  EXPECT_EQ(Instances(fFont.VarInstances()), (std::vector<std::string>{"Bold @ 700 20 w700", "Black @ 900 20 w900"}));
}

// The declared 100..900 shrinks to the masters' 300..700, and the default moves from 400 to the
// default master's 300. A feature condition reaching from 200 to 800 then widens the range but
// leaves the default alone.
TEST_F(AxisValuesTest, AxisRangesComeFromMastersMapsAndConditions) {
  TVariationAxis& weight = AddAxis("wght", 100, 400, 900);
  TFontMaster& light = AddMaster({300}, u"Light");
  AddMaster({700}, u"Bold");
  fFont.FontMasters().SetDefaultMaster(light);
  UpdateAxesValues(fFont);
  EXPECT_EQ((std::vector<double>{weight.minValue, weight.defaultValue, weight.maxValue}),
            (std::vector<double>{300, 300, 700}));
  TOpenTypeFeatureVariation* variation = fFont.FeatureSet().Variations().AddVariation();
  variation->Conditions().AddConditionUser(&weight, 200, 800);
  UpdateAxesValues(fFont);
  EXPECT_EQ((std::vector<double>{weight.minValue, weight.defaultValue, weight.maxValue}),
            (std::vector<double>{200, 300, 800}));
}

// The default master's design 80 is user 400. Design 140 would be user 700, halfway between 400
// and 1000, yet the range runs to the map's ends: 100 and 1000, the latter beyond the declared
// 900.
TEST_F(AxisValuesTest, AxisRangesUseUserSpaceAndTheMapsEnds) {
  TVariationAxis& weight = AddAxis("wght", 100, 400, 900);
  weight.AddMap(100, 20);
  weight.AddMap(400, 80);
  weight.AddMap(1000, 200);
  TFontMaster& regular = AddMaster({80}, u"Regular");
  AddMaster({140}, u"Bold");
  fFont.FontMasters().SetDefaultMaster(regular);
  UpdateAxesValues(fFont);
  EXPECT_EQ((std::vector<double>{weight.minValue, weight.defaultValue, weight.maxValue}),
            (std::vector<double>{100, 400, 1000}));
}

// Each change notification brings the axis ranges up to date.
TEST_F(AxisValuesTest, ChangeNotificationsUpdateTheAxisRanges) {
  const std::vector<std::pair<const char*, void (TFontContainer::*)()>> notifications{
      {"axes", &TFontContainer::AxesChanged},
      {"masters", &TFontContainer::MastersChanged},
      {"locations", &TFontContainer::MastersLocationChanged}};
  // The test never calls UpdateAxesValues itself, so the notification is expected to bring
  // 100..900 down to 400..650.
  for (const auto& [name, notify] : notifications) {
    fFont.ClearAll();
    TVariationAxis& weight = AddAxis("wght", 100, 400, 900);
    TFontMaster& regular = AddMaster({400}, u"Regular");
    fFont.FontMasters().SetDefaultMaster(regular);
    AddMaster({650}, u"Semi");
    (fFont.*notify)();
    EXPECT_EQ((std::vector<double>{weight.minValue, weight.defaultValue, weight.maxValue}),
              (std::vector<double>{400, 400, 650}))
        << name;
  }
}

// Classes follow the user position, not the design one: in the mapped case design 20 is user 100,
// hence weight class 100 and panose weight 2. Width 75 gives class 3 and width 100 gives class 5.
TEST_F(AxisValuesTest, InstanceClassesComeFromTheUserLocation) {
  struct TCase {
    const char* Name;
    bool Mapped;
    float Weight, Width;
    int32_t WeightClass, WidthClass, PanoseWeight;
  };
  const TCase cases[] = {
      {"650 and 100", false, 650, 100, 650, 5, 8},
      {"thin at design 20", true, 20, 100, 100, 5, 2},
      {"condensed", false, 400, 75, 400, 3, 5},
  };
  for (const TCase& c : cases) {
    fFont.ClearAll();
    TVariationAxis& weight = AddAxis("wght", 100, 400, 900);
    AddAxis("wdth", 50, 100, 200);
    if (c.Mapped) {
      weight.AddMap(100, 20);
      weight.AddMap(400, 80);
      weight.AddMap(900, 200);
    }
    // The helper leaves the weight class at 400, so the 650 and 100 expected in the first two
    // cases must come from UpdateAxisValues.
    TVarInstance& instance = AddInstance({c.Weight, c.Width}, u"x");
    TPanose panose;
    // In PANOSE the meaning of the later digits depends on the family type, so it is set before a
    // weight digit is expected.
    panose.FamilyType = 2;
    instance.SetPanose(panose);
    UpdateAxisValues(fFont, instance);
    EXPECT_EQ(instance.WeightClass(), c.WeightClass) << c.Name;
    EXPECT_EQ(instance.WidthClass(), c.WidthClass) << c.Name;
    EXPECT_EQ(instance.Panose().Weight, c.PanoseWeight) << c.Name;
  }
}

}  // namespace
}  // namespace glyphtide
