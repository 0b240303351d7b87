// A name table of 65,535 records, one language each: read and refused on
// writing in bounded time (a child process with a time limit, its memory
// measured), with an error that names the first record beyond the limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fontdata/name_table.h"
#include "foundation/streams.h"
#include "testing/bounded_run.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

// The quadratic inputs took minutes; the linear work fits the bound.
constexpr unsigned kSecondsAllowed = testing::kBoundedSeconds;
constexpr int64_t kMegabytesAllowed = testing::kBoundedMegabytes;

void Put16(std::vector<uint8_t>& aBytes, uint32_t aValue) {
  aBytes.push_back(static_cast<uint8_t>(aValue >> 8));
  aBytes.push_back(static_cast<uint8_t>(aValue));
}

// 65,535 records of name id 1 on (3, 1), languages 0 to 65534, each a
// distinct two-character text.
std::vector<uint8_t> ManyLanguages() {
  constexpr uint32_t kCount = 65535;
  std::vector<uint8_t> table;
  Put16(table, 0);
  Put16(table, kCount);
  Put16(table, 6 + 12 * kCount);
  for (uint32_t i = 0; i < kCount; ++i) {
    for (uint32_t value : {3u, 1u, i, 1u, 4u, 4 * i}) Put16(table, value);
  }
  for (uint32_t i = 0; i < kCount; ++i) {
    Put16(table, 0x4E00 + (i >> 8));
    Put16(table, 0x4E00 + (i & 0xFF));
  }
  return table;
}

TEST(NameTableCost, SixtyFiveThousandLanguagesAreReadAndRefusedInBoundedTime) {
  const std::vector<uint8_t> bytes = ManyLanguages();
  const testing::TBoundedRun run = testing::RunBounded(
      [&] {
        TTableName table;
        TMemoryStream in(bytes);
        table.LoadFromStream(in);
        std::string answer = std::to_string(table.GetPlatform(3, 1)->Count());
        TMemoryStream out;
        try {
          table.SaveToStream(out);
        } catch (const Exception& e) {
          answer += " " + ToUtf8(e.Message());
        }
        return answer + " " + std::to_string(out.Size());
      },
      kSecondsAllowed);
  ASSERT_TRUE(run.Finished) << "not done within " << kSecondsAllowed << " s";
  EXPECT_LT(run.AddedMegabytes, kMegabytesAllowed);
  EXPECT_EQ(run.Answer,
            "65535 The name table cannot hold 65535 names: its records and offsets fit 5460 names at most. The first "
            "one beyond is name 1 (platform 3, encoding 1, language 0x1554). 0");
}

}  // namespace
}  // namespace glyphtide
