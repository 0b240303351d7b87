/*
 * Checks the character database built from UnicodeData.txt text: parsed fields, sort order,
 * canonical pairs, descriptions, searches and the visibility rule that uses it. Tests of the
 * parsing rules pass a few handwritten lines to Parse, which streams them into a database of their
 * own. Tests of real characters share the loaded database behind LoadedNames. One test prints that
 * whole database as text and compares it with what a Python script makes of UnicodeData.txt. A
 * lookup returns null for a code point without an entry, so the tests usually assert the pointer
 * before reading through it.
 */
#include "fontdata/unicode_names.h"

#include <cstdio>
#include <sstream>

#include "fontdata/tests/character_data_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;
using testing::TextStream;

// The stream is gone when this returns, so the database must hold its own copy of everything it
// read.
TUnicodeNames Parse(std::string_view aText) {
  TUnicodeNames names;
  TMemoryStream data = TextStream(aText);
  names.LoadFromStream(data);
  return names;
}

// Hands out the shared database by const reference, so one test cannot change the data the next
// one sees.
const TUnicodeNames& LoadedNames() { return testing::LoadedFontData().Names(); }

TEST(UnicodeNames, ReadsTheFieldsOfALine) {
  // Each sample line stands for a different shape of input: no decomposition, a pair, a tagged
  // one, a single code point, a control character, a late bidi class and a combining mark.
  const TUnicodeNames names = Parse(
      "0041;LATIN CAPITAL LETTER A;Lu;0;L;;;;;N;;;;0061;\n"
      "00C5;LATIN CAPITAL LETTER A WITH RING ABOVE;Lu;0;L;0041 030A;;;;N;LATIN CAPITAL LETTER A RING;;;00E5;\n"
      "00B2;SUPERSCRIPT TWO;No;0;EN;<super> 0032;;2;2;N;SUPERSCRIPT DIGIT TWO;;;;\n"
      "212B;ANGSTROM SIGN;Lu;0;L;00C5;;;;N;ANGSTROM UNIT;;;00E5;\n"
      "FB01;LATIN SMALL LIGATURE FI;Ll;0;L;<compat> 0066 0069;;;;N;;;;;\n"
      "0000;<control>;Cc;0;BN;;;;;N;NULL;;;;\n"
      "2067;RIGHT-TO-LEFT ISOLATE;Cf;0;RLI;;;;;N;;;;;\n"
      "0301;COMBINING ACUTE ACCENT;Mn;230;NSM;;;;;N;NON-SPACING ACUTE;;;;\n");
  ASSERT_EQ(names.Count(), 8);

  const TUnicodeMapping* a = names.GetUnicodeCodePointInfo(0x41);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->UnicodeName, u"LATIN CAPITAL LETTER A");
  EXPECT_EQ(a->GeneralCategory, gcUppercaseLetter);
  EXPECT_EQ(a->CanonicalCombiningClass, 0);
  EXPECT_EQ(a->BidiClass, bcLeftToRight);
  EXPECT_EQ(a->DecompositionType, dtNone);
  // An empty case field reads as -1. Counting fields from 0, field 12 is the uppercase and field
  // 13 the lowercase mapping, so 0061 in field 13 gives 0x61.
  EXPECT_EQ(a->UppercaseMapping, -1);
  EXPECT_EQ(a->LowercaseMapping, 0x61);

  const TUnicodeMapping* ring = names.GetUnicodeCodePointInfo(0xC5);
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->DecompositionType, dtCanonical);
  // The field 0041 030A fills the first two slots, and the slots left over are -1. That differs
  // from a mapping that is not stored at all, where the slots are 0.
  EXPECT_EQ((std::array{ring->DecompositionMapping1, ring->DecompositionMapping2, ring->DecompositionMapping3,
                        ring->DecompositionMapping4}),
            (std::array{0x41, 0x30A, -1, -1}));

  const TUnicodeMapping* angstrom = names.GetUnicodeCodePointInfo(0x212B);
  ASSERT_NE(angstrom, nullptr);
  // The mapping is kept as written, one step deep: 212B gives 00C5, which is not expanded further
  // into 0041 030A.
  EXPECT_EQ(angstrom->DecompositionMapping1, 0xC5);
  EXPECT_EQ(angstrom->DecompositionMapping2, -1);

  const TUnicodeMapping* fi = names.GetUnicodeCodePointInfo(0xFB01);
  ASSERT_NE(fi, nullptr);
  EXPECT_EQ(fi->DecompositionType, dtCompatibility);
  EXPECT_EQ(fi->DecompositionMapping1, 0x66);
  EXPECT_EQ(fi->DecompositionMapping2, 0x69);

  const TUnicodeMapping* two = names.GetUnicodeCodePointInfo(0xB2);
  ASSERT_NE(two, nullptr);
  // The tag <super> sets the type, but its code point 0032 is dropped and the slots stay 0. The
  // <compat> tag of FB01 keeps its code points.
  EXPECT_EQ(two->DecompositionType, dtSuperscript);
  EXPECT_EQ((std::array{two->DecompositionMapping1, two->DecompositionMapping2, two->DecompositionMapping3,
                        two->DecompositionMapping4}),
            (std::array{0, 0, 0, 0}));

  // Control characters share the name <control>, so the older name in field 10 is added in
  // brackets to tell them apart.
  EXPECT_EQ(names.GetUnicode(0), u"<control> [NULL]");
  EXPECT_EQ(names.GetUnicodeCodePointInfo(0x2067)->BidiClass, bcRightToLeftIsolate);
  EXPECT_EQ(names.GetUnicodeCodePointInfo(0x301)->CanonicalCombiningClass, 230);
  // Zero width follows from the category Mn, not from the combining class 230.
  EXPECT_TRUE(names.GetUnicodeCodePointInfo(0x301)->RequiresZeroAW());
}

TEST(UnicodeNames, SkipsMalformedLinesAndSortsByCodePoint) {
  // Ten lines go in and five entries come out. The comment, the empty line and the code XYZ are
  // skipped, and an unreadable case mapping (00ZZ) or decomposition (03QQ) drops its whole line.
  // Line endings of \r\n and spaces around the code do no harm.
  const TUnicodeNames names = Parse(
      "# comment\n"
      "\n"
      "0062;LATIN SMALL LETTER B;Ll;0;L;;;;;N;;;0042;;0042\r\n"
      "XYZ;NOT HEX;Lu;0;L;;;;;N;;;;;\n"
      "0061;LATIN SMALL LETTER A;Ll;0;L;;;;;N;;;0041;;0041\r\n"
      "0063;BAD CASE;Ll;0;L;;;;;N;;;00ZZ;;\n"
      "0064;BAD DECOMPOSITION;Ll;0;L;0041 03QQ;;;;N;;;;;\n"
      "0065;ODD FIELDS;Qq;x;ZZ;<unknown> 0041;;;;N;;;;;\n"
      "   0066   ;TRIMMED CODE;Ll;0;L;;;;;N;;;;;\n"
      "0041\n");
  ASSERT_EQ(names.Count(), 5);
  // The last line holds nothing but a code, yet it makes an entry: missing fields read as empty,
  // so the name is empty and the mapping is -1. It also sorts to the front.
  EXPECT_EQ(names[0].UnicodeValue, 0x41);
  EXPECT_EQ(names[0].UnicodeName, u"");
  EXPECT_EQ(names[0].UppercaseMapping, -1);
  EXPECT_EQ(names[1].UnicodeValue, 0x61);
  EXPECT_EQ(names[1].UppercaseMapping, 0x41);
  EXPECT_EQ(names[2].UnicodeValue, 0x62);
  // Unknown words in these fields do not drop the line; each falls back to its own default. Here
  // Qq, x, ZZ and <unknown> become unassigned, -1, unknown and no decomposition, and 0041 after
  // the unknown tag is not stored.
  const TUnicodeMapping& odd = names[3];
  EXPECT_EQ(odd.UnicodeValue, 0x65);
  EXPECT_EQ(odd.GeneralCategory, gcUnassigned);
  EXPECT_EQ(odd.CanonicalCombiningClass, -1);
  EXPECT_EQ(odd.BidiClass, bcUnknown);
  EXPECT_EQ(odd.DecompositionType, dtNone);
  EXPECT_EQ(odd.DecompositionMapping1, 0);
  EXPECT_EQ(names[4].UnicodeValue, 0x66);
  EXPECT_EQ(names.GetUnicodeCodePointInfo(0x63), nullptr);
  EXPECT_EQ(names.GetUnicode(-1), u"");
  // The argument is wider than 32 bits: the low half of 0x100000000 is 0, and the value gets an
  // empty name just as -1 does.
  EXPECT_EQ(names.GetUnicode(0x100000000LL), u"");
}

TEST(UnicodeNames, MappingToItselfIsNotStored) {
  // A decomposition that starts with the character itself, or with 0, keeps its type but loses all
  // its code points, the second one included. So 0041 with 0041 0300 is still canonical, with both
  // slots 0.
  const TUnicodeNames names = Parse("0041;A;Lu;0;L;0041 0300;;;;N;;;;;\n0042;B;Lu;0;L;0000 0300;;;;N;;;;;\n");
  EXPECT_EQ(names[0].DecompositionType, dtCanonical);
  EXPECT_EQ(names[0].DecompositionMapping1, 0);
  EXPECT_EQ(names[0].DecompositionMapping2, 0);
  EXPECT_EQ(names[1].DecompositionMapping1, 0);
}

// The database agrees field by field with an independent reading of Debian's
// UnicodeData.txt.
TEST(UnicodeNames, AgreesWithAnIndependentParseOfUnicodeData) {
  // Prints one line per character in the format the C++ side uses below. For 00C5 the part after
  // the name is 0;0;1;1;65,778,-1,-1;-1;229: category, combining class, bidi class, type, four
  // slots, uppercase and lowercase. Categories count from 0 and bidi classes from 1. Only types 1,
  // 4 to 7 and 17 keep their code points, and only if the first is neither 0 nor the character
  // itself; the rest print four zeros.
  const std::string script = R"PY(
GC = "Lu Ll Lt Lm Lo Mn Mc Me Nd Nl No Pc Pd Ps Pe Pi Pf Po Sm Sc Sk So Zs Zl Zp Cc Cf Cs Co Cn".split()
BIDI = "L R AL EN ES ET AN CS NSM BN B S WS ON LRE LRO RLE RLO PDF LRI RLI FSI PDI".split()
TAGS = {"font": 2, "noBreak": 3, "initial": 4, "medial": 5, "final": 6, "isolated": 7, "circle": 8,
        "super": 9, "sub": 10, "vertical": 11, "wide": 12, "narrow": 13, "small": 14, "square": 15,
        "fraction": 16, "compat": 17}
rows = []
for line in open("/usr/share/unicode/UnicodeData.txt", encoding="ascii"):
    f = line.rstrip("\n").split(";")
    cp = int(f[0], 16)
    name = f[1] + (" [%s]" % f[10] if f[1] == "<control>" and f[10] else "")
    dt, codes = 0, [0, 0, 0, 0]
    if f[5]:
        if f[5].startswith("<"):
            tag, _, rest = f[5].partition(" ")
            dt = TAGS.get(tag[1:-1], 0)
        else:
            dt, rest = 1, f[5]
        if dt in (1, 4, 5, 6, 7, 17):
            values = [int(v, 16) for v in rest.split()] + [-1, -1, -1, -1]
            if values[0] > 0 and values[0] != cp:
                codes = values[:4]
    rows.append((cp, "%X;%s;%d;%s;%d;%d;%s;%d;%d" % (
        cp, name, GC.index(f[2]), f[3], BIDI.index(f[4]) + 1, dt, ",".join(map(str, codes)),
        int(f[12], 16) if f[12] else -1, int(f[13], 16) if f[13] else -1)))
rows.sort(key=lambda r: r[0])
print("\n".join(r[1] for r in rows))
)PY";
  std::string output;
  // A script that fails reports its own output here, before any comparison is tried.
  ASSERT_EQ(testing::RunPython(script, output), 0) << output;

  std::ostringstream ours;
  char buffer[96];
  for (const TUnicodeMapping& m : LoadedNames().Items()) {
    std::snprintf(buffer, sizeof(buffer), "%X;", m.UnicodeValue);
    // The name goes straight to the stream, so its length does not count against the buffer.
    ours << buffer << ToUtf8(m.UnicodeName);
    // Enumerators are printed as numbers, so their order has to match the GC, BIDI and TAGS lists
    // in the script. Adding or moving an enumerator means changing both.
    std::snprintf(buffer, sizeof(buffer), ";%d;%d;%d;%d;%d,%d,%d,%d;%d;%d\n", static_cast<int>(m.GeneralCategory),
                  m.CanonicalCombiningClass, static_cast<int>(m.BidiClass), static_cast<int>(m.DecompositionType),
                  m.DecompositionMapping1, m.DecompositionMapping2, m.DecompositionMapping3, m.DecompositionMapping4,
                  m.UppercaseMapping, m.LowercaseMapping);
    ours << buffer;
  }
  std::istringstream expected(output), actual(ours.str());
  std::string want, got;
  int line = 0;
  while (std::getline(expected, want)) {
    ++line;
    // Stops at the first difference, since one missing entry would shift every later line and bury
    // the cause.
    ASSERT_TRUE(std::getline(actual, got)) << "missing line " << line << ": " << want;
    ASSERT_EQ(got, want) << "line " << line;
  }
  // The loop ends with the expected lines, so entries left over on our side show up only here.
  EXPECT_FALSE(std::getline(actual, got)) << "extra line: " << got;
  // Without a lower bound, an empty reference and an empty database would agree and the test would
  // pass.
  EXPECT_GT(line, 34000);
}

TEST(UnicodeNames, RangesHaveNoEntryPerCharacter) {
  const TUnicodeNames& names = LoadedNames();
  // UnicodeData.txt gives a large range only a First and a Last line. A code point inside it has
  // no entry of its own, and its data comes from GetUnicodeRangeInfo.
  EXPECT_EQ(names.GetUnicodeCodePointInfo(0x4E01), nullptr);
  EXPECT_EQ(names.GetUnicode(0x4E01), u"");
  ASSERT_NE(names.GetUnicodeCodePointInfo(0x4E00), nullptr);
  EXPECT_EQ(names.GetUnicode(0x4E00), u"<CJK Ideograph, First>");
  // The comparison above found more than 34000 entries. Expanding 4E00 to 9FFF alone would add
  // 20990 more and break this limit.
  EXPECT_LT(names.Count(), 40000);

  struct TCase {
    int32_t fCodePoint;
    int32_t fRangeStart;  // -1: in no range
  };
  // Covers a range's last code point (9FFF), the neighbours just outside (4DFF before the
  // ideographs, D7A4 after the Hangul syllables) and 0x41, which has an entry but belongs to no
  // range.
  const TCase cases[] = {{0x4E01, 0x4E00}, {0x9FFF, 0x4E00}, {0xAC01, 0xAC00}, {0x20001, 0x20000},
                         {0xE123, 0xE000}, {0x4DFF, -1},     {0x41, -1},       {0xD7A4, -1}};
  for (const TCase& c : cases) {
    const TUnicodeMapping* range = names.GetUnicodeRangeInfo(c.fCodePoint);
    if (c.fRangeStart < 0) {
      EXPECT_EQ(range, nullptr) << std::hex << c.fCodePoint;
      continue;
    }
    ASSERT_NE(range, nullptr) << std::hex << c.fCodePoint;
    EXPECT_EQ(range->UnicodeValue, c.fRangeStart) << std::hex << c.fCodePoint;
  }
  // The entry returned is the one of the First line, so its category holds for the whole range but
  // its name is only the range marker.
  const TUnicodeMapping* hangul = names.GetUnicodeRangeInfo(0xAC01);
  EXPECT_EQ(hangul->UnicodeName, u"<Hangul Syllable, First>");
  EXPECT_EQ(hangul->GeneralCategory, gcOtherLetter);
}

TEST(UnicodeNames, CanonicalPairs) {
  const TCanonicals& canonicals = LoadedNames().Canonicals();
  const TCanonical* ring = canonicals.ByCodePoint(0xC5);
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->fDecompositionMapping1, 0x41);
  EXPECT_EQ(ring->fDecompositionMapping2, 0x30A);
  const TCanonical* angstrom = canonicals.ByCodePoint(0x212B);
  ASSERT_NE(angstrom, nullptr);
  EXPECT_EQ(angstrom->fDecompositionMapping1, 0xC5);
  // A decomposition into one code point is stored as a pair whose second half is -1.
  EXPECT_EQ(angstrom->fDecompositionMapping2, -1);
  // The reverse direction: Find composes 0x41 and 0x30A back into 0xC5, and gives null for two
  // characters that do not combine.
  const TCanonical* composed = canonicals.Find(0x41, 0x30A);
  ASSERT_NE(composed, nullptr);
  EXPECT_EQ(composed->fUnicodeValue, 0xC5);
  EXPECT_EQ(canonicals.ByCodePoint(0x41), nullptr);
  EXPECT_EQ(canonicals.Find(0x41, 0x41), nullptr);

  // One pair per canonical decomposition, in code-point order, also after a
  // second load.
  int expected = 0;
  // The comparison adds 1 for each canonical entry and 0 for the others.
  for (const TUnicodeMapping& m : LoadedNames().Items()) expected += m.DecompositionType == dtCanonical;
  EXPECT_EQ(canonicals.Count(), expected);
  for (int32_t i = 1; i < canonicals.Count(); ++i) {
    // Strictly less, so a duplicate code point fails as well as a wrong order.
    ASSERT_LT(canonicals[i - 1].fUnicodeValue, canonicals[i].fUnicodeValue);
  }
  TUnicodeNames twice = Parse("00C5;A RING;Lu;0;L;0041 030A;;;;N;;;;00E5;\n");
  TMemoryStream again = TextStream("00C5;A RING;Lu;0;L;0041 030A;;;;N;;;;00E5;\n");
  // A load replaces the pairs of the one before; if it appended, the count would be 2.
  twice.LoadFromStream(again);
  EXPECT_EQ(twice.Canonicals().Count(), 1);
}

TEST(UnicodeNames, CharacterDescriptionsAndCategories) {
  const TUnicodeNames& names = LoadedNames();
  // Names are turned from capitals into sentence case, but the letter itself keeps the case it
  // stands for: A for a capital, a for a small one, Alpha for a Greek capital.
  EXPECT_EQ(names.GetCharacterDescription(0x41, false), u"Latin capital letter A");
  EXPECT_EQ(names.GetCharacterDescription(0xE5, false), u"Latin small letter a with ring above");
  EXPECT_EQ(names.GetCharacterDescription(0x391, false), u"Greek capital letter Alpha");
  // With the flag set, 0xF041 is described as 0x41. 0xF080 becomes the euro sign, which is byte
  // 0x80 in Windows-1252, whereas U+0080 is a control character. Without the flag, 0xF041 has no
  // description.
  EXPECT_EQ(names.GetCharacterDescription(0xF041, true), u"Latin capital letter A");
  EXPECT_EQ(names.GetCharacterDescription(0xF080, true), u"Euro sign");
  EXPECT_EQ(names.GetCharacterDescription(0xF041, false), u"");
  EXPECT_EQ(names.GetCharacterDescription(-1, false), u"");
  EXPECT_EQ(names.GetCharacterDescription(0x4E01, false), u"");
  EXPECT_EQ(names.GetCharacterGeneralCategory(0x41, false), u"an uppercase letter");
  // With the flag set, a plain 0x41 has no category, although it has one without the flag.
  EXPECT_EQ(names.GetCharacterGeneralCategory(0x41, true), u"");
  EXPECT_EQ(names.GetCharacterGeneralCategory(0x300, false), u"a nonspacing combining mark (zero advance width)");
  // An unassigned code point gives an empty text, not the description of the unassigned category.
  EXPECT_EQ(names.GetCharacterGeneralCategory(0x378, false), u"");
}

TEST(UnicodeNames, SearchPartOfName) {
  const TUnicodeNames& names = LoadedNames();
  // The search starts after the given code point, so -1 covers everything from 0. The first flag
  // makes case count, and the last one searches downwards.
  EXPECT_EQ(names.SearchPartOfName(u"capital letter a", -1, false, false, false), 0x41);
  EXPECT_EQ(names.SearchPartOfName(u"capital letter a", -1, true, false, false), -1);
  // The start itself is left out: 0x41 matches too, but the answer is the next match, 0xC0.
  EXPECT_EQ(names.SearchPartOfName(u"CAPITAL LETTER A", 0x41, true, false, false), 0xC0);
  EXPECT_EQ(names.SearchPartOfName(u"latin small letter a", -1, false, true, false), 0x61);
  // Going down from 0x62 finds 0x61; starting at 0x61 finds nothing, because the start is left out
  // in this direction too.
  EXPECT_EQ(names.SearchPartOfName(u"LATIN SMALL LETTER A", 0x62, true, true, true), 0x61);
  EXPECT_EQ(names.SearchPartOfName(u"LATIN SMALL LETTER A", 0x61, true, true, true), -1);
  EXPECT_EQ(names.SearchPartOfName(u"NO SUCH NAME ANYWHERE", -1, false, false, false), -1);
  EXPECT_EQ(TUnicodeNames().SearchPartOfName(u"A", -1, false, false, false), -1);
}

TEST(UnicodeNames, InvisibleCodepoints) {
  const TUnicodeNames* names = &LoadedNames();
  struct TCase {
    int64_t fValue;
    bool fWithData;
    bool fWithoutData;
  };
  // 0x600, 0xE0001 and 0x1D173 are format characters that are recognised only with a database. The
  // other values get the same answer without one, and a negative value counts as invisible.
  const TCase cases[] = {{0x41, false, false},  {0x7F, true, true},     {0xAD, true, true},     {0x200B, true, true},
                         {0xFEFF, true, true},  {0x20, true, true},     {0xA0, true, true},     {0xA1, false, false},
                         {0x3164, true, true},  {0xFFFC, true, true},   {0xFFFE, false, false}, {0xFE0F, true, true},
                         {0x600, true, false},  {0xE0001, true, false}, {0x1D173, true, false}, {-5, true, true},
                         {0x4E01, false, false}};
  for (const TCase& c : cases) {
    EXPECT_EQ(IsInvisibleCodepoint(c.fValue, names), c.fWithData) << std::hex << c.fValue;
    EXPECT_EQ(IsInvisibleCodepoint(c.fValue, nullptr), c.fWithoutData) << std::hex << c.fValue;
  }
  EXPECT_TRUE(IsInvisibleCodepoint(0x600));  // the process-wide database
}

TEST(UnicodeMapping, CategoryTableAndAdvanceWidthRules) {
  EXPECT_EQ(GeneralCategoryTable.size(), 30u);
  for (size_t i = 0; i < GeneralCategoryTable.size(); ++i) {
    // The position in the table equals the value of the enumerator, so a category can serve as an
    // index. A new category has to go to the same place in both.
    EXPECT_EQ(static_cast<size_t>(GeneralCategoryTable[i].fValue), i);
    EXPECT_EQ(GeneralCategoryFromAbbreviation(GeneralCategoryTable[i].fAbbreviation), GeneralCategoryTable[i].fValue);
  }
  // Abbreviations are case sensitive, and an unknown one falls back to unassigned.
  EXPECT_EQ(GeneralCategoryFromAbbreviation(u"Xx"), gcUnassigned);
  EXPECT_EQ(GeneralCategoryFromAbbreviation(u"lu"), gcUnassigned);
  EXPECT_EQ(GeneralCategoryDescription(gcLineSeparator), u"U+2028 LINE SEPARATOR only");

  // Categories outside this list, such as Lm, Po and Cc, need no positive width. The spaces keep a
  // search from matching across two neighbouring abbreviations.
  const std::u16string positive = u"Lu Ll Lt Lo Mc Nd Nl No Pc Pd Ps Pe Pi Pf Sm Sc So Zs";
  for (const TGeneralCategoryInfo& row : GeneralCategoryTable) {
    TUnicodeMapping m;
    m.GeneralCategory = row.fValue;
    EXPECT_EQ(m.RequiresPositiveAW(), positive.find(row.fAbbreviation) != std::u16string::npos)
        << Show(row.fAbbreviation);
    // Mn alone demands zero width, so Me, for example, demands neither zero nor positive.
    EXPECT_EQ(m.RequiresZeroAW(), row.fValue == gcNonspacingMark);
  }
  // A fresh mapping holds zeros, not the -1 that parsing gives an empty case field, and category 0
  // is the uppercase letter.
  const TUnicodeMapping fresh;
  EXPECT_EQ(fresh.GeneralCategory, gcUppercaseLetter);
  EXPECT_EQ(fresh.UppercaseMapping, 0);
}

}  // namespace
}  // namespace glyphtide
