/*
 * Runs the brightness shift over a table of colours and checks the channel split and system colour
 * lookup on single values, with plain colours and colours that carry a system index.
 */
#include "handwriting/color_helpers.h"

#include "testing/test_support.h"

namespace glyphtide {
namespace {

// The top byte 0xFF marks an index into the system colours: SystemColor(5) is 0xFF000005, which
// the helpers look up instead of reading it as a red of 5.
constexpr TColor SystemColor(int aIndex) { return TColor(0xFF000000u | uint32_t(aIndex)); }

// Channels never carry into each other: 0xF01005 plus 20 gives 0xF0 + 0x14 = 0x104, held at 0xFF,
// beside 0x24 and 0x19.
TEST(ColorHelpers, OffsetColorBrightnessClampsEachChannel) {
  const struct {
    TColor Color;
    int32_t Offset;
    TColor Expected;
  } cases[] = {
      {0x808080, 200, 0xFFFFFF},      {0x808080, -200, 0},
      {0x302010, 16, 0x403020},       {0xF01005, 20, 0xFF2419},  // blue clamps alone
      {0xF01005, -10, 0xE60600},                                 // red clamps alone
      {SystemColor(5), -1, 0xFEFEFE},                            // the window colour, white
      {SystemColor(15), 0, 0xF0F0F0},                            // the button face
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OffsetColorBrightness(c.Color, c.Offset), c.Expected)
        << std::hex << c.Color << " " << std::dec << c.Offset;
  }
}

TEST(ColorHelpers, SplitColorRGBResolvesSystemColors) {
  EXPECT_EQ(SplitColorRGB(0x332211), (TColorRGB{0x11, 0x22, 0x33}));
  EXPECT_EQ(SplitColorRGB(SystemColor(13)), (TColorRGB{0x00, 0x78, 0xD7}));  // highlight
  EXPECT_EQ(SplitColorRGB(SystemColor(200)), (TColorRGB{0, 0, 0}));          // no such index
  EXPECT_EQ(ColorToRGB(SystemColor(8)), 0);                                  // window text
}

}  // namespace
}  // namespace glyphtide
