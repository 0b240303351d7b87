/*
 * Checks the number lists that describe positions in a variable font: a list of unique singles,
 * coordinates held as singles and tuples held as doubles. The tests fix how close two values must
 * be to count as equal, how lists of different length compare, and the exact bytes of each stream
 * form. Loads go into lists that already hold values, which shows that old content is replaced.
 * Streams that end too early are tried as well, since the forms with a count and the one without
 * fail in different ways.
 */
#include <cmath>
#include <vector>

#include "fontdata/font_stream.h"
#include "fontdata/project_stream_values.h"
#include "fontdata/single_list.h"
#include "fontdata/var_tuple.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::Show;

TEST(SingleList, AddUniqueComparesAsSingle) {
  TSingleList list;
  EXPECT_EQ(list.AddUnique(0.1), 0);
  EXPECT_EQ(list.AddUnique(0.5), 1);
  EXPECT_EQ(list.AddUnique(0.1 + 1e-12), 0);  // the same single
  // Singles near 0.1 lie about 7.5e-9 apart. Adding 1e-12 rounds back to the stored value and
  // returns its index 0, while adding 1e-6 gives a new value at index 2.
  EXPECT_EQ(list.AddUnique(0.1 + 1e-6), 2);
  EXPECT_TRUE(list.ValidIndex(2));
  EXPECT_FALSE(list.ValidIndex(3));
  EXPECT_FALSE(list.ValidIndex(-1));
  TSingleList copy;
  copy.Assign(list);
  EXPECT_EQ(copy.Values(), list.Values());
}

TEST(VarCoordinates, ComparisonsAreTolerant) {
  const TVarCoordinates a{100, 400};
  // The two singles really differ, by about 0.00005, so this passes through the tolerance and not
  // through rounding.
  EXPECT_TRUE(a.Equals(TVarCoordinates{100.00005f, 400}));
  EXPECT_FALSE(a.Equals(TVarCoordinates{100.01f, 400}));
  EXPECT_FALSE(a.Equals(TVarCoordinates{100}));
  const TVarTuple tuple{100, 400};
  // The numbers are the same but the class is not, and through the base class that makes them
  // unequal.
  EXPECT_FALSE(a.Equals(static_cast<const TObjectEx*>(&tuple)));
  const TVarCoordinates same{100, 400};
  EXPECT_TRUE(a.Equals(static_cast<const TObjectEx*>(&same)));

  EXPECT_TRUE(a.Less(TVarCoordinates{100, 500}));
  EXPECT_FALSE(a.More(TVarCoordinates{100, 500}));
  EXPECT_TRUE(a.More(TVarCoordinates{50, 500}));  // any item decides
  // For this pair 100 is more than 50 and 400 is less than 500, so More and Less are both true.
  // They are not opposites and cannot serve as a sort order.
  EXPECT_TRUE(a.Less(TVarCoordinates{50, 500}));
  EXPECT_FALSE(a.Less(TVarCoordinates{100, 400}));
  EXPECT_TRUE(a.Less(TVarCoordinates{100}));  // counts differ: both true
  EXPECT_TRUE(a.More(TVarCoordinates{100}));
}

TEST(VarCoordinates, StreamForms) {
  TMemoryStream s;
  TVarCoordinates{1.5f, -2}.SaveToStreamTL14(s);
  // A 32-bit count, then one single per value, all little-endian: 1.5 is 3FC00000 and -2 is
  // C0000000.
  EXPECT_EQ(s.Bytes(), (Bytes{2, 0, 0, 0, 0, 0, 0xC0, 0x3F, 0, 0, 0, 0xC0}));
  s.SetPosition(0);
  TVarCoordinates loaded{9};
  loaded.LoadFromStreamTL14(s);
  EXPECT_EQ(loaded.Values(), (std::vector<float>{1.5f, -2}));

  TMemoryStream fixed;
  TVarCoordinates{1.5f, -1.5f}.SaveToFontStream(fixed);
  // No count here, just big-endian 16.16 numbers: 1.5 is 00018000 and -1.5 is FFFE8000.
  EXPECT_EQ(fixed.Bytes(), (Bytes{0x00, 0x01, 0x80, 0x00, 0xFF, 0xFE, 0x80, 0x00}));

  TMemoryStream truncated;
  // The count promises three values but only one follows.
  WriteInteger(truncated, 3);
  WriteSingle(truncated, 1);
  truncated.SetPosition(0);
  EXPECT_THROW(loaded.LoadFromStreamTL14(truncated), EReadError);
}

TEST(VarTuple, GeometryOfLocations) {
  const TVarTuple a{0.6, 0.8};
  // The square root of 0.36 + 0.64. In the next line the first axis agrees and the second differs
  // by 1.
  EXPECT_DOUBLE_EQ(a.DistanceToDefault(), 1.0);
  EXPECT_DOUBLE_EQ(a.Distance(TVarTuple{0.6, -0.2}), 1.0);
  EXPECT_DOUBLE_EQ(a.Distance(TVarTuple{0.6}), 0.8);  // a missing axis counts as 0
  EXPECT_FALSE(a.IsDefault());
  EXPECT_TRUE(TVarTuple{}.IsDefault());
  EXPECT_TRUE((TVarTuple{0.00005, -0.00005}).IsDefault());
  EXPECT_FALSE(a.OnAxis());
  // At most one value may be away from 0, and 0.00001 still counts as 0. The default location is
  // on an axis too.
  EXPECT_TRUE((TVarTuple{0, 0.5, 0.00001}).OnAxis());
  EXPECT_TRUE(TVarTuple{}.OnAxis());
  EXPECT_TRUE(a.Equals(TVarTuple{0.60005, 0.8}));
  EXPECT_FALSE(a.Equals(TVarTuple{0.6002, 0.8}));
  // The separator follows each value, the last one included.
  EXPECT_EQ(Show(TVarTuple({-0.5, 1}).ToLogString()), "-0.5 | 1 | ");
  TVarTuple copy;
  copy.Assign(a);
  EXPECT_EQ(copy.Values(), a.Values());
}

TEST(VarTuple, OrderingFunctions) {
  struct Case {
    TVarTuple a, b;
    int32_t expected;
  };
  // Different counts decide first and give their difference, so three values against one is 2.
  // Otherwise the first values that differ give their difference times 100000: 0.2 against 0.1 is
  // 10000, and -1 against 1 is -200000.
  const Case cases[] = {
      {{0.5}, {0.5, 0.2}, -1},
      {{0.5, 0.2, 0}, {0.5}, 2},
      {{0.5, 0.2}, {0.5, 0.2}, 0},
      {{0.5, 0.2}, {0.5, 0.1}, 10000},
      {{0.5, 0.2}, {0.500004, 0.3}, -10000},  // below 1e-5 apart counts as equal
      {{-1}, {1}, -200000},
  };
  for (const Case& c : cases) EXPECT_EQ(CompareVarTuples(c.a, c.b), c.expected);
  // 400 against 300 settles it with 100 times 100000; the second axis, which points the other way,
  // has no say.
  EXPECT_EQ(CompareVarCoordinates(TVarCoordinates{400, 100}, TVarCoordinates{300, 900}), 10000000);
  EXPECT_EQ(CompareVarCoordinates(TVarCoordinates{1}, TVarCoordinates{}), 1);
}

TEST(VarTuple, StreamForms) {
  TMemoryStream s;
  TVarTuple{1.0, -0.5}.SaveToStream(s);
  // Big-endian 2.14 numbers without a count: 1.0 is 4000 and -0.5 is E000. The reader has to be
  // told how many to expect.
  EXPECT_EQ(s.Bytes(), (Bytes{0x40, 0x00, 0xE0, 0x00}));
  s.SetPosition(0);
  TVarTuple loaded{7};
  EXPECT_TRUE(loaded.LoadFromStream(s, 2));
  EXPECT_EQ(loaded.Values(), (std::vector<double>{1.0, -0.5}));
  s.SetPosition(0);
  // Three values need six bytes and there are four. The list ends up empty and the position stays
  // put, so the caller can still read those bytes differently.
  EXPECT_FALSE(loaded.LoadFromStream(s, 3));  // too few bytes: nothing read
  EXPECT_EQ(loaded.Count(), 0);
  EXPECT_EQ(s.Position(), 0);
  EXPECT_FALSE(loaded.LoadFromStream(s, -1));

  TMemoryStream ex2;
  TVarTuple{0.25, -1}.SaveToStreamEx2(ex2);
  // A four-byte count and two doubles of eight bytes each.
  EXPECT_EQ(ex2.Size(), 4 + 16);
  ex2.SetPosition(0);
  loaded.LoadFromStreamEx2(ex2);
  EXPECT_EQ(loaded.Values(), (std::vector<double>{0.25, -1}));

  TMemoryStream old;
  // The older form has the same count, but its values are 2.14 numbers of two bytes.
  WriteInteger(old, 2);
  WriteInt16BE(old, 0x4000);
  WriteInt16BE(old, 0xC000);
  old.SetPosition(0);
  loaded.LoadFromStreamExOld(old);
  EXPECT_EQ(loaded.Values(), (std::vector<double>{1.0, -1.0}));

  TMemoryStream lying;
  // A huge count with no data behind it has to end in a read error, not in an attempt to make room
  // for two billion values.
  WriteInteger(lying, 0x7FFFFFFF);
  lying.SetPosition(0);
  EXPECT_THROW(loaded.LoadFromStreamEx2(lying), EReadError);
  lying.SetPosition(0);
  EXPECT_THROW(loaded.LoadFromStreamExOld(lying), EReadError);
}

}  // namespace
}  // namespace glyphtide
