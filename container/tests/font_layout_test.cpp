// The container's layout model answers from the container's own feature
// set: the set it hands to the folders above, and the feature-variation
// condition limits of one axis, in list order.
#include <gtest/gtest.h>

#include <vector>

#include "container/font_container.h"
#include "container/font_layout.h"
#include "container/tests/container_test_support.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_variation.h"
#include "variations/variation_axis.h"

namespace glyphtide {
namespace {

// Compares addresses, because two empty feature sets would be equal by content. The set also has
// to point back to its container, and a second font must hand out a different set.
TEST(FontLayout, HandsOutTheContainersOwnFeatureSet) {
  TFontContainer font;
  EXPECT_EQ(&font.Layout().FeatureSet(), &font.FeatureSet());
  EXPECT_EQ(font.FeatureSet().FontContainer(), &font);
  TFontContainer other;
  EXPECT_NE(&other.Layout().FeatureSet(), &font.FeatureSet());
}

// Collects the limits in the order of the calls, without sorting or removing duplicates, so the
// tests see the callback sequence itself. Each matching condition adds two values.
std::vector<double> ConditionLimitsOf(const TFontContainer& aFont, const TVariationAxis& aAxis) {
  std::vector<double> limits;
  aFont.Layout().ForEachConditionLimit(aAxis, [&](double aValue) { limits.push_back(aValue); });
  return limits;
}

TEST(FontLayout, ConditionLimitsAreThoseOfOneAxisInListOrder) {
  TFontContainer font;
  TVariationAxis& weight = testing::AddAxis(font, "wght", 100, 400, 900);
  TVariationAxis& width = testing::AddAxis(font, "wdth", 50, 100, 200);
  TVariationAxis& slant = testing::AddAxis(font, "slnt", -12, 0, 0);
  TOpenTypeFeatureVariationList& variations = font.FeatureSet().Variations();
  TOpenTypeFeatureVariation* first = variations.AddVariation();
  // The width condition precedes the weight condition, so a walk that only looked at the first
  // condition of a variation would miss 200 and 800.
  first->Conditions().AddConditionUser(&width, 75, 150);
  first->Conditions().AddConditionUser(&weight, 200, 800);
  TOpenTypeFeatureVariation* second = variations.AddVariation();
  // The limits are passed on as given, 600 before 300, although the first is larger. The weight
  // axis therefore yields 200, 800, 600, 300 across both variations.
  second->Conditions().AddConditionUser(&weight, 600, 300);
  variations.AddVariation();  // no conditions

  struct TCase {
    const char* Name;
    const TVariationAxis* Axis;
    std::vector<double> Limits;
  };
  const TCase cases[] = {
      {"wght", &weight, {200, 800, 600, 300}},
      {"wdth", &width, {75, 150}},
      {"slnt", &slant, {}},
  };
  // The slant axis exists but no condition uses it, so its list must stay empty.
  for (const TCase& c : cases) EXPECT_EQ(ConditionLimitsOf(font, *c.Axis), c.Limits) << c.Name;
}

}  // namespace
}  // namespace glyphtide
