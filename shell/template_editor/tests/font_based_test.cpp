// "&Font Based..." on DejaVu Sans, on its WOFF and WOFF2 forms and on a
// collection made by fontTools, beside fontTools' own best cmap; damaged
// web fonts.
#include <filesystem>
#include <fstream>

#include "fontdata/character_selection.h"
#include "fontdata/font_exception.h"
#include "fontio/web_font_unwrap.h"
#include "template_editor_test_support.h"

namespace glyphtide {
namespace {

using testing::Show;
using testing::TemplateEditorTest;

const std::filesystem::path kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Binary mode keeps newline translation out, so the result matches the file byte for byte. A file
// that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> ReadAll(const std::filesystem::path& aFile) {
  std::ifstream in(aFile, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

class FontBasedTest : public TemplateEditorTest {
 protected:
  // fontTools' best-cmap code points above 0x20, in order, one per line,
  // after writing the WOFF and WOFF2 forms.
  std::string WriteWebFontsAndListCodepoints() {
    // The script prints one comma-separated line such as "$21, $22, $23", the notation
    // AssignCharactersEx parses, and print ends it with a newline that the caller has to strip.
    // The exit status is checked with EXPECT because the ASSERT forms need a function returning
    // void.
    std::string out;
    EXPECT_EQ(testing::RunPython("from fontTools.ttLib import TTFont\n"
                                 "f = TTFont('" + kDejaVuSans.string() + "')\n"
                                 "for flavor in ('woff', 'woff2'):\n"
                                 "    w = TTFont('" + kDejaVuSans.string() + "')\n"
                                 "    w.flavor = flavor\n"
                                 "    w.save('" + (fDir.path() / "DejaVuSans.").string() + "' + flavor)\n"
                                 "print(', '.join('$%X' % c for c in sorted(f.getBestCmap()) if c > 0x20))\n",
                                 out),
              0);
    return out;
  }
};

// One font in three containers has to give the same template each time. The web font files exist
// only after the helper has run, so it comes before the loop that opens them.
TEST_F(FontBasedTest, CharactersAreTheFontsCodePointsAboveTheBlank) {
  ASSERT_TRUE(std::filesystem::exists(kDejaVuSans));
  std::string expectedText = WriteWebFontsAndListCodepoints();
  ASSERT_FALSE(expectedText.empty());
  expectedText.pop_back();
  TCharacterSelection expected;
  expected.AssignCharactersEx(FromUtf8(expectedText));
  // A floor on the reference list, so that the comparison below cannot pass with two empty or
  // nearly empty lists.
  ASSERT_GT(expected.Count(), 3000);
  auto form = MakeForm(-1);
  for (const char* name : {"DejaVuSans.ttf", "DejaVuSans.woff", "DejaVuSans.woff2"}) {
    const auto file = std::string(name) == "DejaVuSans.ttf" ? kDejaVuSans : fDir.path() / name;
    fPrompts.FileAnswers = {{true, {file}}};
    // The count before the click is also the index of the new template, since it is appended: with
    // n templates before, it is Items(n) and list line n.
    const int32_t count = form->TheFontTemplates->Count();
    form->btnFontBased->click();
    ASSERT_EQ(form->TheFontTemplates->Count(), count + 1) << name;
    TFontTemplate* made = form->ActiveFontTemplate();
    ASSERT_EQ(made, form->TheFontTemplates->Items(count)) << name;
    EXPECT_EQ(Show(made->Name()), "Template from DejaVu Sans") << name;
    EXPECT_EQ(Show(form->lbTemplates->item(count)->text().toStdU16String()), "Template from DejaVu Sans") << name;
    EXPECT_EQ(made->Characters->Values(), expected.Values()) << name;
  }
  EXPECT_EQ(Show(fPrompts.Asked[0].Request.Filter),
            "All Font Files (*.ttf;*.otf;*.ttc;*.otc;*.woff;*.woff2)|*.otf;*.ttf;*.ttc;*.otc;*.woff;*.woff2|"
            "OpenType Fonts (*.otf)|*.otf|TrueType/OpenType Fonts (*.ttf)|*.ttf|"
            "Font Collections (*.ttc;*.otc)|*.ttc;*.otc|Web Open Font Format 1 (*.woff)|*.woff|"
            "Web Open Font Format 2 (*.woff2)|*.woff2");
  EXPECT_TRUE(fMessages.Requests.empty());
}

TEST_F(FontBasedTest, ACollectionGivesItsFirstFace) {
  // A collection made by fontTools of DejaVu Sans Mono and DejaVu Sans: the
  // template takes the first face's name and fontTools' best cmap of it.
  const std::filesystem::path mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  ASSERT_TRUE(std::filesystem::exists(mono));
  // DejaVu Sans Mono is put first, so the name expected below tells which face was taken. The
  // reference cmap is read back from the saved collection and so describes the very file the form
  // opens.
  const auto file = fDir.path() / "two.ttc";
  std::string out;
  ASSERT_EQ(testing::RunPython("from fontTools.ttLib import TTFont, TTCollection\n"
                               "c = TTCollection()\n"
                               "c.fonts = [TTFont('" + mono.string() + "'), TTFont('" + kDejaVuSans.string() + "')]\n"
                               "c.save('" + file.string() + "')\n"
                               "f = TTCollection('" + file.string() + "').fonts[0]\n"
                               "print(', '.join('$%X' % c for c in sorted(f.getBestCmap()) if c > 0x20))\n",
                               out),
            0);
  out.pop_back();
  TCharacterSelection expected;
  expected.AssignCharactersEx(FromUtf8(out));
  ASSERT_GT(expected.Count(), 3000);
  auto form = MakeForm(-1);
  fPrompts.FileAnswers = {{true, {file}}};
  form->btnFontBased->click();
  // gtest evaluates the streamed message only when the check fails, and then Requests has at least
  // one entry, so Requests[0] is in range.
  ASSERT_TRUE(fMessages.Requests.empty()) << Show(fMessages.Requests[0].fMessage);
  TFontTemplate* made = form->ActiveFontTemplate();
  EXPECT_EQ(Show(made->Name()), "Template from DejaVu Sans Mono");
  EXPECT_EQ(made->Characters->Values(), expected.Values());
}

TEST_F(FontBasedTest, AFontMappingAHundredThousandCodePoints) {
  // The 100000 code points share one glyph, which keeps the outlines small while the cmap is
  // large. They run from 0x20000 to 0x20000 + 99999 = 0x3869F, beyond the 16-bit range, so each
  // takes a surrogate pair in UTF-16.
  const auto file = fDir.path() / "wide.ttf";
  std::string out;
  ASSERT_EQ(testing::RunPython("from fontTools.fontBuilder import FontBuilder\n"
                               "from fontTools.pens.ttGlyphPen import TTGlyphPen\n"
                               "fb = FontBuilder(1000, isTTF=True)\n"
                               "fb.setupGlyphOrder(['.notdef', 'a'])\n"
                               "cmap = {cp: 'a' for cp in range(0x20000, 0x20000 + 100000)}\n"
                               "fb.setupCharacterMap(cmap)\n"
                               "pen = TTGlyphPen(None)\n"
                               "pen.moveTo((0, 0)); pen.lineTo((0, 500)); pen.lineTo((500, 0)); pen.closePath()\n"
                               "g = pen.glyph()\n"
                               "fb.setupGlyf({'.notdef': g, 'a': g})\n"
                               "fb.setupHorizontalMetrics({'.notdef': (500, 0), 'a': (500, 0)})\n"
                               "fb.setupHorizontalHeader(ascent=800, descent=-200)\n"
                               "fb.setupNameTable({'familyName': 'Wide', 'styleName': 'Regular', 'fullName': 'Wide Regular', 'psName': 'Wide-Regular'})\n"
                               "fb.setupOS2(); fb.setupPost()\n"
                               "fb.save('" + file.string() + "')\n",
                               out),
            0);
  auto form = MakeForm(-1);
  fPrompts.FileAnswers = {{true, {file}}};
  form->btnFontBased->click();
  ASSERT_TRUE(fMessages.Requests.empty()) << Show(fMessages.Requests[0].fMessage);
  TFontTemplate* made = form->ActiveFontTemplate();
  EXPECT_EQ(Show(made->Name()), "Template from Wide Regular");
  ASSERT_EQ(made->Characters->Count(), 100000);
  EXPECT_EQ(made->Characters->Items(0), 0x20000);
  EXPECT_EQ(made->Characters->Items(99999), 0x20000 + 99999);
  // With the characters memo disabled, ReadCharacters parses the code points memo instead, so that
  // text has to hold the full set. The consecutive run appears as one range, not as 100000
  // entries.
  EXPECT_FALSE(form->mmCharacters->isEnabled());
  EXPECT_EQ(Show(FromQString(form->mmCodepoints->toPlainText())), "$20000-$3869F");
}

TEST_F(FontBasedTest, DamagedFontsShowAnErrorAndAddNothing) {
  // Called for the files it writes; the list it returns is not needed here.
  WriteWebFontsAndListCodepoints();
  const std::vector<uint8_t> woff = ReadAll(fDir.path() / "DejaVuSans.woff");
  const std::vector<uint8_t> woff2 = ReadAll(fDir.path() / "DejaVuSans.woff2");
  auto write = [&](const char* aName, std::vector<uint8_t> aBytes) {
    const auto file = fDir.path() / aName;
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(aBytes.data()), aBytes.size());
    return file;
  };
  // Writes aValue big-endian, as WOFF headers store it: 0x7FFFFFF0 becomes 7F FF FF F0 from aAt
  // on. The bytes come in by value, so the intact originals stay usable for the next case. aAt + 4
  // must not exceed the size.
  auto patched = [](std::vector<uint8_t> aBytes, size_t aAt, uint32_t aValue) {
    for (int i = 0; i < 4; ++i) aBytes[aAt + i] = uint8_t(aValue >> (24 - 8 * i));
    return aBytes;
  };
  // The WOFF header takes 44 bytes and the table directory follows, so 44 + 4 and 44 + 12 are
  // fields of its first entry. An origLength of 1 contradicts the longer stored data, and the
  // header-only file announces tables it does not contain.
  const std::vector<std::filesystem::path> files{
      write("cut.woff", {woff.begin(), woff.begin() + woff.size() / 2}),
      write("cut.woff2", {woff2.begin(), woff2.begin() + woff2.size() / 2}),
      write("huge-total.woff", patched(woff, 16, 0xFFFFFFF0)),           // totalSfntSize
      write("huge-total.woff2", patched(woff2, 16, 0xFFFFFFF0)),         // totalSfntSize
      write("table-outside.woff", patched(woff, 44 + 4, 0x7FFFFFF0)),    // first table's offset
      write("table-longer.woff", patched(woff, 44 + 12, 0x00000001)),    // first table's origLength
      write("header-only.woff", {woff.begin(), woff.begin() + 44}),
      write("empty.ttf", {}),
      write("text.ttf", {'h', 'e', 'l', 'l', 'o'}),
  };
  auto form = MakeForm(-1);
  const int32_t count = form->TheFontTemplates->Count();
  for (const auto& file : files) {
    // Cleared for each file, so that a size of exactly 1 means one error message for this file,
    // neither silence nor a second message.
    fMessages.Requests.clear();
    fPrompts.FileAnswers = {{true, {file}}};
    form->btnFontBased->click();
    EXPECT_EQ(form->TheFontTemplates->Count(), count) << file;
    ASSERT_EQ(fMessages.Requests.size(), 1u) << file;
    EXPECT_EQ(fMessages.Requests[0].fType, mtError) << file;
  }
  // The form turns failures into messages, so the decoders are also called directly to check the
  // exception type.
  EXPECT_THROW(DecodeWoff(patched(woff, 16, 0xFFFFFFF0)), FontException);
  EXPECT_THROW(DecodeWoff2(patched(woff2, 16, 0xFFFFFFF0)), FontException);
  // An intact WOFF gives the same tables fontTools would: ots-sanitize takes it.
  const auto unwrapped = write("unwrapped.ttf", DecodeWoff(woff));
  // reader[t] gives a table's raw bytes. 'head' is left out because fontTools rewrites fields in
  // it, such as the checksum adjustment, when it saves. Comparing the sorted tags also catches
  // extra tables.
  std::string out;
  ASSERT_EQ(testing::RunPython("from fontTools.ttLib import TTFont\n"
                               "a = TTFont('" + unwrapped.string() + "')\n"
                               "b = TTFont('" + kDejaVuSans.string() + "')\n"
                               "print(sorted(a.keys()) == sorted(b.keys()), "
                               "all(a.reader[t] == b.reader[t] for t in b.reader.keys() if t != 'head'))\n",
                               out),
            0);
  EXPECT_EQ(out, "True True\n");
}

}  // namespace
}  // namespace glyphtide
