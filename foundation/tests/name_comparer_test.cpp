/*
 * Checks that TNameEqComp compares names exactly and hashes them with 32-bit FNV-1a, with Python
 * computing the expected hashes. The one type serves an unordered_map both as hash and as
 * equality.
 */
#include "foundation/name_comparer.h"

#include <sstream>
#include <unordered_map>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(NameEqComp, ComparesExactly) {
  const TNameEqComp comparer;
  EXPECT_FALSE(comparer.Equals(u"a", u"A"));
  EXPECT_TRUE(comparer.Equals(u"uni00E9", u"uni00E9"));
  EXPECT_FALSE(comparer.Equals(u"e\u0301", u"\u00E9"));  // no normalisation
  std::unordered_map<TText, int, TNameEqComp, TNameEqComp> map;
  map[u"A"] = 1;
  map[u"a"] = 2;
  EXPECT_EQ(map.size(), 2u);
  EXPECT_EQ(map.at(u"a"), 2);
}

TEST(NameEqComp, HashIsFnv1aOfTheUtf16Bytes) {
  const TText names[] = {u"", u"a", u"A", u"uni00E9", u"Grüße", u"\U0001F600.alt"};
  // Python computes FNV-1a over the UTF-16LE bytes of each name.
  std::string script =
      "def fnv(b):\n"
      "    h = 2166136261\n"
      "    for x in b:\n"
      "        h = ((h ^ x) * 16777619) % (1 << 32)\n"
      "    return h\n";
  // Each name goes into a single-quoted Python literal, so a name added here must hold no single
  // quote or backslash.
  for (const TText& name : names)
    script += "print(fnv(" + std::string("'") + ToUtf8(name) + "'.encode('utf-16-le')))\n";
  std::string output;
  ASSERT_EQ(testing::RunPython(script, output), 0) << output;
  std::istringstream lines(output);
  const TNameEqComp comparer;
  for (const TText& name : names) {
    uint64_t expected = 0;
    lines >> expected;
    EXPECT_EQ(comparer.GetHashCode(name), expected) << testing::Show(name);
  }
  // With no bytes to mix in, the hash is its start value.
  EXPECT_EQ(comparer.GetHashCode(u""), 2166136261u);
}

}  // namespace
}  // namespace glyphtide
