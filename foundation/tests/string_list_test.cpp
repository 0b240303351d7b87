/*
 * Checks how a TStringList turns text and bytes into lines and back. On loading, a byte order mark
 * decides the encoding, and DefaultEncoding counts only where there is none. The two ways of
 * saving differ: SaveToFileUTF8 writes neither a mark nor a final break, SaveToBytes in UTF-16
 * writes both.
 */
#include "foundation/string_list.h"

#include <filesystem>

#include "foundation/file_streams.h"
#include "foundation/streams.h"
#include "foundation/string_list_files.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

std::string FileText(const std::filesystem::path& aFile) {
  const std::vector<uint8_t> bytes = ReadFileBytes(aFile);
  return std::string(bytes.begin(), bytes.end());
}

TEST(StringList, SplitsAtEveryKindOfLineBreak) {
  TStringList list;
  // Of the two breaks after d the first ends its line and the second makes an empty one; the last
  // break ends e without adding a line.
  list.SetText(u"a\r\nb\nc\rd\r\n\r\ne\n");
  EXPECT_EQ(list.Lines(), (std::vector<TText>{u"a", u"b", u"c", u"d", u"", u"e"}));
  list.SetText(u"");
  EXPECT_EQ(list.Count(), 0u);
}

TEST(StringList, SaveToFileUTF8WritesNoMarkAndNoFinalBreak) {
  testing::TempDir dir;
  const auto file = dir.path() / "list.txt";
  TStringList list{u"Grüße", u"", u"\U0001F600"};
  SaveToFileUTF8(list, file);
  EXPECT_EQ(FileText(file),
            "Gr\xC3\xBC\xC3\x9F"
            "e\r\n\r\n\xF0\x9F\x98\x80");
  TStringList back;
  // Latin-1 would make each byte a character of its own, so equal lines show that the UTF-8 loader
  // doesn't go by this default.
  back.DefaultEncoding = teLatin1;
  LoadFromFileUTF8(back, file);
  EXPECT_EQ(back.Lines(), list.Lines());
}

TEST(StringList, ByteOrderMarkDecidesTheEncodingOnLoading) {
  struct Case {
    std::string bytes;
    TTextEncoding defaultEncoding;
    std::vector<TText> lines;
  };
  // Literals with zero bytes give their length, or the string would stop at the first one.
  const Case cases[] = {
      {"\xEF\xBB\xBF"
       "\xC3\xA4\r\nb",
       teLatin1,
       {u"ä", u"b"}},
      {std::string("\xFF\xFE"
                   "a\0\r\0\n\0\xE4\0",
                   10),
       teUTF8,
       {u"a", u"ä"}},
      {std::string("\xFE\xFF"
                   "\0a\0\n\x20\xAC",
                   8),
       teUTF8,
       {u"a", u"€"}},
      {"\xE4", teLatin1, {u"ä"}},
      {"\xC3\xA4", teUTF8, {u"ä"}},
  };
  testing::TempDir dir;
  const auto file = dir.path() / "in.txt";
  for (const Case& c : cases) {
    WriteFileBytes(file, std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
    TStringList list;
    list.DefaultEncoding = c.defaultEncoding;
    LoadStringListFromFile(list, file);
    EXPECT_EQ(list.Lines(), c.lines) << c.bytes;
  }
}

TEST(StringList, SavesUtf16WithMarkAndFinalBreak) {
  TStringList list{u"a", u"€"};
  EXPECT_EQ(list.SaveToBytes(teUTF16LE), std::string("\xFF\xFE"
                                                     "a\0\r\0\n\0\xAC\x20\r\0\n\0",
                                                     14));
}

}  // namespace
}  // namespace glyphtide
