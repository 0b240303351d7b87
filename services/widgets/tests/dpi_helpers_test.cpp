/*
 * Checks the scaling arithmetic, the centring and the icon size steps with fixed numbers, mostly
 * at the points where rounding or a threshold decides.
 */
#include "services/widgets/dpi_helpers.h"

#include <QWidget>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(DpiHelpers, MultiplyThenDivideWithRounding) {
  struct Case {
    int32_t value, numerator, denominator, expected;
  };
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. 7 * 120 / 96 is 8.75 and gives 9,
  // and a zero denominator gives -1.
  for (const Case& c : {Case{100, 144, 96, 150}, Case{5, 1, 2, 3}, Case{-5, 1, 2, -3}, Case{7, 120, 96, 9},
                        Case{1, 1, 0, -1}}) {
    EXPECT_EQ(MulDiv(c.value, c.numerator, c.denominator), c.expected) << c.value << "*" << c.numerator;
  }
  EXPECT_EQ(MulDiv(2000000000, 3, 4), 1500000000);  // the product needs 64 bits
  EXPECT_EQ(ScaleFromDefaultPPI(100, 144), 150);
  EXPECT_EQ(ScaleFromDefaultPPI(16, 120), 20);
  EXPECT_EQ(ScaleFromScreenPPI(10, 144, 96), 15);
  EXPECT_EQ(ScaleFromScreenPPI(10, 96, 144), 7);
}

TEST(DpiHelpers, CenterInWidth) {
  // Half of the 201 left over is 100.5, which is cut to 100.
  EXPECT_EQ(CenterInWidth(301, 100), 100);
  QWidget parent;
  QWidget control(&parent);
  control.setGeometry(7, 12, 100, 20);
  CenterInWidth(control, 301);
  EXPECT_EQ(control.x(), 100);
  EXPECT_EQ(control.y(), 12);
}

TEST(DpiHelpers, IconSizesByScale) {
  struct Case {
    int32_t scale, menu, large;
  };
  // The pairs 124/125 and 174/175 pin both thresholds from either side.
  for (const Case& c : {Case{100, 16, 24}, Case{124, 16, 24}, Case{125, 24, 32}, Case{174, 24, 32},
                        Case{175, 32, 48}, Case{300, 32, 48}}) {
    EXPECT_EQ(ScaledIconSize(c.scale, true), c.menu) << c.scale;
    EXPECT_EQ(ScaledIconSize(c.scale, false), c.large) << c.scale;
  }
}

}  // namespace
}  // namespace glyphtide
