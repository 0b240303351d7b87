/*
 * Checks fixed lookup tables and small conversions: table tags to numbers, axis tags to names,
 * OS/2 width and weight classes, StandardEncoding to Unicode, and bit helpers. The tests look
 * mostly at the edges: the value on each side of a class limit, tags that differ in case or
 * length, and codes outside the table. What an unknown input gives differs by function: 0 for a
 * table tag, false and an empty name for an axis, -1 for a character code. Tables are also checked
 * as a whole, by count, order or comparison with fontTools.
 */
#include <set>
#include <sstream>

#include "fontdata/bits.h"
#include "fontdata/known_axes.h"
#include "fontdata/known_tables.h"
#include "fontdata/os2_classes.h"
#include "fontdata/standard_encoding.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

TEST(KnownTables, NumbersOfTags) {
  struct Case {
    TTag tag;
    int32_t order;
  };
  // An unknown tag gives 0. Tags have to match in full, so the space in "cvt " is part of the tag,
  // and the last byte of the TSI tag is the raw value A9.
  const Case cases[] = {
      {"cmap", 1},     {"cvt ", 2},  {"glyf", 5},   {"head", 6},  {"name", 13},
      {"prep", 15},    {"MMSD", 17}, {"OS/2", 19},  {"CFF ", 20}, {"GSUB", 26},
      {"TSI\xA9", 87}, {"SVG ", 95}, {"clas", 101}, {"Cmap", 0},  // case counts
      {"cvt", 0},                                                 // length counts
      {"abcd", 0},     {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(KnownTableOrder(c.tag), c.order) << c.tag.AsString();
}

// Every number from 1 to 101 but 16 belongs to exactly one tag.
TEST(KnownTables, NumbersAreUniqueWithoutSixteen) {
  // Listed in the order of their numbers, which the loop relies on. A new table has to be entered
  // at its place here, and the totals below changed with it.
  const char* tags[] = {
      "cmap", "cvt ", "fpgm", "gasp", "glyf", "head", "hhea", "hmtx",    "kern", "loca", "maxp", "meta", "name",
      "post", "prep", "MMSD", "MMFX", "OS/2", "CFF ", "CFF2", "fvar",    "BASE", "GDEF", "GPOS", "GSUB", "JSTF",
      "MATH", "EBDT", "EBLC", "EBSC", "DSIG", "hdmx", "LTSH", "PCLT",    "VDMX", "vhea", "vmtx", "VORG", "acnt",
      "avar", "bdat", "bhed", "bloc", "bsln", "cvar", "fdsc", "feat",    "fmtx", "gvar", "HVAR", "MVAR", "STAT",
      "VVAR", "MERG", "hsty", "just", "kerx", "lcar", "ltag", "mort",    "morx", "opbd", "prop", "trak", "Zapf",
      "PfEd", "TeX ", "BDF ", "FFTM", "COLR", "CPAL", "CBDT", "CBLC",    "TSI0", "TSI1", "TSI2", "TSI3", "TSI4",
      "TSI5", "TSIB", "TSID", "TSIJ", "TSIP", "TSIS", "TSIV", "TSI\xA9", "Silf", "Sile", "Sill", "Silt", "Gloc",
      "Glat", "Feat", "SVG ", "sbix", "ankr", "fond", "gcid", "xref",    "clas"};
  std::set<int32_t> numbers;
  int32_t previous = 0;
  for (const char* tag : tags) {
    const int32_t order = KnownTableOrder(tag);
    // Starting from 0, this rejects an unknown tag as well as a repeated number or one out of
    // order.
    EXPECT_GT(order, previous) << tag;
    previous = order;
    numbers.insert(order);
  }
  // A hundred different numbers above 0, with 101 the highest and 16 missing, leave no other gap.
  EXPECT_EQ(numbers.size(), 100u);
  EXPECT_EQ(numbers.count(16), 0u);
  EXPECT_EQ(*numbers.rbegin(), 101);
}

TEST(KnownAxes, NamesOfTags) {
  TText name = u"old";
  EXPECT_TRUE(TryGetAxisTagName("wght", name));
  EXPECT_EQ(Show(name), "Weight");
  EXPECT_TRUE(TryGetAxisTagName("YELA", name));
  EXPECT_EQ(Show(name), "Vertical Element Alignment");
  EXPECT_TRUE(TryGetAxisTagName("XTFI", name));
  EXPECT_EQ(Show(name), "X transparent figures");
  EXPECT_FALSE(TryGetAxisTagName("WGHT", name));
  // A failed lookup empties the name instead of leaving the result of the call before.
  EXPECT_EQ(name, u"");
  EXPECT_FALSE(TryGetAxisTagName("ita", name));
  EXPECT_EQ(KnownAxes().size(), 39u);
  std::set<std::string> official;
  for (const TAxisRecord& axis : KnownAxes()) {
    if (axis.Official) official.insert(axis.Tag.AsString());
    EXPECT_TRUE(axis.Description.empty());
  }
  // A set sorts its items, so the order of the axes in the table does not matter here.
  EXPECT_EQ(official, (std::set<std::string>{"ital", "opsz", "slnt", "wdth", "wght"}));
}

TEST(Os2Classes, WidthClasses) {
  struct Case {
    double percent;
    int32_t widthClass;
  };
  // The limits lie halfway between the nominal widths, and a value exactly on one goes to the
  // lower class. 175 is midway between 150 and 200 and gives 8, while 175.01 gives 9; 118.75 gives
  // 6 and 118.76 gives 7.
  const Case cases[] = {{200, 9}, {175.01, 9}, {175, 8},   {137.5, 7}, {118.75, 6}, {118.76, 7}, {106.25, 5},
                        {100, 5}, {93.75, 4},  {81.25, 3}, {68.75, 2}, {56.25, 1},  {56.26, 2},  {10, 1}};
  for (const Case& c : cases) EXPECT_EQ(WidthPercentToWidthClass(c.percent), c.widthClass) << c.percent;
  // Indexed by class. Classes 0 and 10 are out of range and fall back to 100 percent.
  const double percents[] = {100, 50, 62.5, 75, 87.5, 100, 112.5, 125, 150, 200, 100};
  for (int32_t widthClass = 0; widthClass <= 10; ++widthClass) {
    EXPECT_EQ(WidthClassToWidthPercent(widthClass), percents[widthClass]) << widthClass;
    // Only the real classes survive the way back; class 0 would return as 5, by way of 100
    // percent.
    if (widthClass >= 1 && widthClass <= 9) {
      EXPECT_EQ(WidthPercentToWidthClass(percents[widthClass]), widthClass);
    }
  }
}

TEST(Os2Classes, WeightClasses) {
  struct Case {
    int32_t weight;
    int32_t panose;
    const char* style;
  };
  // The Panose weight is the weight rounded to the nearest hundred, halves going up, divided by
  // 100, plus one: 849 gives 9 and 850 gives 10. Weight 0 still gives 2, the same as 100. Style
  // names need an exact match, and any other weight is called Regular.
  const Case cases[] = {
      {0, 2, "Regular"},       {100, 2, "Thin"},    {149, 2, "Regular"},  {150, 3, "Regular"},  {200, 3, "ExtraLight"},
      {300, 4, "Light"},       {400, 5, "Regular"}, {500, 6, "Medium"},   {600, 7, "Semibold"}, {700, 8, "Bold"},
      {800, 9, "ExtraBold"},   {849, 9, "Regular"}, {850, 10, "Regular"}, {900, 10, "Black"},   {949, 10, "Regular"},
      {950, 11, "ExtraBlack"}, {1000, 11, "Heavy"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WeightClassToPanoseWeight(c.weight), c.panose) << c.weight;
    EXPECT_EQ(Show(WeightClassToStyleName(c.weight)), c.style) << c.weight;
  }
}

// fontTools gives the same code points for the glyphs of StandardEncoding;
// periodcentered is the one name where we take the list's other value.
TEST(StandardEncoding, AgreesWithTheAdobeGlyphList) {
  std::ostringstream ours;
  // A space follows each number, the last one too, which the script copies by adding one at the
  // end.
  for (int32_t code = 0; code < 256; ++code) ours << StandardEncodingToUnicode(code) << " ";
  const std::string script =
      "from fontTools.encodings.StandardEncoding import StandardEncoding\n"
      "from fontTools.agl import LEGACY_AGL2UV\n"
      "values = []\n"
      "for code, name in enumerate(StandardEncoding):\n"
      "    if name == '.notdef': values.append(-1)\n"
      "    elif name == 'periodcentered': values.append(0x2219)\n"
      "    else: values.append(LEGACY_AGL2UV[name][0])\n"
      "print(' '.join(map(str, values)) + ' ')\n";
  std::string output;
  ASSERT_EQ(testing::RunPython(script, output), 0) << output;
  // The extra line break is the one Python's print adds.
  EXPECT_EQ(output, ours.str() + "\n");
  EXPECT_EQ(StandardEncodingToUnicode(0x20), 0x20);
  EXPECT_EQ(StandardEncodingToUnicode(0x2D), 0x2D);
  EXPECT_EQ(StandardEncodingToUnicode(0xA4), 0x2044);
  EXPECT_EQ(StandardEncodingToUnicode(0xB4), 0x2219);
  EXPECT_EQ(StandardEncodingToUnicode(0xC5), 0xAF);
  EXPECT_EQ(StandardEncodingToUnicode(0x7F), -1);
  // Codes outside 0 to 255 get the same -1 as a code with no glyph.
  EXPECT_EQ(StandardEncodingToUnicode(256), -1);
  EXPECT_EQ(StandardEncodingToUnicode(-1), -1);
}

TEST(Bits, IndexModulo32) {
  EXPECT_TRUE(IsBitSet(0x80000000u, 31));
  // The index wraps at 32, so 33 means bit 1 and 35 means bit 3. Shifting a 32-bit value by 32 or
  // more is undefined in C++, so the index has to be reduced first.
  EXPECT_TRUE(IsBitSet(0x2u, 33));
  EXPECT_FALSE(IsBitSet(0x2u, 0));
  EXPECT_EQ(IncludeBit(0, 35), 0x8u);
  EXPECT_EQ(ExcludeBit(0xFFu, 4), 0xEFu);
  EXPECT_EQ(ChangeBit(0, 0, true), 1u);
  // Index 32 wraps to bit 0, and clearing that leaves 0.
  EXPECT_EQ(ChangeBit(1, 32, false), 0u);
}

}  // namespace
}  // namespace glyphtide
