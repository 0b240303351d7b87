/*
 * Tests Unicode blocks and the planes built from them. Blocks are parsed from text in the form of
 * Blocks.txt, then measured against a table of character names; lookups of undefined code points
 * build on those measurements, so the sizes have to be calculated first. Small hand-written texts
 * cover malformed lines, gaps and extreme ranges, while two tests use the loaded font data, one of
 * them comparing it with the system's own Blocks.txt.
 */
#include "fontdata/unicode_blocks.h"

#include <sstream>

#include "fontdata/tests/character_data_support.h"
#include "fontdata/unicode_names.h"
#include "fontdata/unicode_planes.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;
using testing::TextStream;

// Goes through LoadFromStream, so the short texts of these tests are parsed by the code that reads
// real streams.
TUnicodeBlocks ParseBlocks(std::string_view aText) {
  TUnicodeBlocks blocks;
  TMemoryStream data = TextStream(aText);
  blocks.LoadFromStream(data);
  return blocks;
}

TUnicodeNames ParseNames(std::string_view aText) {
  TUnicodeNames names;
  TMemoryStream data = TextStream(aText);
  names.LoadFromStream(data);
  return names;
}

TEST(UnicodeBlocks, ReadsTheLinesInFileOrder) {
  const TUnicodeBlocks blocks = ParseBlocks(
      "# Blocks-15.0.0.txt\n"
      "\n"
      "0080..00FF; Latin-1 Supplement\n"
      "0000..007F; Basic Latin\n"
      "no range here\n"
      "#0100..017F; Commented\n"
      "0100..ZZZZ; Bad End\n");
  // Blank lines and comments are skipped, even a commented range, but a malformed line still makes
  // a block: without a range it is 0..0 with no name, and with an unreadable end it keeps its
  // start and ends at 0.
  ASSERT_EQ(blocks.Count(), 4);
  EXPECT_EQ(blocks[0].StartCode, 0x80);
  EXPECT_EQ(blocks[1].StartCode, 0);
  EXPECT_EQ(blocks[1].EndCode, 0x7F);
  EXPECT_EQ(blocks[1].BlockName, u"Basic Latin");
  EXPECT_EQ(blocks[2].StartCode, 0);
  EXPECT_EQ(blocks[2].EndCode, 0);
  EXPECT_EQ(blocks[2].BlockName, u"");
  EXPECT_EQ(blocks[3].StartCode, 0x100);
  EXPECT_EQ(blocks[3].EndCode, 0);
  EXPECT_EQ(blocks.GetUnicodeBlock(0x41), &blocks[1]);
  EXPECT_EQ(blocks.GetUnicodeBlock(0x90), &blocks[0]);
  // The block with the unreadable end runs from 0x100 to 0 and so contains nothing.
  EXPECT_EQ(blocks.GetUnicodeBlock(0x200), nullptr);
}

TEST(UnicodeBlocks, BlockSizesAndUndefinedCodepoints) {
  TUnicodeBlocks blocks = ParseBlocks(
      "0000..007F; Basic Latin\n"
      "4E00..9FFF; CJK Unified Ideographs\n"
      "E000..F8FF; Private Use Area\n"
      "A000..A48F; Yi Syllables\n");
  const TUnicodeNames names = ParseNames(
      "0000;<control>;Cc;0;BN;;;;;N;NULL;;;;\n"
      "0041;LATIN CAPITAL LETTER A;Lu;0;L;;;;;N;;;;0061;\n"
      "0042;LATIN CAPITAL LETTER B;Lu;0;L;;;;;N;;;;0062;\n"
      "0043;LATIN CAPITAL LETTER C;Lu;0;L;;;;;N;;;;0063;\n"
      "4E00;<CJK Ideograph, First>;Lo;0;L;;;;;N;;;;;\n"
      "9FFF;<CJK Ideograph, Last>;Lo;0;L;;;;;N;;;;;\n"
      "E000;<Private Use, First>;Co;0;L;;;;;N;;;;;\n"
      "E010;<Private Use, Last>;Co;0;L;;;;;N;;;;;\n"
      "E011;PRIVATE ONE;Co;0;L;;;;;N;;;;;\n"
      "E012;PRIVATE TWO;Co;0;L;;;;;N;;;;;\n");
  // Has to run before the checks below, as it fills the sizes, the last character and the first
  // and last names from the name table.
  blocks.CalculateBlockSizes(names);

  const TUnicodeBlock& latin = blocks[0];
  // Four names lie in the block, but the control at 0 is not counted.
  EXPECT_EQ(latin.Size, 3);
  EXPECT_TRUE(latin.HasKnownUnicodeNames);
  EXPECT_EQ(latin.CharCount, 3);
  EXPECT_EQ(latin.LastChar, 0x43);
  EXPECT_EQ(latin.CharNameFirst, u"LATIN CAPITAL LETTER A");
  EXPECT_EQ(latin.CharNameLast, u"LATIN CAPITAL LETTER C");

  const TUnicodeBlock& cjk = blocks[1];
  // The size counts the two lines that mark the range, while CharCount covers everything between
  // them: 0x9FFF + 1 - 0x4E00 = 20992.
  EXPECT_EQ(cjk.Size, 2);
  EXPECT_FALSE(cjk.HasKnownUnicodeNames);
  EXPECT_EQ(cjk.CharCount, 0x9FFF + 1 - 0x4E00);

  const TUnicodeBlock& pua = blocks[2];
  EXPECT_EQ(pua.Size, 4);
  EXPECT_FALSE(pua.HasKnownUnicodeNames);
  // The count runs to the last named character, 0xE012, not to the end of the block: 19 instead of
  // 6400.
  EXPECT_EQ(pua.CharCount, 0xE012 + 1 - 0xE000);

  const TUnicodeBlock& yi = blocks[3];
  EXPECT_EQ(yi.Size, 0);
  // No names are known here, so the count falls back to the whole block, 1168.
  EXPECT_EQ(yi.CharCount, 0xA48F + 1 - 0xA000);

  struct TCase {
    int64_t fValue;
    bool fUndefined;
  };
  // 0x44 and 0xE013 lie past the last named character, 0x00 is a control and 0x1234 is in no
  // block. 0x4E01 has no line of its own but lies between First and Last, and 0xA000 is in a block
  // without names, so neither counts as undefined.
  const TCase cases[] = {{0x41, false},  {0x44, true},    {0x00, true},   {0x4E01, false}, {0xE012, false},
                         {0xE013, true}, {0xA000, false}, {0x1234, true}, {0x10000, true}};
  for (const TCase& c : cases)
    EXPECT_EQ(blocks.IsUndefinedCodepoint(c.fValue, &names), c.fUndefined) << std::hex << c.fValue;
  // Without any blocks there is nothing to judge by, so nothing is undefined.
  EXPECT_FALSE(TUnicodeBlocks().IsUndefinedCodepoint(0x1234, &names));

  // Blocks of a data file that span everything do not overflow the counts.
  TUnicodeBlocks huge = ParseBlocks("0000..7FFFFFFF; Everything\n7FFFFFFF..0; Backwards\n");
  huge.CalculateBlockSizes(names);
  // Nine of the ten names count, again without the control.
  EXPECT_EQ(huge[0].CharCount, 9);
  TUnicodeBlocks emptyNames = ParseBlocks("0000..7FFFFFFF; Everything\n");
  emptyNames.CalculateBlockSizes(TUnicodeNames());
  // The range holds 2^31 code points, one more than int32_t can express, so the count stops at
  // INT32_MAX.
  EXPECT_EQ(emptyNames[0].CharCount, INT32_MAX);
  EXPECT_TRUE(huge.IsUndefinedCodepoint(0x7FFFFFFF, &names));
}

TEST(UnicodeBlocks, SymbolViewsAndCurrentBlock) {
  const TUnicodeBlocks blocks = ParseBlocks("0000..007F; Basic Latin\n0080..00FF; Latin-1 Supplement\n");
  // The symbol view ignores the parsed blocks: 0x41 is "Reserved" here although Basic Latin
  // contains it. Code 0 and codes beyond 16 bits have no block.
  EXPECT_EQ(blocks.GetUnicodeBlockByValue(0xF041, nullptr, true)->BlockName, u"Symbol");
  EXPECT_EQ(blocks.GetUnicodeBlockByValue(0xF041, nullptr, true)->Size, 224);
  EXPECT_EQ(blocks.GetUnicodeBlockByValue(0x41, nullptr, true)->BlockName, u"Reserved");
  EXPECT_EQ(blocks.GetUnicodeBlockByValue(0xF100, nullptr, true)->StartCode, 0xF100);
  EXPECT_EQ(blocks.GetUnicodeBlockByValue(0, nullptr, true), nullptr);
  EXPECT_EQ(blocks.GetUnicodeBlockByValue(0x10000, nullptr, true), nullptr);

  TUnicodeBlock wide(0, 0xFF, u"Wide");
  // Both the given block and Basic Latin contain 0x41; the given one wins.
  EXPECT_EQ(blocks.GetUnicodeBlockByValue(0x41, &wide, false), &wide);
  EXPECT_EQ(blocks.GetUnicodeBlockByValue(0x141, &wide, false), nullptr);
  EXPECT_EQ(blocks.GetUnicodeBlockByValue(0x90, nullptr, false), &blocks[1]);
  // These code page blocks do not come from the parsed text, which has just two ranges.
  EXPECT_EQ(blocks.PRCBlock().Size, 24068);
  EXPECT_EQ(blocks.Big5Block().BlockName, u"Traditional Chinese");
  EXPECT_EQ(blocks.WansungBlock().Size, 17364);
  EXPECT_EQ(blocks.AdobeWestern2UnicodeBlock().EndCode, 244);
  EXPECT_EQ(blocks.NonUnicodeBlock().Size, 256);
}

TEST(UnicodeBlocks, ExtendFillsTheGapsWithReservedBlocks) {
  const TUnicodeBlocks source = ParseBlocks("0010..001F; A\n0020..002F; B\n0040..004F; C\n");
  TUnicodeBlocks extended;
  // A gap is filled before the first block and between B and C. A and B touch and need none, and
  // nothing is added after C.
  extended.Extend(source);
  ASSERT_EQ(extended.Count(), 5);
  const char16_t* names[] = {u"Reserved", u"A", u"B", u"Reserved", u"C"};
  const int32_t starts[] = {0, 0x10, 0x20, 0x30, 0x40};
  const int32_t ends[] = {0xF, 0x1F, 0x2F, 0x3F, 0x4F};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(extended[i].BlockName, names[i]);
    EXPECT_EQ(extended[i].StartCode, starts[i]);
    EXPECT_EQ(extended[i].EndCode, ends[i]);
  }
  // A reserved block has its full width as size, with no name table involved.
  EXPECT_EQ(extended[0].Size, 16);
  EXPECT_EQ(extended[3].Size, 16);
}

TEST(UnicodeBlocks, LoadedBlocksMatchBlocksTxt) {
  const TdmGlobalNon& data = testing::LoadedFontData();
  const TUnicodeBlocks& blocks = data.Blocks();
  // Python parses the system file on its own. Both sides print unpadded uppercase hex, and
  // comparing the whole text checks order and names too.
  const std::string script = R"PY(
import re
for line in open("/usr/share/unicode/Blocks.txt", encoding="utf-8"):
    m = re.match(r"([0-9A-F]+)\.\.([0-9A-F]+); (.*)$", line.strip())
    if m:
        print("%X %X %s" % (int(m.group(1), 16), int(m.group(2), 16), m.group(3)))
)PY";
  std::string output;
  ASSERT_EQ(testing::RunPython(script, output), 0) << output;
  std::ostringstream ours;
  for (int32_t i = 0; i < blocks.Count(); ++i) {
    ours << std::uppercase << std::hex << blocks[i].StartCode << ' ' << blocks[i].EndCode << ' '
         << ToUtf8(blocks[i].BlockName) << '\n';
  }
  EXPECT_EQ(ours.str(), output);

  const TUnicodeBlock* basicLatin = blocks.GetUnicodeBlock(0x41);
  ASSERT_NE(basicLatin, nullptr);
  EXPECT_EQ(basicLatin->BlockName, u"Basic Latin");
  // 128 codes less the 33 controls at 0..0x1F and 0x7F.
  EXPECT_EQ(basicLatin->Size, 95);  // controls are not counted
  EXPECT_TRUE(basicLatin->HasKnownUnicodeNames);
  const TUnicodeBlock* cjk = blocks.GetUnicodeBlock(0x4E01);
  ASSERT_NE(cjk, nullptr);
  EXPECT_EQ(cjk->Size, 2);
  EXPECT_FALSE(cjk->HasKnownUnicodeNames);
  EXPECT_EQ(cjk->CharCount, 0x9FFF + 1 - 0x4E00);
  EXPECT_FALSE(blocks.IsUndefinedCodepoint(0x4E01, &data.Names()));
  // 0x378 is an unassigned gap inside a block, whereas 0x2FFFF lies in no block at all.
  EXPECT_TRUE(blocks.IsUndefinedCodepoint(0x378, &data.Names()));
  EXPECT_TRUE(blocks.IsUndefinedCodepoint(0x2FFFF, &data.Names()));
}

TEST(UnicodePlanes, PlaneNames) {
  // The plane is the value divided by 0x10000, so 0x1F600 gives 1. Planes without a name of their
  // own get their number, even 17, which is past the end of Unicode.
  const std::pair<int64_t, const char16_t*> cases[] = {{0x41, u"Basic Multilingual Plane"},
                                                       {0x1F600, u"Supplementary Multilingual Plane"},
                                                       {0x20000, u"Supplementary Ideographic Plane"},
                                                       {0x30000, u"Plane 3"},
                                                       {0xE0001, u"Supplementary Special-purpose Plane"},
                                                       {0xF0000, u"Supplementary Private Use Area-A Plane"},
                                                       {0x10FFFF, u"Supplementary Private Use Area-B Plane"},
                                                       {0x110000, u"Plane 17"}};
  for (const auto& [value, name] : cases) EXPECT_EQ(TUnicodePlanes::GetPlaneName(value), name) << std::hex << value;
}

TEST(UnicodePlanes, FromBlocksSpansEachPlanesBlocks) {
  const TUnicodeBlocks blocks =
      ParseBlocks("0000..007F; A\n10000..1007F; B\n0080..00FF; C\n1F600..1F64F; D\n20000..2A6DF; E\n");
  TUnicodePlanes planes;
  // The blocks of planes 0 and 1 alternate in the text, so planes have to be gathered across the
  // list and not just from neighbouring blocks. Plane 1 then spans 0x10000 to 0x1F64F, including
  // the space between its two blocks.
  planes.FromBlocks(blocks);
  ASSERT_EQ(planes.Count(), 3);
  EXPECT_EQ(planes[0].Plane, 0);
  EXPECT_EQ(planes[0].EndCode, 0xFF);
  EXPECT_EQ(planes[1].Plane, 1);
  EXPECT_EQ(planes[1].StartCode, 0x10000);
  EXPECT_EQ(planes[1].EndCode, 0x1F64F);
  EXPECT_EQ(planes[1].PlaneName, u"Supplementary Multilingual Plane");
  EXPECT_EQ(planes.GetPlaneIndex(2), 2);
  EXPECT_FALSE(planes.PlaneExists(3));
  EXPECT_EQ(planes.MinPlane(), 0);
  EXPECT_EQ(planes.MaxPlane(), 2);

  TUnicodePlanes empty;
  empty.FromBlocks(TUnicodeBlocks());
  EXPECT_EQ(empty.Count(), 0);
  // With no planes the maximum is -1, so a loop from 0 up to it does not run.
  EXPECT_EQ(empty.MaxPlane(), -1);
}

TEST(UnicodePlanes, BuiltFromTheLoadedBlocks) {
  const TUnicodePlanes& planes = testing::LoadedFontData().Planes();
  EXPECT_EQ(planes.MinPlane(), 0);
  EXPECT_EQ(planes.MaxPlane(), 16);
  // The index is a position in the list, not the plane number: plane 4 is missing and plane 14
  // exists, so the two drift apart.
  const int32_t smp = planes.GetPlaneIndex(1);
  ASSERT_GE(smp, 0);
  EXPECT_EQ(planes[smp].PlaneName, u"Supplementary Multilingual Plane");
  EXPECT_EQ(planes[smp].StartCode, 0x10000);  // Linear B Syllabary
  EXPECT_EQ(planes[smp].EndCode, 0x1FBFF);    // Symbols for Legacy Computing
  EXPECT_TRUE(planes.PlaneExists(14));
  EXPECT_FALSE(planes.PlaneExists(4));
  // Addresses are compared: the global accessor must return this very object, not an equal copy.
  EXPECT_EQ(UnicodePlanes(), &planes);
}

}  // namespace
}  // namespace glyphtide
