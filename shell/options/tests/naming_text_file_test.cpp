/*
 * Checks how naming texts are decoded, split into lines, loaded, saved and repaired. Decoding and
 * splitting are tested on strings in memory, then loading and saving on files in a temporary
 * folder that add size limits and file kinds. Saved files are read by Python as well, so an error
 * shared by the program's own reader and writer would still show.
 */
#include "shell/options/naming_text_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "foundation/streams.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

// The temporary stream is closed at the end of the statement, so the bytes are on file when the
// caller loads it.
void WriteBytes(const std::filesystem::path& aFile, const std::string& aBytes) {
  std::ofstream(aFile, std::ios::binary) << aBytes;
}

TEST(NamingTextFileTest, TheByteOrderMarkDecidesElseUtf8ElseWindows1252) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    TText Text;
  };
  // The UTF-16 rows give their length because they contain zero bytes. In the little-endian row 3A
  // D8 00 DF is the pair D83A DF00: 0x10000 + 0x3A * 0x400 + 0x300 = 0x1EB00.
  const TCase cases[] = {
      {"UTF-8 with mark", "\xEF\xBB\xBF\xC2\xA9 2026", u"\u00A9 2026"},
      {"UTF-16LE", std::string("\xFF\xFE\xA9\x00 \x00\x3A\xD8\x00\xDF", 10), u"\u00A9 \U0001EB00"},
      {"UTF-16BE", std::string("\xFE\xFF\x00\xA9\x00 ", 6), u"\u00A9 "},
      {"valid UTF-8 without mark", "Gr\xC3\xBC\xC3\x9F""e", u"Gr\u00FC\u00DFe"},
      {"invalid UTF-8 is Windows-1252", "\x80 \xA9 caf\xE9", u"\u20AC \u00A9 caf\u00E9"},
      {"an overlong form is not UTF-8", "\xC0\xAF", u"\u00C0\u00AF"},
      {"a surrogate in UTF-8 is not UTF-8", "\xED\xA0\x80", u"\u00ED\u00A0\u20AC"},
      {"empty", "", u""},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Show(DecodeNamingText(c.Bytes)), Show(c.Text)) << c.Name;
  }
}

TEST(NamingTextFileTest, OddLengthUtf16FailsCleanly) {
  // After the two mark bytes 3 bytes remain, one whole unit and a half; the next case has only a
  // half.
  EXPECT_THROW(DecodeNamingText(std::string("\xFF\xFE\x41\x00\x42", 5)), EReadError);
  EXPECT_THROW(DecodeNamingText(std::string("\xFE\xFF\x00", 3)), EReadError);
}

TEST(NamingTextFileTest, LinesEndAtCrLfAndCrLf) {
  // CR LF counts as one break. A break at the end adds no empty line, but an empty line between
  // two breaks is kept.
  EXPECT_EQ(SplitTextLines(u"a\r\nb\nc\rd"), (std::vector<TText>{u"a", u"b", u"c", u"d"}));
  EXPECT_EQ(SplitTextLines(u"a\r\n"), (std::vector<TText>{u"a"}));
  EXPECT_EQ(SplitTextLines(u"a\n\nb"), (std::vector<TText>{u"a", u"", u"b"}));
  EXPECT_TRUE(SplitTextLines(u"").empty());
}

TEST(NamingTextFileTest, LargeFilesAndNonRegularFilesAreRefused) {
  testing::TempDir dir;
  const auto large = dir.path() / "large.txt";
  { std::ofstream(large, std::ios::binary) << "x"; }
  // Extends the one-byte file to 100 MiB without writing that much data.
  ASSERT_EQ(truncate(large.c_str(), 100 * 1024 * 1024), 0);
  EXPECT_THROW(LoadNamingTextFile(large), EReadError);
  const auto limit = dir.path() / "limit.txt";
  WriteBytes(limit, std::string(kMaxNamingTextFileSize, 'a'));
  // The limit itself is still accepted; one byte more is refused below.
  EXPECT_EQ(LoadNamingTextFile(limit).at(0).size(), kMaxNamingTextFileSize);
  WriteBytes(limit, std::string(kMaxNamingTextFileSize + 1, 'a'));
  EXPECT_THROW(LoadNamingTextFile(limit), EReadError);
  EXPECT_THROW(LoadNamingTextFile(dir.path()), EReadError);
  EXPECT_THROW(LoadNamingTextFile(dir.path() / "missing.txt"), EFOpenError);
  const auto fifo = dir.path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Nobody writes to the pipe, so an ordinary blocking open would wait forever; it has to be
  // refused instead.
  EXPECT_THROW(LoadNamingTextFile(fifo), EReadError);
  const auto odd = dir.path() / "odd.txt";
  WriteBytes(odd, std::string("\xFF\xFE\x41", 3));
  EXPECT_THROW(LoadNamingTextFile(odd), EReadError);
  const auto invalid = dir.path() / "invalid.txt";
  WriteBytes(invalid, "caf\xE9\r\n\xFF\xFE\xFD");
  // FF FE counts as a mark only at the start of the file. Here the bytes are invalid UTF-8, so the
  // whole file is read as Windows-1252.
  EXPECT_EQ(LoadNamingTextFile(invalid), (std::vector<TText>{u"caf\u00E9", u"\u00FF\u00FE\u00FD"}));
}

TEST(NamingTextFileTest, PythonReadsUtf8WithMarkAndCrLf) {
  testing::TempDir dir;
  const auto file = dir.path() / "notice.txt";
  SaveNamingTextFile(file, {u"Copyright \u00A9 <year>", u"", u"Caf\u00E9 \U0001F600"});
  std::string out;
  // With all CR LF pairs removed, no single CR or LF may be left over.
  ASSERT_EQ(testing::RunPython("data = open('" + file.string() +
                                   "', 'rb').read()\n"
                                   "assert data.startswith(b'\\xef\\xbb\\xbf'), data[:3]\n"
                                   "body = data[3:]\n"
                                   "assert body.replace(b'\\r\\n', b'').count(b'\\n') == 0\n"
                                   "assert body.replace(b'\\r\\n', b'').count(b'\\r') == 0\n"
                                   "print(repr(body.decode('utf-8')))\n",
                               out),
            0);
  EXPECT_EQ(out, "'Copyright © <year>\\r\\n\\r\\nCafé 😀\\r\\n'\n");
  EXPECT_EQ(LoadNamingTextFile(file), (std::vector<TText>{u"Copyright \u00A9 <year>", u"", u"Caf\u00E9 \U0001F600"}));
}

TEST(NamingTextFileTest, AFailedSaveKeepsTheTarget) {
  testing::TempDir dir;
  const auto file = dir.path() / "sub" / "notice.txt";
  // The folder "sub" does not exist, and saving must fail rather than create it.
  EXPECT_THROW(SaveNamingTextFile(file, {u"x"}), EStreamError);
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(NamingTextFileTest, FixLineBreaksMakesEveryBreakCrLf) {
  struct TCase {
    TText In;
    TText Out;
  };
  // LF, CR LF, CR in a row are three breaks: the CR LF in the middle is taken as a pair and not
  // doubled.
  for (const TCase& c : {TCase{u"a\nb", u"a\r\nb"}, TCase{u"a\rb\r", u"a\r\nb\r\n"}, TCase{u"a\r\nb", u"a\r\nb"},
                         TCase{u"\n\r\n\r", u"\r\n\r\n\r\n"}, TCase{u"plain", u"plain"}}) {
    EXPECT_EQ(Show(FixLineBreaks(c.In)), Show(c.Out));
    // The check that enables the button must agree with the repair: true exactly when the repair
    // would change the text.
    EXPECT_EQ(LineBreaksNeedFix(c.In), c.In != c.Out) << Show(c.In);
  }
}

}  // namespace
}  // namespace glyphtide
