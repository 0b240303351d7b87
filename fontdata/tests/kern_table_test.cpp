/*
 * Checks a font's kern table: reading its binary subtables into one list of pairs, writing the
 * list back and editing it. The helpers build big-endian tables, load them and turn the result
 * into plain tuples or bytes to compare. Many tests patch single bytes of a built table and then
 * compare the warnings, which a capture created before the load collects. Two tests use fontTools,
 * run through Python, as an independent reference. Saving sorts the list, so the order of the
 * pairs can differ before and after it.
 */
#include "fontdata/kern_table.h"

#include <map>
#include <random>
#include <vector>

#include "fontdata/font_stream.h"
#include "fontdata/sfnt_values.h"
#include "fontdata/warning_collector.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::Show;
using Pair = std::tuple<int, int, int>;

// Saving sorts the pairs even through a const reference, so a call to this changes the order that
// Pairs returns afterwards.
Bytes Saved(const TTableKern& aTable) {
  TMemoryStream stream;
  aTable.SaveToStream(stream);
  return stream.Bytes();
}

// Gives the pairs in list order, unsorted, so comparisons also check the order.
std::vector<Pair> Pairs(const TTableKern& aTable) {
  std::vector<Pair> pairs;
  for (int32_t i = 0; i < aTable.Count(); ++i)
    pairs.emplace_back(aTable.Get(i).Left, aTable.Get(i).Right, aTable.Get(i).Value);
  return pairs;
}

// Loading replaces the pairs of a table that was used before, which lets tests load into the same
// one repeatedly.
void LoadKern(TTableKern& aTable, const Bytes& aBytes) {
  TMemoryStream stream(aBytes);
  aTable.LoadFromStream(stream);
}

// A subtable header and format-0 body with the search values given.
Bytes Format0(const std::vector<Pair>& aPairs, uint16_t aSubtableVersion = 0, int aSearchRange = -1) {
  TMemoryStream s;
  const auto n = static_cast<uint32_t>(aPairs.size());
  // The search values are counted in records of 6 bytes. For 3 pairs the largest power of two is
  // 2, so the range is 12, the selector 1 and the shift 18 - 12 = 6.
  const TBinarySearchParams search = CalcBinarySearchParams(n, 6);
  WriteUInt16BE(s, aSubtableVersion);
  // 6 bytes of subtable header, 8 bytes of pair count and search values, then 6 bytes a pair.
  WriteUInt16BE(s, 14 + 6 * n);
  // The coverage word: the high byte is the format, the low byte (byte 5 of the subtable) holds
  // the flags, and 1 means horizontal. Tests patch that byte to get other kinds.
  WriteUInt16BE(s, 1);
  WriteUInt16BE(s, n);
  // -1 asks for the correct range; another value goes in as given, to build a wrong header.
  WriteUInt16BE(s, aSearchRange >= 0 ? aSearchRange : search.searchRange);
  WriteUInt16BE(s, search.entrySelector);
  WriteUInt16BE(s, search.rangeShift);
  for (const auto& [left, right, value] : aPairs) {
    WriteUInt16BE(s, left);
    WriteUInt16BE(s, right);
    WriteInt16BE(s, value);
  }
  return s.Bytes();
}

Bytes KernTable(const std::vector<Bytes>& aSubtables) {
  // The count is written into one byte, so a table built here can announce at most 255 subtables.
  Bytes table = {0, 0, 0, static_cast<uint8_t>(aSubtables.size())};
  for (const Bytes& subtable : aSubtables) table.insert(table.end(), subtable.begin(), subtable.end());
  return table;
}

TEST(KernTable, ThreePairsWriteTheStoredForm) {
  TTableKern table;
  table.AddKerningPairNew(5, 2, -40);
  table.AddKerningPairNew(1, 9, 12);
  // -70000 + 65536 = -4464, stored as 0xEE90.
  table.AddKerningPairNew(1, 3, -70000);  // kept in 16 bits
  // The length is 0x20, which is 14 + 6 * 3 = 32. The pairs follow by left glyph, then by right
  // glyph.
  EXPECT_EQ(Saved(table), (Bytes{0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x20, 0x00,
                                 0x01, 0x00, 0x03, 0x00, 0x0C, 0x00, 0x01, 0x00, 0x06,  //
                                 0x00, 0x01, 0x00, 0x03, 0xEE, 0x90,                    //
                                 0x00, 0x01, 0x00, 0x09, 0x00, 0x0C,                    //
                                 0x00, 0x05, 0x00, 0x02, 0xFF, 0xD8}));
  EXPECT_EQ(Pairs(table).front(), (Pair{1, 3, -4464}));  // saving sorted the list
}

TEST(KernTable, EmptyTableWritesVersionAndNoSubtable) {
  TTableKern table;
  EXPECT_TRUE(table.IsEmpty());
  EXPECT_EQ(Saved(table), (Bytes{0, 0, 0, 0}));
  table.Version = 1;
  EXPECT_EQ(Saved(table), (Bytes{0, 1, 0, 0}));
}

// Past 10,920 pairs one subtable's 16-bit length would overflow: the sorted
// pairs go into as few subtables as fit, each pair in one of them.
TEST(KernTable, LargeListsSplitIntoSubtablesWhoseLengthsFit) {
  // 10,920 pairs take 14 + 65,520 = 65,534 bytes; one more would need 65,540, past the 16-bit
  // limit of 65,535. The full list of 65,535 pairs is six such subtables and 15 pairs.
  const struct {
    int Pairs;
    std::vector<int> PerSubtable;
  } cases[] = {
      {10920, {10920}},
      {10921, {10920, 1}},
      {11000, {10920, 80}},
      {cMaxKerningPairs, {10920, 10920, 10920, 10920, 10920, 10920, 15}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Pairs);
    TTableKern table;
    // Added backwards, so the writer must sort before it splits.
    for (int i = c.Pairs - 1; i >= 0; --i) table.AddKerningPairNew(i / 300, i % 300, i % 2000 - 1000);
    const Bytes bytes = Saved(table);
    // Gives -1 past the end, so a table that is too short fails a comparison instead of being read
    // out of bounds.
    auto word = [&](size_t at) { return at + 1 < bytes.size() ? (bytes[at] << 8 | bytes[at + 1]) : -1; };
    ASSERT_EQ(word(0), 0);
    ASSERT_EQ(word(2), static_cast<int>(c.PerSubtable.size()));
    size_t at = 4;
    int next = 0;  // pairs are numbered by sorted position
    for (const int count : c.PerSubtable) {
      SCOPED_TRACE(at);
      const TBinarySearchParams search = CalcBinarySearchParams(static_cast<uint32_t>(count), 6);
      EXPECT_EQ(word(at), 0);
      EXPECT_EQ(word(at + 2), 14 + 6 * count);
      EXPECT_EQ(word(at + 4), 1);  // horizontal, format 0
      EXPECT_EQ(word(at + 6), count);
      EXPECT_EQ(word(at + 8), search.searchRange);
      EXPECT_EQ(word(at + 10), search.entrySelector);
      EXPECT_EQ(word(at + 12), search.rangeShift);
      // Only the first and last pair of each subtable are looked at here; the reload below
      // compares all of them.
      for (const size_t last : {size_t{0}, static_cast<size_t>(count - 1)}) {
        const int expected = next + static_cast<int>(last);
        // Pair number k is (k / 300, k % 300), so the sorted position gives the glyphs. The second
        // subtable, for instance, begins with pair 10,920, which is (36, 120).
        EXPECT_EQ(word(at + 14 + 6 * last), expected / 300);
        EXPECT_EQ(word(at + 16 + 6 * last), expected % 300);
      }
      next += count;
      at += 14 + 6 * static_cast<size_t>(count);
    }
    // The subtables must fill the table exactly, with nothing after the last.
    EXPECT_EQ(at, bytes.size());
    TTableKern back;
    TWarningCapture warnings;
    LoadKern(back, bytes);
    // The reader must take the split as normal: no pair occurs in two subtables, and the lengths
    // and search values are right.
    EXPECT_EQ(warnings.Count(), 0u);
    EXPECT_EQ(Pairs(back), Pairs(table));
  }
}

TEST(KernTable, PairBeyondTheLimitIsRefusedWithAWarning) {
  TTableKern table;
  // The left glyph differs each time and stays within 16 bits, so the list fills up to the limit
  // with distinct pairs.
  for (int i = 0; i < cMaxKerningPairs; ++i) ASSERT_TRUE(table.AddKerningPairNew(i, 1, 0));
  TWarningCapture warnings;
  EXPECT_FALSE(table.AddKerningPairNew(7, 8, 9));
  EXPECT_EQ(table.Count(), cMaxKerningPairs);
  EXPECT_EQ(warnings.Warnings(), (std::vector<TText>{u"kern table holds 65535 pairs already; pair (7, 8) dropped."}));
}

TEST(KernTable, WrongSearchRangeLoadsAllPairsWithOneWarning) {
  TTableKern table;
  TWarningCapture warnings;
  // 18 is the size of all three pairs, while the right range is 12. The field is only checked, so
  // the pairs load all the same.
  LoadKern(table, KernTable({Format0({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, 0, 18)}));
  EXPECT_EQ(table.Count(), 3);
  EXPECT_EQ(warnings.Warnings(),
            (std::vector<TText>{u"Integrity: Kern SubtableFormat0 SearchRange not correct (18 should be 12)."}));
}

TEST(KernTable, DuplicatesLeaveOnePairAndOneWarning) {
  struct Case {
    std::vector<Pair> pairs;
    std::vector<Pair> kept;
  };
  // Within one subtable the first value stays and later ones are dropped, not added: -10 remains,
  // not 10. In the first case the pairs also come back in glyph order.
  const Case cases[] = {
      {{{3, 4, -10}, {1, 2, 5}, {3, 4, -10}}, {{1, 2, 5}, {3, 4, -10}}},
      {{{3, 4, -10}, {3, 4, 20}}, {{3, 4, -10}}},
  };
  for (const Case& c : cases) {
    TTableKern table;
    TWarningCapture warnings;
    LoadKern(table, KernTable({Format0(c.pairs)}));
    EXPECT_EQ(Pairs(table), c.kept);
    EXPECT_EQ(warnings.Warnings(), (std::vector<TText>{u"kern table has same kerning pair twice (3, 4) (or more)."}));
  }
}

TEST(KernTable, SubtablesOfOtherFormatsArePassedOver) {
  // Version 0, length 10, format 2 in the high coverage byte, then four bytes of filler that the
  // length lets the reader pass over.
  Bytes format2 = {0, 0, 0, 10, 0x02, 0x01, 0xAA, 0xBB, 0xCC, 0xDD};
  Bytes format0v1 = Format0({{9, 9, 9}}, 1);
  // The length 6 covers the header alone, so the next subtable follows at once.
  Bytes format3 = {0, 2, 0, 6, 0x03, 0x00};
  TTableKern table;
  TWarningCapture warnings;
  LoadKern(table, KernTable({format2, format0v1, format3, Format0({{1, 2, 3}}), Format0({{4, 5, 6}})}));
  // The format-0 subtables of version 0, one after the other.
  EXPECT_EQ(Pairs(table), (std::vector<Pair>{{1, 2, 3}, {4, 5, 6}}));
  EXPECT_EQ(warnings.Warnings(),
            (std::vector<TText>{u"Unsupported Kern FormatType 2 Version 0.",
                                u"Unsupported Kern SubtableVersion: FormatType 0 SubtableVersion 1.",
                                u"Unknown Kern FormatType 3 Version 2."}));
}

TEST(KernTable, APairOfSeveralHorizontalSubtablesKernsByTheirSum) {
  Bytes crossStream = Format0({{1, 2, 100}});
  crossStream[5] = 0x05;  // horizontal and cross-stream
  Bytes vertical = Format0({{1, 2, 40}});
  // Without the horizontal flag the subtable is not read, so the case below that has only this one
  // expects no pairs and one warning.
  vertical[5] = 0x00;
  Bytes minimum = Format0({{1, 2, -100}});
  minimum[5] = 0x03;
  Bytes override = Format0({{1, 2, -50}});
  override[5] = 0x09;
  // A pair repeated in several subtables is added up, unlike a repeat within one subtable: -30 and
  // -20 give -50. The last column counts the warnings, one for each clamped or unread case.
  const struct {
    std::vector<Bytes> Subtables;
    std::vector<Pair> Pairs;
    size_t Warnings;
  } cases[] = {
      {{Format0({{1, 2, -30}, {3, 4, 5}}), Format0({{1, 2, -20}, {4, 3, 7}})}, {{1, 2, -50}, {3, 4, 5}, {4, 3, 7}}, 0},
      {{Format0({{1, 2, -30000}}), Format0({{1, 2, -30000}})}, {{1, 2, -32768}}, 1},  // clamped to 16 bits
      // The exact sum is clamped, not each step: -40000 + 15000.
      {{Format0({{1, 2, -20000}}), Format0({{1, 2, -20000}}), Format0({{1, 2, 15000}})}, {{1, 2, -25000}}, 0},
      {{Format0({{1, 2, -30}}), crossStream}, {{1, 2, -30}}, 1},
      {{crossStream, Format0({{1, 2, -30}})}, {{1, 2, -30}}, 1},  // not even as the first
      {{vertical}, {}, 1},
      // HarfBuzz adds minimum (0x3) and override (0x9) subtables as any other.
      {{minimum, override}, {{1, 2, -150}}, 0},
  };
  for (const auto& c : cases) {
    TTableKern table;
    TWarningCapture warnings;
    LoadKern(table, KernTable(c.Subtables));
    EXPECT_EQ(Pairs(table), c.Pairs);
    EXPECT_EQ(warnings.Count(), c.Warnings);
  }
  TTableKern table;
  TWarningCapture warnings;
  LoadKern(table, KernTable({Format0({{1, 2, -30}}), crossStream}));
  // Subtables are numbered from 0 in the text, so this is the second one.
  EXPECT_TRUE(warnings.Contains(u"kern subtable 1 is not read (coverage flags 0x5)."));
}

TEST(KernTable, SumsBeyondSixteenBitsAreClampedWithOneWarning) {
  // 200 subtables kerning 1 2 by -200 (a sum of -40,000), 3 4 by 200, and
  // 5 6 by 1: two pairs clamped, one warning naming the first.
  std::vector<Bytes> subtables;
  for (int i = 0; i < 200; ++i) subtables.push_back(Format0({{1, 2, -200}, {3, 4, 200}, {5, 6, 1}}));
  const Bytes table = KernTable(subtables);
  TTableKern kern;
  TWarningCapture warnings;
  LoadKern(kern, table);
  // The sums are -40,000, 40,000 and 200; the first two stop at the ends of the 16-bit range.
  EXPECT_EQ(Pairs(kern), (std::vector<Pair>{{1, 2, -32768}, {3, 4, 32767}, {5, 6, 200}}));
  EXPECT_EQ(warnings.Count(), 1u);
  EXPECT_TRUE(warnings.Contains(u"Integrity: 2 kerning pairs of the kern table sum over its subtables to values "
                                u"outside -32768..32767 and were clamped (the first: glyphs 1 and 2, -40000 kept as "
                                u"-32768)."));
}

// A subtable before the last ends at its length; the last runs to the
// table's end, as a 16-bit length overflows past 10,920 pairs.
TEST(KernTable, OnlyTheLastSubtableReadsPastItsLength) {
  Bytes claimsThree = Format0({{1, 2, -10}, {3, 4, -20}});
  // Byte 7 of a subtable is the low byte of its pair count.
  claimsThree[7] = 3;  // nPairs 3, the length still that of two pairs
  Bytes lastRunsOn = Format0({{5, 6, -30}});
  const Bytes extraPair = {0, 7, 0, 8, 0xFF, 0xD8};  // (7, 8, -40) past the length
  lastRunsOn.insert(lastRunsOn.end(), extraPair.begin(), extraPair.end());
  lastRunsOn[7] = 2;  // nPairs 2, the length that of one pair
  // In the first case the length leaves room for two pairs, so the header of the next subtable
  // must not be read as a third. In the second case the last subtable gives both pairs without a
  // warning about room.
  const struct {
    std::vector<Bytes> Subtables;
    std::vector<Pair> Pairs;
    bool RoomWarning;
  } cases[] = {
      {{claimsThree, Format0({{9, 9, -5}})}, {{1, 2, -10}, {3, 4, -20}, {9, 9, -5}}, true},
      {{Format0({{9, 9, -5}}), lastRunsOn}, {{9, 9, -5}, {5, 6, -30}, {7, 8, -40}}, false},
  };
  for (const auto& c : cases) {
    TTableKern table;
    TWarningCapture warnings;
    LoadKern(table, KernTable(c.Subtables));
    EXPECT_EQ(Pairs(table), c.Pairs);
    EXPECT_EQ(warnings.Contains(u"has 3 pairs but room for only 2"), c.RoomWarning);
  }
}

TEST(KernTable, DamagedTablesReadWithWarnings) {
  TWarningCapture warnings;
  TTableKern table;
  Bytes bytes = KernTable({Format0({{1, 2, 3}, {4, 5, 6}})});
  // 4 bytes of table header and 7 of the subtable lead to the low byte of the pair count. The
  // reader takes the two whole pairs that are there.
  bytes[11] = 200;  // nPairs past the end
  LoadKern(table, bytes);
  EXPECT_EQ(table.Count(), 2);
  EXPECT_TRUE(warnings.Contains(u"Integrity: Kern SubtableFormat0 has 200 pairs but room for only 2."));

  warnings.Clear();
  // The only subtable ends at byte 10, the end of the table, so the second one announced has no
  // place to start.
  LoadKern(table, {0, 0, 0, 3, 0, 0, 0, 6, 0x02, 0x00});  // three subtables announced, one there
  EXPECT_TRUE(warnings.Contains(u"subtable 1 lies past its end"));
  warnings.Clear();
  // A length of 0 gives no step forward to the next subtable, yet the load must end, here with two
  // warnings.
  LoadKern(table, {0, 0, 0, 3, 0, 0, 0, 0, 0x02, 0x00, 0, 0, 0, 0, 0x02, 0x00});  // length 0
  EXPECT_EQ(warnings.Count(), 2u);
  // Two bytes can't hold even the version and the subtable count.
  LoadKern(table, {0, 0});
  EXPECT_TRUE(table.IsEmpty());

  const Bytes original = testing::ReadSfntTable(testing::kDejaVuSans, "kern");
  ASSERT_FALSE(original.empty());
  // Cuts of 0 to 79 bytes have no expected result; they only have to load without throwing or
  // crashing.
  for (size_t length = 0; length < 80; ++length) LoadKern(table, Bytes(original.begin(), original.begin() + length));
  // The fixed seed repeats the same damage on each run, so a failure can be reproduced.
  std::mt19937 random(5);
  for (int round = 0; round < 200; ++round) {
    Bytes damaged(original.begin(), original.begin() + 120);
    for (int i = 0; i < 3; ++i) damaged[random() % 20] = static_cast<uint8_t>(random());
    LoadKern(table, damaged);
    // Of the 120 bytes, 4 are the table header and 14 the first subtable's head; the other 102
    // hold at most 17 pairs, whatever the damaged count claims.
    EXPECT_LE(table.Count(), 17);
  }
}

// Pairs as fontTools holds them after reading the table in the file, one
// "left right value" line each, by glyph index.
constexpr char kPairsScript[] = R"(
import sys
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0
if sys.argv[1] == 'build':
    font = TTFont()
    font.setGlyphOrder(['.notdef'] + ['g%d' % i for i in range(1, 400)])
    kern = newTable('kern')
    kern.version = 0
    sub = KernTable_format_0()
    sub.version, sub.coverage, sub.format = 0, 1, 0
    sub.kernTable = {('g%d' % (i * 7 % 399 + 1), 'g%d' % (i * 13 % 399 + 1)): (i * 37 % 2001) - 1000 for i in range(300)}
    kern.kernTables = [sub]
    print(kern.compile(font).hex())
    pairs = sub.kernTable
    order = font.getGlyphOrder()
else:
    font = TTFont(sys.argv[1])
    pairs = font['kern'].kernTables[0].kernTable
    order = font.getGlyphOrder()
index = {name: i for i, name in enumerate(order)}
for (left, right), value in sorted(pairs.items(), key=lambda p: (index[p[0][0]], index[p[0][1]])):
    print(index[left], index[right], value)
)";

// Starts at the given line, to skip the hex dump in the build output, and ignores lines that do
// not hold three numbers.
std::vector<Pair> ParsePairs(const std::vector<std::string>& aLines, size_t aFirst) {
  std::vector<Pair> pairs;
  for (size_t i = aFirst; i < aLines.size(); ++i) {
    int left, right, value;
    if (std::sscanf(aLines[i].c_str(), "%d %d %d", &left, &right, &value) == 3) pairs.emplace_back(left, right, value);
  }
  return pairs;
}

TEST(KernTableFontTools, TableBuiltWithFontToolsReadsToItsPairs) {
  std::string output;
  // The arguments are set in front of the script because this call passes none; "build" selects
  // the branch that makes a table.
  ASSERT_EQ(testing::RunPython(std::string("import sys\nsys.argv = ['', 'build']\n") + kPairsScript, output), 0)
      << output;
  const std::vector<std::string> lines = testing::SplitLines(output);
  ASSERT_GT(lines.size(), 100u);
  // The first line is the compiled table in hex, the rest are its pairs in order of glyph index.
  const Bytes compiled = testing::FromHex(lines[0]);
  const std::vector<Pair> expected = ParsePairs(lines, 1);
  TTableKern table;
  TWarningCapture warnings;
  LoadKern(table, compiled);
  EXPECT_EQ(warnings.Count(), 0u);
  EXPECT_EQ(Pairs(table), expected);
  // Our writer reproduces fontTools' bytes.
  EXPECT_EQ(testing::ToHex(Saved(table)), lines[0]);
}

TEST(KernTableFontTools, DejaVuKernTableReadsToFontToolsPairs) {
  std::string output;
  // With a font path as its argument the script takes the other branch and prints the pairs of the
  // font's first kern subtable, without a hex line.
  ASSERT_EQ(testing::RunPython(kPairsScript, {testing::kDejaVuSans.string()}, output), 0) << output;
  const std::vector<Pair> expected = ParsePairs(testing::SplitLines(output), 0);
  // Guards against a comparison that passes because both lists are empty.
  ASSERT_GT(expected.size(), 1000u);
  TTableKern table;
  LoadKern(table, testing::ReadSfntTable(testing::kDejaVuSans, "kern"));
  // The script sorts by glyph index, so the list has to be sorted the same way before the two are
  // compared.
  table.SortPairs();
  EXPECT_EQ(Pairs(table), expected);
}

TEST(KernTable, PlainPairListsAndSelections) {
  TTableKern table;
  for (const auto& [l, r, v] : std::vector<Pair>{{1, 2, 10}, {3, 4, 20}, {2, 5, 30}, {6, 7, 40}}) {
    table.AddKerningPairNew(l, r, v);
  }
  TSelectedGlyphList selection;
  selection.SetSelected(2, true);
  selection.SetSelected(6, true);
  TMemoryStream stream;
  table.SaveKerningPairsToStream(stream, selection);
  // This form is a 16-bit count and 6 bytes a pair, without the headers of the font table. A pair
  // is written when either of its glyphs is selected, so (3, 4) is left out, and the list is
  // walked from its end.
  EXPECT_EQ(stream.Bytes(), (Bytes{0, 3, 0, 6, 0, 7, 0, 40, 0, 2, 0, 5, 0, 30, 0, 1, 0, 2, 0, 10}));

  TTableKern other;
  other.AddKerningPairNew(9, 9, 9);
  stream.SetPosition(0);
  other.LoadKerningPairsFromStream(stream);
  // Reading this form appends in stream order and keeps the pair that was there.
  EXPECT_EQ(Pairs(other), (std::vector<Pair>{{9, 9, 9}, {6, 7, 40}, {2, 5, 30}, {1, 2, 10}}));

  TSelectedGlyphList none;
  TMemoryStream empty;
  table.SaveKerningPairsToStream(empty, none);
  // An empty selection still writes the count, 0.
  EXPECT_EQ(empty.Bytes(), (Bytes{0, 0}));

  // Announces nine pairs but holds one whole pair and a stray byte: the whole pair is kept and one
  // warning reports the rest.
  TMemoryStream cut(Bytes{0, 9, 0, 1, 0, 2, 0, 3, 0});
  TWarningCapture warnings;
  other.Clear();
  other.LoadKerningPairsFromStream(cut);
  EXPECT_EQ(Pairs(other), (std::vector<Pair>{{1, 2, 3}}));
  EXPECT_EQ(warnings.Count(), 1u);
}

TEST(KernTable, LookupRemoveAndAssign) {
  TTableKern table;
  table.AddKerningPairNew(4, 4, 1);
  table.AddKerningPairNew(2, 3, 2);
  // Adding does not look for an existing pair, so (2, 3) is now in the list twice.
  table.AddKerningPairNew(2, 3, 3);
  // The first of equal pairs is found; the order of the two glyphs matters, as the next check
  // shows.
  EXPECT_EQ(table.KerningPairIndex(2, 3), 1);
  EXPECT_EQ(table.KerningPairIndex(3, 2), -1);
  // Takes a pointer to an item of the list itself. The other (2, 3) pair stays and moves up to
  // index 1.
  table.Remove(&table.Get(1));
  EXPECT_EQ(Pairs(table), (std::vector<Pair>{{4, 4, 1}, {2, 3, 3}}));
  EXPECT_THROW(table.Get(2), EListError);
  EXPECT_THROW(table.Get(-1), EListError);

  TTableKern copy;
  copy.Assign(table);
  EXPECT_TRUE(copy.Equals(&table));
  // After Assign and Equals the copy is in glyph order, although the source held (4, 4) first.
  EXPECT_EQ(Pairs(copy), (std::vector<Pair>{{2, 3, 3}, {4, 4, 1}}));
  copy.AddKerningPairNew(0, 0, 0);
  EXPECT_FALSE(copy.Equals(&table));
  table.RemoveDuplicates();
  // The two pairs left differ, so nothing is dropped.
  EXPECT_EQ(table.Count(), 2);
}

}  // namespace
}  // namespace glyphtide
