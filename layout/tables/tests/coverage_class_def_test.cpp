/*
 * Checks the bytes that coverage and class definition tables are saved as, and what the loaders
 * make of well-formed, truncated and oversized input. Expected tables are spelled as 16-bit words,
 * the Written overloads save a model through a memory stream, and a TFontReader over a byte vector
 * feeds the loaders. Several tests fix limits as well: the size at which one format gives way to
 * the other, the cap on expanded glyph ids, and the rule that a failing save leaves its stream
 * empty.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fontdata/font_exception.h"
#include "fontdata/warning_collector.h"
#include "layout/tables/class_def.h"
#include "layout/tables/coverage_table.h"

namespace glyphtide {
namespace {

// Only the low 16 bits of a word survive, high byte first, so 0xFFFF gives FF FF and 7 gives 00
// 07. The result has an even length, which is why the one-byte table further down is spelled as a
// plain byte.
std::vector<uint8_t> BigEndianWords(std::initializer_list<uint32_t> aWords) {
  std::vector<uint8_t> bytes;
  for (uint32_t w : aWords) {
    bytes.push_back(static_cast<uint8_t>(w >> 8));
    bytes.push_back(static_cast<uint8_t>(w));
  }
  return bytes;
}

std::vector<uint8_t> Written(const TOpenTypeCoverageTable& aCoverage) {
  TMemoryStream stream;
  aCoverage.SaveToStream(stream);
  return stream.Bytes();
}

// Takes a mutable reference because saving sorts the glyphs of the classes in place.
std::vector<uint8_t> Written(TOTClassDef& aClassDef) {
  TMemoryStream stream;
  aClassDef.SaveToStream(stream);
  return stream.Bytes();
}

TOpenTypeCoverageTable CoverageOf(std::initializer_list<TGlyphID> aGlyphs) {
  TOpenTypeCoverageTable coverage(nullptr);
  for (TGlyphID g : aGlyphs) coverage.Add(g);
  return coverage;
}

// fGlyphs is both the order of adding and the order expected after reading fBytes back.
struct TCoverageCase {
  std::vector<TGlyphID> fGlyphs;
  std::vector<uint8_t> fBytes;
};

// Format 1 takes 4 + 2 bytes per glyph, format 2 takes 4 + 6 bytes per range. Glyphs 4, 5, 6 cost
// 10 bytes either way and so go to format 2, as does the empty table at 4 bytes. The eight glyphs
// in two runs cost 20 against 16; the last word of their second range, 4, is the coverage index of
// glyph 9.
TEST(CoverageTable, WritesTheSmallerFormatTiesToFormat2) {
  const std::vector<TCoverageCase> cases = {
      {{}, BigEndianWords({2, 0})},
      {{7}, BigEndianWords({1, 1, 7})},
      {{4, 5, 6}, BigEndianWords({2, 1, 4, 6, 0})},
      {{1, 3, 5}, BigEndianWords({1, 3, 1, 3, 5})},
      {{5, 4}, BigEndianWords({1, 2, 5, 4})},
      {{1, 2, 3, 4, 9, 10, 11, 12}, BigEndianWords({2, 2, 1, 4, 0, 9, 12, 4})},
  };
  for (const TCoverageCase& c : cases) {
    TOpenTypeCoverageTable coverage(nullptr);
    for (TGlyphID g : c.fGlyphs) coverage.Add(g);
    const std::vector<uint8_t> bytes = Written(coverage);
    EXPECT_EQ(bytes, c.fBytes) << "glyphs " << c.fGlyphs.size();
    TFontReader reader(bytes);
    TOpenTypeCoverageTable back(nullptr);
    back.LoadFromStream(reader);
    // Compares the order too: 5, 4 must come back unsorted, since a glyph's position is its
    // coverage index.
    EXPECT_EQ(back.Values(), c.fGlyphs);
    EXPECT_TRUE(reader.AtEnd());
  }
}

TEST(CoverageTable, ReadsRangesAsStoredAndSkipsInvertedOnes) {
  // The ranges are 10..11, 9..8 and 3..3. The second runs backwards and adds nothing, and 3 stays
  // behind 11 because the ranges are not sorted.
  const std::vector<uint8_t> bytes = BigEndianWords({2, 3, 10, 11, 0, 9, 8, 2, 3, 3, 2});
  TFontReader reader(bytes);
  TOpenTypeCoverageTable coverage(nullptr);
  coverage.LoadFromStream(reader);
  EXPECT_EQ(coverage.Values(), (std::vector<TGlyphID>{10, 11, 3}));
}

TEST(CoverageTable, Format1ArrayCanStartWithTheSecondGlyph) {
  // There is no format word here. The count of 3 includes a first glyph that is not stored, so two
  // glyphs are read and the trailing 1 is left alone.
  const std::vector<uint8_t> bytes = BigEndianWords({3, 8, 9, 1});
  TFontReader reader(bytes);
  TOpenTypeCoverageTable coverage(nullptr);
  coverage.LoadFromStreamFormat1(reader, true);
  EXPECT_EQ(coverage.Values(), (std::vector<TGlyphID>{8, 9}));
  const std::vector<uint8_t> oneBytes = BigEndianWords({1});
  TFontReader one(oneBytes);
  // Without this, glyphs 8 and 9 of the first load could still be there, and the check for an
  // empty table would say nothing about the second load.
  coverage.Clear();
  coverage.LoadFromStreamFormat1(one, true);
  EXPECT_TRUE(coverage.Empty());
}

TEST(CoverageTable, HostileTablesFailCleanly) {
  struct THostile {
    const char* fWhat;
    std::vector<uint8_t> fBytes;
  };
  // The first row claims 65,535 ranges, or 393,210 bytes, and the second claims 10 bytes of glyphs
  // where 4 are left. Both have to end in the reader's exception, not in a partly filled table
  // that passes for a good one.
  const std::vector<THostile> hostile = {
      {"range count 0xFFFF with 6 bytes left", BigEndianWords({2, 0xFFFF, 1, 2, 0})},
      {"glyph count past the end", BigEndianWords({1, 5, 1, 2})},
      {"format 0", BigEndianWords({0, 0})},
      {"format 3", BigEndianWords({3, 1, 1})},
      {"truncated format", {0x00}},
  };
  for (const THostile& h : hostile) {
    TFontReader reader(h.fBytes);
    TOpenTypeCoverageTable coverage(nullptr);
    EXPECT_THROW(coverage.LoadFromStream(reader), EOTLFTableReaderException) << h.fWhat;
  }
  const std::vector<uint8_t> format3Bytes = BigEndianWords({3, 0});
  TFontReader format3(format3Bytes);
  TOpenTypeCoverageTable coverage(nullptr);
  try {
    coverage.LoadFromStream(format3);
    FAIL();
  } catch (const EOTLFTableReaderException& e) {
    EXPECT_EQ(e.Message(), u"Unsupported Coverage table format");
  }
}

// A table of 6,004 bytes asks for 1,000 x 65,536 glyph ids. The load keeps kMaxExpandedGlyphIds of
// them and warns once for the whole table, not once per range.
TEST(CoverageTable, RepeatedFullRangesStopAtTheIdLimit) {
  std::vector<uint32_t> words = {2, 1000};
  for (int i = 0; i < 1000; ++i) words.insert(words.end(), {0, 0xFFFF, 0});
  std::vector<uint8_t> bytes;
  for (uint32_t w : words) bytes.insert(bytes.end(), {static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w)});
  TWarningCapture warnings;
  TFontReader reader(bytes);
  TOpenTypeCoverageTable coverage(nullptr);
  coverage.LoadFromStream(reader);
  EXPECT_EQ(coverage.Count(), kMaxExpandedGlyphIds);
  EXPECT_EQ(warnings.Count(), 1u);
}

// Glyphs 0..65535 would fit a single format 2 range, yet the save still raises: the limit is on
// the glyph count, whichever format is smaller. The empty stream shows that the count is checked
// before the first word goes out.
TEST(CoverageTable, MoreThan65535GlyphsRaiseBeforeWriting) {
  TOpenTypeCoverageTable coverage(nullptr);
  for (int32_t i = 0; i < 65536; ++i) coverage.Add(static_cast<TGlyphID>(i));
  TMemoryStream stream;
  EXPECT_THROW(coverage.SaveToStream(stream), FontException);
  EXPECT_THROW(coverage.SaveToStreamFormat1(stream), FontException);
  EXPECT_EQ(stream.Size(), 0);
}

struct TClassDefCase {
  const char* fWhat;
  std::vector<std::pair<int32_t, TGlyphID>> fEntries;  // (class, glyph)
  std::vector<uint8_t> fBytes;
};

// Format 1 takes 6 + 2 bytes per glyph of the span, format 2 takes 4 + 6 bytes per range. Glyphs
// 20..29 cost 26 against 10, glyphs 4 and 6 cost 12 against 16 even with the gap at 5 filled in.
// Class 0 entries are not written, and glyph 7 appears once, under class 1.
TEST(ClassDef, WritesTheFormatThatFitsBest) {
  std::vector<std::pair<int32_t, TGlyphID>> twenties;
  for (TGlyphID g = 20; g <= 29; ++g) twenties.push_back({1, g});
  const std::vector<TClassDefCase> cases = {
      {"20..29 in class 1", twenties, BigEndianWords({2, 1, 20, 29, 1})},
      {"10, 11 in classes 1, 2", {{1, 10}, {2, 11}}, BigEndianWords({1, 10, 2, 1, 2})},
      {"glyph 7 in two classes", {{1, 7}, {2, 7}}, BigEndianWords({1, 7, 1, 1})},
      {"nothing outside class 0", {{0, 3}}, BigEndianWords({2, 0})},
      {"gap filled with class 0", {{1, 4}, {3, 6}}, BigEndianWords({1, 4, 3, 1, 0, 3})},
  };
  for (const TClassDefCase& c : cases) {
    TOTClassDef classDef;
    for (const auto& [value, glyph] : c.fEntries) classDef.AddSingle(value, glyph);
    EXPECT_EQ(Written(classDef), c.fBytes) << c.fWhat;
  }
}

TEST(ClassDef, SavingSortsTheClassesAndReadsBack) {
  TOTClassDef classDef;
  classDef.AddSingle(2, 9);
  classDef.AddSingle(2, 3);
  classDef.AddSingle(1, 5);
  const std::vector<uint8_t> bytes = Written(classDef);
  // Looks at the saved object itself: the glyphs went in as 9, 3 and the save has reordered them.
  EXPECT_EQ(classDef.GetClass(2).Values(), (std::vector<TGlyphID>{3, 9}));
  TFontReader reader(bytes);
  TOTClassDef back;
  back.LoadFromStream(reader);
  EXPECT_EQ(back.ClassOf(3), 2);
  EXPECT_EQ(back.ClassOf(5), 1);
  EXPECT_EQ(back.ClassOf(9), 2);
  EXPECT_EQ(back.ClassOf(4), 0);  // format 1 lists the gap under class 0
  // Glyph 100 lies outside the span 3..9 and is in no class at all, which ClassOf tells apart from
  // class 0.
  EXPECT_EQ(back.ClassOf(100), -1);
}

TEST(ClassDef, ModelOperations) {
  TOTClassDef classDef;
  // Class 0 exists from the start, and using class 3 creates the classes below it too, so the
  // count goes from 1 to 4.
  EXPECT_EQ(classDef.ClassCount(), 1);
  classDef.AddRange(3, 10, 12);
  EXPECT_EQ(classDef.ClassCount(), 4);
  EXPECT_EQ(classDef.GetClass(3).Values(), (std::vector<TGlyphID>{10, 11, 12}));
  TOTClassDef inverted;
  inverted.AddRange(2, 12, 10);
  // An inverted range still creates its class, but puts no glyph in it.
  EXPECT_EQ(inverted.ClassCount(), 3);
  EXPECT_TRUE(inverted.GetClass(2).Empty());
  classDef.MoveToClass(11, 3, 5);
  EXPECT_EQ(classDef.ClassCount(), 6);
  EXPECT_EQ(classDef.ClassOf(11), 5);
  EXPECT_THROW(classDef.MoveToClass(99, 3, 4), Exception);
  EXPECT_THROW(classDef.GetClass(9), Exception);
  // Removes class 0 as well, so the count is 0 and not the 1 of a new object.
  classDef.ClearFull();
  EXPECT_EQ(classDef.ClassCount(), 0);
}

TEST(ClassDef, NeitherFormatFitsRaisesBeforeWriting) {
  // Format 1 cannot span 0..65535; format 2 cannot hold glyph 0 twice.
  TOTClassDef classDef;
  classDef.AddSingle(1, 0);
  classDef.AddSingle(2, 0);
  classDef.AddSingle(1, 65535);
  TMemoryStream stream;
  try {
    classDef.SaveToStream(stream);
    FAIL();
  } catch (const FontException& e) {
    EXPECT_EQ(e.Message(), u"TOTClassDef.SaveToStream failed.");
  }
  EXPECT_EQ(stream.Size(), 0);
}

// Unlike a coverage table, an unknown format does not raise here. The entry added before the load
// has to vanish: a count of 5 would mean that old classes survived.
TEST(ClassDef, UnknownFormatReadsAsClassZeroOnly) {
  for (uint32_t format : {0u, 3u}) {
    const std::vector<uint8_t> bytes = BigEndianWords({format, 1, 2, 3});
    TFontReader reader(bytes);
    TOTClassDef classDef;
    classDef.AddSingle(4, 4);
    classDef.LoadFromStream(reader);
    EXPECT_EQ(classDef.ClassCount(), 1);
    EXPECT_TRUE(classDef.GetClass(0).Empty());
  }
}

TEST(ClassDef, HostileTables) {
  {
    const std::vector<uint8_t> bytes = BigEndianWords({2, 0xFFFF, 1, 2, 1});
    TFontReader reader(bytes);
    TOTClassDef classDef;
    EXPECT_THROW(classDef.LoadFromStream(reader), EOTLFTableReaderException);
  }
  {
    const std::vector<uint8_t> bytes = BigEndianWords({1, 3, 9, 1, 1});
    TFontReader reader(bytes);
    TOTClassDef classDef;
    EXPECT_THROW(classDef.LoadFromStream(reader), EOTLFTableReaderException);
  }
  {
    TWarningCapture warnings;
    // Ten glyphs from 65530 on would reach 65539. The four ids past 65535 are dropped with a
    // single warning.
    const std::vector<uint8_t> bytes = BigEndianWords({1, 65530, 10, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    TFontReader reader(bytes);
    TOTClassDef classDef;
    classDef.LoadFromStream(reader);
    EXPECT_EQ(classDef.GetClass(1).Count(), 6);  // 65530..65535, no wrap to 0
    EXPECT_EQ(classDef.ClassOf(0), -1);
    EXPECT_EQ(warnings.Count(), 1u);
  }
  {
    std::vector<uint32_t> words = {2, 1000};
    for (int i = 0; i < 1000; ++i) words.insert(words.end(), {0, 0xFFFF, 1});
    std::vector<uint8_t> bytes;
    for (uint32_t w : words) bytes.insert(bytes.end(), {static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w)});
    TWarningCapture warnings;
    TFontReader reader(bytes);
    TOTClassDef classDef;
    classDef.LoadFromStream(reader);
    EXPECT_EQ(classDef.GetClass(1).Count(), kMaxExpandedGlyphIds);
    EXPECT_EQ(warnings.Count(), 1u);
  }
}

// The span 0..65535 holds 65,536 glyphs, one more than format 1's 16-bit count can state. The two
// ranges each list start, end and class.
TEST(ClassDef, Format1SpanOver65535GlyphsFallsBackToFormat2) {
  TOTClassDef classDef;
  classDef.AddSingle(1, 0);
  classDef.AddSingle(2, 65535);
  EXPECT_EQ(Written(classDef), BigEndianWords({2, 2, 0, 0, 1, 65535, 65535, 2}));
}

}  // namespace
}  // namespace glyphtide
