// Hostile GSUB and GPOS tables: counts past the bytes, offsets past the
// end, cut-off fields and offsets shared many times over. Each reads
// without a crash, with a warning, and keeps what is sound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "container/font_container.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature.h"
#include "layout/model/feature_params.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/feature_variation.h"
#include "layout/model/script.h"
#include "layout/tables/gsub_gpos_reader.h"
#include "layout/tables/tests/layout_table_builder.h"

namespace glyphtide::testing {
namespace {

struct TReadResult {
  std::vector<std::string> fWarnings;
  int32_t fLookups = 0;
  int32_t fFeatures = 0;
  int32_t fScripts = 0;
  int32_t fVariations = 0;
};

// The caller owns the font, so a test can look at the objects the read left in its feature set and
// not just at the counts. The classes are registered first because the reader can only build
// lookups whose class is registered.
TReadResult ReadGSUB(const TBytes& aTable, TFontContainer& aFont) {
  RegisterLookupClasses();
  TReadResult result;
  TGSUBOpenTypeFeatureSetReader reader(&aFont.FeatureSet());
  reader.OnWarning = [&](TTextView aMsg, bool&) { result.fWarnings.push_back(ToUtf8(aMsg)); };
  TMemoryStream stream{std::vector<uint8_t>(aTable)};
  reader.LoadFromStream(stream);
  result.fLookups = aFont.FeatureSet().Lookups().Count();
  result.fFeatures = aFont.FeatureSet().Features().Count();
  result.fScripts = aFont.FeatureSet().Scripts().Count();
  result.fVariations = aFont.FeatureSet().Variations().Count();
  return result;
}

// The font dies with this call, so this overload suits tests that need nothing but warnings and
// counts.
TReadResult ReadGSUB(const TBytes& aTable) {
  TFontContainer font;
  font.SetGlyphCount(40);
  return ReadGSUB(aTable, font);
}

// The header of a version 1.0 table with the three list offsets.
TByteWriter Header(uint16_t aScripts, uint16_t aFeatures, uint16_t aLookups) {
  // The header takes 10 bytes, so an offset of 10 puts a list right behind it. An offset of 0
  // means the list is absent.
  TByteWriter out;
  out.U16(1).U16(0).U16(aScripts).U16(aFeatures).U16(aLookups);
  return out;
}

// Filling goes in zero words of two bytes. A table that already has aSize bytes or more comes back
// unpadded, and the caller's writer is untouched because it is passed by value.
TBytes Padded(TByteWriter aTable, size_t aSize) {
  while (aTable.Size() < aSize) aTable.U16(0);
  return aTable.Result();
}

struct THostileCase {
  const char* fName;
  TBytes fTable;
};

std::vector<THostileCase> HostileCases() {
  std::vector<THostileCase> cases;
  // After the count at byte 10 only 8 bytes remain, room for 4 of the 65,535 claimed offsets.
  cases.push_back({"lookupCount 0xFFFF", Padded(Header(0, 0, 10).U16(0xFFFF), 20)});
  // The lookup lies at 10 + 4 = 14 and its subtable count fills bytes 18 and 19, so the table ends
  // before the first offset.
  cases.push_back({"subTableCount 0xFFFF", Padded(Header(0, 0, 10).U16(1).U16(4).U16(1).U16(0).U16(0xFFFF), 20)});
  // The feature lies at 10 + 8 = 18 and ends with its count at byte 22. That is past 20 already,
  // so no padding is added and no index follows.
  cases.push_back({"lookupIndexCount 0xFFFF",
                   Padded(Header(0, 10, 0).U16(1).Tag("liga").U16(8).U16(0).U16(0xFFFF), 20)});
  // The script at 18 points to its default language system at 18 + 4 = 22. There the first 0xFFFF
  // says that no feature is required, and the second is the count.
  cases.push_back({"featureIndexCount 0xFFFF",
                   Padded(Header(10, 0, 0).U16(1).Tag("latn").U16(8).U16(4).U16(0).U16(0).U16(0xFFFF).U16(0xFFFF), 20)});
  cases.push_back({"scriptCount 0xFFFF", Padded(Header(10, 0, 0).U16(0xFFFF), 20)});
  cases.push_back({"featureCount 0xFFFF", Padded(Header(0, 10, 0).U16(0xFFFF), 20)});
  cases.push_back({"lists past the end", Padded(Header(0xFFF0, 0xFFF2, 0xFFF4), 20)});
  // The list is sound, but its one offset leads to 10 + 65,520 = 65,530 in a table of 20 bytes.
  cases.push_back({"a lookup past the end", Padded(Header(0, 0, 10).U16(1).U16(0xFFF0), 20)});
  cases.push_back({"a subtable past the end",
                   Padded(Header(0, 0, 10).U16(1).U16(4).U16(1).U16(0).U16(1).U16(0xFFF0), 20)});
  // Flag 0x0010 announces a mark filtering set behind the subtable offsets. Without subtables that
  // field would start at byte 20, exactly where the bytes end.
  cases.push_back({"markFilteringSet cut off", Header(0, 0, 10).U16(1).U16(4).U16(1).U16(0x0010).U16(0).Result()});
  cases.push_back({"header cut off", {0, 1, 0, 0, 0}});
  {
    TByteWriter table = Header(0, 0, 0);
    // Minor version 1 adds a 32-bit FeatureVariations offset at byte 10, which moves the end of
    // the header to 14.
    table.Patch16(2, 1);
    table.U32(14).U32(1).U32(0xFFFFFFFF);
    cases.push_back({"FeatureVariations count 0xFFFFFFFF", Padded(table, 30)});
  }
  return cases;
}

TEST(GsubGposReaderHostile, CountsAndOffsetsOutsideTheTableWarn) {
  for (const THostileCase& test : HostileCases()) {
    const TReadResult result = ReadGSUB(test.fTable);
    EXPECT_FALSE(result.fWarnings.empty()) << test.fName;
    // At most one lookup and one script may come out, whatever count the bytes claim.
    EXPECT_LE(result.fLookups, 1) << test.fName;
    EXPECT_LE(result.fScripts, 1) << test.fName;
  }
}

TEST(GsubGposReaderHostile, AMarkFilteringSetCutOffDropsTheFlag) {
  TFontContainer font;
  font.SetGlyphCount(40);
  // A lookup without subtables whose mark filtering set lies past the end.
  const TReadResult result = ReadGSUB(Header(0, 0, 10).U16(1).U16(4).U16(1).U16(0x0010).U16(0).Result(), font);
  ASSERT_EQ(result.fLookups, 1);
  // 0x0010 was the only flag in the table, so dropping it leaves 0 while the lookup itself stays.
  EXPECT_EQ(font.FeatureSet().Lookups().Items(0)->Flags(), 0);
}

TEST(GsubGposReaderHostile, CharacterVariantParametersBeyondTheTable) {
  TFontContainer font;
  font.SetGlyphCount(40);
  TByteWriter params;
  params.U16(0).U16(256).U16(0).U16(0).U16(0).U16(0).U16(0xFFFF);  // 14 bytes, 65,535 characters
  ReadGSUB(BuildLayoutTable({{}, {{"cv01", {}, params.Result()}}, {}}), font);
  const TCharacterVariant& variant = font.FeatureSet().FeatureParams().OTLFFeatureParamCharacterVariants().Items(0);
  EXPECT_EQ(variant.FeatUiLabelNameId(), 256);
  // Behind the parameters comes only the two-byte count of the empty lookup list, too little for
  // even one three-byte character. The name ids before the count are still kept.
  EXPECT_EQ(variant.Characters().Count(), 0);
}

TEST(GsubGposReaderHostile, AConditionOnAnAxisTheFontLacksIsSkipped) {
  TByteWriter variations;
  variations.U32(0x00010000).U32(1).U32(16).U32(30);  // 8-byte header, one record
  variations.U16(1).U32(6);                          // condition set at 16: one condition
  variations.U16(1).U16(300).U16(0x2000).U16(0x4000);  // axisIndex 300
  variations.U32(0x00010000).U16(1).U16(5).U32(12);  // substitution at 30 of feature 5 (absent)
  TFontContainer font;
  font.SetGlyphCount(40);
  TLayoutTableSpec spec{{}, {{"liga", {}}}, {}};
  spec.FeatureVariations = variations.Result();
  const TReadResult result = ReadGSUB(BuildLayoutTable(spec), font);
  // The variation record stays even though its only condition and its only substitution are both
  // dropped.
  ASSERT_EQ(result.fVariations, 1);
  EXPECT_EQ(font.FeatureSet().Variations().Items(0)->Conditions().Count(), 0);
  EXPECT_EQ(font.FeatureSet().Variations().Items(0)->Substitutions().Count(), 0);
  // Only the absent feature warns; the condition on axis 300 is skipped silently.
  ASSERT_EQ(result.fWarnings.size(), 1u);
  EXPECT_NE(result.fWarnings[0].find("replaces feature 5"), std::string::npos) << result.fWarnings[0];
}

TEST(GsubGposReaderHostile, ASubstitutionOfAListedFeatureAddsItsAlternate) {
  TByteWriter variations;
  variations.U32(0x00010000).U32(1).U32(16).U32(18);
  variations.U16(0);                                 // condition set at 16: no conditions
  variations.U32(0x00010000).U16(1).U16(0).U32(12);  // substitution at 18 of feature 0
  variations.U16(0).U16(1).U16(0);                   // alternate feature at 30: lookup 0
  TFontContainer font;
  font.SetGlyphCount(40);
  // The feature has no lookups of its own, so the one counted at the end can only come from the
  // alternate.
  TLayoutTableSpec spec{{}, {{"rvrn", {}}}, {{1, 0, 0, {SingleSubst({{1, 2}})}}}};
  spec.FeatureVariations = variations.Result();
  const TReadResult result = ReadGSUB(BuildLayoutTable(spec), font);
  EXPECT_TRUE(result.fWarnings.empty());
  ASSERT_EQ(result.fVariations, 1);
  const TOpenTypeFeatureVariation* variation = font.FeatureSet().Variations().Items(0);
  ASSERT_EQ(variation->Substitutions().Count(), 1);
  const TVarFeatureSubstitution* substitution = variation->Substitutions().Items(0);
  EXPECT_EQ(substitution->FeatureFrom(), font.FeatureSet().Features().Items(0));
  ASSERT_NE(substitution->FeatureTo(), nullptr);
  // An alternate feature table carries no tag, so the tag has to come from the feature it
  // replaces.
  EXPECT_EQ(substitution->FeatureTo()->Tag().ToAnsiString(), "rvrn");
  EXPECT_EQ(substitution->FeatureTo()->Lookups().Count(), 1);
}

// 32,000 lookup entries naming one lookup of 16,000 offsets to one subtable.
TBytes SharedLookups() {
  // Both offsets still fit 16 bits: the lookup lies at 2 + 64,000 = 64,002 in the list and the
  // subtable at 6 + 32,000 = 32,006 in the lookup. Under 100 KB of table thus ask for 32,000 x
  // 16,000 = 512 million subtable reads.
  constexpr uint32_t kEntries = 32000, kSubTables = 16000;
  TByteWriter table = Header(0, 0, 10);
  table.U16(kEntries);
  const uint32_t lookupAt = 2 + 2 * kEntries;
  for (uint32_t i = 0; i < kEntries; ++i) table.U16(lookupAt);
  table.U16(1).U16(0).U16(kSubTables);
  for (uint32_t i = 0; i < kSubTables; ++i) table.U16(6 + 2 * kSubTables);
  return table.Bytes(SingleSubst({{1, 2}})).Result();
}

// 10,000 script records sharing a Script of 1,000 LangSys records sharing
// one LangSys of 30,000 feature indexes.
TBytes SharedLanguageSystems() {
  // Multiplied out, this asks for 300 billion feature indexes from about 126 KB.
  constexpr uint32_t kScripts = 10000, kLanguages = 1000, kIndexes = 30000;
  TByteWriter table = Header(10, 0, 0);
  table.U16(kScripts);
  const uint32_t scriptAt = 2 + 6 * kScripts;
  for (uint32_t i = 0; i < kScripts; ++i) {
    // Three letters give 17,576 different tags, so the 10,000 scripts stay distinct and cannot
    // merge into one. Record 27, for example, gets "bbax".
    const std::string tag = {char('a' + i % 26), char('a' + i / 26 % 26), char('a' + i / 676 % 26), 'x'};
    table.Tag(tag).U16(scriptAt);
  }
  table.U16(0).U16(kLanguages);
  const uint32_t langSysAt = 4 + 6 * kLanguages;
  for (uint32_t i = 0; i < kLanguages; ++i) {
    const std::string tag = {char('A' + i % 26), char('A' + i / 26 % 26), 'Q', ' '};
    table.Tag(tag).U16(langSysAt);
  }
  table.U16(0).U16(0xFFFF).U16(kIndexes);
  for (uint32_t i = 0; i < kIndexes; ++i) table.U16(i % 7);
  return table.Result();
}

TEST(GsubGposReaderHostile, SharedOffsetsStopAtTheBudgetWithOneWarning) {
  for (const TBytes& table : {SharedLookups(), SharedLanguageSystems()}) {
    const TReadResult result = ReadGSUB(table);
    // Exactly one warning: the entries left unread once the budget is spent must not each add
    // their own.
    ASSERT_EQ(result.fWarnings.size(), 1u);
    EXPECT_NE(result.fWarnings[0].find("reading budget"), std::string::npos) << result.fWarnings[0];
    // The limits are loose on purpose of the exact budget; they only show that reading stopped far
    // short of 32,000 lookups and 10,000 scripts.
    EXPECT_LT(result.fLookups, 100);
    EXPECT_LT(result.fScripts, 10);
  }
}

}  // namespace
}  // namespace glyphtide::testing
