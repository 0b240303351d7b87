/*
 * Checks three readers of Unicode data files: script ranges, mirrored bracket pairs and Arabic
 * joining types. Each is first given a short handwritten text with bad lines mixed in, to fix what
 * is kept, dropped or defaulted. Then the loaded data is compared with a Python reading of the
 * installed file, entry by entry and by total count. Each of those comparisons ends by checking
 * that the global accessor returns the very object held by the shared test data.
 */
#include "fontdata/unicode_scripts.h"

#include <algorithm>
#include <sstream>

#include "fontdata/arabic_shaping.h"
#include "fontdata/ot_scripts.h"
#include "fontdata/tests/character_data_support.h"
#include "fontdata/unicode_mirroring.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::TextStream;

// The parameter takes exactly four characters and the terminator, so a literal of another length
// does not compile.
TOpenTypeScriptTag Tag(const char (&aTag)[5]) { return TOpenTypeScriptTag(OTSignature(aTag)); }

TUnicodeScripts ParseScripts(std::string_view aText) {
  TUnicodeScripts scripts;
  TMemoryStream data = TextStream(aText);
  scripts.LoadFromStream(data);
  return scripts;
}

TEST(UnicodeScripts, ReadsRangesNamesAndTags) {
  // Six of the nine lines survive: the comment, the range that ends before it starts and the
  // unreadable code are dropped. The lines are out of order on purpose, and after sorting 0020
  // comes first and 0041 second.
  const TUnicodeScripts scripts = ParseScripts(
      "# Scripts-15.0.0.txt\n"
      "0061..007A    ; Latin # L&  [26] LATIN SMALL LETTER A..LATIN SMALL LETTER Z\n"
      "0041..005A    ; Latin # L&  [26] LATIN CAPITAL LETTER A..LATIN CAPITAL LETTER Z\n"
      "0020          ; Common # Zs       SPACE\n"
      "0300..036F    ; Inherited # Mn [112] COMBINING GRAVE ACCENT..COMBINING LATIN SMALL LETTER X\n"
      "A840..A877    ; Phags_Pa # Lo  [56] PHAGS-PA LETTER KA..PHAGS-PA MARK DOUBLE SHAD\n"
      "16A0..16EA    ; Old_Hungarian_Like # Lo made up\n"
      "0100..00FF    ; Latin # end before start\n"
      "ZZZZ          ; Latin # unreadable\n");
  ASSERT_EQ(scripts.Count(), 6);
  const TUnicodeScript& upper = scripts[1];
  EXPECT_EQ(upper.StartCode, 0x41);
  EXPECT_EQ(upper.EndCode, 0x5A);
  EXPECT_EQ(upper.Name, u"Latin");
  EXPECT_EQ(upper.Script, Tag("latn"));
  EXPECT_EQ(scripts[0].StartCode, 0x20);
  // A line with a single code gives a range whose start and end are equal.
  EXPECT_EQ(scripts[0].EndCode, 0x20);
  EXPECT_EQ(scripts[0].Script, cScriptCommon);

  EXPECT_EQ(scripts.GetScript(0x41), Tag("latn"));
  // Both ends belong to the range. 0x5B lies in the gap between the two Latin ranges, 0x10 before
  // the first range and 0x10FFFF after the last, and all three have no script.
  EXPECT_EQ(scripts.GetScript(0x7A), Tag("latn"));
  EXPECT_EQ(scripts.GetScript(0x301), cScriptInherited);
  EXPECT_EQ(scripts.GetScript(0x5B), cScriptNone);
  EXPECT_EQ(scripts.GetScript(0x10), cScriptNone);
  EXPECT_EQ(scripts.GetScript(0x10FFFF), cScriptNone);
  const TUnicodeScript* phagsPa = scripts.GetScriptBlock(0xA850);
  ASSERT_NE(phagsPa, nullptr);
  // Underscores become spaces, except in Phags_Pa, whose name is written with a hyphen.
  EXPECT_EQ(phagsPa->Name, u"Phags-Pa");
  EXPECT_EQ(phagsPa->Script, Tag("phag"));
  // The range is kept under its own name even though no tag is known for it.
  EXPECT_EQ(scripts.GetScriptBlock(0x16A0)->Name, u"Old Hungarian Like");
  EXPECT_EQ(scripts.GetScript(0x16A0), cScriptNone);  // no script of that name

  // Distinct values in order of first appearance in the file.
  std::vector<TOpenTypeScriptTag> distinct;
  for (const auto& item : scripts.Scripts()) distinct.push_back(item->Script);
  // The two Latin ranges give one item. Latin leads because its line comes first in the text,
  // although Common has the lowest code.
  EXPECT_EQ(distinct,
            (std::vector<TOpenTypeScriptTag>{Tag("latn"), cScriptCommon, cScriptInherited, Tag("phag"), cScriptNone}));
}

TEST(UnicodeScripts, LoadedScriptsAnswerEveryListedCodePoint) {
  const TUnicodeScripts& scripts = testing::LoadedFontData().Scripts();
  // Prints start, end and the raw name, sorted by start, for example 41 5A Latin. A line with one
  // code repeats it as the end.
  const std::string script = R"PY(
import re
ranges = []
for line in open("/usr/share/unicode/Scripts.txt", encoding="utf-8"):
    line = line.split("#")[0].strip()
    if not line:
        continue
    codes, name = [s.strip() for s in line.split(";")]
    a, _, b = codes.partition("..")
    ranges.append((int(a, 16), int(b or a, 16), name))
ranges.sort()
for a, b, name in ranges:
    print("%X %X %s" % (a, b, name))
)PY";
  std::string output;
  ASSERT_EQ(testing::RunPython(script, output), 0) << output;
  std::istringstream lines(output);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    int32_t start, end;
    std::string name;
    // Script names in the file have underscores instead of spaces, so one read takes the whole
    // name.
    fields >> std::hex >> start >> end >> name;
    // Asserted before the index is used, so a list that is too short fails here instead of being
    // read past its end.
    ASSERT_LT(count, scripts.Count());
    const TUnicodeScript& range = scripts[count++];
    ASSERT_EQ(range.StartCode, start) << line;
    ASSERT_EQ(range.EndCode, end) << line;
    // The list holds the display form of the name, so the raw one gets the same changes first. The
    // tag below is looked up from the raw name.
    std::string expectedName = name == "Phags_Pa" ? "Phags-Pa" : name;
    std::replace(expectedName.begin(), expectedName.end(), '_', ' ');
    ASSERT_EQ(ToUtf8(range.Name), expectedName);
    ASSERT_EQ(range.Script, UnicodeScriptToOTScriptTag(FromUtf8(name))) << line;
    // Compares addresses: a lookup at either end has to land on this very range, not on a
    // neighbour or a copy.
    ASSERT_EQ(scripts.GetScriptBlock(start), &range);
    ASSERT_EQ(scripts.GetScriptBlock(end), &range);
  }
  EXPECT_EQ(count, scripts.Count());
  EXPECT_GT(count, 2000);
  EXPECT_EQ(scripts.GetScript(0x41), Tag("latn"));
  EXPECT_EQ(scripts.GetScript(0x3B1), Tag("grek"));
  EXPECT_EQ(scripts.GetScript(0x628), Tag("arab"));
  // Devanagari answers with the newer tag dev2, not deva.
  EXPECT_EQ(scripts.GetScript(0x915), Tag("dev2"));
  EXPECT_EQ(scripts.GetScript(0x20), cScriptCommon);
  EXPECT_EQ(scripts.GetScript(0x301), cScriptInherited);
  EXPECT_EQ(scripts.GetScript(0x378), cScriptNone);
  EXPECT_EQ(scripts.GetScript(0xA840), Tag("phag"));
  EXPECT_EQ(OTTagToTrimmedString(scripts.GetScript(0x1E900)), u"adlm");
  EXPECT_EQ(UnicodeScripts(), &scripts);
}

TEST(UnicodeOMPL, ReadsMirroringPairs) {
  TUnicodeOMPL pairs;
  TMemoryStream data = TextStream(
      "\xEF\xBB\xBF# BidiMirroring-15.0.0.txt\n"
      "0029; 0028 # RIGHT PARENTHESIS\n"
      "0028; 0029 # LEFT PARENTHESIS\n"
      "\n"
      "003C;003E\n"
      "0028; 005D # a second pair for the same code point\n"
      "ZZZZ; 0041 # unreadable\n");
  pairs.LoadFromStream(data);
  // The second pair for 0028 is counted but not used: the lookup below gives 0x29 from the first
  // line, not 0x5D.
  ASSERT_EQ(pairs.Count(), 4);
  uint32_t mirror = 0;
  EXPECT_TRUE(pairs.Exists(0x28, mirror));
  EXPECT_EQ(mirror, 0x29u);
  EXPECT_TRUE(pairs.Exists(0x29, mirror));
  EXPECT_EQ(mirror, 0x28u);
  EXPECT_TRUE(pairs.Exists(0x3C, mirror));
  EXPECT_EQ(mirror, 0x3Eu);
  // A failed lookup leaves the output alone, so the 7 set here must still be there afterwards.
  mirror = 7;
  EXPECT_FALSE(pairs.Exists(0x41, mirror));
  EXPECT_EQ(mirror, 7u);
  EXPECT_FALSE(pairs.Exists(-1, mirror));

  testing::TempDir dir;
  // A missing file is an error for this list, while the joining types below ignore it.
  EXPECT_THROW(pairs.LoadFromFile(dir.path() / "missing.txt"), EFOpenError);
}

TEST(UnicodeOMPL, LoadedPairsMatchBidiMirroring) {
  const TUnicodeOMPL& pairs = testing::LoadedFontData().UnicodeOMPL();
  const std::string script = R"PY(
for line in open("/usr/share/unicode/BidiMirroring.txt", encoding="utf-8"):
    line = line.split("#")[0].strip()
    if line:
        a, b = line.split(";")
        print("%X %X" % (int(a, 16), int(b, 16)))
)PY";
  std::string output;
  ASSERT_EQ(testing::RunPython(script, output), 0) << output;
  std::istringstream lines(output);
  uint32_t code, expected;
  int count = 0;
  while (lines >> std::hex >> code >> expected) {
    uint32_t mirror = 0;
    ASSERT_TRUE(pairs.Exists(code, mirror)) << std::hex << code;
    ASSERT_EQ(mirror, expected) << std::hex << code;
    ++count;
  }
  // Every expected pair was found above, so equal counts mean the list holds nothing else.
  EXPECT_EQ(count, pairs.Count());
  EXPECT_GT(count, 400);
  EXPECT_EQ(UnicodeOMPL(), &pairs);
}

TEST(UnicodeArabicShaping, ReadsJoiningTypes) {
  TUnicodeArabicShapingEntries entries;
  TMemoryStream data = TextStream(
      "# ArabicShaping-15.0.0.txt\n"
      "0628; BEH; D; BEH\n"
      "0627; ALEF; R; ALEF\n"
      "0640; TATWEEL; C; No_Joining_Group\n"
      "0610; ARABIC SIGN SALLALLAHOU ALAYHE WASSALLAM; T; No_Joining_Group\n"
      "A872; PHAGS-PA SUPERFIXED LETTER RA; L; No_Joining_Group\n"
      "0600; ARABIC NUMBER SIGN; U; No_Joining_Group\n"
      "0601; MADE UP; X; No_Joining_Group\n"
      "ZZZZ; UNREADABLE; D; X\n");
  entries.LoadFromStream(data);
  // The line with the unknown type X is kept as undefined, and only the comment and the unreadable
  // code are dropped. An undefined answer therefore does not tell a listed code from an unlisted
  // one.
  ASSERT_EQ(entries.Count(), 7);
  const std::pair<int64_t, TOpenTypeJoiningTypes> cases[] = {
      {0x628, OTJTDualJoining}, {0x627, OTJTRightJoining}, {0x640, OTJTJoinCausing},
      {0x610, OTJTTransparent}, {0xA872, OTJTLeftJoining}, {0x600, OTJTNonJoining},
      {0x601, OTJTUndefined},   {0x41, OTJTUndefined},     {-1, OTJTUndefined}};
  for (const auto& [code, type] : cases) EXPECT_EQ(entries.GetArabicShapingEntry(code), type) << std::hex << code;

  testing::TempDir dir;
  entries.LoadFromFile(dir.path() / "missing.txt");
  // Loading from a missing file neither throws nor empties the list.
  EXPECT_EQ(entries.Count(), 7);
}

TEST(UnicodeArabicShaping, LoadedEntriesMatchArabicShapingTxt) {
  const TUnicodeArabicShapingEntries& entries = testing::LoadedFontData().ArabicShapingEntries();
  // The numbers in TYPES have to match the enumerators of TOpenTypeJoiningTypes, as the comparison
  // casts those to int. An unknown letter gives 0.
  const std::string script = R"PY(
TYPES = {"R": 1, "L": 2, "D": 3, "C": 4, "U": 5, "T": 6}
for line in open("/usr/share/unicode/ArabicShaping.txt", encoding="utf-8"):
    if line.strip() and not line.startswith("#"):
        f = [s.strip() for s in line.split(";")]
        print("%X %d" % (int(f[0], 16), TYPES.get(f[2], 0)))
)PY";
  std::string output;
  ASSERT_EQ(testing::RunPython(script, output), 0) << output;
  std::istringstream lines(output);
  uint32_t code;
  int type;
  int count = 0;
  // The number base stays set on a stream, so each round switches to hex for the code and back to
  // decimal for the type.
  while (lines >> std::hex >> code >> std::dec >> type) {
    ASSERT_EQ(static_cast<int>(entries.GetArabicShapingEntry(code)), type) << std::hex << code;
    ++count;
  }
  EXPECT_EQ(count, entries.Count());
  EXPECT_GT(count, 500);
  EXPECT_EQ(UnicodeArabicShapingEntries(), &entries);
}

}  // namespace
}  // namespace glyphtide
