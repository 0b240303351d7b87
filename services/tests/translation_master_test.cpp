// The translators' collector: collecting, the master file (read back by
// Python's xml.etree), deployment (read back by the translation loader),
// todo, done, exclusions and the no-fit report.
#include "services/translation_master.h"

#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>

#include "services/lang_file_format.h"
#include "services/tests/loopback_https.h"
#include "services/translation.h"

namespace glyphtide {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A TDateTime counts days from 1899-12-30 with the time of day as the fraction: 45418 is
// 2024-05-06, and .5 is noon.
constexpr TDateTime kNoon = 45418.5;  // 2024-05-06 12:00 UTC

// With aWidth 0 no size is added at all, so the item's width stays 0 and the master file shows no
// width attribute for it. The height of 20 is the same for all sized controls and is not checked.
TLangProperties TextProperties(TTextView aText, int aWidth = 0) {
  TLangProperties properties;
  properties.AddText(aText);
  if (aWidth > 0) properties.AddSize(aWidth, 20);
  return properties;
}

class TranslationMasterTest : public ::testing::Test {
 protected:
  // The fixed clock makes the creation time in a saved master file predictable.
  TTranslationMaster fMaster{[] { return kNoon; }};
  testing::TempDir fDir;

  std::string File(const char* aName) const { return testing::ReadFileBytes(fDir.path() / aName); }
  void Write(const char* aName, const std::string& aBytes) const {
    testing::WriteFileBytes(fDir.path() / aName, aBytes);
  }
  // The item must have been collected or loaded before: the result of FindByName is used without a
  // check, and it is null for an unknown name.
  TItemProperty& Property(TTextView aItem, TTextView aName) {
    return fMaster.FindByName(aItem)->fProperties.ForceProperty(aName);
  }
  void AddSet(TTextView aLang, TLangSetState aState, TPluralForms aForms = TPluralForms::Form2a) {
    fMaster.LangSets().Add({TText(aLang), u"Lang " + TText(aLang), aForms, {}, aState});
  }
};

// Names are matched without regard to case, so both spellings meet in one item. Its name and its
// count of meetings follow the latest call, while width 75 and the text "OK" stay from the first.
TEST_F(TranslationMasterTest, AComponentMetTwiceKeepsTheTextsOfItsFirstMeeting) {
  fMaster.Collect(u"Forms.Main.btnOK", TextProperties(u"OK", 75));
  fMaster.Collect(u"Forms.main.BTNOK", TextProperties(u"Okay", 90));
  ASSERT_EQ(fMaster.Items().size(), 1u);
  const TTranslationMasterItem& item = *fMaster.Items()[0];
  EXPECT_EQ(item.fName, u"Forms.main.BTNOK");  // as spelled now
  EXPECT_EQ(item.fTouched, 2);
  EXPECT_EQ(item.fWidth, 75);
  EXPECT_EQ(item.fProperties.Find(u"Text")->fText, u"OK");
  EXPECT_EQ(item.fProperties.Find(u"Hint"), nullptr);
  // Collecting a component without any properties adds no item.
  TLangProperties nothing;
  fMaster.Collect(u"Forms.Main.Empty", nothing);
  EXPECT_EQ(fMaster.FindByName(u"forms.main.empty"), nullptr);
}

TEST_F(TranslationMasterTest, ListsAndNumberSnippetsBecomeIndexedProperties) {
  TLangProperties list;
  list.AddItems({u"One", u"Two"});
  fMaster.Collect(u"Forms.F.cb", list);
  const TItemProperties& properties = fMaster.FindByName(u"Forms.F.cb")->fProperties;
  EXPECT_EQ(properties.Find(u"Items[1]")->fText, u"Two");
  // The snippet brings two forms, yet six indexed properties are made, leaving room for languages
  // with more plural forms. Index 1 holds the plural, and the last index, 5, is there with an
  // empty text.
  fMaster.CollectNumberSnippet({u"GlobalFiles", u"%d file", u"%d files"});
  const TItemProperties& forms = fMaster.FindByName(u"NumberSnippets.GlobalFiles")->fProperties;
  ASSERT_EQ(forms.Items().size(), 6u);
  EXPECT_EQ(forms.Find(u"Forms[1]")->fText, u"%d files");
  EXPECT_EQ(forms.Find(u"Forms[5]")->fText, u"");
  // The space in the snippet's name becomes a dot in the item's name.
  fMaster.CollectSnippet({u"Global Close", u"&Close"});
  EXPECT_NE(fMaster.FindByName(u"Snippets.Global.Close"), nullptr);
}

TEST_F(TranslationMasterTest, TheMasterFileIsWhatPythonReads) {
  AddSet(u"en", TLangSetState::Default);
  AddSet(u"de", TLangSetState::Included, TPluralForms::Form3e);
  // Collected before the button but expected after it below: the file lists items by name, not in
  // the order of collecting. The text holds characters that XML must escape.
  fMaster.Collect(u"Forms.F.lbl", TextProperties(u"Hello & <you>"));
  fMaster.Collect(u"Forms.F.btn", TextProperties(u"Go", 40));
  Property(u"Forms.F.btn", u"Text").fTranslations.ForceSet(u"de", u"Los");
  // This name was never collected. Excluding it still creates an item, so that the exclusion
  // itself is saved.
  fMaster.Exclude(u"Forms.F.secret");
  const std::filesystem::path file = fDir.path() / "master.xml";
  fMaster.SaveToMasterFile(file);
  // The raw string is split only to insert the path. Its lines must start at the left margin,
  // since Python would take leading spaces as indentation. Attributes are sorted before printing,
  // so their order in the file does not matter.
  const std::string script = R"(
import xml.etree.ElementTree as ET
root = ET.parse(")" + file.string() +
                             R"(").getroot()
meta = root.find("meta")
print(root.tag, meta.find("created").text, meta.find("tool").text, meta.find("toolversion").text)
for s in root.find("project/langsets"):
    print("set", sorted(s.attrib.items()))
for item in root.find("project/items"):
    print("item", sorted(item.attrib.items()))
    for p in item.find("properties"):
        print(" prop", sorted(p.attrib.items()), p.find("value").text,
              [(t.get("lang"), t.text) for t in p.find("translations")])
)";
  std::string output;
  ASSERT_EQ(testing::RunPython(script, output), 0) << output;
  // Usual values are left out of the file: "en" shows no plural forms, "de" no state, and the
  // property no name, because it is the text. A reader has to fill in the same defaults.
  EXPECT_EQ(output,
            "data 2024-05-06T12:00:00Z Quorvane Translation Manager 1.0.23\n"
            "set [('description', 'Lang en'), ('lang', 'en'), ('state', 'default')]\n"
            "set [('description', 'Lang de'), ('lang', 'de'), ('pluralforms', 'form3e')]\n"
            "item [('name', 'Forms.F.btn'), ('width', '40')]\n"
            " prop [] Go [('de', 'Los')]\n"
            "item [('name', 'Forms.F.lbl')]\n"
            " prop [] Hello & <you> []\n"
            "item [('name', 'Forms.F.secret'), ('state', 'ignored')]\n");
}

TEST_F(TranslationMasterTest, TheMasterFileReadsBackWithDanglingLanguages) {
  // The input is uneven on purpose: an upper-case root tag, no tool version, a language set
  // without a code, a width that is no number, two translations for "fr", and one for "xx", which
  // no set declares.
  Write("master.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<DATA><meta><created>2020-01-02T03:04:05Z</created><application>App</application></meta>
<project><langsets><langset lang="fr" description="French" state="included"/><langset lang=""/></langsets>
<items><item name="Forms.F.a" width="wide"><properties>
  <property><value>Yes</value><translations><translation lang="fr">Oui</translation>
    <translation lang="fr">Second</translation><translation lang="xx">Ja</translation></translations></property>
</properties></item></items></project></DATA>)");
  fMaster.LoadFromMasterFile(fDir.path() / "master.xml");
  // The file states no version, so this is the value that stands in when it is absent.
  EXPECT_EQ(fMaster.Version(), u"1.0");
  EXPECT_EQ(fMaster.Application(), u"App");
  EXPECT_EQ(fMaster.Created(), EncodeDateTime(2020, 1, 2, 3, 4, 5, 0));
  // The two are "fr" and "xx". The set with the empty code is dropped, and "xx" is added because a
  // translation uses it, so that the translation is not lost.
  ASSERT_EQ(fMaster.LangSets().Items().size(), 2u);
  const TLangSet* dangling = fMaster.LangSets().Find(u"xx");
  ASSERT_NE(dangling, nullptr);
  EXPECT_EQ(dangling->fState, TLangSetState::Dangling);
  EXPECT_EQ(dangling->fDescription, u"unknown");
  const TTranslationMasterItem* item = fMaster.FindByName(u"FORMS.F.A");
  ASSERT_NE(item, nullptr);
  // The width "wide" cannot be read as a number and counts as 0, the same as no width.
  EXPECT_EQ(item->fWidth, 0);
  // The first of two translations for a language wins, and a property without a name is the text.
  EXPECT_EQ(item->fProperties.Find(u"Text")->fTranslations.FindByLang(u"fr")->fText, u"Oui");

  TTranslationMaster other;
  // A well-formed file with another root tag loads as empty, although it has items at the expected
  // place below the root. The upper-case DATA above was accepted, so only the case of the tag is
  // free.
  Write("other.xml", "<root><project><items><item name=\"x\"/></items></project></root>");
  other.LoadFromMasterFile(fDir.path() / "other.xml");
  EXPECT_TRUE(other.Items().empty());
}

TEST_F(TranslationMasterTest, DeployedFilesLoadBackWithTheSameTexts) {
  AddSet(u"en", TLangSetState::Default);
  AddSet(u"de", TLangSetState::Included);
  AddSet(u"fr", TLangSetState::Excluded);
  // Quotes and a line break have to be escaped in the deployed file, so this text tests the writer
  // and the loader together.
  fMaster.Collect(u"Forms.F.btn", TextProperties(u"Go \"now\"\nplease"));
  TLangProperties hinted = TextProperties(u"Save");
  hinted.AddHint(u"Saves the font");
  fMaster.Collect(u"Forms.F.save", hinted);
  Property(u"Forms.F.btn", u"Text").fTranslations.ForceSet(u"de", u"Los");
  Property(u"Forms.F.save", u"Hint").fTranslations.ForceSet(u"de", u"Speichert");
  fMaster.Deploy(fDir.path());
  // An excluded language gets no file, while the default and the included one do.
  EXPECT_FALSE(std::filesystem::exists(fDir.path() / "lang.fr"));
  TTranslation english, german;
  english.LoadFromFile(fDir.path() / "lang.en");
  german.LoadFromFile(fDir.path() / "lang.de");
  // The single line feed that was collected comes back as CR LF, because the loader turns an
  // escaped line break into that pair.
  EXPECT_EQ(english.FindTranslation(u"Forms.F.btn")->Text(), u"Go \"now\"\r\nplease");
  EXPECT_EQ(english.FindTranslation(u"Forms.F.save")->Hint(), u"Saves the font");
  EXPECT_EQ(german.FindTranslation(u"Forms.F.btn")->Text(), u"Los");
  EXPECT_EQ(german.FindTranslation(u"Forms.F.save")->Hint(), u"Speichert");
  // The German file omits a text that has no translation instead of filling in the English one, so
  // its reader can tell that it is missing.
  EXPECT_FALSE(german.FindTranslation(u"Forms.F.save")->Has(TItemPropertyType::Text));
}

TEST_F(TranslationMasterTest, TodoOfAThreeFormLanguageListsTheFirstThreeForms) {
  AddSet(u"pl", TLangSetState::Included, TPluralForms::Form3e);
  fMaster.CollectNumberSnippet({u"GlobalFiles", u"%d file", u"%d files"});
  fMaster.Collect(u"Forms.F.btn", TextProperties(u"Go"));
  Property(u"Forms.F.btn", u"Text").fTranslations.ForceSet(u"pl", u"Idź");
  fMaster.ExportTodo(fDir.path());
  const std::string todo = File("todo.pl");
  EXPECT_THAT(todo, HasSubstr("NumberSnippets.GlobalFiles.Forms[0] = \"%d file\";"));
  EXPECT_THAT(todo, HasSubstr("NumberSnippets.GlobalFiles.Forms[2] = \"\";"));
  EXPECT_THAT(todo, Not(HasSubstr("Forms[3]")));
  EXPECT_THAT(todo, Not(HasSubstr("Forms.F.btn")));
  // The prompt for the translator names the language by its set's description, not by the bare
  // code.
  EXPECT_THAT(todo, HasSubstr("to Lang pl, while keeping the same format?"));
  // The first 13 bytes are already the first meta key, so no byte order mark stands before it.
  EXPECT_EQ(todo.substr(0, 13), "_meta.author ");
  // Exporting also creates the done file where there is none yet; the next test shows that an
  // existing one is left as it is.
  EXPECT_TRUE(std::filesystem::exists(fDir.path() / "done.pl"));
}

TEST_F(TranslationMasterTest, ATodoWithNothingMissingDeletesTheOldOneAndKeepsDone) {
  AddSet(u"de", TLangSetState::Included);
  fMaster.Collect(u"Forms.F.btn", TextProperties(u"Go"));
  Property(u"Forms.F.btn", u"Text").fTranslations.ForceSet(u"de", u"Los");
  Write("todo.de", "old");
  // The text differs from the master's "Los" by its exclamation mark, so a done file rewritten
  // from the master would be noticed.
  Write("done.de", "Forms.F.btn = \"Los!\";");
  fMaster.ExportTodo(fDir.path());
  EXPECT_FALSE(std::filesystem::exists(fDir.path() / "todo.de"));
  EXPECT_EQ(File("done.de"), "Forms.F.btn = \"Los!\";");
}

TEST_F(TranslationMasterTest, DoneFilesSetTranslationsOfKnownItemsOnly) {
  AddSet(u"de", TLangSetState::Included);
  fMaster.Collect(u"Forms.F.btn", TextProperties(u"Go"));
  // The language comes from the file name, so the locale "xx" inside has no effect. Item names
  // match in any case, and a hint is accepted although only a text was collected. A line for an
  // unknown item is dropped and creates nothing.
  Write("done.de",
        "_meta.locale = \"xx\";\r\nforms.f.BTN = \"Los\";\r\nForms.F.btn.Hint = \"Geht\";\r\n"
        "Forms.F.unknown = \"Nein\";\r\n");
  fMaster.ImportDone(fDir.path());
  EXPECT_EQ(Property(u"Forms.F.btn", u"Text").fTranslations.FindByLang(u"de")->fText, u"Los");
  EXPECT_EQ(Property(u"Forms.F.btn", u"Hint").fTranslations.FindByLang(u"de")->fText, u"Geht");
  EXPECT_EQ(fMaster.FindByName(u"Forms.F.unknown"), nullptr);
}

TEST_F(TranslationMasterTest, ExclusionsNameKeysButNotMetaLines) {
  // Of these lines only the first two name keys. Spaces around a line and a value after the key
  // are ignored; the meta line, the comment and the blank line are skipped.
  Write("excludes.txt", "  Forms.F.a = \"value\"  \r\nForms.F.b\r\n_meta.author = \"x\"\r\n// Forms.F.c\r\n\r\n");
  fMaster.LoadExcludesFromFile(fDir.path() / "excludes.txt");
  ASSERT_EQ(fMaster.Items().size(), 2u);
  EXPECT_EQ(fMaster.FindByName(u"Forms.F.a")->fItemState, TItemState::Ignored);
  EXPECT_EQ(fMaster.FindByName(u"Forms.F.b")->fItemState, TItemState::Ignored);
  // Meeting an excluded component later does not bring it back; its state stays as the list set
  // it.
  fMaster.Collect(u"Forms.F.a", TextProperties(u"A"));
  EXPECT_EQ(fMaster.FindByName(u"Forms.F.a")->fItemState, TItemState::Ignored);
}

TEST_F(TranslationMasterTest, TheNoFitReportListsTranslationsWiderThanTheirControls) {
  AddSet(u"de", TLangSetState::Included);
  fMaster.SetTextWidth([](TTextView aText) { return static_cast<int>(aText.size()) * 10; });
  fMaster.Collect(u"Forms.F.btn", TextProperties(u"Go", 50));
  fMaster.Collect(u"Forms.F.ok", TextProperties(u"OK", 50));
  Property(u"Forms.F.btn", u"Text").fTranslations.ForceSet(u"de", u"Weitergehen");
  Property(u"Forms.F.ok", u"Text").fTranslations.ForceSet(u"de", u"Gut");
  fMaster.ExportNoFit(fDir.path());
  // The 50 beside "en" is the width of the control, not that of "Go", which would be 20; the 110
  // beside "de" is the measured translation.
  EXPECT_EQ(File("lang.nofit"), "Forms.F.btn = \"Go\";\r\n// en 50 -> Go\r\n// de 110 -> Weitergehen\r\n");
  // "Los" measures 30 and fits. With nothing left to report, the next export has to remove the old
  // report.
  Property(u"Forms.F.btn", u"Text").fTranslations.ForceSet(u"de", u"Los");
  fMaster.ExportNoFit(fDir.path());
  EXPECT_FALSE(std::filesystem::exists(fDir.path() / "lang.nofit"));
}

TEST_F(TranslationMasterTest, CodesThatCannotNameFilesAreSkipped) {
  // The code becomes part of a file name, so its form is checked first. A leading part of two or
  // three letters passes here, while one or four letters do not. After a hyphen, two and four
  // letters pass, but nothing, one character or nine characters do not.
  for (const char16_t* code : {u"de", u"pt-BR", u"sr-Latn-RS", u"fil"}) EXPECT_TRUE(IsSafeLanguageCode(code));
  for (const char16_t* code : {u"../x", u"d", u"deut", u"de-", u"de/x", u"de-a", u"", u"de-123456789"})
    EXPECT_FALSE(IsSafeLanguageCode(code)) << testing::Show(code);
  std::vector<TText> warnings;
  fMaster.SetWarning([&warnings](const TText& aMessage) { warnings.push_back(aMessage); });
  // The target is a folder inside the temporary one, so a file that ended up one level higher
  // would still be found by the checks below.
  const std::filesystem::path folder = fDir.path() / "out";
  std::filesystem::create_directories(folder);
  AddSet(u"../x", TLangSetState::Included);
  AddSet(u"../y", TLangSetState::Default);
  fMaster.Collect(u"Forms.F.btn", TextProperties(u"Go"));
  fMaster.Deploy(folder);
  fMaster.ExportTodo(folder);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  EXPECT_FALSE(std::filesystem::exists(fDir.path() / "lang.x"));
  EXPECT_FALSE(std::filesystem::exists(fDir.path() / "todo.x"));
  // Deploy skips both sets with a warning each. ExportTodo adds just one, for the included set,
  // since the default language has nothing to translate.
  EXPECT_EQ(warnings.size(), 3u);
}

// Guards the lookup by name against growing with the number of items: scanning the list for each
// of the 100,000 names would take about five billion comparisons for the load alone.
TEST_F(TranslationMasterTest, AHundredThousandItemsLoadAndSaveWithTheSameResult) {
  std::string xml = "<data><project><items>";
  for (int i = 0; i < 100000; ++i) {
    xml += "<item name=\"Forms.F.c" + std::to_string(i) + "\"><properties><property><value>t" + std::to_string(i) +
           "</value></property></properties></item>";
  }
  // Repeats item 7 in capitals, with a width and no texts. It must merge into the first entry, so
  // the count stays at 100,000 while the width becomes 9.
  xml += "<item name=\"FORMS.F.C7\" width=\"9\"/></items></project></data>";
  Write("big.xml", xml);
  fMaster.LoadFromMasterFile(fDir.path() / "big.xml");
  ASSERT_EQ(fMaster.Items().size(), 100000u);
  EXPECT_EQ(fMaster.FindByName(u"forms.f.c7")->fWidth, 9);  // the case-folded duplicate is the same item
  // The first meeting after a load replaces the text from the file, here "t99999" by "new". Only a
  // second meeting in the same run keeps the earlier text.
  for (int i = 0; i < 100000; ++i) fMaster.Collect(u"Forms.F.c" + IntToText(i), TextProperties(u"new"));
  EXPECT_EQ(fMaster.Items().size(), 100000u);
  EXPECT_EQ(fMaster.FindByName(u"Forms.F.c99999")->fProperties.Find(u"Text")->fText, u"new");
}

}  // namespace
}  // namespace glyphtide
