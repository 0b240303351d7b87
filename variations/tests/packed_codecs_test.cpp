// The packed point numbers and packed deltas of glyph variation data.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "fontdata/font_exception.h"
#include "fontdata/font_reader.h"
#include "variations/packed_deltas.h"
#include "variations/packed_point_numbers.h"
#include "variations/tests/variation_test_support.h"

namespace glyphtide {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::FromHex;

// Returns the saved bytes, and on the way checks that the size computed beforehand equals the size
// written, so every test that writes points covers CalcDataSize too.
Bytes WritePoints(const std::vector<int32_t>& aNumbers, bool aUseAll = false) {
  TPackedPointNumbers points;
  for (int32_t n : aNumbers) points.Add(n);
  points.SetUseAll(aUseAll);
  TMemoryStream stream;
  points.SaveToFontStream(stream);
  EXPECT_EQ(points.CalcDataSize(), stream.Size());
  return stream.Bytes();
}

// Values are added unchecked here; one outside int16 raises from these calls, which the range test
// relies on.
Bytes WriteDeltas(const std::vector<int32_t>& aValues) {
  TPackedDeltas deltas;
  for (int32_t v : aValues) deltas.Add(v);
  TMemoryStream stream;
  deltas.SaveToStream(stream);
  return stream.Bytes();
}

// Gives 0, aStep, 2 * aStep and so on. With the default step the differences are small enough for
// byte runs.
std::vector<int32_t> Range(int32_t aCount, int32_t aStep = 1) {
  std::vector<int32_t> result;
  for (int32_t i = 0; i < aCount; ++i) result.push_back(i * aStep);
  return result;
}

TEST(PackedPointNumbers, WrittenForms) {
  struct TCase {
    const char* what;
    std::vector<int32_t> numbers;
    const char* hex;
  };
  // After the count come runs of differences from the previous number. A control byte holds the
  // run length less one, with 0x80 added for words. In the first case 04 is the count, 02 opens
  // three bytes (0, +1, +1), and 80 opens one word, 0x00C6 = 198, which leads from 2 to 200. The
  // writer keeps differences up to 128 in bytes and uses words above that.
  const TCase cases[] = {
      {"byte run then word run", {0, 1, 2, 200}, "0402000101" "8000C6"},
      {"a difference of 128 stays a byte", {128}, "010080"},
      {"a difference of 129 is a word", {129}, "01800081"},
      {"a difference of 200 is a word", {5, 205}, "02000580" "00C8"},
      {"no numbers: every entry", {}, "00"},
  };
  for (const TCase& c : cases) EXPECT_EQ(WritePoints(c.numbers), FromHex(c.hex)) << c.what;
  // The flag wins over the numbers already added: a single zero count is written and 3 and 4 are
  // left out.
  EXPECT_EQ(WritePoints({3, 4}, true), FromHex("00"));
  // 300 numbers: the count in two bytes, runs of at most 128.
  const Bytes many = WritePoints(Range(300));
  ASSERT_GE(many.size(), 3u);
  // A count that needs two bytes has the top bit of the first one set: 300 is 0x012C, written as
  // 81 2C. The 7F after it opens a byte run of 128, the longest there is.
  EXPECT_EQ(many[0], 0x81);
  EXPECT_EQ(many[1], 0x2C);
  EXPECT_EQ(many[2], 0x7F);
}

TEST(PackedPointNumbers, ReadForms) {
  struct TCase {
    const char* what;
    const char* hex;
    bool useAll;
    std::vector<int32_t> numbers;
  };
  // The count decides when to stop opening runs, but a run that was opened is read whole. In the
  // last case 80 01 is a count of 1, yet the run of three gives three numbers.
  const TCase cases[] = {
      {"count 0: every entry", "00", true, {}},
      {"byte and word runs", "04020001018000C6", false, {0, 1, 2, 200}},
      {"a last run past the count is kept", "02030A0A0A0A", false, {10, 20, 30, 40}},
      {"two-byte count", "800102000101", false, {0, 1, 2}},
  };
  for (const TCase& c : cases) {
    const Bytes bytes = FromHex(c.hex);
    TFontReader reader(bytes);
    TPackedPointNumbers points;
    ASSERT_TRUE(points.LoadFromFontStream(reader)) << c.what;
    EXPECT_EQ(points.UseAll(), c.useAll) << c.what;
    EXPECT_EQ(points.Values(), c.numbers) << c.what;
    EXPECT_TRUE(reader.AtEnd()) << c.what;
  }
}

TEST(PackedPointNumbers, DamagedFormsFail) {
  // In order: no count, a count without a run, three numbers where five are due, a run of 128
  // without data, a two-byte count without a run, and a word run with half a word.
  for (const char* hex : {"", "05", "0502000101", "FFFF7F", "8001", "018000"}) {
    const Bytes bytes = FromHex(hex);
    TFontReader reader(bytes);
    TPackedPointNumbers points;
    EXPECT_FALSE(points.LoadFromFontStream(reader)) << hex;
  }
}

TEST(PackedPointNumbers, MoreThanTheCountFieldHoldsRaises) {
  // The limit itself still has to be written; one more number raises.
  EXPECT_NO_THROW(WritePoints(Range(kMaxPackedPointCount)));
  EXPECT_THROW(WritePoints(Range(kMaxPackedPointCount + 1)), FontException);
  // Numbers have to ascend, as a step back from 5 to 3 cannot be stored as a difference. 70000
  // fails because it is past 16 bits.
  EXPECT_THROW(WritePoints({5, 3}), FontException);
  EXPECT_THROW(WritePoints({0, 70000}), FontException);
}

TEST(PackedPointNumbers, MatchesAndAssign) {
  TPackedPointNumbers all, some, other;
  all.SetUseAll(true);
  some.Add(1);
  some.Add(4);
  other.AssignEx(some);
  EXPECT_TRUE(other.MatchesEx(some));
  EXPECT_FALSE(some.MatchesEx(all));
  EXPECT_FALSE(all.MatchesEx(some));
  // Assigning has to carry the use-all flag and replace the numbers held before, or the match with
  // the source would fail.
  other.AssignEx(all);
  EXPECT_TRUE(other.MatchesEx(all));
  EXPECT_TRUE(other.UseAll());
  other.Reset();
  EXPECT_TRUE(other.IsEmpty());
}

TEST(PackedDeltas, WrittenForms) {
  struct TCase {
    const char* what;
    std::vector<int32_t> values;
    const char* hex;
  };
  // A control byte holds the run length less one in its low six bits, 0x80 for zeros and 0x40 for
  // words. Runs are joined only where that saves a byte. {1, 0, 2} takes 4 bytes as one run and 5
  // as three, but {1, 0, 0, 2} takes 5 either way and stays split.
  const TCase cases[] = {
      {"zeros, a byte, a word", {0, 0, 5, 300}, "81" "0005" "40012C"},
      {"a single zero joins two byte runs", {1, 0, 2}, "02010002"},
      {"a single byte joins two word runs", {300, 5, 400}, "42012C00050190"},
      {"two zeros do not join", {1, 0, 0, 2}, "0001" "81" "0002"},
      {"a zero at the end does not join", {1, 0}, "0001" "80"},
      {"negative bytes and words", {-128, -129}, "0080" "40FF7F"},
  };
  for (const TCase& c : cases) EXPECT_EQ(WriteDeltas(c.values), FromHex(c.hex)) << c.what;
  EXPECT_EQ(WriteDeltas(std::vector<int32_t>(65, 0)), FromHex("BF80"));
  // Runs of 64 at most; two joined runs stay below 64.
  const Bytes bytes = WriteDeltas(std::vector<int32_t>(65, 7));
  // A run of 64 with its control byte takes 65 bytes, and the one value left takes 2.
  EXPECT_EQ(bytes.size(), 67u);
  EXPECT_EQ(bytes[0], 0x3F);
  EXPECT_EQ(bytes[65], 0x00);
}

TEST(PackedDeltas, ReadForms) {
  struct TCase {
    const char* what;
    const char* hex;
    int32_t total;
    std::vector<int32_t> values;
  };
  // The total counts points, and a point has an x and a y delta, so a total of 1 asks for two
  // values. In the last case the first run already gives four, so the bytes 81 00 after it are not
  // read.
  const TCase cases[] = {
      {"C0 is one zero", "C0C0", 1, {0, 0}},
      {"bytes are signed", "01FF80", 1, {-1, -128}},
      {"words", "4180007FFF", 1, {-32768, 32767}},
      {"a run is read to its end", "03010203048100", 1, {1, 2, 3, 4}},
  };
  for (const TCase& c : cases) {
    const Bytes bytes = FromHex(c.hex);
    TFontReader reader(bytes);
    TPackedDeltas deltas;
    ASSERT_TRUE(deltas.LoadFromStream(reader, c.total)) << c.what;
    EXPECT_EQ(deltas.Values(), c.values) << c.what;
  }
}

TEST(PackedDeltas, DamagedFormsFailBeforeAppending) {
  struct TCase {
    const char* what;
    const char* hex;
    int32_t total;
  };
  // 32,767 points need 65,534 deltas, while three zero runs of 64 give 192. The word run promises
  // two words and has a single byte.
  const TCase cases[] = {
      {"32,767 entries in 3 bytes", "BFBFBF", 32767},
      {"a word run cut short", "4100", 1},
      {"no bytes", "", 1},
  };
  for (const TCase& c : cases) {
    const Bytes bytes = FromHex(c.hex);
    TFontReader reader(bytes);
    TPackedDeltas deltas;
    EXPECT_FALSE(deltas.LoadFromStream(reader, c.total)) << c.what;
    EXPECT_TRUE(reader.Failed()) << c.what;
  }
}

TEST(PackedDeltas, ValuesOutsideInt16Raise) {
  EXPECT_NO_THROW(WriteDeltas({-32768, 32767}));
  EXPECT_THROW(WriteDeltas({32768}), FontException);
  EXPECT_THROW(WriteDeltas({-32769}), FontException);
}

TEST(PackedCodecs, RandomValuesRoundTrip) {
  // The fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937 random(67);
  for (int round = 0; round < 200; ++round) {
    std::vector<int32_t> values;
    // The count is even because the reader takes points and doubles them. It can be 0, which
    // covers the empty list.
    const int32_t count = 2 * static_cast<int32_t>(random() % 150);
    for (int32_t i = 0; i < count; ++i) {
      const uint32_t kind = random() % 4;
      // A quarter zeros, a quarter small values and the rest from the whole int16 range, so that
      // zero, byte and word runs meet and are joined in many ways.
      values.push_back(kind == 0 ? 0 : kind == 1 ? static_cast<int32_t>(random() % 255) - 127
                                                 : static_cast<int32_t>(random() % 65536) - 32768);
    }
    const Bytes bytes = WriteDeltas(values);
    TFontReader reader(bytes);
    TPackedDeltas read;
    ASSERT_TRUE(read.LoadFromStream(reader, count / 2));
    EXPECT_EQ(read.Values(), values);
    EXPECT_TRUE(reader.AtEnd());

    std::vector<int32_t> numbers;
    int32_t n = 0;
    // Every seventh step can be as large as 399 and the others are at most 2, which mixes word and
    // byte runs. With at most 298 numbers the sum stays below 18,000, well inside 16 bits.
    for (int32_t i = 0; i < count; ++i) numbers.push_back(n += static_cast<int32_t>(random() % (i % 7 == 0 ? 400 : 3)));
    const Bytes pointBytes = WritePoints(numbers);
    TFontReader pointReader(pointBytes);
    TPackedPointNumbers points;
    ASSERT_TRUE(points.LoadFromFontStream(pointReader));
    // An empty list is written as a zero count, which reads back as use-all and not as an empty
    // list.
    if (numbers.empty()) EXPECT_TRUE(points.UseAll());
    else EXPECT_EQ(points.Values(), numbers);
  }
}

}  // namespace
}  // namespace glyphtide
