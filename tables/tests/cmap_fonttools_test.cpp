// fontTools as the reference of the cmap and the small tables: subtables
// fontTools builds read to its mapping, everything we write decoded by
// fontTools to the values we hold, and the cmap and gasp of five real fonts
// read and written back unchanged under fontTools.
#include <gtest/gtest.h>

#include <filesystem>

#include "fontdata/warning_collector.h"
#include "tables/cmap_table.h"
#include "tables/dsig_table.h"
#include "tables/gasp_table.h"
#include "tables/meta_table.h"
#include "tables/tests/cmap_test_support.h"
#include "tables/tests/table_test_support.h"

namespace glyphtide {
namespace {

using testing::BigEndianAt;
using testing::Bytes;
using testing::DecodeCmapWithFontTools;
using testing::DecodeWithFontTools;
using testing::LoadTable;
using testing::SaveTable;
using testing::TFontToolsSubtable;
using Mapping = std::map<int64_t, int64_t>;

// fontTools takes a code on glyph 0 as unmapped.
Mapping OurMapping(const TCmapEncodingSubTable& aSubTable) {
  // emplace keeps the first entry of a repeated character, which is also the one the writer is
  // expected to write.
  Mapping result;
  for (int32_t i = 0; i < aSubTable.Count(); ++i) {
    if (aSubTable.Get(i).GlyphIndex != 0) result.emplace(aSubTable.Get(i).Character, aSubTable.Get(i).GlyphIndex);
  }
  return result;
}

std::map<std::pair<int64_t, int64_t>, int64_t> OurSequences(const TCmapEncodingSubTable& aSubTable) {
  std::map<std::pair<int64_t, int64_t>, int64_t> result;
  for (const TVariationSequence& s : aSubTable.UnicodeVariationSequences().Items()) {
    // The key is selector first, then base. We hold a default sequence as a negative glyph index;
    // every such value is folded to -1, the mark the samples use.
    result[{s.Selector, s.Base}] = s.GlyphIndex < 0 ? -1 : s.GlyphIndex;
  }
  return result;
}

// Mappings of every format: small codes, a two-byte area, supplementary codes.
std::vector<TFontToolsSubtable> SampleSubtables() {
  // Glyph numbers stay at 610 or below, so that a glyph count of 1000 makes none of them invalid.
  Mapping bytes, bmp, wide, oneGlyph;
  // A plain run: 0x20 maps to glyph 3 and 0x7E to 97. All glyphs of this mapping fit into a byte,
  // as format 0 needs.
  for (int64_t code = 0x20; code < 0x7F; ++code) bytes[code] = code - 0x1D;
  bytes[0xE9] = 200;
  Mapping twoByte = {{0x41, 3}, {0x42, 4}};
  // Steps of 7 modulo 23 give 10, 17, 24, 31, 15 and so on, so that neighbouring codes do not form
  // runs of consecutive glyphs.
  for (int64_t i = 0; i < 40; ++i) twoByte[0x8140 + i] = 10 + (i * 7) % 23;
  // The first 20 glyphs of the row above, each raised by 20: the same pattern under another upper
  // byte, which format 2 can express with a delta.
  for (int64_t i = 0; i < 20; ++i) twoByte[0x8240 + i] = 30 + (i * 7) % 23;
  // Every second code only, which leaves holes inside the row.
  for (int64_t i = 0; i < 5; ++i) twoByte[0x9F80 + 2 * i] = 60 + i;
  bmp = bytes;
  // Scattered glyphs between 1 and 500, followed by a straight run from 300 to 363, so both ways
  // of storing a format 4 segment have work.
  for (int64_t code = 0x400; code < 0x460; ++code) bmp[code] = (code * 37) % 500 + 1;
  for (int64_t code = 0x4E00; code < 0x4E40; ++code) bmp[code] = code - 0x4E00 + 300;
  bmp[0xFFFD] = 7;
  wide = bmp;
  // Codes three apart never touch, so each needs a group of its own in format 12.
  for (int64_t code = 0x1F600; code < 0x1F650; code += 3) wide[code] = 600 + code % 11;
  // Many codes on one glyph, the case format 13 is made for.
  for (int64_t code = 0x20; code < 0x30; ++code) oneGlyph[code] = 5;
  for (int64_t code = 0x10000; code < 0x10040; ++code) oneGlyph[code] = 6;
  std::map<std::pair<int64_t, int64_t>, int64_t> sequences;
  // -1 stands for a default sequence. Selector 0xFE00 gets 32 of them and one with its own glyph,
  // so a single selector needs both kinds of list.
  for (int64_t base = 0x4E00; base < 0x4E20; ++base) sequences[{0xFE00, base}] = -1;
  sequences[{0xFE00, 0x4E30}] = 44;
  sequences[{0xE0101, 0x8FBA}] = 45;
  sequences[{0xE0101, 0x8FBB}] = -1;
  // No platform and encoding pair occurs twice, because the tests look a subtable up by that pair.
  return {{1, 0, 0, 0, bytes, {}},  {1, 1, 2, 0, twoByte, {}},   {3, 1, 4, 0, bmp, {}},       {1, 2, 6, 0, bytes, {}},
          {3, 10, 12, 0, wide, {}}, {0, 6, 13, 0, oneGlyph, {}}, {0, 5, 14, 0, {}, sequences}};
}

TEST(CmapFontToolsTest, SubtablesBuiltByFontToolsReadToItsMapping) {
  const std::vector<TFontToolsSubtable> subtables = SampleSubtables();
  // The expectation is what fontTools decodes from its own bytes, not the samples, so its
  // conventions apply to both sides.
  const Bytes cmapBytes = testing::BuildCmapWithFontTools(subtables);
  const std::vector<TFontToolsSubtable> decoded = DecodeCmapWithFontTools(cmapBytes);
  TWarningCapture warnings;
  TTableCmap cmap;
  // Set before loading, since the readers check glyph indexes against this count.
  cmap.InitializeNumGlyphs(1000);
  LoadTable(cmap, cmapBytes);
  // The streamed message is evaluated only when the expectation fails, and then a first warning
  // exists to index.
  EXPECT_EQ(warnings.Count(), 0u) << ToUtf8(warnings.Warnings()[0]);
  ASSERT_EQ(decoded.size(), subtables.size());
  for (const TFontToolsSubtable& reference : decoded) {
    SCOPED_TRACE(reference.Format);
    const TCmapEncodingSubTable* ours = cmap.GetCmapEncodingSubTable(reference.Platform, reference.Encoding);
    ASSERT_NE(ours, nullptr);
    EXPECT_EQ(ours->SubTableFormat(), reference.Format);
    EXPECT_EQ(OurMapping(*ours), reference.Mapping);
    EXPECT_EQ(OurSequences(*ours), reference.Sequences);
  }
}

TEST(CmapFontToolsTest, FontToolsDecodesWhatWeWrite) {
  const std::vector<TFontToolsSubtable> subtables = SampleSubtables();
  TTableCmap cmap;
  for (const TFontToolsSubtable& sample : subtables) {
    TCmapEncodingSubTable* subTable = cmap.AddNewPlatform(sample.Platform, sample.Encoding);
    ASSERT_NE(subTable, nullptr);
    subTable->SetSubTableFormat(sample.Format);
    // The call takes the glyph before the code, the reverse of the map's order.
    for (const auto& [code, glyph] : sample.Mapping) subTable->AddCharacterToGlyphIndexMappings(glyph, code);
    for (const auto& [key, glyph] : sample.Sequences) {
      // Base comes before selector here, while the key holds them the other way round. A default
      // sequence is passed as the negated base: the key 0xFE00, 0x4E00 with -1 becomes the call
      // with 0x4E00, 0xFE00, -0x4E00.
      subTable->UnicodeVariationSequences().AddSequence(key.second, key.first, glyph < 0 ? -key.second : glyph);
    }
  }
  const std::vector<TFontToolsSubtable> decoded = DecodeCmapWithFontTools(SaveTable(cmap));
  ASSERT_EQ(decoded.size(), subtables.size());
  for (const TFontToolsSubtable& reference : decoded) {
    SCOPED_TRACE(reference.Format);
    const TCmapEncodingSubTable* ours = cmap.GetCmapEncodingSubTable(reference.Platform, reference.Encoding);
    ASSERT_NE(ours, nullptr);
    EXPECT_EQ(reference.Format, ours->SubTableFormat());
    EXPECT_EQ(reference.Mapping, OurMapping(*ours));
    EXPECT_EQ(reference.Sequences, OurSequences(*ours));
  }
}

TEST(CmapFontToolsTest, AnOverfullFormat4DecodesToTheCodesKept) {
  TTableCmap cmap;
  TCmapEncodingSubTable* subTable = cmap.AddNewPlatform(3, 1);
  // 20000 codes with a gap after each. At 8 bytes for a segment of one code, the 16-bit length of
  // format 4 is used up after about 8188 of them.
  for (int32_t code = 0; code < 40000; code += 2) subTable->AddCharacterToGlyphIndexMappings(1 + code % 5, code);
  TWarningCapture warnings;
  const Bytes bytes = SaveTable(cmap);
  // The cut is reported once, not for each code lost. Counted before the load below, whose
  // warnings would land in the same capture.
  EXPECT_EQ(warnings.Count(), 1u);
  TTableCmap read;
  LoadTable(read, bytes);
  const std::vector<TFontToolsSubtable> decoded = DecodeCmapWithFontTools(bytes);
  ASSERT_EQ(decoded.size(), 1u);
  EXPECT_EQ(decoded[0].Mapping, OurMapping(*read.GetCmapEncodingSubTable(3, 1)));
  // Guards against a writer that stays within the limit by dropping far more than it has to.
  EXPECT_GT(decoded[0].Mapping.size(), 8000u);
}

TEST(SmallTablesFontToolsTest, FontToolsDecodesGaspMetaAndDsig) {
  TTableGasp gasp;
  // Added in descending order and expected in ascending order below.
  gasp.AddRange(65535, 10);
  gasp.AddRange(8, 2);
  auto fields = DecodeWithFontTools("gasp", SaveTable(gasp));
  EXPECT_EQ(fields["gaspRange"], "{8: 2, 65535: 10}");
  // Behaviour 10 is 8 + 2, and the bit of value 8 exists only from version 1 of gasp on.
  EXPECT_EQ(fields["version"], "1");

  TTableMeta meta;
  meta.fDataDlng = u"Latn";
  meta.fDataSlng = u"Latn, Cyrl";
  fields = DecodeWithFontTools("meta", SaveTable(meta));
  EXPECT_EQ(fields["data"], "{'dlng': 'Latn', 'slng': 'Latn, Cyrl'}");

  // A table without any signature still has to write its whole header.
  TTableDSIG dsig;
  dsig.FFlag = 1;
  fields = DecodeWithFontTools("DSIG", SaveTable(dsig));
  EXPECT_EQ(fields["ulVersion"], "1");
  EXPECT_EQ(fields["usNumSigs"], "0");
  EXPECT_EQ(fields["usFlag"], "1");
}

class CmapRealFontTest : public ::testing::TestWithParam<const char*> {};

TEST_P(CmapRealFontTest, CmapAndGaspKeepEveryRecordAndRange) {
  const std::filesystem::path font = GetParam();
  // A font that is not installed fails the test instead of skipping it, so the coverage cannot
  // vanish unnoticed.
  ASSERT_TRUE(std::filesystem::exists(font)) << font << " is missing; scripts/install-deps.sh installs it";
  const testing::TSfntFile file = testing::ReadSfntFile(font);
  const Bytes& original = file.Table("cmap");
  TTableCmap cmap;
  // The glyph count is the 16-bit number after the 4-byte version of maxp.
  cmap.InitializeNumGlyphs(static_cast<int32_t>(BigEndianAt(file.Table("maxp"), 4, 2)));
  LoadTable(cmap, original);
  const std::vector<TFontToolsSubtable> before = DecodeCmapWithFontTools(original);
  // Both sides are decoded before they are compared, so our writer may divide codes into segments
  // differently from the font as long as the meaning stays the same.
  const std::vector<TFontToolsSubtable> after = DecodeCmapWithFontTools(SaveTable(cmap));
  ASSERT_EQ(after.size(), before.size());
  // Comparing by position also requires that the order of the records survives.
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(after[i].Platform, before[i].Platform);
    EXPECT_EQ(after[i].Encoding, before[i].Encoding);
    EXPECT_EQ(after[i].Format, before[i].Format);
    EXPECT_EQ(after[i].Language, before[i].Language);
    EXPECT_EQ(after[i].Mapping, before[i].Mapping);
    EXPECT_EQ(after[i].Sequences, before[i].Sequences);
  }
  // A walk over the tables rather than a lookup, so a font without gasp passes this part.
  for (const auto& [tag, bytes] : file.Tables) {
    if (tag != "gasp") continue;
    TTableGasp gasp;
    LoadTable(gasp, bytes);
    EXPECT_EQ(DecodeWithFontTools("gasp", SaveTable(gasp))["gaspRange"],
              DecodeWithFontTools("gasp", bytes)["gaspRange"]);
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, CmapRealFontTest,
                         ::testing::Values("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                           "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
                                           "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                                           "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                                           "/usr/share/fonts/truetype/freefont/FreeSans.ttf"));

}  // namespace
}  // namespace glyphtide
