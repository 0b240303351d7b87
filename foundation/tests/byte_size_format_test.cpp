/*
 * Checks two ways of writing a byte count: rounded to whole units, and with a chosen unit system
 * and number of decimals. The second depends on global display settings, which the fixture puts
 * back.
 */
#include "foundation/byte_size_format.h"

#include "foundation/value_formatting.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

// Restores the display settings after a test changed them.
class ByteSizeFormatTest : public ::testing::Test {
 protected:
  ~ByteSizeFormatTest() override { SetDisplayFormatSettings(fSaved); }
  // Taken before the test body runs; the destructor restores it even after a failed check.
  TFormatSettings fSaved = DisplayFormatSettings();
};

TEST_F(ByteSizeFormatTest, Rounded) {
  // The unit is chosen before rounding: 1048575 is just under 1 MB and so becomes "1024 KB". GB is
  // the largest unit here, so 5 << 40 gives 5120 GB.
  const std::pair<uint64_t, const char*> cases[] = {{0, "0 bytes"},          {1, "1 byte"},
                                                    {1023, "1023 bytes"},    {1024, "1 KB"},
                                                    {1700, "2 KB"},          {1048575, "1024 KB"},
                                                    {1048576, "1 MB"},       {1ULL << 30, "1 GB"},
                                                    {5ULL << 40, "5120 GB"}, {~0ULL, "17179869184 GB"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(testing::Show(FormatByteSizeRounded(value)), text) << value;
}

TEST_F(ByteSizeFormatTest, UnitSystems) {
  SetDisplayFormatSettings({u',', u'.'});
  struct Case {
    uint64_t value;
    int system, decimals;
    const char* text;
  };
  // System 0 divides by 1000 and system 1 by 1024: 1536 / 1024 gives "1,50 Ki". Below the first
  // unit the decimals are ignored and the space stays, as in "999 ".
  const Case cases[] = {{1536, 1, 2, "1,50 Ki"},
                        {999, 0, 2, "999 "},
                        {1000, 0, 1, "1,0 k"},
                        {1023, 1, 2, "1023 "},
                        {17179869184ULL, 1, 2, "16,00 Gi"},
                        {1ULL << 60, 1, 2, "1,00 Ei"},
                        {~0ULL, 1, 2, "16,00 Ei"},
                        {3ULL << 20, 2, 0, "3 M"},
                        {2500000, 0, 2, "2,50 M"},
                        {0, 1, 2, "0 "}};
  for (const Case& c : cases) {
    EXPECT_EQ(testing::Show(FormatByteSize(c.value, c.system, c.decimals)), c.text) << c.value;
  }
}

}  // namespace
}  // namespace glyphtide
