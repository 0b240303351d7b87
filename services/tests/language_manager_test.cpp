#include "services/language_manager.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

void WriteFile(const std::filesystem::path& aPath, const std::string& aBytes) {
  // The temporary stream is destroyed at the end of the statement, so the bytes are flushed and
  // the file closed before a test calls Load.
  std::ofstream(aPath, std::ios::binary) << aBytes;
}

class RecordingHost : public ILocalizationHost {
 public:
  void SetReadingOrder(TReadingOrder aOrder) override { fOrders.push_back(aOrder); }
  void RetranslateOpenWindows(TLanguageManager&) override { ++fRetranslations; }
  std::vector<TReadingOrder> fOrders;
  int fRetranslations = 0;
};

// Keeps registered and collected names apart, since registering happens when the collector is set
// and collecting when a snippet is resolved.
class RecordingCollector : public TNullTranslationCollector {
 public:
  void RegisterSnippet(const TSnippetRec& aSnippet) override { fRegistered.push_back(aSnippet.Name); }
  void CollectSnippet(const TSnippetRec& aSnippet) override { fCollected.push_back(aSnippet.Name); }
  std::vector<TText> fRegistered;
  std::vector<TText> fCollected;
};

class LanguageManagerTest : public ::testing::Test {
 protected:
  void Lang(const std::string& aFile, const std::string& aBody) { WriteFile(fDir.path() / aFile, aBody); }
  TText Element(TTextView aBase, TTextView aName) {
    const TTranslationItemEx* item = fManager.FindElement(aBase, aName);
    return item ? item->Text() : u"<none>";
  }
  testing::TempDir fDir;
  TLanguageManager fManager;
};

TEST_F(LanguageManagerTest, NoFolderGivesBuiltInEnglish) {
  // One path is empty and the other names a folder that was not created; both must leave only the
  // built-in English.
  for (const std::filesystem::path& folder : {std::filesystem::path(), fDir.path() / "Lang"}) {
    TLanguageManager manager;
    manager.Load(folder);
    ASSERT_EQ(manager.Translations().Count(), 1u);
    EXPECT_EQ(manager.Translations()[0].Description(), u"English (en)");
    EXPECT_FALSE(manager.TrySetLang(u"de"));
    // A failed switch still changes the current language: TrySetLang returns false, yet Lang()
    // reports what was asked for.
    EXPECT_EQ(manager.Lang(), u"de");
    EXPECT_EQ(manager.FindElement(u"Forms.MainForm", u"btnGo"), nullptr);
    EXPECT_TRUE(manager.TrySetLang(u"en"));
  }
}

TEST_F(LanguageManagerTest, SkipsUnusableFilesAndDuplicateCountries) {
  Lang("lang.de", "_meta.locale = \"de\";\n_meta.language = \"Deutsch\";\nForms.A.b = \"x\";\n");
  Lang("lang.noloc", "Forms.A.b = \"y\";\n");
  Lang("notlang.fr", "_meta.locale = \"fr\";\n");
  Lang("lang.at1", "_meta.locale = \"de-AT\";\n_meta.language = \"A\";\n");
  // The two de-AT files have the same content, so the result does not depend on the order in which
  // the folder is enumerated.
  Lang("lang.at2", "_meta.locale = \"de-AT\";\n_meta.language = \"A\";\n");
  Lang("lang.de2", "_meta.locale = \"de\";\n_meta.language = \"Deutsch\";\n");
  // Opening a FIFO for reading blocks until a writer appears, so Load would hang here if it opened
  // entries that are not regular files.
  ASSERT_EQ(mkfifo((fDir.path() / "lang.fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(fDir.path() / "lang.folder");
  fManager.Load(fDir.path());
  // Two of locale de are both kept; of de-AT only the first enumerated.
  ASSERT_EQ(fManager.Translations().Count(), 3u);
  EXPECT_EQ(fManager.Translations()[0].Description(), u"A (de-AT)");
  EXPECT_EQ(fManager.Translations()[1].Description(), u"Deutsch (de)");
  EXPECT_EQ(fManager.Translations()[2].Description(), u"Deutsch (de)");
  // Without an English file no progress is computed.
  EXPECT_EQ(fManager.Translations()[1].Progress(), 0.0);
  EXPECT_TRUE(fManager.TrySetLang(u"de"));
  EXPECT_EQ(Element(u"Forms.A", u"c"), u"<none>");
}

TEST_F(LanguageManagerTest, ElementsComeFromCountryThenLanguageThenEnglish) {
  Lang("lang.ptbr", "_meta.locale = \"pt-BR\";\nForms.A.one = \"br1\";\n");
  Lang("lang.pt", "_meta.locale = \"pt\";\nForms.A.one = \"pt1\";\nForms.A.two = \"pt2\";\nGlobals.four = \"pt4\";\n");
  Lang("lang.en", "_meta.locale = \"en\";\nForms.A.one = \"en1\";\nForms.A.two = \"en2\";\n"
                  "Forms.A.three = \"en3\";\nForms.A.four = \"en4\";\n");
  fManager.Load(fDir.path());
  EXPECT_TRUE(fManager.TrySetLang(u"pt-BR"));
  // The lookup for pt-BR goes to pt and then to en: "one" is in all three files and comes from the
  // first, "two" is found in pt, "three" only in en.
  EXPECT_EQ(Element(u"Forms.A", u"one"), u"br1");
  EXPECT_EQ(Element(u"Forms.A", u"two"), u"pt2");
  EXPECT_EQ(Element(u"Forms.A", u"three"), u"en3");
  EXPECT_EQ(Element(u"Forms.A", u"four"), u"pt4");  // Globals in the current chain beat a specific English entry
  EXPECT_EQ(Element(u"Forms.A", u"five"), u"<none>");
  EXPECT_DOUBLE_EQ(fManager.Translations()[0].Progress(), 1.0);  // en: 4 of 4
  TText text;
  EXPECT_TRUE(fManager.TryGetText(u"Forms.A.two", text));
  EXPECT_EQ(text, u"pt2");
  EXPECT_FALSE(fManager.TryGetText(u"Forms.A.three", text));  // no English fallback
  // Naming the language looks in that translation directly, so the text that was missing for pt-BR
  // above is found.
  EXPECT_TRUE(fManager.TryGetText(u"en", u"Forms.A.three", text));
}

TEST_F(LanguageManagerTest, AutoTakesTheUserLanguageAndArabicReadsRightToLeft) {
  Lang("lang.de", "_meta.locale = \"de\";\n");
  fManager.Load(fDir.path());
  RecordingHost host;
  fManager.SetHost(&host);
  // LC_ALL and LC_MESSAGES take precedence over LANG, so both are emptied to let the LANG values
  // below decide.
  testing::ScopedEnv all("LC_ALL", "");
  testing::ScopedEnv messages("LC_MESSAGES", "");
  {
    // There is no file for de-CH, so the language part alone has to select lang.de.
    testing::ScopedEnv lang("LANG", "de_CH.UTF-8");
    EXPECT_TRUE(fManager.TrySetLang(u"auto"));
    EXPECT_EQ(fManager.Lang(), u"de");
  }
  {
    testing::ScopedEnv lang("LANG", "ar_EG.UTF-8");
    EXPECT_FALSE(fManager.TrySetLang(u"auto"));
  }
  fManager.TrySetLang(u"ar-EG");
  fManager.TrySetLang(u"he");
  using enum TReadingOrder;
  // One entry for each of the four switches: auto as German, auto as Arabic, explicit ar-EG, and
  // he. The reading order is reported even when no translation exists for the language.
  EXPECT_EQ(host.fOrders, (std::vector<TReadingOrder>{LeftToRight, RightToLeft, LeftToRight, RightToLeft}));
  EXPECT_EQ(host.fRetranslations, 4);
}

TEST_F(LanguageManagerTest, ShowSourceModeBracketsEnglish) {
  Lang("lang.en", "_meta.locale = \"en\";\nForms.A.btnOK = \"OK\";\nForms.A.btnOK.Hint = \"Close\";\n"
                  "Forms.A.cb.Items[0] = \"one\";\nForms.A.cb.Items[1] = \"two\";\n"
                  "Snippets.GlobalMsgDlgOK = \"OK\";\n");
  fManager.Load(fDir.path());
  fManager.TrySetLang(u"[--]");
  const TTranslationItemEx* button = fManager.FindElement(u"Forms.A", u"btnOK");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Text(), u"[OK]");
  EXPECT_EQ(button->Hint(), u"[Close]");
  const TTranslationItemEx* combo = fManager.FindElement(u"Forms.A", u"cb");
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->Items(), (std::vector<TText>{u"[one]", u"[two]"}));
  // The combo has only Items entries in the file, so its text must be absent, not merely empty.
  EXPECT_FALSE(combo->Has(TItemPropertyType::Text));
  EXPECT_EQ(fManager.FindElement(u"Forms.A", u"none"), nullptr);
  EXPECT_EQ(fManager.GetButtonCaption(mbOK), u"[OK]");
  // Square brackets mark text from the English file. Exclamation marks enclose the default built
  // into the program, used here because the file has no entry for this caption.
  EXPECT_EQ(fManager.GetButtonCaption(mbYes), u"!&Yes!");
  // The count 3 would normally take the plural, but this mode shows the singular default.
  EXPECT_EQ(fManager.GetNumberSnippet({u"GlobalFiles", u"file", u"files"}, 3), u"!file!");
}

TEST_F(LanguageManagerTest, SnippetsAndNumberSnippets) {
  Lang("lang.ru", "_meta.locale = \"ru\";\n_meta.pluralforms = \"form3e\";\n"
                  "Snippets.Global.Save.as = \"Sokhranit kak\";\n"
                  "NumberSnippets.GlobalFiles.Forms[0] = \"fail\";\nNumberSnippets.GlobalFiles.Forms[1] = \"faila\";\n"
                  "Snippets.GlobalFmt = \"%s %s\";\nSnippets.GlobalWide = \"%2000000000s\";\n"
                  "Snippets.GlobalStar = \"%*s\";\n");
  Lang("lang.en", "_meta.locale = \"en\";\nSnippets.GlobalOnlyEnglish = \"english\";\n");
  fManager.Load(fDir.path());
  fManager.TrySetLang(u"ru");
  // The key is normalized to Global.Save.as before the lookup, which matches the entry in lang.ru.
  EXPECT_EQ(fManager.GetSnippet({u"Global Save=as", u"Save as"}), u"Sokhranit kak");
  EXPECT_EQ(fManager.GetSnippet({u"GlobalOnlyEnglish", u"default"}), u"english");
  EXPECT_EQ(fManager.GetSnippet({u"GlobalMissing", u"default"}), u"default");
  EXPECT_EQ(fManager.GetSnippet(u"Global", u"Missing"), u"Missing");
  const TNumberSnippetRec files{u"GlobalFiles", u"file", u"files"};
  EXPECT_EQ(fManager.GetNumberSnippet(files, 1), u"fail");
  // With these plural rules 1 selects form 0 and 22 selects form 1.
  EXPECT_EQ(fManager.GetNumberSnippet(files, 22), u"faila");
  EXPECT_EQ(fManager.GetNumberSnippet(files, 5), u"files");  // form 2 missing: English plural
  EXPECT_EQ(fManager.GetNumberSnippet(files, -1), u"files");
  fManager.TrySetLang(u"de");  // no translation at all: built-in defaults, no English file
  EXPECT_EQ(fManager.GetSnippet({u"GlobalOnlyEnglish", u"default"}), u"default");
  EXPECT_EQ(fManager.GetNumberSnippet(files, 1), u"file");
}

TEST_F(LanguageManagerTest, FormattedSnippetsFallBackWithoutLargeAllocations) {
  Lang("lang.ru", "_meta.locale = \"ru\";\nSnippets.GlobalFmt = \"%s %s\";\n"
                  "Snippets.GlobalWide = \"%2000000000s\";\nSnippets.GlobalStar = \"%*s\";\n"
                  "Snippets.GlobalGood = \"[%s]\";\n");
  // TranslateSnippetFmt is given no manager and uses the process-wide one, so the files are loaded
  // there and not into fManager.
  LanguageManager().Load(fDir.path());
  LanguageManager().TrySetLang(u"ru");
  const TFormatArgs args{TText(u"x")};
  EXPECT_EQ(TranslateSnippetFmt({u"GlobalGood", u"<%s>"}, args), u"[x]");
  // The translation needs two strings and only one is given, so the default format is used.
  EXPECT_EQ(TranslateSnippetFmt({u"GlobalFmt", u"<%s>"}, args), u"<x>");
  // A width of two billion is refused instead of padding the text to that length.
  EXPECT_EQ(TranslateSnippetFmt({u"GlobalWide", u"<%s>"}, args), u"<x>");
  // The translation and the default both fail with a string argument for %d, which leaves the
  // fixed error text.
  EXPECT_EQ(TranslateSnippetFmt({u"GlobalFmt", u"%d"}, args), u"FormatError");
  // With "%*s" the first argument would become the width. The translation is rejected, and the
  // default prints the same number as plain digits.
  EXPECT_EQ(TranslateSnippetFmt({u"GlobalStar", u"%d:%s"}, {2000000000, TText(u"x")}), u"2000000000:x");
  // The process-wide manager outlives this test, so later tests must not find it set to Russian.
  LanguageManager().TrySetLang(u"en");
}

struct Listener {
  void Changed(const TText& aLang) {
    // The call is recorded before fOnCall runs, so it is kept whatever the action does to other
    // listeners.
    fCalls.push_back(aLang);
    if (fOnCall) fOnCall();
  }
  void Other(const TText&) { ++fOther; }
  std::vector<TText> fCalls;
  int fOther = 0;
  std::function<void()> fOnCall;
};

TEST_F(LanguageManagerTest, ListenersInOrderFromASnapshot) {
  fManager.Load({});
  Listener a, b;
  const TLangChangeListenerMethod la(&a, &Listener::Changed), lb(&b, &Listener::Changed);
  fManager.Subscribe(la);
  fManager.Subscribe(la);
  fManager.Subscribe(TLangChangeListenerMethod(&a, &Listener::Other));
  fManager.Subscribe(lb);
  fManager.TrySetLang(u"de");
  // Subscribing the same method twice gives two calls per switch. Unsubscribe removes one of them,
  // so the next switch adds one call, not two.
  EXPECT_EQ(a.fCalls.size(), 2u);
  EXPECT_EQ(a.fOther, 1);
  fManager.Unsubscribe(la);
  // A subscription is matched by object and method together: b is subscribed, but with Changed, so
  // lb stays.
  fManager.Unsubscribe(TLangChangeListenerMethod(&b, &Listener::Other));  // not subscribed: ignored
  fManager.TrySetLang(u"fr");
  EXPECT_EQ(a.fCalls, (std::vector<TText>{u"de", u"de", u"fr"}));
  EXPECT_EQ(b.fCalls, (std::vector<TText>{u"de", u"fr"}));
  // A listener that an earlier one removes (as when freeing it) is not called.
  auto c = std::make_unique<Listener>();
  const TLangChangeListenerMethod lc(c.get(), &Listener::Changed);
  fManager.Subscribe(lc);
  // The listener a runs before c and destroys it during the notification. The manager must check
  // that c is still subscribed before calling it, or it would call into a freed object.
  a.fOnCall = [&] {
    fManager.Unsubscribe(lc);
    c.reset();
  };
  fManager.TrySetLang(u"it");
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(b.fCalls.back(), u"it");
}

TEST_F(LanguageManagerTest, CollectorGetsButtonSnippetsAndResolutions) {
  auto collector = std::make_unique<RecordingCollector>();
  // The pointer is taken before the move empties the unique_ptr, and it stays usable as long as
  // the manager keeps the collector.
  RecordingCollector* recorder = collector.get();
  fManager.SetCollector(std::move(collector));
  EXPECT_EQ(recorder->fRegistered.size(), 12u);
  EXPECT_EQ(recorder->fRegistered[4], u"GlobalMsgDlgHelp");
  fManager.Load({});
  fManager.TrySetLang(u"en");
  fManager.GetCustomButtonCaptions({mbHelp, mbOK});
  // Help was requested before OK, yet OK is collected first: the captions are resolved in the
  // manager's own button order, not in the order of the argument.
  EXPECT_EQ(recorder->fCollected, (std::vector<TText>{u"GlobalMsgDlgOK", u"GlobalMsgDlgHelp"}));
  fManager.SetCollect(false);
  fManager.GetButtonCaption(mbNo);
  EXPECT_EQ(recorder->fCollected.size(), 2u);
}

}  // namespace
}  // namespace glyphtide
