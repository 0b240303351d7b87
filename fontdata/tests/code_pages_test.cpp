/*
 * Tests how repertoire lists are parsed and how a font's code page bits are calculated from them.
 * Most tests publish an archive of small made-up repertoires, build a fake font that maps chosen
 * code points, and compare the resulting bit masks; two use the loaded font data instead. The
 * archive is reached through a global pointer, so a test that replaces it does so with a scoped
 * object that puts the previous one back. The fake font also records lookups, which shows whether
 * a repertoire was tested at all.
 */
#include "fontdata/code_pages.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>

#include "fontdata/resource_archive.h"
#include "fontdata/tests/character_data_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::TextStream;

// A font that maps the given code points to glyphs 1, 2, ... (or to glyph
// 0 where asked) and records which code points were asked for.
class FakeFont : public ICodePageFont {
 public:
  // With the default of -2 the code point gets the next glyph number, starting at 1; any other
  // value, 0 included, is stored as given.
  void Map(int32_t aCodepoint, int32_t aGlyph = -2) { fMapped[aCodepoint] = aGlyph == -2 ? ++fNext : aGlyph; }
  void MapAll(const std::vector<int32_t>& aCodepoints) {
    for (int32_t c : aCodepoints) Map(c);
  }

  int32_t GlyphIndexByCodepoint(int32_t aCodepoint) const override {
    // Recorded before the lookup, so code points that the font lacks count as asked too.
    fAsked.insert(aCodepoint);
    const auto it = fMapped.find(aCodepoint);
    return it == fMapped.end() ? -1 : it->second;
  }
  bool SupportsCharacterRange(int32_t aStart, int32_t aEnd) const override {
    int count = 0;
    for (int32_t c = aStart; c <= aEnd; ++c) count += fMapped.count(c) ? 1 : 0;
    // At least 1 % of the closed range must be mapped. For 256 code points that is 2.56, so three
    // are enough and two are not.
    return count >= (aEnd - aStart + 1) * 0.01;
  }
  bool IsSymbolFont() const override { return fSymbol; }
  uint32_t CodePageRange1() const override { return fRange1; }

  bool fSymbol = false;
  uint32_t fRange1 = 0;
  // Filled only by GlyphIndexByCodepoint; SupportsCharacterRange leaves no trace here. It is
  // mutable because the lookup is const.
  mutable std::set<int32_t> fAsked;

 private:
  std::map<int32_t, int32_t> fMapped;
  int32_t fNext = 0;
};

// Publishes an archive for one test and withdraws it afterwards.
class PublishedArchive {
 public:
  // The previous pointer is taken before it is replaced, and the resource is written in full
  // before the group is published.
  explicit PublishedArchive(const std::vector<TResourceArchiveEntry>& aEntries) : fPrevious(CodePageArchive()) {
    WriteResourceArchive(aEntries, fGroup.Resource().MemoryStream());
    SetCodePageArchive(&fGroup);
  }
  explicit PublishedArchive(std::nullptr_t) : fPrevious(CodePageArchive()) { SetCodePageArchive(nullptr); }
  // Runs before fGroup is destroyed, so the global pointer leaves the group while it still exists.
  // Nested objects must end in reverse order to bring back the right archive.
  ~PublishedArchive() { SetCodePageArchive(fPrevious); }

 private:
  // Not owned; it only has to outlive this object, and may be null.
  const TqvcResourceGroupInline* fPrevious;
  TqvcResourceGroupInline fGroup;
};

constexpr uint32_t Bit(int aBit) { return uint32_t{1} << aBit; }

// aCount code points from aFirst on.
std::vector<int32_t> Repertoire(int32_t aFirst, int32_t aCount) {
  std::vector<int32_t> codes;
  for (int32_t i = 0; i < aCount; ++i) codes.push_back(aFirst + i);
  return codes;
}

TResourceArchiveEntry RepertoireEntry(const std::string& aKey, const std::vector<int32_t>& aCodes) {
  std::string text = "# " + aKey + "\n";
  // 16 and 8 hexadecimal digits with semicolon, newline and terminator need 27 characters at most,
  // so 32 are enough.
  char line[32];
  for (size_t i = 0; i < aCodes.size(); ++i) {
    std::snprintf(line, sizeof(line), "%04zX;%04X\n", i + 0x100, aCodes[i]);
    text += line;
  }
  return {aKey + ".dat", "", {text.begin(), text.end()}};
}

TCodePageList ListOf(std::string_view aText, bool aIgnoreLatin1 = true) {
  TCodePageList list;
  list.SetIgnoreLatin1(aIgnoreLatin1);
  TMemoryStream data = TextStream(aText);
  data.SetPosition(5);  // the list reads from the start
  list.LoadFromStream(data);
  return list;
}

std::vector<int32_t> Items(const TCodePageList& aList) {
  std::vector<int32_t> items;
  for (int32_t i = 0; i < aList.Count(); ++i) items.push_back(aList.GetUnicodeValue(i));
  return items;
}

TEST(CodePageList, ParsesTheRepertoireLines) {
  // Besides the comment lines, those with no code before the semicolon or no hexadecimal value
  // after it give nothing. Neither do the control character 001F, the surrogate D800 and F8FF,
  // while F900, the padded 0104 and 10FFFF are kept.
  const std::string_view text =
      "# comment\n"
      "0080;20AC;EURO SIGN\n"
      "0041;0041\n"
      "00A5;0100\n"
      "00F0;F8FF;private use below F900\n"
      "00F1;F900\n"
      "0010;001F\n"
      "0011;D800\n"
      ";0102\n"
      "#0103;0103\n"
      "0012;ZZZZ\n"
      "0013;  0104  ;padded\n"
      "8140;3000\n"
      "0014;10FFFF\n";
  EXPECT_EQ(Items(ListOf(text)), (std::vector<int32_t>{0x100, 0xF900, 0x104, 0x3000, 0x10FFFF}));
  EXPECT_EQ(Items(ListOf(text, false)), (std::vector<int32_t>{0x20AC, 0x41, 0x100, 0xF900, 0x104, 0x3000, 0x10FFFF}));
  const TCodePageList list = ListOf(text);
  EXPECT_TRUE(list.HasUnicodeValue(0x3000));
  EXPECT_FALSE(list.HasUnicodeValue(0x20AC));
  EXPECT_TRUE(TCodePageList().IgnoreLatin1());

  TCodePageList fromFile;
  testing::TempDir dir;
  // A missing file leaves the list empty and does not throw.
  fromFile.LoadFromFile(dir.path() / "missing.dat");
  EXPECT_EQ(fromFile.Count(), 0);
  // The byte order mark must not spoil the first line, nor the CRLF line ends the values. The
  // temporary stream closes at the end of the statement, so the file is complete before it is
  // loaded.
  std::ofstream(dir.path() / "small.dat") << "\xEF\xBB\xBF"
                                          << "0001;0101\r\n0002;0102\r\n";
  fromFile.LoadFromFile(dir.path() / "small.dat");
  EXPECT_EQ(Items(fromFile), (std::vector<int32_t>{0x101, 0x102}));
}

TEST(CodePageList, Windows1252Repertoire) {
  // 0x80 to 0x9F are control characters in Unicode; what Windows-1252 has at those bytes lies
  // elsewhere, such as byte 0x80 at 0x20AC.
  for (int32_t c = 0; c < 0x100; ++c) EXPECT_EQ(IsWindows1252Character(c), c < 0x80 || c >= 0xA0) << c;
  for (int32_t c : {0x152, 0x178, 0x192, 0x2C6, 0x2DC, 0x201A, 0x2026, 0x2030, 0x20AC, 0x2122}) {
    EXPECT_TRUE(IsWindows1252Character(c)) << std::hex << c;
  }
  // 0x2015, 0x2023 and 0x2123 each directly follow a character of the repertoire, so a range drawn
  // one too wide would show.
  for (int32_t c : {0x100, 0x2015, 0x2023, 0x2122 + 1, -1}) EXPECT_FALSE(IsWindows1252Character(c)) << std::hex << c;
}

// The repertoires the build generates keep the sizes the coverage expects.
TEST(CodePageList, GeneratedRepertoiresHaveTheExpectedSizes) {
  // Called for its effect, a published archive, which the assertion below checks before the
  // pointer is used.
  testing::LoadedFontData();
  const TqvcResourceGroupInline* archive = CodePageArchive();
  ASSERT_NE(archive, nullptr);
  // Counted with Latin-1 left out, which is the default, so nothing of MSWC1252 remains. An entry
  // of size 0 must still exist, since an absent one throws, as MSWC708 does at the end of the
  // test.
  const std::pair<const char16_t*, int32_t> cases[] = {{u"MSWC1254", 6},    {u"MSWC1258", 14},   {u"MCROMAN", 24},
                                                       {u"MSWC850", 31},    {u"MSWC1250", 53},   {u"OEM", 73},
                                                       {u"MSWC932", 7771},  {u"MSWC936", 21763}, {u"MSWC949", 17004},
                                                       {u"MSWC950", 13488}, {u"MSWC1252", 0},    {u"MSWC1361", 0}};
  for (const auto& [key, size] : cases) {
    TMemoryStream data;
    archive->SaveResourceToStream(TText(key) + u".dat", data);
    TCodePageList list;
    list.LoadFromStream(data);
    EXPECT_EQ(list.Count(), size) << testing::Show(key);
  }
  TMemoryStream data;
  EXPECT_THROW(archive->SaveResourceToStream(u"MSWC708.dat", data), Exception);
}

TEST(CodePages, CoverageThresholds) {
  const std::vector<int32_t> small = Repertoire(0x400, 100);
  const std::vector<int32_t> large = Repertoire(0x4E00, 1000);
  PublishedArchive archive({RepertoireEntry("SMALL", small), RepertoireEntry("LARGE", large),
                            RepertoireEntry("LATIN", {0x41, 0x42}), RepertoireEntry("EMPTY", {})});
  struct TCase {
    const char16_t* fKey;
    int32_t fMapped;
    bool fCovered;
  };
  // The share needed depends on the size of the repertoire: 82 of 100 code points cover the small
  // one and 81 do not, while 140 of 1000 are enough for the large one and 139 are not.
  const TCase cases[] = {{u"SMALL", 82, true},  {u"SMALL", 81, false},  {u"SMALL", 100, true}, {u"SMALL", 0, false},
                         {u"LARGE", 140, true}, {u"LARGE", 139, false}, {u"LARGE", 1000, true}};
  for (const TCase& c : cases) {
    FakeFont font;
    const std::vector<int32_t>& codes = TText(c.fKey) == u"SMALL" ? small : large;
    font.MapAll(std::vector<int32_t>(codes.begin(), codes.begin() + c.fMapped));
    EXPECT_EQ(TCodePages::CoversCodePage(c.fKey, font), c.fCovered) << testing::Show(c.fKey) << " " << c.fMapped;
  }

  FakeFont glyphZero;
  // 81 real glyphs and one code point mapped to glyph 0 would make the 82 that are needed, but
  // glyph 0 is the missing glyph and must not count.
  glyphZero.MapAll(std::vector<int32_t>(small.begin(), small.begin() + 81));
  glyphZero.Map(small[99], 0);
  EXPECT_FALSE(TCodePages::CoversCodePage(u"SMALL", glyphZero));

  FakeFont latin;
  latin.MapAll({0x41, 0x42});
  EXPECT_FALSE(TCodePages::CoversCodePage(u"LATIN", latin));  // nothing left after leaving out Latin-1
  // An empty repertoire and an unknown key both count as not covered, without an exception.
  EXPECT_FALSE(TCodePages::CoversCodePage(u"EMPTY", latin));
  EXPECT_FALSE(TCodePages::CoversCodePage(u"MISSING", latin));
  // The entry is named SMALL, so this also shows that the key's case does not matter. The font
  // made by the lambda lives until the whole expression ends, past the call.
  EXPECT_TRUE(TCodePages::CoversCodePage(u"small", [&] {
    FakeFont all;
    all.MapAll(small);
    return all;
  }()));
}

// Repertoires are parsed once per archive: each newly published archive
// answers with its own, even one taking a freed archive's place.
TEST(CodePages, EachPublishedArchiveAnswersWithItsOwnRepertoires) {
  FakeFont font;
  font.MapAll(Repertoire(0x400, 10));
  for (int round = 0; round < 3; ++round) {
    // Rounds 0 and 2 publish the code points that the font maps, round 1 publishes ten others
    // under the same key. A cache that went by key or address alone would repeat the answer of the
    // round before.
    const bool covering = round % 2 == 0;
    PublishedArchive archive({RepertoireEntry("PAGE", Repertoire(covering ? 0x400 : 0x500, 10))});
    EXPECT_EQ(TCodePages::CoversCodePage(u"PAGE", font), covering) << round;
    EXPECT_EQ(TCodePages::CoversCodePage(u"PAGE", font), covering) << round;  // from the parsed list
  }
}

TEST(CodePages, NothingIsCoveredWithoutAnArchive) {
  PublishedArchive none(nullptr);
  FakeFont font;
  // Maps 0x20 to 0x1001F, so the missing archive is the only reason left for a refusal.
  font.MapAll(Repertoire(0x20, 0x10000));
  EXPECT_FALSE(TCodePages::CoversCodePage(u"MSWC1250", font));
  // Only the Hebrew and Arabic bits, which the font's ranges decide.
  EXPECT_EQ(TCodePages::CalculatedCodePageRange1(font, 0), Bit(0) | Bit(5) | Bit(6));
  EXPECT_EQ(TCodePages::CalculatedCodePageRange2(font), 0u);
}

// Each key gets a repertoire of its own, so a fake font covers exactly the
// keys it is given.
class CodePageBits : public ::testing::Test {
 protected:
  static std::vector<std::string> Keys() {
    return {"MSWC1250", "MSWC1251", "MSWC1253", "MSWC1254", "MSWC1255", "MSWC1256", "MSWC1257", "MSWC1258",
            "MSWC874",  "MSWC932",  "MSWC936",  "MSWC949",  "MSWC950",  "MCROMAN",  "OEM",      "MSWC869",
            "MSWC866",  "MSWC865",  "MSWC864",  "MSWC863",  "MSWC862",  "MSWC861",  "MSWC860",  "MSWC857",
            "MSWC855",  "MSWC852",  "MSWC775",  "MSWC737",  "MSWC708",  "MSWC850",  "MSWC437"};
  }

  // Each key owns ten code points from 0x10000 plus 16 times its index, so the ranges never
  // overlap: MSWC1250 has 0x10000 to 0x10009, MSWC1251 has 0x10010 to 0x10019. They also lie far
  // from the Hebrew and Arabic characters, which are tested by range. A key that is not in Keys
  // gets a range that no entry uses.
  static std::vector<int32_t> CodesOf(const std::string& aKey) {
    const auto keys = Keys();
    const int32_t index = static_cast<int32_t>(std::find(keys.begin(), keys.end(), aKey) - keys.begin());
    return Repertoire(0x10000 + index * 16, 10);
  }

  // GoogleTest builds a new fixture for each test, so the archive is published before the test
  // body runs and withdrawn after it.
  CodePageBits()
      : fArchive([] {
          std::vector<TResourceArchiveEntry> entries;
          for (const std::string& key : Keys()) entries.push_back(RepertoireEntry(key, CodesOf(key)));
          return entries;
        }()) {}

  static FakeFont Covering(std::initializer_list<const char*> aKeys) {
    FakeFont font;
    for (const char* key : aKeys) font.MapAll(CodesOf(key));
    return font;
  }

  // Looks only at the key's first code point, so it relies on a coverage test looking that one up.
  static bool Asked(const FakeFont& aFont, const char* aKey) { return aFont.fAsked.count(CodesOf(aKey)[0]) > 0; }

  PublishedArchive fArchive;
};

TEST_F(CodePageBits, Range1BitsFollowTheCoveredCodePages) {
  // The font maps nothing in the Hebrew and Arabic ranges, so bits 5 and 6 come from the MSWC1255
  // and MSWC1256 repertoires here.
  const FakeFont font = Covering({"MSWC1250", "MSWC1251", "MSWC1253", "MSWC1254", "MSWC1257", "MSWC1258", "MSWC874",
                                  "MCROMAN", "OEM", "MSWC1255", "MSWC1256"});
  EXPECT_EQ(TCodePages::CalculatedCodePageRange1(font, 0), Bit(0) | Bit(1) | Bit(2) | Bit(3) | Bit(4) | Bit(5) |
                                                               Bit(6) | Bit(7) | Bit(8) | Bit(16) | Bit(29) | Bit(30));
  // Bit 0 is set even when none of the keys is covered.
  EXPECT_EQ(TCodePages::CalculatedCodePageRange1(Covering({}), 0), Bit(0));
  // All present bits except 17 to 21 are set, and none of them comes through; bit 2 is there
  // because MSWC1251 is covered.
  EXPECT_EQ(TCodePages::CalculatedCodePageRange1(Covering({"MSWC1251"}),
                                                 0xFFFFFFFF & ~Bit(17) & ~Bit(18) & ~Bit(19) & ~Bit(20) & ~Bit(21)),
            Bit(0) | Bit(2));
  // Bit 21 is taken over from the present value although the font covers nothing.
  EXPECT_EQ(TCodePages::CalculatedCodePageRange1(Covering({}), Bit(21)), Bit(0) | Bit(21));
}

TEST_F(CodePageBits, HebrewAndArabicBitsFromTheirRanges) {
  FakeFont font;
  // Two mapped code points reach 1 % of any range of up to 200.
  font.Map(0x5D0);
  font.Map(0x5D1);
  EXPECT_EQ(TCodePages::CalculatedCodePageRange1(font, 0), Bit(0) | Bit(5));
  font.Map(0x627);
  font.Map(0x628);
  EXPECT_EQ(TCodePages::CalculatedCodePageRange1(font, 0), Bit(0) | Bit(5));  // 2 of 256 are below 1 %
  font.Map(0x629);
  EXPECT_EQ(TCodePages::CalculatedCodePageRange1(font, 0), Bit(0) | Bit(5) | Bit(6));
}

TEST_F(CodePageBits, CjkBits) {
  struct TCase {
    // The present value passed in, whose bits 17 to 20 steer which CJK pages are tested.
    uint32_t fPresent;
    std::vector<const char*> fCovered;
    // Leaves out bit 0, which the loop adds to every case.
    uint32_t fExpected;
  };
  // A present bit 17 stays even without coverage, whereas bits 18 to 20 stay only if their page is
  // covered too. Covering MSWC932 sets bit 17 when no CJK bit is present; with bit 18 or 20
  // present alone it adds nothing.
  const std::vector<TCase> cases = {
      {0, {"MSWC932"}, Bit(17)},
      {0, {"MSWC936", "MSWC949", "MSWC950"}, 0},  // the others need their present bit
      {Bit(17), {}, Bit(17)},
      {Bit(18), {"MSWC932", "MSWC936"}, Bit(18)},
      {Bit(18), {"MSWC932"}, 0},
      {Bit(19), {"MSWC949"}, Bit(19)},
      {Bit(18) | Bit(19) | Bit(20), {"MSWC936", "MSWC950"}, Bit(18) | Bit(20)},
      {Bit(20), {"MSWC932"}, 0},
      {Bit(20), {"MSWC950"}, Bit(20)},
      {Bit(17) | Bit(20), {"MSWC932"}, Bit(17)},
  };
  for (const TCase& c : cases) {
    FakeFont font;
    for (const char* key : c.fCovered) font.MapAll(CodesOf(key));
    EXPECT_EQ(TCodePages::CalculatedCodePageRange1(font, c.fPresent), Bit(0) | c.fExpected) << std::hex << c.fPresent;
  }
}

TEST_F(CodePageBits, DecidedBitsAreNotTested) {
  FakeFont font = Covering({"MSWC932", "MSWC950"});
  // The result is not needed, only the lookups it leaves in fAsked. With bit 20 as the only
  // present CJK bit, only MSWC950 is looked up.
  TCodePages::CalculatedCodePageRange1(font, Bit(20));
  EXPECT_FALSE(Asked(font, "MSWC932"));
  EXPECT_FALSE(Asked(font, "MSWC936"));
  EXPECT_FALSE(Asked(font, "MSWC949"));
  EXPECT_TRUE(Asked(font, "MSWC950"));

  // MSWC950 was asked for in the first call, so without clearing the check below would fail.
  font.fAsked.clear();
  TCodePages::CalculatedCodePageRange1(font, Bit(17));
  EXPECT_FALSE(Asked(font, "MSWC932"));
  EXPECT_FALSE(Asked(font, "MSWC950"));

  FakeFont hebrew;
  // The mapped range already decides bit 5, so MSWC1255 is not looked up. Arabic is still open, so
  // MSWC1256 is.
  hebrew.MapAll(Repertoire(0x5D0, 20));
  TCodePages::CalculatedCodePageRange1(hebrew, 0);
  EXPECT_FALSE(Asked(hebrew, "MSWC1255"));
  EXPECT_TRUE(Asked(hebrew, "MSWC1256"));
}

TEST_F(CodePageBits, Range2BitsAndSymbolFonts) {
  EXPECT_EQ(TCodePages::CalculatedCodePageRange2(Covering({"MSWC869"})), Bit(16));
  EXPECT_EQ(TCodePages::CalculatedCodePageRange2(Covering({"MSWC437"})), Bit(31));
  EXPECT_EQ(TCodePages::CalculatedCodePageRange2(Covering({"MSWC708", "MSWC850"})), Bit(29) | Bit(30));
  EXPECT_EQ(TCodePages::CalculatedCodePageRange2(Covering({"MSWC1250"})), 0u);

  FakeFont symbol = Covering({"MSWC1250", "MSWC869"});
  symbol.fSymbol = true;
  // A symbol font gets bit 31 alone: neither the covered MSWC1250 nor the present bit 17 counts.
  // The empty fAsked shows that this is decided before any glyph lookup.
  EXPECT_EQ(TCodePages::CalculatedCodePageRange1(symbol, Bit(17)), Bit(31));
  EXPECT_EQ(TCodePages::CalculatedCodePageRange2(symbol), 0u);
  EXPECT_TRUE(symbol.fAsked.empty());

  FakeFont font = Covering({"MSWC1250", "MSWC437"});
  // CalculatedCodePageRanges takes the present bits from the font's own CodePageRange1, which is
  // how bit 21 reaches the result.
  font.fRange1 = Bit(21);
  EXPECT_EQ(TCodePages::CalculatedCodePageRanges(font), (TCodePageRanges{Bit(0) | Bit(1) | Bit(21), Bit(31)}));
}

// The generated repertoires against fonts that map a real code page.
TEST(CodePages, GeneratedRepertoiresDecideRealCodePages) {
  testing::LoadedFontData();
  const auto repertoire = [](const char16_t* aKey) {
    TMemoryStream data;
    CodePageArchive()->SaveResourceToStream(TText(aKey) + u".dat", data);
    TCodePageList list;
    // Keeps the Latin-1 characters, so that the fonts map the page's whole repertoire and not only
    // the part that coverage counts.
    list.SetIgnoreLatin1(false);
    list.LoadFromStream(data);
    return Items(list);
  };
  FakeFont latin2;
  latin2.MapAll(repertoire(u"MSWC1250"));
  // Masked to three bits, because pages share characters and this font may cover others as well.
  EXPECT_EQ(TCodePages::CalculatedCodePageRange1(latin2, 0) & (Bit(1) | Bit(2) | Bit(17)), Bit(1));

  FakeFont japanese;
  japanese.MapAll(repertoire(u"MSWC932"));
  EXPECT_NE(TCodePages::CalculatedCodePageRange1(japanese, 0) & Bit(17), 0u);
  // The generated archive has no MSWC708 entry, so the answer is false whatever the font maps.
  EXPECT_FALSE(TCodePages::CoversCodePage(u"MSWC708", japanese));
}

}  // namespace
}  // namespace glyphtide
