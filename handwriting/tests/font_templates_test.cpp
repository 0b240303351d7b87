/*
 * Checks the template list: the built-in templates, the user templates kept in a store on disk,
 * and the copying of a list. The built-ins are compared with code points that a Python script
 * expands from the same list texts. The store tests compose the expected bytes themselves, header
 * first and then length-prefixed records, and compare them with what saving wrote or feed them to
 * loading. Each store test works in a temporary folder that the configuration variable points to.
 * Damaged input must still give the built-ins, with a warning and a copy of the store put aside.
 */
#include "handwriting/font_templates.h"

#include <filesystem>
#include <sstream>

#include "foundation/file_streams.h"
#include "foundation/streams.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

// The character lists of the built-in templates as the product defines them.
constexpr const char* kListTexts[] = {
    "$41-$5A,$3F,$21,$25-$26,$61-$7A,$3A-$3B,$2E,$2C,$30-$39,$2B,$2D,$7E,$3D,$B1,$23-$24,$20AC,$A3,$A2,$5B,$5D,$28-$29,"
    "$7B,$7D,$3C,$3E,$5C,$2F,$27,$22,$2A,$2122,$40,$A9,$AE,$5F,$7C,$2022,$A4,$A7,$B0,$B6,$2020-$2021,$C0-$C5,$0104,$C7,"
    "$0106,$0108,$C8-$CB,$0114,$011C,$0124,$CC-$CF,$0134,$0141,$0143,$D1-$D6,$0150,$D8,$015A,$015C,$0160,$D9-$DC,$016C,"
    "$0170,$DD,$0178-$0179,$017B,$017D,$E0-$E5,$0105,$E7,$0107,$0109,$E8-$EB,$0119,$0192,$011D,$0125,$0131,$EC-$EF,"
    "$0135,$0142,$0144,$F1-$F6,$0151,$F8,$015B,$015D,$0161,$F9-$FC,$016D,$0171,$FD,$FF,$017A,$017C,$017E,$C6,$0152,$D0,"
    "$DE-$DF,$E6,$0153,$F0,$FE,$B5,$BF,$A1,$AB,$BB,$AC,$B2",
    "65-90,63,33,37,38,97-122,58,59,46,44,48-57,43,45,126,61,177,35,36,$20AC,163,162,91,93,40,41,123,125,60,62,92,47,"
    "39,34,42,$2122,64,169,174,95,124,$2022,$A4,$A7,$B0,$B6,$2020,$2021",
    "$53, $73, $49, $69, $47, $67, $4E, $6E, $41, $61, $54, $74, $55, $75, $52, $72, $45, $65",
    "$F021-$F05D,$F05F-$F07E,$F080-$F0FF",
};

// Python expands the lists, independently of our parser.
std::vector<std::vector<int32_t>> ExpandedLists() {
  // Handles both notations, hexadecimal after a dollar sign and decimal, and spaces after commas,
  // which the third list has. Ranges include their end, hence the + 1, and a lone number counts as
  // a range from itself to itself.
  std::string script =
      "def number(t):\n"
      "    t = t.strip()\n"
      "    return int(t[1:], 16) if t.startswith('$') else int(t)\n"
      "def expand(text):\n"
      "    out = []\n"
      "    for item in text.split(','):\n"
      "        a, _, b = item.partition('-')\n"
      "        out += range(number(a), number(b or a) + 1)\n"
      "    return out\n"
      "for text in [";
  // The texts go into single-quoted Python strings, so a list must not contain a quote or a
  // backslash. Python accepts the comma after the last one.
  for (const char* text : kListTexts) script += std::string("'") + text + "',";
  script += "]:\n    print(' '.join(str(v) for v in expand(text)))\n";
  std::string output;
  EXPECT_EQ(testing::RunPython(script, output), 0) << output;
  std::vector<std::vector<int32_t>> lists;
  // The script prints one line per list, so the line number is the template's index.
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream values(line);
    lists.emplace_back();
    for (int32_t v; values >> v;) lists.back().push_back(v);
  }
  return lists;
}

// Keeps the template's own order, which is not sorted: the first list goes from Z to the question
// mark.
std::vector<int32_t> CodepointsOf(const TFontTemplate& aTemplate) {
  std::vector<int32_t> values;
  for (int32_t i = 0; i < CharacterCount(*aTemplate.Characters); ++i)
    values.push_back(CharacterAt(*aTemplate.Characters, i));
  return values;
}

TEST(BuiltInTemplates, AreTheFourListedTemplates) {
  TFontTemplates list;
  list.AddBuiltInTemplates();
  ASSERT_EQ(list.Count(), 4);
  const auto expected = ExpandedLists();
  ASSERT_EQ(expected.size(), 4u);
  // The counts explain the page numbers in the titles below: 216 characters and a span of 4 fill
  // 220 cells, exactly two pages of 110. The second list has 106, which with the span fills one
  // page.
  EXPECT_EQ(expected[0].size(), 216u);
  const struct {
    const char* Title;
    bool Basic;
    int32_t Signature, Span;
    bool FirstPage, IsSymbol;
    uint32_t Unicode1, Unicode2, CodePage1;
  } cases[] = {
      {"Basic and Extended Characters (10x11) 2 pages", true, 0x5E, 4, true, false, 0x80000007, 0xA, 1},
      {"Basic Character Set (10x11) 1 page", true, 0x5E, 4, true, false, 0x80000003, 0xA, 1},
      {"Signatures (2x9) 1 page", false, 0, 2, true, false, 0, 0, 1},  // the span fits the grid
      {"Symbol or Dingbat (8x7) 4 pages", false, 0xF05E, 3, false, true, 0, 0, 0x80000000},
  };
  // The index ties together the template, its row in cases and its expanded list, so all three
  // must keep the same order.
  for (int32_t i = 0; i < 4; ++i) {
    const TFontTemplate& t = *list.Items(i);
    const auto& c = cases[i];
    SCOPED_TRACE(c.Title);
    EXPECT_EQ(Show(t.Title()), c.Title);
    EXPECT_EQ(CodepointsOf(t), expected[size_t(i)]);
    EXPECT_TRUE(t.ReadOnly);
    EXPECT_EQ(t.Basic, c.Basic);
    EXPECT_EQ(t.SignatureCodepoint, c.Signature);
    EXPECT_EQ(t.Signature(), c.Signature != 0);
    EXPECT_EQ(t.SignatureColSpan(), c.Span);
    EXPECT_EQ(t.SignatureOnFirstPage, c.FirstPage);
    EXPECT_EQ(t.IsSymbol, c.IsSymbol);
    EXPECT_EQ(t.ulUnicodeRange1, c.Unicode1);
    EXPECT_EQ(t.ulUnicodeRange2, c.Unicode2);
    // The or is 0 only if all three fields are 0.
    EXPECT_EQ(t.ulUnicodeRange3 | t.ulUnicodeRange4 | t.ulCodePageRange2, 0u);
    EXPECT_EQ(t.ulCodePageRange1, c.CodePage1);
    EXPECT_TRUE(t.AutoCalcUnicodeRanges && t.AutoCalcCodePageRanges);
  }
  const TFontTemplate& signatures = *list.Items(2);
  EXPECT_EQ(signatures.CellCaptionPosition, 1);
  EXPECT_EQ(signatures.CellRatioCaption, 7.0);
  // Only two shares are set, so the baseline lies at 50 / 68 of the height that they divide.
  EXPECT_EQ(std::vector<int32_t>({signatures.CellRatioHeaderAscender, signatures.CellRatioAscenderxHeight,
                                  signatures.CellRatioxHeightBaseline, signatures.CellRatioBaselineDescender,
                                  signatures.CellRatioDescenderBottom}),
            std::vector<int32_t>({0, 0, 50, 18, 0}));
  const TFontTemplate& basic = *list.Items(0);
  EXPECT_EQ(basic.CellCaptionPosition, 0);
  EXPECT_EQ(basic.CellRatioCaption, 20.0);
  EXPECT_EQ(basic.CellRatioTotal(), 80);
}

// The store folder of a test: XDG_CONFIG_HOME points into a temporary folder.
class TemplateStore : public ::testing::Test {
 protected:
  std::filesystem::path Folder() const { return fDir.path() / "Glyphtide"; }
  std::filesystem::path Store() const { return Folder() / "templates3.dat"; }

  static std::unique_ptr<TFontTemplate> UserTemplate(const char16_t* aName, const char16_t* aCharacters) {
    auto t = std::make_unique<TFontTemplate>();
    t->SetName(aName);
    AssignCharacters(*t->Characters, aCharacters);
    return t;
  }

  // A record is the document's length in four bytes, highest first, and then the document: 300
  // bytes start with 00 00 01 2C. The length lets a reader step over a document it cannot parse.
  static std::vector<uint8_t> Record(const std::string& aDocument) {
    std::vector<uint8_t> bytes;
    const uint32_t size = uint32_t(aDocument.size());
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(size >> shift));
    bytes.insert(bytes.end(), aDocument.begin(), aDocument.end());
    return bytes;
  }

  // Uses the template's own writer, so the store tests pin down the framing around a document and
  // not its text.
  static std::string Document(TFontTemplate& aTemplate) {
    TMemoryStream stream;
    aTemplate.SaveToStream(stream);
    return std::string(stream.Bytes().begin(), stream.Bytes().end());
  }

  // A store of the given version and count followed by the records.
  static std::vector<uint8_t> StoreBytes(uint32_t aVersion, int32_t aCount,
                                         const std::vector<std::vector<uint8_t>>& aRecords) {
    std::vector<uint8_t> bytes;
    // Version and count are written highest byte first, like the record lengths. A count of -1
    // becomes FF FF FF FF. The count is independent of aRecords, so a test can make the two
    // disagree.
    for (uint32_t value : {aVersion, uint32_t(aCount)}) {
      for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(value >> shift));
    }
    for (const auto& r : aRecords) bytes.insert(bytes.end(), r.begin(), r.end());
    return bytes;
  }

  static std::vector<TText> Names(const TFontTemplates& aList) {
    std::vector<TText> names;
    for (int32_t i = 0; i < aList.Count(); ++i) names.push_back(aList.Items(i)->Name());
    return names;
  }

  void WriteStore(const std::vector<uint8_t>& aBytes, const char* aName = "templates3.dat") {
    // Nothing has created the folder before the first save, and a file cannot be written into a
    // missing one.
    std::filesystem::create_directories(Folder());
    WriteFileBytes(Folder() / aName, aBytes);
  }

  // Must stay above fConfig, whose initializer reads its path. Destruction runs the other way, so
  // the variable is restored before the folder goes.
  testing::TempDir fDir;
  testing::ScopedEnv fConfig{"XDG_CONFIG_HOME", fDir.path().string()};
};

const std::vector<TText> kBuiltInNames = {u"Basic and Extended Characters", u"Basic Character Set", u"Signatures",
                                          u"Symbol or Dingbat"};

std::vector<TText> Plus(std::vector<TText> aNames, std::initializer_list<TText> aMore) {
  aNames.insert(aNames.end(), aMore);
  return aNames;
}

// The first load leaves an empty store behind: eight bytes, the version and a count of 0. The
// built-ins are not in it, as they are added on each load.
TEST_F(TemplateStore, MissingStoreGivesTheBuiltInsAndIsWritten) {
  TFontTemplates list;
  list.LoadFromFile();
  EXPECT_EQ(Names(list), kBuiltInNames);
  EXPECT_TRUE(list.Warnings().empty());
  EXPECT_EQ(ReadFileBytes(Store()), StoreBytes(0x00010000, 0, {}));
  EXPECT_EQ(TFontTemplates::StoreFolder(), Folder());
}

TEST_F(TemplateStore, SavesTheUserTemplatesInOrder) {
  TFontTemplates list;
  // The list holds six templates, but the expected bytes count two: the built-ins are not saved.
  list.AddBuiltInTemplates();
  list.Add(UserTemplate(u"First", u"$41-$43"));
  list.Add(UserTemplate(u"Second", u"$61"));
  list.SaveToFile();
  auto first = UserTemplate(u"First", u"$41-$43");
  auto second = UserTemplate(u"Second", u"$61");
  // Fresh templates with the same content supply the expected documents, since the list has taken
  // over the ones it was given.
  EXPECT_EQ(ReadFileBytes(Store()), StoreBytes(0x00010000, 2, {Record(Document(*first)), Record(Document(*second))}));
  // The store must be the only entry left in the folder once saving is done.
  for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
    EXPECT_EQ(entry.path().filename(), "templates3.dat") << "a temporary file was left";
  }
  TFontTemplates back;
  back.LoadFromFile();
  EXPECT_EQ(Names(back), Plus(kBuiltInNames, {u"First", u"Second"}));
  EXPECT_TRUE(back.Warnings().empty());
  // Index 4 is the first place after the four built-ins. A template read from the store can be
  // edited, unlike those.
  EXPECT_FALSE(back.Items(4)->ReadOnly);
  EXPECT_EQ(CharacterCount(*back.Items(4)->Characters), 3);
}

// The older name is read when the current store is missing. Unlike a load with neither present,
// this one creates no store; only the save does. After that the template must appear once, not
// once from each store.
TEST_F(TemplateStore, FallsBackToTheOldStoreFile) {
  auto old = UserTemplate(u"Old", u"$41");
  WriteStore(StoreBytes(0x00010000, 1, {Record(Document(*old))}), "templates.dat");
  TFontTemplates list;
  list.LoadFromFile();
  EXPECT_EQ(Names(list), Plus(kBuiltInNames, {u"Old"}));
  EXPECT_FALSE(std::filesystem::exists(Store())) << "reading writes nothing";
  list.SaveToFile();
  TFontTemplates back;
  back.LoadFromFile();
  EXPECT_EQ(Names(back), Plus(kBuiltInNames, {u"Old"}));
}

TEST_F(TemplateStore, SkipsARecordThatDoesNotParseAndKeepsTheStoreAside) {
  auto a = UserTemplate(u"A", u"$41");
  auto c = UserTemplate(u"C", u"$43");
  // The document is well-formed, but Foo is not an attribute of a template, so only this record
  // fails.
  const std::string bad = "<DATA><Template><Name>B</Name><Foo>1</Foo></Template></DATA>";
  const auto bytes = StoreBytes(0x00010000, 3, {Record(Document(*a)), Record(bad), Record(Document(*c))});
  WriteStore(bytes);
  TFontTemplates list;
  list.LoadFromFile();
  // C comes after the bad record and is still read, because the length says where record 2 ends.
  EXPECT_EQ(Names(list), Plus(kBuiltInNames, {u"A", u"C"}));
  ASSERT_EQ(list.Warnings().size(), 1u);
  EXPECT_EQ(Show(list.Warnings()[0]), "Template record 2 could not be read and was skipped: Unknown attribute <Foo>.");
  EXPECT_EQ(ReadFileBytes(Folder() / "templates3.dat.bad"), bytes);
  // Saving replaces the store with A and C only. The copy must keep its bytes, as it is now the
  // one place that still has B.
  list.SaveToFile();  // the store no longer holds B, the copy does
  EXPECT_EQ(ReadFileBytes(Folder() / "templates3.dat.bad"), bytes);
}

TEST_F(TemplateStore, KeepsTheRecordsBeforeADamagedOne) {
  auto a = UserTemplate(u"A", u"$41");
  auto bytes = StoreBytes(0x00010000, 2, {Record(Document(*a)), Record(Document(*a))});
  // Removes the last 10 bytes, so the length of record 2 promises more than is left. Record 1 is
  // whole and is kept.
  bytes.erase(bytes.end() - 10, bytes.end());
  WriteStore(bytes);
  TFontTemplates list;
  list.LoadFromFile();
  EXPECT_EQ(Names(list), Plus(kBuiltInNames, {u"A"}));
  ASSERT_EQ(list.Warnings().size(), 1u);
  EXPECT_EQ(Show(list.Warnings()[0]), "The template store is damaged: record 2 of 2 is cut off.");
  EXPECT_EQ(ReadFileBytes(Folder() / "templates3.dat.bad"), bytes);
}

// A count of 0 or less is an empty store and gives no warning, though a record follows the header.
// An unknown major version or a count too large for the bytes present gives one warning and a copy
// put aside.
TEST_F(TemplateStore, ReadsStoresOfOtherVersionsAndCountsAsBuiltInsOnly) {
  auto a = UserTemplate(u"A", u"$41");
  const struct {
    uint32_t Version;
    int32_t Count;
    const char* Warning;  // nullptr: none
  } cases[] = {
      {0x00010000, 0, nullptr},
      {0x00010000, -1, nullptr},
      {0x0001FFFF, 0, nullptr},  // the minor version is not looked at
      {0x00020000, 1, "The template store has the unknown version $00020000."},
      {0x00010000, 1000, "The template store is damaged: 1000 records do not fit in it."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Version);
    // Without this, a copy put aside for one case would still be there when the next one checks
    // for it.
    std::filesystem::remove_all(Folder());
    WriteStore(StoreBytes(c.Version, c.Count, {Record(Document(*a))}));
    TFontTemplates list;
    list.LoadFromFile();
    const bool read = c.Count == 1 && !c.Warning;
    EXPECT_EQ(Names(list), read ? Plus(kBuiltInNames, {u"A"}) : kBuiltInNames);
    EXPECT_EQ(list.Warnings().size(), c.Warning ? 1u : 0u);
    if (c.Warning && !list.Warnings().empty()) {
      EXPECT_EQ(Show(list.Warnings()[0]), c.Warning);
    }
    EXPECT_EQ(std::filesystem::exists(Folder() / "templates3.dat.bad"), c.Warning != nullptr);
  }
}

TEST_F(TemplateStore, AFailedWriteOfTheFirstStoreIsIgnored) {
  // The configuration home is now an ordinary file, so no folder can be created below it. Loading
  // passes over the failed write, while an explicit save has to report it.
  WriteFileBytes(fDir.path() / "file", {1});
  testing::ScopedEnv config("XDG_CONFIG_HOME", (fDir.path() / "file").string());
  TFontTemplates list;
  list.LoadFromFile();
  EXPECT_EQ(Names(list), kBuiltInNames);
  EXPECT_THROW(list.SaveToFile(), EFOpenError);
}

TEST(TemplateStoreFolder, FollowsTheConfigurationHome) {
  // Set first, so that the fallback does not depend on the account running the test.
  testing::ScopedEnv home("HOME", "/home/someone");
  {
    testing::ScopedEnv config("XDG_CONFIG_HOME", "/etc/xdg-user");
    EXPECT_EQ(TFontTemplates::StoreFolder(), "/etc/xdg-user/Glyphtide");
  }
  // The XDG rules accept only absolute paths here, so an empty or relative value counts as unset
  // and the folder below HOME is used.
  for (const char* ignored : {"", "relative/dir"}) {
    testing::ScopedEnv config("XDG_CONFIG_HOME", ignored);
    EXPECT_EQ(TFontTemplates::StoreFolder(), "/home/someone/.config/Glyphtide") << ignored;
  }
}

TEST(FontTemplates, AssignCopiesTheListAndItsReadOnlyFlags) {
  TFontTemplates source;
  source.AddBuiltInTemplates();
  auto user = std::make_unique<TFontTemplate>();
  user->SetName(u"User");
  // Add takes ownership and returns a plain pointer, which serves to identify the template for
  // Remove. It is not used after that.
  TFontTemplate* added = source.Add(std::move(user));
  TFontTemplates copy;
  copy.Assign(source);
  ASSERT_EQ(copy.Count(), 5);
  EXPECT_EQ(Show(copy.Items(4)->Name()), "User");
  // The copy has an object of its own, so removing the template from source cannot affect it.
  EXPECT_NE(copy.Items(4), added);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(copy.Items(i)->ReadOnly, i < 4) << i;
  EXPECT_TRUE(copy.Items(0)->Basic);
  source.Remove(added);
  EXPECT_EQ(source.Count(), 4);
  // Index 4 was valid before the removal; now it is one past the end. Both accessors throw for an
  // index out of range instead of returning null.
  EXPECT_THROW(source.Items(4), EFontTemplateException);
  EXPECT_THROW(source.GetItem(-1), EFontTemplateException);
}

}  // namespace
}  // namespace glyphtide
