// Hostile PairPos bytes: every count and offset is checked against the
// subtable's bytes; a bad subtable fails with a message or reads empty.
#include <gtest/gtest.h>

#include <string>

#include "layout/lookups/tests/pair_test_font.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/feature_set.h"
#include "fontdata/warning_collector.h"
#include "foundation/text.h"
#include "testing/bounded_run.h"

namespace glyphtide {
namespace {

using testing::TPairTestFont;

// The two large inputs run in a child under a limit of processor seconds
// (with the sanitizers; a loop over every class pair, or a search of the
// classes per class, takes minutes) and of added memory.
constexpr unsigned kSecondsAllowed = testing::kBoundedSeconds;
constexpr int64_t kMegabytesAllowed = testing::kBoundedMegabytes;

// Big-endian words.
std::vector<uint8_t> HostileWords(std::initializer_list<uint32_t> aWords) {
  std::vector<uint8_t> bytes;
  for (const uint32_t w : aWords) {
    bytes.push_back(uint8_t(w >> 8));
    bytes.push_back(uint8_t(w));
  }
  return bytes;
}

std::vector<uint8_t> Padded(std::vector<uint8_t> aBytes, size_t aSize) {
  aBytes.resize(aSize, 0);
  return aBytes;
}

TEST(PairPosHostile, BadSubtablesFailWithTheirMessageOrReadEmpty) {
  struct TCase {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* error;  // nullptr: reads without pairs
  } cases[] = {
      {"empty stream", {}, nullptr},
      {"format 3", HostileWords({3, 10, 4, 0, 1, 1, 1, 1}), nullptr},
      {"header cut short", HostileWords({1, 10, 4}), "header does not fit"},
      {"PairSetCount 0xFFFF in 12 bytes", HostileWords({1, 12, 4, 0, 0xFFFF, 0}), "PairSet offsets do not fit"},
      {"coverage past the end", HostileWords({1, 0x4000, 4, 0, 1, 16, 0, 0}), "Coverage offset 16384 lies past"},
      {"PairSet past the end", HostileWords({1, 12, 4, 0, 1, 0x1000, 1, 1, 1}), "PairSet offset 4096 lies past"},
      {"PairValueCount 0xFFFF", HostileWords({1, 12, 4, 0, 1, 18, 1, 1, 1, 0xFFFF, 2, 5}), "pair records do not fit"},
      {"coverage unlike PairSetCount", HostileWords({1, 14, 4, 0, 2, 20, 20, 1, 1, 1, 0, 0}),
       "Expecting coverage table to be the same size as number of kerning pairs"},
      {"coverage count past its end", HostileWords({1, 12, 4, 0, 1, 18, 1, 0xFFFF, 1}), ""},
      {"0xFFFF x 0xFFFF class records of 2 bytes in 100 bytes",
       Padded(HostileWords({2, 16, 4, 0, 22, 30, 0xFFFF, 0xFFFF, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1}), 100),
       "class records do not fit"},
      {"ClassDef1 past the end", HostileWords({2, 16, 4, 0, 0x7000, 0, 2, 1, 1, 1, 1}), "ClassDef1 offset 28672 lies past"},
      {"class records cut short", HostileWords({2, 16, 4, 0, 0, 0, 1, 4, 1, 1, 1}), "class records do not fit"},
  };
  for (const TCase& c : cases) {
    TPairTestFont f(4);
    try {
      testing::ReadSubTable(f.Sub(), c.bytes);
      EXPECT_EQ(c.error, nullptr) << c.name << ": read without an error";
    } catch (const Exception& e) {
      ASSERT_NE(c.error, nullptr) << c.name << ": " << ToUtf8(e.Message());
      EXPECT_NE(ToUtf8(e.Message()).find(c.error), std::string::npos) << c.name << ": " << ToUtf8(e.Message());
    }
    EXPECT_EQ(f.Sub().GetItemCount(), 0) << c.name;
  }
}

// Glyph ids past the font's glyphs, first or second: their records are
// skipped with one warning, never read as .notdef.
TEST(PairPosHostile, Format1RecordsOfGlyphIdsOutsideTheFontAreSkippedWithAWarning) {
  // Coverage 1 and 9 (9 is past the 4 glyphs); PairSet of glyph 1: (1, 2)
  // -10 and (1, 7) -20; PairSet of glyph 9: (9, 2) -30.
  const std::vector<uint8_t> bytes = HostileWords({1, 14, 4, 0, 2, 22, 32,            // header, offsets
                                            1, 2, 1, 9,                        // coverage
                                            2, 2, uint32_t(-10) & 0xFFFF, 7, uint32_t(-20) & 0xFFFF,  // set 1
                                            1, 2, uint32_t(-30) & 0xFFFF});    // set 9
  TPairTestFont f(4);
  TWarningCapture warnings;
  testing::ReadSubTable(f.Sub(), bytes);
  ASSERT_EQ(f.Sub().GetItemCount(), 1);
  const TGPOSPair& kept = *f.Sub().Items().First();
  EXPECT_EQ(kept.ClassFirst()->PrimaryGlyphIndex(), 1);
  EXPECT_EQ(kept.ClassSecond()->PrimaryGlyphIndex(), 2);
  EXPECT_EQ(testing::ModelMap(f.Sub()).size(), 1u);
  EXPECT_FALSE(testing::ModelMap(f.Sub()).contains({1, 0}));
  EXPECT_EQ(warnings.Count(), 1u);
  EXPECT_TRUE(warnings.Contains(u"2 pair records name a glyph id that is not in the font"));
}

// A format 2 subtable of XAdvance records (first class i, second class j:
// 10 * i + j + 1), coverage, then ClassDef1 and ClassDef2 of format 2, one
// range per (glyph, class); an absent ClassDef has offset 0.
std::vector<uint8_t> ClassPairBytes(std::initializer_list<uint32_t> aCoverage, uint32_t aClass1Count,
                                    uint32_t aClass2Count, const std::vector<std::pair<uint32_t, uint32_t>>* aClassDef1,
                                    const std::vector<std::pair<uint32_t, uint32_t>>* aClassDef2) {
  const uint32_t coverage = 16 + 2 * aClass1Count * aClass2Count;
  const uint32_t classDef1 = coverage + 4 + 2 * uint32_t(aCoverage.size());
  const uint32_t classDef2 = classDef1 + (aClassDef1 ? 4 + 6 * uint32_t(aClassDef1->size()) : 0);
  std::vector<uint8_t> bytes = HostileWords(
      {2, coverage, 4, 0, aClassDef1 ? classDef1 : 0, aClassDef2 ? classDef2 : 0, aClass1Count, aClass2Count});
  const auto append = [&](std::initializer_list<uint32_t> aWords) {
    const std::vector<uint8_t> words = HostileWords(aWords);
    bytes.insert(bytes.end(), words.begin(), words.end());
  };
  for (uint32_t i = 0; i < aClass1Count; ++i)
    for (uint32_t j = 0; j < aClass2Count; ++j) append({10 * i + j + 1});
  append({1, uint32_t(aCoverage.size())});
  for (const uint32_t glyph : aCoverage) append({glyph});
  for (const auto* classDef : {aClassDef1, aClassDef2}) {
    if (classDef == nullptr) continue;
    append({2, uint32_t(classDef->size())});
    for (const auto& [glyph, value] : *classDef) append({glyph, glyph, value});
  }
  return bytes;
}

// A class past the class count, or a ClassDef offset of 0, once dropped the
// whole subtable without a word: what fontTools reads stays, with a warning
// where records are lost.
TEST(PairPosHostile, Format2ClassesPastTheCountOrAbsentClassDefsKeepTheRest) {
  using TClasses = std::vector<std::pair<uint32_t, uint32_t>>;
  const TClasses firsts{{1, 1}, {2, 2}, {3, 5}}, firstsInRange{{1, 1}, {2, 2}};
  const TClasses seconds{{4, 1}}, secondsPast{{4, 1}, {5, 7}};
  struct TCase {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* warning;  // nullptr: none
  } cases[] = {
      {"glyph 3 of first class 5 of 3", ClassPairBytes({1, 2, 3}, 3, 2, &firsts, &seconds),
       "1 glyphs of the ClassDef1 have a class past its count 3"},
      {"glyph 5 of second class 7 of 2", ClassPairBytes({1, 2}, 3, 2, &firstsInRange, &secondsPast),
       "1 glyphs of the ClassDef2 have a class past its count 2"},
      {"ClassDef1 offset 0, one first class", ClassPairBytes({1, 2}, 1, 2, nullptr, &seconds), nullptr},
      {"ClassDef1 offset 0, three first classes", ClassPairBytes({1, 2}, 3, 2, nullptr, &seconds),
       "the ClassDef1 offset is 0, so every glyph is in class 0; the records of its other 2 classes"},
      {"ClassDef2 offset 0, two second classes", ClassPairBytes({1, 2}, 3, 2, &firstsInRange, nullptr),
       "the ClassDef2 offset is 0"},
  };
  for (const TCase& c : cases) {
    TPairTestFont f(6);
    TWarningCapture warnings;
    testing::ReadSubTable(f.Sub(), c.bytes);
    const testing::TPairMap expected = testing::FontToolsMap(c.bytes, 0, 6);
    EXPECT_FALSE(expected.empty()) << c.name;
    EXPECT_EQ(testing::ModelMap(f.Sub()), expected) << c.name;
    if (c.warning == nullptr)
      EXPECT_EQ(warnings.Count(), 0u) << c.name;
    else
      EXPECT_TRUE(warnings.Contains(FromUtf8(c.warning))) << c.name;
  }
}

TEST(PairPosHostile, HugeClassCountsWithoutValueFormatsRunNoRecordLoop) {
  // Class1Count and Class2Count 0xFFFF with both ValueFormats 0: ClassDefs
  // that make the counts hold, and no record to read.
  TPairTestFont f(4);
  const std::vector<uint8_t> bytes =
      HostileWords({2, 16, 0, 0, 22, 30, 0xFFFF, 0xFFFF, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 2});
  const int32_t classes = f.Set().GlyphClasses().Count();
  const testing::TBoundedRun run = testing::RunBounded(
      [&] {
        testing::ReadSubTable(f.Sub(), bytes);
        return std::to_string(f.Sub().GetItemCount()) + " " +
               std::to_string(f.Set().GlyphClasses().Count() - classes);
      },
      kSecondsAllowed);
  ASSERT_TRUE(run.Finished) << run.Seconds << " s";
  EXPECT_EQ(run.Answer, "0 0");  // no pair and no class made
  EXPECT_LT(run.AddedMegabytes, kMegabytesAllowed);
}

TEST(PairPosHostile, TwentyThousandOneGlyphFirstClassesAreRead) {
  // Class1Count 20,001 (class 0 empty: ClassDef1 lists every covered
  // glyph), Class2Count 1, 2-byte records, then the coverage and ClassDef1.
  constexpr uint32_t kClasses = 20000;
  TPairTestFont f(kClasses + 2);
  const uint32_t records = 16 + 2 * (kClasses + 1);
  const uint32_t coverage = records;
  const uint32_t classDef1 = coverage + 10;
  std::vector<uint8_t> bytes = HostileWords({2, coverage, 4, 0, classDef1, 0, kClasses + 1, 1});
  for (uint32_t i = 0; i <= kClasses; ++i) {
    const std::vector<uint8_t> value = HostileWords({i % 50 + 1});
    bytes.insert(bytes.end(), value.begin(), value.end());
  }
  const std::vector<uint8_t> tables = HostileWords({2, 1, 1, kClasses, 0, 1, 1, kClasses});
  bytes.insert(bytes.end(), tables.begin(), tables.end());
  for (uint32_t i = 1; i <= kClasses; ++i) {
    const std::vector<uint8_t> value = HostileWords({i});
    bytes.insert(bytes.end(), value.begin(), value.end());
  }
  const int32_t before = f.Set().GlyphClasses().Count();
  const testing::TBoundedRun run = testing::RunBounded(
      [&] {
        testing::ReadSubTable(f.Sub(), bytes);
        const TGlyphClass* last = f.Set().GlyphClasses().Last();
        return std::to_string(f.Sub().GetItemCount()) + " " +
               std::to_string(f.Set().GlyphClasses().Count() - before) + " " +
               std::to_string(last->Glyphs().Count()) + " " + std::to_string(last->PrimaryGlyphIndex()) + " " +
               ToUtf8(last->Name().substr(0, 9));
      },
      kSecondsAllowed);
  ASSERT_TRUE(run.Finished) << run.Seconds << " s";
  // Every first class kerns against the second class 0, every glyph of the
  // font (one class more); the last class is the one-glyph class of glyph
  // 20,000.
  EXPECT_EQ(run.Answer, std::to_string(kClasses) + " " + std::to_string(kClasses + 1) + " 1 " +
                            std::to_string(kClasses) + " KernClass");
  EXPECT_LT(run.AddedMegabytes, kMegabytesAllowed);
}

}  // namespace
}  // namespace glyphtide
