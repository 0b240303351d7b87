/*
 * Checks the MD5 digest against Python's hashlib over the same bytes, once from memory and once
 * through a file. A missing file must make OfFile return false.
 */
#include "foundation/md5.h"

#include "foundation/file_streams.h"
#include "foundation/streams.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(MD5, MatchesPythonHashlib) {
  // MD5 pads with at least one byte and an 8-byte length to 64-byte blocks, so 55 bytes still fit
  // one block and 56 need two; the list also crosses 64.
  const size_t sizes[] = {0, 1, 55, 56, 63, 64, 65, 1000, 100000};
  testing::TempDir dir;
  for (const size_t size : sizes) {
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i * 7 + size);
    const auto file = dir.path() / ("data" + std::to_string(size));
    WriteFileBytes(file, data);
    std::string expected;
    ASSERT_EQ(testing::RunPython("import hashlib\nprint(hashlib.md5(open('" + file.string() +
                                     "', 'rb').read()).hexdigest(), end='')\n",
                                 expected),
              0);
    EXPECT_EQ(testing::Show(TMD5::ToHex(TMD5::Of(data.data(), data.size()))), expected) << size;
    TMD5::TDigest digest;
    ASSERT_TRUE(TMD5::OfFile(file, digest));
    EXPECT_EQ(testing::Show(TMD5::ToHex(digest)), expected) << size;
  }
  TMD5::TDigest unused;
  EXPECT_FALSE(TMD5::OfFile(dir.path() / "missing", unused));
}

}  // namespace
}  // namespace glyphtide
