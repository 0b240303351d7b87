/*
 * Checks that cutting a variable font down to a definition leaves the right masters, instances,
 * axis ranges and layers. A test adds axes first, then masters and instances with one coordinate
 * per axis, describes what to keep in a TVFVariableFont and calls SubSet, which changes the font
 * in place. Axis limits are user values, while masters and instances stand at design values; the
 * two differ only where a test adds an axis map. An axis that is cut away stays in the list with
 * axisUsed false.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "container/font_subset.h"
#include "container/tests/container_test_support.h"

namespace glyphtide {
namespace {

using testing::GiveLayers;

class SubsetTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureFontData(); }

  TVariationAxis& AddAxis(const char* aTag, double aMin, double aDef, double aMax) {
    return testing::AddAxis(fFont, aTag, aMin, aDef, aMax);
  }
  TFontMaster& AddMaster(std::initializer_list<float> aCoordinates, const char16_t* aName) {
    TFontMaster& master = fFont.FontMasters().AddMaster();
    master.SetCoordinates(TVarCoordinates(aCoordinates));
    master.SetName(aName);
    return master;
  }
  void AddInstance(std::initializer_list<float> aCoordinates, const char16_t* aStyle) {
    TVarInstance& instance = fFont.AddVarInstance();
    instance.Coordinates().Assign(TVarCoordinates(aCoordinates));
    instance.StyleName().SetDefaultName(aStyle);
  }
  // A glyph with a square in every master, the square's size the master's
  // first coordinate, so that interpolated layers can be told apart.
  void AddGlyphInEveryMaster() {
    fFont.BeginUpdate();
    TGlyphContainer& glyph = *fFont.AddGlyph();
    fFont.EndUpdate();
    glyph.SetName(u"A");
    // This covers the masters present now, so the helper must be called after the last AddMaster,
    // and each master needs at least one coordinate.
    for (const auto& master : fFont.FontMasters())
      testing::AddSquare(glyph.Layers()->ForceMaster(*master, false).Outline(), 0, 0, master->Coordinates()[0]);
  }

  // Writes each master as its coordinates cut to integers and marks the font's default one, as in
  // "400 default". In a static font no coordinates are left, and the text is just "default".
  std::vector<std::string> Masters() const {
    std::vector<std::string> result;
    for (const auto& master : fFont.FontMasters()) {
      std::string text;
      for (float c : master->Coordinates()) text += (text.empty() ? "" : " ") + std::to_string(static_cast<int>(c));
      if (master.get() == fFont.FontMasters().DefaultMaster()) text += text.empty() ? "default" : " default";
      result.push_back(text);
    }
    return result;
  }
  std::vector<std::string> InstanceNames() const {
    std::vector<std::string> result;
    for (int32_t i = 0; i < fFont.VarInstances().Count(); ++i)
      result.push_back(ToUtf8(fFont.VarInstances()[i].StyleName().DefaultName()));
    return result;
  }
  static std::vector<double> Range(const TVariationAxis& aAxis) {
    return {aAxis.minValue, aAxis.defaultValue, aAxis.maxValue};
  }

  TFontContainer fFont;
  TVFVariableFont fDefinition;
};

TEST_F(SubsetTest, ADefinitionWithoutEntriesLeavesAStaticFont) {
  AddAxis("wght", 100, 400, 900);
  AddAxis("wdth", 75, 100, 100);
  TFontMaster& regular = AddMaster({400, 100}, u"Regular");
  fFont.FontMasters().SetDefaultMaster(regular);
  AddMaster({900, 100}, u"Black");
  AddMaster({400, 75}, u"Condensed");
  AddGlyphInEveryMaster();
  fDefinition.SetName(u"Static");
  // No entry names an axis, so both are fixed at their defaults, 400 and 100. Only Regular lies
  // there; it loses its coordinates, and the glyph loses the layers of the other two masters.
  SubSet(fFont, fDefinition);
  EXPECT_EQ(Masters(), (std::vector<std::string>{"default"}));
  EXPECT_FALSE(fFont.VariationAxes()[0].axisUsed);
  EXPECT_FALSE(fFont.VariationAxes()[1].axisUsed);
  EXPECT_EQ(fFont.Glyph(0)->Layers()->Count(), 1);
}

TEST_F(SubsetTest, AWeightRangeAddsAMasterAtItsLimitAndDropsWhatIsOutside) {
  TVariationAxis& weight = AddAxis("wght", 100, 400, 900);
  AddMaster({100}, u"Thin");
  TFontMaster& regular = AddMaster({400}, u"Regular");
  fFont.FontMasters().SetDefaultMaster(regular);
  AddMaster({900}, u"Black");
  AddGlyphInEveryMaster();
  for (auto [weightValue, style] : std::vector<std::pair<float, const char16_t*>>{
           {100, u"Thin"}, {400, u"Regular"}, {600, u"SemiBold"}, {700, u"Bold"}, {900, u"Black"}})
    AddInstance({weightValue}, style);
  TVFSubset& range = fDefinition.AddSubset();
  range.SetName(weight.Names.DefaultName());
  range.SetUserMinimum(400);
  range.SetUserDefault(400);
  range.SetUserMaximum(700);
  SubSet(fFont, fDefinition);
  // Black lies outside the range but is needed for the new master, which sits (700 - 400) / (900 -
  // 400) = 0.6 of the way to it. Both limits are inclusive for instances, so Regular and Bold
  // stay.
  EXPECT_EQ(Masters(), (std::vector<std::string>{"400 default", "700"}));
  EXPECT_EQ(InstanceNames(), (std::vector<std::string>{"Regular", "SemiBold", "Bold"}));
  EXPECT_EQ(Range(weight), (std::vector<double>{400, 400, 700}));
  EXPECT_TRUE(weight.axisUsed);
  // The master at 700 was interpolated between 400 and 900: a square of 700.
  const TFontMaster& bold = fFont.FontMasters()[1];
  TGlyphLayerMaster* layer = fFont.Glyph(0)->Layers()->FindByMaster(bold);
  ASSERT_NE(layer, nullptr);
  EXPECT_NEAR(fFont.Glyph(0)->BoundingBoxInk(bold).Right, 700, 0.5);
}

TEST_F(SubsetTest, PinningTheFirstOfTwoAxesKeepsTheOthersCoordinates) {
  AddAxis("wdth", 75, 100, 100);
  TVariationAxis& weight = AddAxis("wght", 400, 400, 700);
  TFontMaster& regular = AddMaster({100, 400}, u"Regular");
  fFont.FontMasters().SetDefaultMaster(regular);
  AddMaster({100, 700}, u"Bold");
  AddMaster({75, 400}, u"Condensed");
  AddInstance({100, 700}, u"Bold");
  AddInstance({75, 700}, u"Bold Condensed");
  // Only the weight has an entry. Width is fixed at its default of 100, which drops what lies at
  // 75; the weight's default and maximum, not set here, come from the axis itself.
  TVFSubset& range = fDefinition.AddSubset();
  range.SetName(weight.Names.DefaultName());
  range.SetUserMinimum(400);
  SubSet(fFont, fDefinition);
  EXPECT_FALSE(fFont.VariationAxes()[0].axisUsed);
  ASSERT_TRUE(weight.axisUsed);
  // The weight was the second coordinate and becomes the first, so the instance Bold shrinks from
  // {100, 700} to {700}.
  EXPECT_EQ(weight.LocationIndex(), 0);
  EXPECT_EQ(Masters(), (std::vector<std::string>{"400 default", "700"}));
  EXPECT_EQ(InstanceNames(), (std::vector<std::string>{"Bold"}));
  EXPECT_EQ(fFont.VarInstances()[0].Coordinates().Count(), 1);
  EXPECT_EQ(Range(weight), (std::vector<double>{400, 400, 700}));
}

// Pinning a discrete axis picks masters instead of interpolating them. At 1 the default moves from
// (400, 0) to (400, 1), and the elided fallback name becomes Italic; with no master at that place
// SubSet raises.
TEST_F(SubsetTest, ADiscreteItalicAxisSelectsItsMasters) {
  struct TCase {
    float Pinned;
    bool WithItalicDefault;
    std::vector<std::string> Masters;
    const char* Fallback;
    const char* Error;
  };
  const TCase cases[] = {
      {1, true, {"400 1 default", "700 1"}, "Italic", ""},
      {0, true, {"400 0 default", "700 0"}, "Regular", ""},
      {1,
       false,
       {},
       "",
       "No default master defined at location (wght 400 ital 1) for variable font with discrete axis."},
  };
  for (const TCase& c : cases) {
    // The cases share fFont, so it is emptied first, and each has a definition of its own so that
    // entries do not pile up.
    fFont.ClearAll();
    TVFVariableFont definition;
    fFont.StyleAttributes().ElidedFallbackNames.SetDefaultName(u"Regular");
    AddAxis("wght", 400, 400, 700);
    TVariationAxis& italic = AddAxis("ital", 0, 0, 1);
    italic.axisDiscrete = true;
    TFontMaster& regular = AddMaster({400, 0}, u"Regular");
    fFont.FontMasters().SetDefaultMaster(regular);
    AddMaster({700, 0}, u"Bold");
    if (c.WithItalicDefault) AddMaster({400, 1}, u"Italic");
    AddMaster({700, 1}, u"Bold Italic");
    TVFSubset& pin = definition.AddSubset();
    pin.SetName(italic.Names.DefaultName());
    pin.SetUserValue(c.Pinned);
    // Without this entry the weight would be fixed at its default as well, and a single master
    // would remain.
    TVFSubset& weight = definition.AddSubset();
    weight.SetName(fFont.VariationAxes()[0].Names.DefaultName());
    weight.SetUserMaximum(700);
    if (*c.Error != 0) {
      try {
        SubSet(fFont, definition);
        ADD_FAILURE() << "no error";
      } catch (const Exception& e) {
        EXPECT_EQ(ToUtf8(e.Message()), c.Error);
      }
      continue;
    }
    SubSet(fFont, definition);
    // The discrete axis is gone from the coordinates.
    std::vector<std::string> expected;
    // Cuts out characters 3 and 4, the blank and the discrete coordinate, so "400 1 default"
    // becomes "400 default". This needs weights of three digits and an italic value of one; for
    // "700 1" substr(5) starts at the end and is empty.
    for (const std::string& m : c.Masters) expected.push_back(m.substr(0, 3) + m.substr(5));
    EXPECT_EQ(Masters(), expected) << c.Pinned;
    EXPECT_EQ(ToUtf8(fFont.StyleAttributes().ElidedFallbackNames.DefaultName()), c.Fallback) << c.Pinned;
    EXPECT_FALSE(italic.axisUsed);
  }
}

TEST_F(SubsetTest, WithoutAnInstanceAtTheDefaultTheDummyStandsThereInDesignSpace) {
  TVariationAxis& weight = AddAxis("wght", 100, 400, 900);
  // User weights 100, 400 and 900 map to 20, 80 and 200, where the masters stand. The new user
  // default of 100 therefore makes Thin, at 20, the default master.
  weight.AddMap(100, 20);
  weight.AddMap(400, 80);
  weight.AddMap(900, 200);
  AddMaster({20}, u"Thin");
  TFontMaster& regular = AddMaster({80}, u"Regular");
  fFont.FontMasters().SetDefaultMaster(regular);
  AddMaster({200}, u"Black");
  AddInstance({200}, u"Black");
  TVFSubset& range = fDefinition.AddSubset();
  range.SetName(weight.Names.DefaultName());
  range.SetUserMinimum(100);
  range.SetUserDefault(100);
  range.SetUserMaximum(400);
  fDefinition.SetName(u"Light Family");
  SubSet(fFont, fDefinition);
  EXPECT_EQ(Masters(), (std::vector<std::string>{"20 default", "80"}));
  EXPECT_EQ(fFont.VarInstances().Count(), 0);
  // The only instance, at 200, lies beyond the new maximum of 80 and is dropped. The dummy
  // describes the default instead: its coordinate is the design value 20, its weight class the
  // user value 100, and its style the definition's name.
  const TVarInstance& dummy = fFont.VarInstances().Dummy();
  ASSERT_EQ(dummy.Coordinates().Count(), 1);
  EXPECT_FLOAT_EQ(dummy.Coordinates()[0], 20);
  EXPECT_EQ(dummy.WeightClass(), 100);
  EXPECT_EQ(dummy.StyleName().DefaultName(), u"Light Family");
  EXPECT_EQ(Range(weight), (std::vector<double>{100, 100, 400}));
}

TEST_F(SubsetTest, AFontWithoutMastersRaisesTheSubsetError) {
  AddAxis("wght", 100, 400, 900);
  fDefinition.SetName(u"Empty");
  try {
    SubSet(fFont, fDefinition);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"No masters found in subset Empty");
  }
}

TEST_F(SubsetTest, LimitsOfTheWrongLengthRaise) {
  AddAxis("wght", 100, 400, 900);
  AddMaster({400}, u"Regular");
  // The first limit has two coordinates for a font with one axis. The error comes before a master
  // is added or removed, as the count shows.
  EXPECT_ANY_THROW(SubSetToRange(fFont, TVarCoordinates({400, 1}), TVarCoordinates({400}), TVarCoordinates({400})));
  EXPECT_EQ(fFont.FontMasters().Count(), 1);
}

}  // namespace
}  // namespace glyphtide
