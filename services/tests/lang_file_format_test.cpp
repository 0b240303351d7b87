/*
 * Checks how a line of a language file is split into element, suffix and value, how its text is
 * escaped and unescaped, and how comments and keys are treated. The parse cases sit in a table
 * that one loop runs through ParseLangLine; the other tests call their functions directly. No
 * state is shared, so the tests can run in any order.
 */
#include "services/lang_file_format.h"

#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

// When ok is false, the last three fields are not compared and stay empty.
struct ParseCase {
  const char16_t* line;
  bool ok;
  const char16_t* element;
  const char16_t* suffix;
  const char16_t* value;
};

TEST(LangFileFormat, ParsesEntryLines) {
  const ParseCase cases[] = {
      {u"Forms.MainForm.btnGo = \"Go\";", true, u"Forms.MainForm.btnGo", u"", u"Go"},
      {u"Forms.MainForm.btnGo.Text = \"Go\";", true, u"Forms.MainForm.btnGo", u"Text", u"Go"},
      {u"  Forms.A.cb.Items[2]\t=  \"two\" ;", false, u"", u"", u""},  // blank before ";"
      {u"Forms.A.cb.Items[2] = \"two\";", true, u"Forms.A.cb", u"Items[2]", u"two"},
      {u"NumberSnippets.Files.Forms[1] = \"files\";", true, u"NumberSnippets.Files", u"Forms[1]", u"files"},
      {u"Forms.A.ed.TextPrompt = \"type\";", true, u"Forms.A.ed", u"TextPrompt", u"type"},
      {u"Forms.A.ed.hint = \"x\";", true, u"Forms.A.ed.hint", u"", u"x"},  // suffixes are case-sensitive
      {u"Forms.A.b = \"a = b\";", true, u"Forms.A.b", u"", u"a = b"},      // only the first "=" splits
      {u"Forms.A.b = \"\";", true, u"Forms.A.b", u"", u""},
      {u"Forms.A.b = \"say \"hi\"\";", true, u"Forms.A.b", u"", u"say \"hi\""},
      {u"Forms.A.b = \"no semicolon\"", false, u"", u"", u""},
      {u"= \"x\";", false, u"", u"", u""},
      {u"no equals sign", false, u"", u"", u""},
      {u"Forms.A.b = \";", false, u"", u"", u""},
      {u".Text = \"x\";", true, u".Text", u"", u"x"},  // a dot in front is no suffix separator
  };
  for (const ParseCase& c : cases) {
    const TLangLine line = ParseLangLine(c.line);
    EXPECT_EQ(line.fOk, c.ok) << Show(c.line);
    if (!c.ok || !line.fOk) continue;
    EXPECT_EQ(line.fElement, c.element) << Show(c.line);
    EXPECT_EQ(line.fSuffix, c.suffix) << Show(c.line);
    EXPECT_EQ(line.fValue, c.value) << Show(c.line);
  }
}

TEST(LangFileFormat, UnescapesAndEscapes) {
  EXPECT_EQ(UnescapeLangText(u"a\\nb"), u"a\r\nb");
  EXPECT_EQ(UnescapeLangText(u"\\\\n"), u"\\n");  // an escaped backslash, then n
  // An unknown escape loses both the backslash and the letter after it.
  EXPECT_EQ(UnescapeLangText(u"a\\xb"), u"ab");
  EXPECT_EQ(UnescapeLangText(u"a\\tb\\\"c\\"), u"a\tb\"c");
  EXPECT_EQ(UnescapeLangText(u"a\\\x01n\x02"), u"a\r\n");  // control characters dropped, even after "\"
  // The CR LF pair becomes a single \n escape, while the tab and the lone LF at the end are
  // dropped.
  EXPECT_EQ(EscapeLangText(u"one\r\ntwo \"2\"\\\tend\n"), u"one\\ntwo \\\"2\\\"\\\\end");
  const TText text = u"first \"line\"\r\nsecond \\ line";
  // The round trip holds because the text breaks its line with CR LF; a tab would be lost, as
  // above.
  EXPECT_EQ(UnescapeLangText(EscapeLangText(text)), text);
}

TEST(LangFileFormat, CommentsAndKeys) {
  for (const char16_t* line : {u"; note", u"  # note", u"\t/* note", u"// note"}) {
    EXPECT_TRUE(IsLangComment(line)) << Show(line);
  }
  for (const char16_t* line : {u"Forms.A = \"x\";", u"/ not", u""}) EXPECT_FALSE(IsLangComment(line)) << Show(line);
  // The blank and the "=" both turn into dots. A "=" left in a key would be taken for the
  // separator when the line is parsed.
  EXPECT_EQ(NormalizeLangKey(u"Snippets.Save as=x"), u"Snippets.Save.as.x");
}

}  // namespace
}  // namespace glyphtide
