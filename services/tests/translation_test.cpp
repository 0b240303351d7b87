/*
 * Tests the loader for language files and the writer that produces them. The loader is fed bytes
 * held in memory for syntax, lookup, encodings and damaged input, and real files for the checks
 * made on opening. The last test writes entries, compares the file byte by byte and then loads it
 * again, so both sides must agree on escapes, key names and order. Each test builds its own
 * objects and, where it needs files, its own temporary folder.
 */
#include "services/translation.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "services/lang_file_writer.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using enum TItemPropertyType;

// Puts the byte order mark first and then two bytes per unit: U+041F becomes 04 1F in big-endian
// order and 1F 04 in little-endian. Characters above U+FFFF are already two units in the text, so
// they need no special case.
std::string Utf16(TTextView aText, bool aBigEndian) {
  std::string out = aBigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t c : aText) {
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    out += aBigEndian ? hi : lo;
    out += aBigEndian ? lo : hi;
  }
  return out;
}

void WriteTranslationFile(const std::filesystem::path& aPath, const std::string& aBytes) {
  std::ofstream(aPath, std::ios::binary) << aBytes;
}

TEST(Translation, ReadsEntriesMetaAndComments) {
  TTranslation t;
  // The lines end in CR LF, LF and a lone CR, and all three must separate entries. The line
  // starting with a semicolon and the prompt without a key are passed over.
  t.LoadFromBytes(
      "_meta.locale = \"de\";\r\n_meta.language = \"Deutsch\";\n_meta.pluralforms = \"form3e\";\r"
      "; Forms.MainForm.lblX = \"comment\";\n"
      "Can you please translate the text in between all double quotes to German, while keeping the same format?\n"
      "Forms.MainForm.btnGo = \"Los\";\n"
      "Forms.MainForm.btnGo.Text = \"Start\";\n"
      "Forms.MainForm.btnGo.Hint = \"Beginnt\";\n"
      "Forms.MainForm.cb.Items[2] = \"zwei\";\nForms.MainForm.cb.Items[0] = \"null\";\n"
      "Forms.MainForm.cb.Items[1] = \"eins\";\nForms.MainForm.lbl = \"\";\n");
  EXPECT_EQ(t.Lang(), u"de");
  EXPECT_EQ(t.Description(), u"Deutsch (de)");
  EXPECT_EQ(t.PluralForms(), TPluralForms::Form3e);
  // The three are btnGo, cb and lbl. Meta lines do not count, and several keys of one component
  // share an item.
  EXPECT_EQ(t.Count(), 3u);
  const TTranslationItemEx* go = t.FindTranslation(u"Forms.MainForm.btnGo");
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->Text(), u"Start");  // both keys set the text; the later wins
  EXPECT_EQ(go->Hint(), u"Beginnt");
  EXPECT_EQ(go->AvailableProperties(), (TItemPropertyTypes{Text, Hint}));
  const TTranslationItemEx* cb = t.FindTranslation(u"Forms.MainForm.cb");
  ASSERT_NE(cb, nullptr);
  EXPECT_EQ(cb->Items(), (std::vector<TText>{u"zwei", u"null", u"eins"}));  // line order, not index order
  const TTranslationItemEx* lbl = t.FindTranslation(u"Forms.MainForm.lbl");
  ASSERT_NE(lbl, nullptr);
  // An empty translation is still a translation: the item exists and reports its text as present.
  EXPECT_TRUE(lbl->Has(Text));
  EXPECT_EQ(t.FindTranslation(u"Forms.MainForm.lblX"), nullptr);
  EXPECT_EQ(t.FindTranslation(u"forms.mainform.btngo"), nullptr);  // keys are case-sensitive
}

TEST(Translation, GlobalsApplyWhereNoSpecificEntryIs) {
  TTranslation t;
  t.LoadFromBytes("Globals.btnOK = \"Gut\";\nForms.A.btnOK = \"Ja\";\n");
  // The lookup with a scope tries the scope's own entry first and then the one under Globals. An
  // empty scope goes to Globals as well, and a name found in neither place gives null.
  EXPECT_EQ(t.FindTranslation(u"Forms.A", u"btnOK")->Text(), u"Ja");
  EXPECT_EQ(t.FindTranslation(u"Forms.B", u"btnOK")->Text(), u"Gut");
  EXPECT_EQ(t.FindTranslation(u"", u"btnOK")->Text(), u"Gut");
  EXPECT_EQ(t.FindTranslation(u"Forms.B", u"btnNo"), nullptr);
}

TEST(Translation, ByteOrderMarksDecideTheEncoding) {
  const TText text = u"_meta.locale = \"ru\";\r\nForms.A.b = \"\u041F\u0443\u0441\u043A \U0001F600\";";
  for (const bool bigEndian : {false, true}) {
    TTranslation t;
    t.LoadFromBytes(Utf16(text, bigEndian));
    EXPECT_EQ(t.Lang(), u"ru");
    ASSERT_NE(t.FindTranslation(u"Forms.A.b"), nullptr);
    EXPECT_EQ(t.FindTranslation(u"Forms.A.b")->Text(), u"\u041F\u0443\u0441\u043A \U0001F600");
  }
  TTranslation utf8;
  // The mark has to be removed before parsing; otherwise it would be part of the first key, and
  // the locale would not be recognised.
  utf8.LoadFromBytes("\xEF\xBB\xBF_meta.locale = \"ru\";");
  EXPECT_EQ(utf8.Lang(), u"ru");
}

TEST(Translation, HostileBytesLoadWithoutHarm) {
  // 10 << 20 characters, or 10 MiB, in one single value.
  const std::string longLine = "Forms.A.b = \"" + std::string(10 << 20, 'x') + "\";";
  // An array, because a string built from a plain pointer would end at the first NUL. The size
  // minus one leaves out only the terminator that the compiler adds.
  static const char kNul[] = "_meta.locale = \"de\";\n\0\0Forms.A.b = \"a\0b\";";
  // Cases 0 and 4 are picked by index further down, so new cases belong at the end.
  const std::string cases[] = {
      std::string(kNul, sizeof kNul - 1),
      "\xFF\xFE",                                      // a mark alone
      "\xFE\xFF",
      "\xEF\xBB\xBF",
      Utf16(u"_meta.locale = \"de\";", false) + "\x41",  // odd length
      std::string("\xFF\xFE\0\xD8", 4),                // an unpaired surrogate
      "\xC3\x28\xA0\xA1 = \"\xF0\x28\x8C\x28\";",       // broken UTF-8
      longLine,
  };
  for (const std::string& bytes : cases) {
    TTranslation t;
    EXPECT_NO_THROW(t.LoadFromBytes(bytes));
  }
  TTranslation nul;
  nul.LoadFromBytes(cases[0]);
  EXPECT_EQ(nul.Lang(), u"de");
  TTranslation odd;
  odd.LoadFromBytes(cases[4]);
  // The surplus last byte must not cost the complete line before it.
  EXPECT_EQ(odd.Lang(), u"de");
  ASSERT_NE(nul.FindTranslation(u"Forms.A.b"), nullptr);  // NULs are trimmed and dropped
  EXPECT_EQ(nul.FindTranslation(u"Forms.A.b")->Text(), u"ab");
  TTranslation big;
  big.LoadFromBytes(longLine);
  EXPECT_EQ(big.FindTranslation(u"Forms.A.b")->Text().size(), size_t{10} << 20);
}

TEST(Translation, LoadsOnlyRegularFilesUpToTheCap) {
  testing::TempDir dir;
  const auto fifo = dir.path() / "lang.fifo";
  // Opening a pipe for reading normally waits for a writer, and none ever comes. A loader that did
  // so would hang here instead of throwing.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(dir.path() / "lang.dir");
  const auto large = dir.path() / "lang.large";
  // resize_file needs an existing file, so the comma expression creates an empty one first. It is
  // then extended to one byte over the cap without writing that much data.
  std::filesystem::resize_file((WriteTranslationFile(large, ""), large), TTranslation::kMaxFileSize + 1);
  for (const char* name : {"lang.fifo", "lang.dir", "lang.large", "lang.missing"}) {
    TTranslation t;
    EXPECT_THROW(t.LoadFromFile(dir.path() / name), EStreamError) << name;
  }
  WriteTranslationFile(dir.path() / "lang.de", "_meta.locale = \"de\";");
  TTranslation t;
  t.LoadFromFile(dir.path() / "lang.de");
  EXPECT_EQ(t.Lang(), u"de");
}

TEST(LangFileWriter, CanonicalWriteReadsBackEqual) {
  testing::TempDir dir;
  TLangFileHeader header{u"Glyphtide", u"Quorvane", u"", u"support@example.org", u"Deutsch", u"de",
                         TPluralForms::Form3e};
  // Out of order on purpose, with Items[10] before Items[2] and the hint before the text, so that
  // the writer has to sort.
  std::vector<TLangFileEntry> entries{
      {u"Forms.MainForm.cb", u"Items[10]", u"zehn"},
      {u"Snippets.Save as", u"Text", u"Speichern \"unter\"\r\nZeile \\n"},
      {u"Forms.MainForm.cb", u"Items[2]", u"zwei"},
      {u"Globals.btnOK", u"Text", u"OK"},
      {u"Forms.MainForm.btnGo", u"Hint", u"Beginnt"},
      {u"Forms.MainForm.btnGo", u"Text", u"Los"},
  };
  const auto file = dir.path() / "lang.de";
  WriteLangFile(file, header, entries);
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // Globals come first, then forms, then snippets; a text precedes its hint, and indexes sort as
  // numbers, 2 before 10. A text's key drops the property name, and the space in "Save as" becomes
  // a dot. Quotes and backslashes are escaped, CR LF turns into \n, and no line end follows the
  // last entry.
  const std::string expected =
      "_meta.for = \"Glyphtide\";\r\n_meta.author = \"Quorvane\";\r\n"
      "_meta.contribute = \"Please send an email to support@example.org if you want to contribute.\";\r\n"
      "_meta.language = \"Deutsch\";\r\n_meta.locale = \"de\";\r\n_meta.pluralforms = \"form3e\";\r\n\r\n"
      "Globals.btnOK = \"OK\";\r\n"
      "Forms.MainForm.btnGo = \"Los\";\r\nForms.MainForm.btnGo.Hint = \"Beginnt\";\r\n"
      "Forms.MainForm.cb.Items[2] = \"zwei\";\r\nForms.MainForm.cb.Items[10] = \"zehn\";\r\n"
      "Snippets.Save.as = \"Speichern \\\"unter\\\"\\nZeile \\\\n\";";
  EXPECT_EQ(bytes, expected);
  TTranslation back;
  back.LoadFromFile(file);
  EXPECT_EQ(back.Lang(), u"de");
  EXPECT_EQ(back.PluralForms(), TPluralForms::Form3e);
  EXPECT_EQ(back.Description(), u"Deutsch (de)");
  // The escaped line break returns as CR LF, while the doubled backslash returns as a plain
  // backslash before the n and not as another line break.
  EXPECT_EQ(back.FindTranslation(u"Snippets.Save.as")->Text(), u"Speichern \"unter\"\r\nZeile \\n");
  EXPECT_EQ(back.FindTranslation(u"Forms.MainForm.cb")->Items(), (std::vector<TText>{u"zwei", u"zehn"}));
  EXPECT_EQ(back.FindTranslation(u"Forms.MainForm.btnGo")->Hint(), u"Beginnt");
  EXPECT_EQ(back[0].Element(), u"Globals.btnOK");
  // No stray temporary file is left beside the target.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace glyphtide
