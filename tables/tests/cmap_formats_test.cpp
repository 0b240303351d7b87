// The cmap subtable formats: what the writers build from mappings, what the
// readers take from hand-made subtables, and hostile subtables read in
// bounded time with each problem reported once.
#include <gtest/gtest.h>


#include "fontdata/warning_collector.h"
#include "tables/cmap_subtable.h"
#include "tables/tests/table_test_support.h"

namespace glyphtide {
namespace {

using testing::BigEndianAt;
using testing::Bytes;
using testing::TBytesBuilder;
using Pairs = std::vector<std::pair<int32_t, int32_t>>;  // character, glyph

// The pairs name the character first, whereas the subtable's method wants the glyph first; the
// swap happens here. Order and duplicates of the pairs are passed on as given.
Bytes WriteSubtable(uint16_t aFormat, const Pairs& aMappings, uint32_t aLanguage = 0) {
  TCmapEncodingSubTable subTable;
  subTable.SetSubTableFormat(aFormat);
  subTable.SetSubTableLanguage(aLanguage);
  for (const auto& [character, glyph] : aMappings) subTable.AddCharacterToGlyphIndexMappings(glyph, character);
  TMemoryStream stream;
  subTable.SaveToStream(stream);
  return stream.Bytes();
}

Pairs MappingsOf(const TCmapEncodingSubTable& aSubTable) {
  Pairs result;
  for (int32_t i = 0; i < aSubTable.Count(); ++i)
    result.emplace_back(aSubTable.Get(i).Character, aSubTable.Get(i).GlyphIndex);
  // Sorted so that expectations do not depend on the order in which a subtable keeps its mappings.
  std::sort(result.begin(), result.end());
  return result;
}

// A glyph count of 0 turns the check of glyph indexes off, as the cases below with 0 show: they
// keep whatever glyphs the bytes give.
Pairs ReadMappings(const Bytes& aBytes, uint32_t aNumGlyphs = 0) {
  TCmapEncodingSubTable subTable;
  subTable.LoadFromReader(TFontReader(aBytes), aNumGlyphs);
  return MappingsOf(subTable);
}

TEST(CmapFormat0Test, LengthDecidesTheEntries) {
  struct Case {
    uint16_t length;
    size_t mappings;
    const char16_t* warning;
  };
  // The header takes 6 bytes, so a length of 262 means 256 entries and 16 means 10. A length of
  // 300 would mean 294, more than the format has. The bytes behind the header are the same 256
  // each time, so only the declared length differs.
  const Case cases[] = {
      {262, 256, nullptr}, {300, 256, u"limited to 256 glyphs"}, {6, 0, u"seems to be empty"}, {16, 10, nullptr}};
  for (const Case& c : cases) {
    TBytesBuilder b;
    b.U16(0).U16(c.length).U16(0);
    for (int i = 0; i < 256; ++i) b.U8(i);
    TWarningCapture warnings;
    const Pairs mappings = ReadMappings(b.Get());
    ASSERT_EQ(mappings.size(), c.mappings) << c.length;
    if (!mappings.empty()) {
      // A code on glyph 0 is kept by the reader and counts as a mapping.
      EXPECT_EQ(mappings.front(), std::make_pair(0, 0));
    }
    EXPECT_EQ(warnings.Count(), c.warning ? 1u : 0u) << c.length;
    if (c.warning) {
      EXPECT_TRUE(warnings.Contains(c.warning));
    }
  }
}

TEST(CmapFormat0Test, WritesTheBytesOfSmallCodesAndGlyphs) {
  // Glyph 300 does not fit into a byte and is written as 0; code 0x100 lies behind the 256 entries
  // and is left out. Code and glyph 255 are the last that fit.
  const Bytes bytes = WriteSubtable(0, {{0x41, 3}, {0x42, 300}, {0x100, 5}, {0xFF, 255}}, 7);
  ASSERT_EQ(bytes.size(), 262u);
  EXPECT_EQ(BigEndianAt(bytes, 4, 2), 7u);
  EXPECT_EQ(bytes[6 + 0x41], 3);
  EXPECT_EQ(bytes[6 + 0x42], 0);
  EXPECT_EQ(bytes[6 + 0xFF], 255);
}

TEST(CmapFormat4Test, SegmentsOfTheBuilder) {
  // A delta run: one segment and the terminator.
  Bytes b = WriteSubtable(4, {{0x41, 3}, {0x42, 4}, {0x43, 5}, {0x44, 6}});
  // With n segments the end codes start at 14, the start codes at 16 + 2n, the deltas at 16 + 4n,
  // the range offsets at 16 + 6n and the glyph array at 16 + 8n. For n = 2 these are 14, 20, 24,
  // 28 and 32.
  ASSERT_EQ(BigEndianAt(b, 6, 2), 4u);  // segCountX2
  EXPECT_EQ(BigEndianAt(b, 14, 2), 0x44u);
  EXPECT_EQ(BigEndianAt(b, 16, 2), 0xFFFFu);
  EXPECT_EQ(BigEndianAt(b, 20, 2), 0x41u);
  // The delta is glyph minus code: 3 - 0x41 = -0x3E.
  EXPECT_EQ(static_cast<int16_t>(BigEndianAt(b, 24, 2)), -0x3E);
  EXPECT_EQ(BigEndianAt(b, 28, 2), 0u);
  EXPECT_EQ(b.size(), 32u);
  // Free glyphs: one glyph-array segment.
  b = WriteSubtable(4, {{0x41, 3}, {0x42, 9}, {0x43, 4}});
  ASSERT_EQ(BigEndianAt(b, 6, 2), 4u);
  EXPECT_EQ(BigEndianAt(b, 24, 2), 0u);  // idDelta
  // Counted from the position of the offset itself: 28 + 4 = 32, the first entry of the glyph
  // array.
  EXPECT_EQ(BigEndianAt(b, 28, 2), 4u);  // idRangeOffset
  ASSERT_EQ(b.size(), 38u);
  EXPECT_EQ(BigEndianAt(b, 32, 2), 3u);
  EXPECT_EQ(BigEndianAt(b, 34, 2), 9u);
  EXPECT_EQ(BigEndianAt(b, 36, 2), 4u);
  EXPECT_EQ(ReadMappings(b), (Pairs{{0x41, 3}, {0x42, 9}, {0x43, 4}}));
  // 0xFFFF alone: the terminator only.
  b = WriteSubtable(4, {{0xFFFF, 7}});
  // The terminating segment covers 0xFFFF anyway, so the mapping needs no segment of its own: 16 +
  // 8 = 24 bytes.
  EXPECT_EQ(BigEndianAt(b, 6, 2), 2u);
  EXPECT_EQ(b.size(), 24u);
}

TEST(CmapFormat4Test, LongGlyphArraysAreCutBeforeInnerDeltaRuns) {
  // Two codes without a common delta, then twelve codes that share one. In an array the twelve
  // would take 24 bytes, as a segment of their own 8.
  Pairs mappings = {{0x20, 50}, {0x21, 7}};
  for (int i = 0; i < 12; ++i) mappings.emplace_back(0x22 + i, 100 + i);
  const Bytes b = WriteSubtable(4, mappings);
  EXPECT_EQ(BigEndianAt(b, 6, 2), 6u);  // glyph array, delta run, terminator
  // The array segment therefore ends at 0x21, just before the run begins at 0x22.
  EXPECT_EQ(BigEndianAt(b, 14, 2), 0x21u);
  EXPECT_EQ(ReadMappings(b), [&] {
    Pairs sorted = mappings;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  }());
}

TEST(CmapFormat4Test, AnOverfullSubtableStaysWithinTheLimit) {
  Pairs mappings;
  // Even codes only, so that no two are neighbours. One segment for each of the 8200 codes plus
  // the terminator would need 16 + 8 * 8201 = 65624 bytes, just over the limit.
  for (int32_t code = 0; code < 2 * 8200; code += 2) mappings.emplace_back(code, 1 + code % 7);
  TWarningCapture warnings;
  const Bytes b = WriteSubtable(4, mappings);
  EXPECT_LE(b.size(), 65535u);
  EXPECT_EQ(BigEndianAt(b, 2, 2), b.size());
  ASSERT_EQ(warnings.Count(), 1u);
  const Pairs read = ReadMappings(b);
  ASSERT_FALSE(read.empty());
  EXPECT_LT(read.size(), mappings.size());
  // What was kept is an unbroken beginning of the input, so codes are dropped from the end only.
  // The entry at read.size() is then the first one missing, which the next check relies on.
  EXPECT_TRUE(std::equal(read.begin(), read.end(), mappings.begin()));
  // The warning names the first code left out.
  EXPECT_TRUE(warnings.Contains(u"from " + IntToText(mappings[read.size()].first) + u" on"))
      << ToUtf8(warnings.Warnings()[0]);
}

TEST(CmapFormat6Test, OnlyCodesUpTo255AreWritten) {
  // With no code left to write, the subtable still gets one entry, code 0 on glyph 0: a 10-byte
  // header and 2 bytes.
  Bytes b = WriteSubtable(6, {{0x100, 3}, {0x2000, 4}});
  ASSERT_EQ(b.size(), 12u);
  EXPECT_EQ(BigEndianAt(b, 6, 2), 0u);
  EXPECT_EQ(BigEndianAt(b, 8, 2), 1u);
  EXPECT_EQ(BigEndianAt(b, 10, 2), 0u);
  b = WriteSubtable(6, {{255, 9}});
  EXPECT_EQ(BigEndianAt(b, 6, 2), 255u);
  EXPECT_EQ(BigEndianAt(b, 8, 2), 1u);
  EXPECT_EQ(BigEndianAt(b, 10, 2), 9u);
  b = WriteSubtable(6, {{0x30, 4}, {0x33, 7}});
  // The format stores one unbroken range, so the gap at 0x31 and 0x32 is filled with glyph 0 and
  // comes back as two mappings.
  EXPECT_EQ(ReadMappings(b), (Pairs{{0x30, 4}, {0x31, 0}, {0x32, 0}, {0x33, 7}}));
}

TEST(CmapFormat12Test, GroupsOfRuns) {
  // The glyph after 101 is 102, but code 0x1F602 is missing, and a gap in the codes ends a group
  // as well. Two groups of 12 bytes follow the 16-byte header.
  Bytes b = WriteSubtable(12, {{0x1F600, 100}, {0x1F601, 101}, {0x1F603, 102}});
  EXPECT_EQ(BigEndianAt(b, 12, 4), 2u);
  EXPECT_EQ(b.size(), 16u + 24u);
  EXPECT_EQ(BigEndianAt(b, 4, 4), b.size());
  EXPECT_EQ(ReadMappings(b), (Pairs{{0x1F600, 100}, {0x1F601, 101}, {0x1F603, 102}}));
  // Format 13 gives all codes of a group the same glyph, so three codes on glyph 5 need one group;
  // its end code stands at 16 + 4.
  b = WriteSubtable(13, {{0x20, 5}, {0x21, 5}, {0x22, 5}});
  EXPECT_EQ(BigEndianAt(b, 12, 4), 1u);
  EXPECT_EQ(BigEndianAt(b, 20, 4), 0x22u);
  EXPECT_EQ(ReadMappings(b), (Pairs{{0x20, 5}, {0x21, 5}, {0x22, 5}}));
  // Empty: zero groups.
  b = WriteSubtable(12, {});
  EXPECT_EQ(b.size(), 16u);
  EXPECT_EQ(BigEndianAt(b, 12, 4), 0u);
}

TEST(CmapFormat2Test, AGroupOfShiftedGlyphsSharesTheArray) {
  // The 0 at index 7 is a hole: that code is left unmapped in both rows.
  const int32_t pattern[] = {10, 12, 15, 11, 30, 31, 40, 0, 41, 45, 50, 13, 14, 60, 61, 62, 70};
  Pairs mappings = {{0x41, 3}};
  for (int32_t i = 0; i < 17; ++i) {
    if (pattern[i]) mappings.emplace_back(0x8140 + i, pattern[i]);
  }
  for (int32_t i = 0; i < 9; ++i) {
    // The second row repeats entries 2 to 10 of the pattern, each raised by 100, so it can point
    // into the first row's array and add a delta.
    if (pattern[i + 2]) mappings.emplace_back(0x8242 + i, pattern[i + 2] + 100);
  }
  const Bytes b = WriteSubtable(2, mappings);
  // Three sub-headers and glyph arrays for upper bytes 0 and 0x81 only.
  EXPECT_EQ(b.size(), 518u + 3 * 8 + 2 * 1 + 2 * 17);
  EXPECT_EQ(BigEndianAt(b, 2, 2), b.size());
  // A key is 8 times the number of its sub-header, so 16 selects the third; its delta stands 4
  // bytes inside it.
  EXPECT_EQ(BigEndianAt(b, 6 + 2 * 0x82, 2), 16u);
  EXPECT_EQ(static_cast<int16_t>(BigEndianAt(b, 518 + 16 + 4, 2)), 100);
  Pairs expected = mappings;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ReadMappings(b), expected);
}

TEST(CmapFormat14Test, DefaultBasesBecomeRanges) {
  TCmapEncodingSubTable subTable;
  subTable.SetSubTableFormat(14);
  // Added from the highest base down, so the single range expected below also shows that the bases
  // are put in order. The negated base marks a default sequence.
  for (int32_t base = 0x4E04; base >= 0x4E00; --base)
    subTable.UnicodeVariationSequences().AddSequence(base, 0xFE00, -base);
  TMemoryStream stream;
  subTable.SaveToStream(stream);
  Bytes b = stream.Bytes();
  ASSERT_EQ(BigEndianAt(b, 6, 4), 1u);
  EXPECT_EQ(BigEndianAt(b, 10, 3), 0xFE00u);
  // The list follows the 10-byte header and one record of 11 bytes. It holds a 4-byte count and
  // then 3 bytes of start and 1 byte of further bases, so the five bases make one range with 4
  // more.
  EXPECT_EQ(BigEndianAt(b, 13, 4), 21u);
  EXPECT_EQ(BigEndianAt(b, 17, 4), 0u);
  EXPECT_EQ(BigEndianAt(b, 21, 4), 1u);
  EXPECT_EQ(BigEndianAt(b, 25, 3), 0x4E00u);
  EXPECT_EQ(b[28], 4);
  EXPECT_EQ(BigEndianAt(b, 2, 4), b.size());

  TDefaultUVS defaults;
  // The count of further bases is a single byte, so a range covers at most 256 bases: 300 become
  // 256 and 44, stored as 255 and 43.
  for (int32_t i = 0; i < 300; ++i) defaults.AddSequence(0x4E00 + i);
  int32_t index = 0, start = 0, additional = 0;
  // The call moves the index on to the first base not yet covered, and the next call continues
  // from there.
  defaults.GetRecord(index, start, additional);
  EXPECT_EQ(std::make_tuple(index, start, additional), std::make_tuple(256, 0x4E00, 255));
  defaults.GetRecord(index, start, additional);
  EXPECT_EQ(std::make_tuple(index, start, additional), std::make_tuple(300, 0x4E00 + 256, 43));
}

TEST(CmapFormat14Test, SelectorsAndBasesAreWrittenAscendingAndReadBack) {
  TCmapEncodingSubTable subTable;
  subTable.SetSubTableFormat(14);
  TUnicodeVariationSequences& sequences = subTable.UnicodeVariationSequences();
  // Selectors and bases are both added out of order. Each selector has only one kind of sequence,
  // so each record has one offset that must be 0.
  sequences.AddSequence(0x8FBA, 0xE0101, 7);
  sequences.AddSequence(0x8FBB, 0xE0100, -0x8FBB);
  sequences.AddSequence(0x82A6, 0xE0101, 5);
  sequences.AddSequence(0x8FBA, 0xE0100, -0x8FBA);
  TMemoryStream stream;
  subTable.SaveToStream(stream);
  const Bytes b = stream.Bytes();
  ASSERT_EQ(BigEndianAt(b, 6, 4), 2u);
  EXPECT_EQ(BigEndianAt(b, 10, 3), 0xE0100u);
  EXPECT_EQ(BigEndianAt(b, 17, 4), 0u);  // no non-default sequence
  // The second record starts at 10 + 11 = 21, with the default offset at 24.
  EXPECT_EQ(BigEndianAt(b, 21, 3), 0xE0101u);
  EXPECT_EQ(BigEndianAt(b, 24, 4), 0u);  // no default sequence
  TCmapEncodingSubTable read;
  read.LoadFromReader(TFontReader(b), 0);
  // Sorted by selector, then by base; default sequences come back as the negated base.
  const std::vector<TVariationSequence> expected = {
      {0x8FBA, 0xE0100, -0x8FBA}, {0x8FBB, 0xE0100, -0x8FBB}, {0x82A6, 0xE0101, 5}, {0x8FBA, 0xE0101, 7}};
  EXPECT_EQ(read.UnicodeVariationSequences().Items(), expected);
}

TEST(CmapSubtableTest, GlyphIndexMaintenance) {
  TCmapEncodingSubTable subTable;
  for (const auto& [character, glyph] : Pairs{{0x41, 9}, {0x42, 10}, {0x43, 11}, {0x44, 5}, {0x45, 6}}) {
    subTable.AddCharacterToGlyphIndexMappings(glyph, character);
  }
  {
    TCmapEncodingSubTable copy = subTable;
    TWarningCapture warnings;
    // With 10 glyphs the last valid index is 9, so glyphs 10 and 11 go, with a warning for each.
    // The second call finds nothing more to remove and says so. A copy is used because the steps
    // below need all five mappings.
    EXPECT_TRUE(copy.RemoveInvalidMappings(10));
    EXPECT_EQ(MappingsOf(copy), (Pairs{{0x41, 9}, {0x44, 5}, {0x45, 6}}));
    EXPECT_EQ(warnings.Count(), 2u);
    EXPECT_FALSE(copy.RemoveInvalidMappings(10));
  }
  // Glyph 5 loses its mapping at 0x44 and the higher indexes close the gap: 9, 10, 11 and 6 become
  // 8, 9, 10 and 5.
  subTable.DeleteGlyphMappings(5);
  EXPECT_EQ(MappingsOf(subTable), (Pairs{{0x41, 8}, {0x42, 9}, {0x43, 10}, {0x45, 5}}));
  // The reverse: indexes from 9 on move up by one to make room, while 8 and 5 stay.
  subTable.InsertGlyphMappings(9);
  EXPECT_EQ(MappingsOf(subTable), (Pairs{{0x41, 8}, {0x42, 10}, {0x43, 11}, {0x45, 5}}));
  // Both directions are exchanged, so 0x41 goes from 8 to 5 and 0x45 from 5 to 8.
  subTable.Swap(8, 5);
  EXPECT_EQ(subTable.GetGlyphIndex(0x41), 5);
  EXPECT_EQ(subTable.GlyphsFirstMapping(8), 0x45);
  EXPECT_EQ(subTable.GetGlyphIndex(0x99), -1);
}

TEST(CmapSubtableTest, DuplicateCharactersWriteTheFirstMapping) {
  // The later glyph 3 for 0x41 is ignored, though it is the lower one.
  const Bytes b = WriteSubtable(4, {{0x41, 7}, {0x42, 8}, {0x41, 3}});
  EXPECT_EQ(ReadMappings(b), (Pairs{{0x41, 7}, {0x42, 8}}));
}

TEST(CmapSubtableTest, UnsupportedFormats) {
  TCmapEncodingSubTable subTable;
  subTable.SetSubTableFormat(8);
  TMemoryStream stream;
  EXPECT_THROW(subTable.SaveToStream(stream), FontException);
  // The raise has to come before the first byte is written, or a broken subtable would be left in
  // the stream.
  EXPECT_EQ(stream.Size(), 0);
  TWarningCapture warnings;
  subTable.LoadFromReader(TFontReader(TBytesBuilder().U16(10).U16(0).Get()), 0);
  // An unknown format in the input only warns and leaves the subtable at format 4, whereas a
  // format 4 subtable that declares no segments raises.
  EXPECT_EQ(subTable.SubTableFormat(), 4);
  EXPECT_TRUE(warnings.Contains(u"Unsupported cmap encoding format: Format 10"));
  EXPECT_THROW(subTable.LoadFromReader(TFontReader(TBytesBuilder().U16(4).U16(14).U16(0).U16(0).Zeros(6).Get()), 0),
               FontException);
}

// Hostile subtables: each reads what lies inside the bytes, reports its
// problem once and takes no long time.
struct THostileCase {
  const char* name;
  Bytes bytes;
  // 0 leaves glyph indexes unchecked.
  uint32_t numGlyphs;
  size_t mappings;
  size_t sequences;
  // A part of the text that must occur in exactly one warning.
  const char16_t* warning;
};

Bytes Format4(std::initializer_list<std::array<uint16_t, 4>> aSegments, uint16_t aSegCountX2 = 0,
              const std::vector<uint16_t>& aGlyphs = {}) {
  // A segment is given as start, end, delta and range offset, although the table stores the end
  // codes first. The length field stays 0, and cases built this way still expect mappings.
  const auto count = static_cast<uint16_t>(aSegments.size());
  TBytesBuilder b;
  b.U16(4).U16(0).U16(0).U16(aSegCountX2 ? aSegCountX2 : 2 * count);
  // Search values for a binary search: the greatest power of two not above the count, and its
  // exponent. Three segments give 2 and 1, written as 4, 1 and 2.
  uint16_t power = 1, selector = 0;
  while (power * 2 <= count) power *= 2, ++selector;
  b.U16(2 * power).U16(selector).U16(2 * count - 2 * power);
  for (const auto& s : aSegments) b.U16(s[1]);
  b.U16(0);
  for (const auto& s : aSegments) b.U16(s[0]);
  for (const auto& s : aSegments) b.U16(s[2]);
  for (const auto& s : aSegments) b.U16(s[3]);
  for (uint16_t glyph : aGlyphs) b.U16(glyph);
  return b.Get();
}

Bytes Format12(uint16_t aFormat, uint32_t aDeclared, const std::vector<std::array<uint32_t, 3>>& aGroups) {
  TBytesBuilder b;
  // The length follows the groups really present, while the group count is whatever the case
  // declares, so the two can contradict each other.
  b.U16(aFormat).U16(0).U32(16 + 12 * static_cast<uint32_t>(aGroups.size())).U32(0).U32(aDeclared);
  for (const auto& g : aGroups) b.U32(g[0]).U32(g[1]).U32(g[2]);
  return b.Get();
}

Bytes Format2(uint16_t aKey81, uint16_t aFirst, uint16_t aCount, uint16_t aRangeOffset) {
  TBytesBuilder b;
  b.U16(2).U16(600).U16(0);
  // Only upper byte 0x81 gets the given key; the rest lead to sub-header 0, which has no entries.
  // All mappings of these cases therefore come from 0x81.
  for (int i = 0; i < 256; ++i) b.U16(i == 0x81 ? aKey81 : 0);
  b.U16(0).U16(0).U16(0).U16(0);                       // sub-header 0: nothing
  // A range offset of 2 points just behind the offset field itself, which is where the glyphs
  // begin.
  b.U16(aFirst).U16(aCount).U16(0).U16(aRangeOffset);  // sub-header 1
  for (int i = 0; i < 256; ++i) b.U16(1 + i % 5);
  return b.Get();
}

std::vector<THostileCase> HostileCases() {
  std::vector<THostileCase> cases;
  // Codes 0x41 to 0x60 are 32 mappings; those from 0x45 to 0x50 lie in both segments and count
  // once.
  cases.push_back({"format 4 overlapping segments",
                   Format4({{0x41, 0x50, 0, 0}, {0x45, 0x60, 0, 0}, {0xFFFF, 0xFFFF, 1, 0}}), 0, 0x60 - 0x41 + 1, 0,
                   u"mapped before"});
  // The first segment gives 3 mappings. The second points far behind the bytes and gives none for
  // its 256 codes.
  cases.push_back({"format 4 glyph array outside the table",
                   Format4({{0x41, 0x43, 0, 4}, {0x100, 0x1FF, 0, 0x7000}, {0xFFFF, 0xFFFF, 1, 0}}, 0, {5, 6, 7}), 0, 3,
                   0, u"outside the table"});
  cases.push_back({"format 4 segment count beyond the table",
                   Format4({{0x41, 0x43, 0, 0}, {0xFFFF, 0xFFFF, 1, 0}}, 0xFFFE), 0, 0, 0, u"segments declared"});
  // Three segments each cover 65535 codes, so the second and the third consist of repeats only and
  // still may cause just one report.
  cases.push_back({"format 4 every code of every segment",
                   Format4({{0, 0xFFFE, 0, 0}, {0, 0xFFFE, 7, 0}, {0, 0xFFFE, 9, 0}, {0xFFFF, 0xFFFF, 1, 0}}), 0,
                   0xFFFF, 0, u"mapped before"});
  // Only the two groups that are present count, 16 codes each.
  cases.push_back({"format 12 group count beyond the length",
                   Format12(12, 0xFFFFFFFF, {{0x20, 0x2F, 1}, {0x1F600, 0x1F60F, 1}}), 0, 32, 0, u"groups declared"});
  // Walking each group code by code would take over two billion steps; the first group already
  // maps every code there is.
  std::vector<std::array<uint32_t, 3>> everything(2000, {0, 0x10FFFF, 1});
  cases.push_back(
      {"format 13 groups over every code", Format12(13, 2000, everything), 2, 0x110000, 0, u"mapped before"});
  // Two groups run backwards and one starts above 0x10FFFF, so the single code 0x41 remains.
  cases.push_back({"format 12 invalid ranges",
                   Format12(12, 4, {{0x30, 0x20, 1}, {0x110000, 0x110001, 1}, {5, 4, 1}, {0x41, 0x41, 3}}), 0, 1, 0,
                   u"invalid character range"});
  // The group counts its glyphs up from 1; with 10 glyphs only 1 to 9 are valid.
  cases.push_back({"format 12 invalid glyphs", Format12(12, 1, {{0x20, 0x7F, 1}}), 10, 9, 0, u"invalid glyphindex"});
  // Every code of the first group maps to a glyph past the count; they count
  // as mapped, so the second group maps nothing.
  cases.push_back({"format 13 every code to an invalid glyph", Format12(13, 2, {{0, 0x10FFFF, 50}, {0x41, 0x41, 3}}), 10,
                   0, 0, u"invalid glyphindex"});
  // Codes of the first group are taken although their glyphs are invalid, so 0x1FF yields nothing
  // again and only 0x200 is mapped.
  cases.push_back({"format 12 groups past the glyph count", Format12(12, 2, {{0x100, 0x1FF, 20}, {0x1FF, 0x200, 2}}), 10,
                   1, 0, u"were mapped before"});
  // A lower byte ends at 255, so from 10 on there is room for 246 entries, not 300.
  cases.push_back({"format 2 entry count past 256", Format2(8, 10, 300, 2 + 8 * 0), 0, 246, 0, u"is limited to 246"});
  cases.push_back({"format 2 sub-header key outside the table", Format2(0xFFF8, 0, 10, 2), 0, 0, 0,
                   u"sub-header of upper byte 129"});
  cases.push_back(
      {"format 2 glyphs outside the table", Format2(8, 0, 200, 0xF000), 0, 0, 0, u"glyphs of upper byte 129"});
  // From 0xFFF0 to 0xFFFF there are 16 codes.
  cases.push_back({"format 6 count past 0xFFFF",
                   TBytesBuilder().U16(6).U16(20).U16(0).U16(0xFFF0).U16(100).Zeros(200).Get(), 0, 16, 0,
                   u"limited to 16"});
  cases.push_back({"format 6 count beyond the bytes",
                   TBytesBuilder().U16(6).U16(20).U16(0).U16(0x20).U16(60000).Zeros(8).Get(), 0, 4, 0,
                   u"limited to 4"});
  cases.push_back(
      {"format 0 cut short", TBytesBuilder().U16(0).U16(262).U16(0).Zeros(100).Get(), 0, 100, 0, u"outside the table"});
  {
    TBytesBuilder b;  // records far beyond the bytes; one outside offset, one clipped range, one bad glyph
    // The header takes 10 bytes and each of the three records 11, so the first list lies at 43.
    // Its count and two ranges take 12 bytes, which puts the second list at 55.
    b.U16(14).U32(0).U32(0x7FFFFFFF);
    b.U8((0xFE00) >> 16).U16((0xFE00) & 0xFFFF).U32(43).U32(0);
    b.U8((0xFE01) >> 16).U16((0xFE01) & 0xFFFF).U32(0x7FFF0000).U32(0);
    b.U8((0xFE02) >> 16).U16((0xFE02) & 0xFFFF).U32(0).U32(55);
    // The first range is cut to the 16 bases up to 0x10FFFF, the second has 2.
    b.U32(2)
        .U8((0x10FFF0) >> 16)
        .U16((0x10FFF0) & 0xFFFF)
        .U8(255)
        .U8((0x41) >> 16)
        .U16((0x41) & 0xFFFF)
        .U8(1);  // at 43: two ranges
    b.U32(0xFFFF)
        .U8((0x41) >> 16)
        .U16((0x41) & 0xFFFF)
        .U16(3)
        .U8((0x42) >> 16)
        .U16((0x42) & 0xFFFF)
        .U16(500);  // at 55: mappings, the second glyph invalid
    // 16 + 2 default sequences and one with a glyph; glyph 500 is past the count of 100.
    cases.push_back({"format 14 hostile records", b.Get(), 100, 0, 16 + 2 + 1, u"clipped at 0x10FFFF"});
  }
  {
    TBytesBuilder b;  // many records sharing one range list of 255-wide ranges
    // 3000 selectors with 256000 bases each would be 768 million sequences out of some 37000
    // bytes, so the reader has to stop at a total.
    const uint32_t records = 3000;
    b.U16(14).U32(0).U32(records);
    const uint32_t data = 10 + 11 * records;
    for (uint32_t i = 0; i < records; ++i) b.U8((0xE0100 + i) >> 16).U16((0xE0100 + i) & 0xFFFF).U32(data).U32(0);
    b.U32(1000);
    for (uint32_t i = 0; i < 1000; ++i) b.U8((i * 256) >> 16).U16((i * 256) & 0xFFFF).U8(255);
    cases.push_back({"format 14 shared range lists", b.Get(), 0, 0, 0x110000, u"variation sequences; the rest"});
  }
  return cases;
}

TEST(CmapHostileTest, ReadsWhatLiesInsideAndWarnsOnce) {
  for (const THostileCase& c : HostileCases()) {
    SCOPED_TRACE(c.name);
    TWarningCapture warnings;
    TCmapEncodingSubTable subTable;
    subTable.LoadFromReader(TFontReader(c.bytes), c.numGlyphs);
    EXPECT_EQ(static_cast<size_t>(subTable.Count()), c.mappings);
    EXPECT_EQ(static_cast<size_t>(subTable.UnicodeVariationSequences().Count()), c.sequences);
    size_t matching = 0;
    // Counting the matches, rather than searching for one, is what catches a problem reported once
    // per segment or group.
    for (const TText& warning : warnings.Warnings()) matching += warning.find(c.warning) != TText::npos;
    EXPECT_EQ(matching, 1u) << (warnings.Count() ? ToUtf8(warnings.Warnings()[0]) : std::string("no warning"));
    // Other warnings may accompany the expected one, but their number must not grow with the
    // input.
    EXPECT_LE(warnings.Count(), 4u);
  }
}

// A reader with a mapping limit takes the first mappings of the stream and
// warns once; a subtable of exactly the limit reads whole, without warning.
TEST(CmapHostileTest, AMappingLimitStopsTheReadersThere) {
  struct TCase {
    const char* name;
    Bytes bytes;
    size_t limit;
    size_t mappings;
    // The mapping with the highest code, since MappingsOf sorts.
    std::pair<int32_t, int32_t> last;
  };
  std::vector<std::array<uint32_t, 3>> everything(2000, {0, 0x10FFFF, 1});
  // In the second case the limit of 20 takes the 16 codes of the first group and 4 of the next,
  // ending at 0x1F603 on glyph 43. The format 0 case is written with all 256 entries, so its first
  // two are codes 0 and 1, not 1 and 2.
  const TCase cases[] = {
      {"format 13 over every code", Format12(13, 2000, everything), 1000, 1000, {999, 1}},
      {"format 12 runs", Format12(12, 2, {{0x20, 0x2F, 1}, {0x1F600, 0x1F60F, 40}}), 20, 20, {0x1F603, 43}},
      {"format 12 exactly the limit", Format12(12, 1, {{0x20, 0x2F, 1}}), 16, 16, {0x2F, 16}},
      {"format 4 every code", Format4({{0, 0xFFFE, 0, 0}, {0xFFFF, 0xFFFF, 1, 0}}), 300, 300, {299, 299}},
      {"format 0", WriteSubtable(0, {{1, 1}, {2, 2}, {3, 3}}), 2, 2, {1, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TWarningCapture warnings;
    TCmapEncodingSubTable subTable;
    subTable.LoadFromReader(TFontReader(c.bytes), 0, c.limit);
    const Pairs mappings = MappingsOf(subTable);
    ASSERT_EQ(mappings.size(), c.mappings);
    EXPECT_EQ(mappings.back(), c.last);
    // An unlimited read of the same bytes decides whether anything was cut. Its own warnings go
    // into the same capture, so only the text about the limit is counted below.
    const bool cut = c.mappings < ReadMappings(c.bytes).size();
    size_t matching = 0;
    for (const TText& warning : warnings.Warnings())
      matching += warning.find(u" mappings; the rest are ignored.") != TText::npos;
    EXPECT_EQ(matching, cut ? 1u : 0u);
  }
}

}  // namespace
}  // namespace glyphtide
