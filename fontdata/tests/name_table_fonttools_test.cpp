// The name table against fontTools with the names of a real font, and
// reading of damaged tables.
#include <random>
#include <vector>

#include "fontdata/name_table.h"
#include "fontdata/warning_collector.h"
#include "foundation/file_streams.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::Show;

// Prints one line per record of the font's name table and then, for the
// table in the second file, "same" or the first record that differs.
constexpr char kCompareScript[] = R"(
import sys
from fontTools.ttLib import TTFont, newTable
font = TTFont(sys.argv[1])
original = sorted((r.platformID, r.platEncID, r.langID, r.nameID, r.toUnicode()) for r in font['name'].names)
for p, e, l, n, text in original:
    print(p, e, l, n, text.encode('utf-8').hex())
ours = newTable('name')
ours.decompile(open(sys.argv[2], 'rb').read(), None)
written = sorted((r.platformID, r.platEncID, r.langID, r.nameID, r.toUnicode()) for r in ours.names)
if written == original:
    print('same', len(written))
else:
    print('differs', [w for w in written if w not in original][:1], [o for o in original if o not in written][:1])
)";

// Reads the font's table, writes it again and lets fontTools compare the records, so a mistake
// shared by our reader and writer cannot hide.
TEST(NameTableFontTools, DejaVuNamesSurviveOurWriter) {
  const Bytes original = testing::ReadSfntTable(testing::kDejaVuSans, "name");
  ASSERT_FALSE(original.empty());
  TTableName table;
  TMemoryStream input(original);
  // Created before the load so that it catches the warnings of the load.
  TWarningCapture warnings;
  table.LoadFromStream(input);
  EXPECT_EQ(warnings.Count(), 0u);

  testing::TempDir dir;
  const auto written = dir.path() / "name.bin";
  TMemoryStream output;
  table.SaveToStream(output);
  SaveMemoryStreamToFile(output, written);
  EXPECT_LT(output.Size(), static_cast<int64_t>(original.size()));  // the shared strings

  std::string result;
  ASSERT_EQ(testing::RunPython(kCompareScript, {testing::kDejaVuSans.string(), written.string()}, result), 0) << result;
  // The script prints each text in hexadecimal, so a line break inside a name cannot split its
  // record over two lines.
  const std::vector<std::string> lines = testing::SplitLines(result);
  ASSERT_FALSE(lines.empty());
  // All lines but the last are records of the original, so the count after "same" must be one less
  // than the number of lines.
  EXPECT_EQ(lines.back(), "same " + std::to_string(lines.size() - 1));

  // Our reading of the original agrees with fontTools' decoding of each record.
  int32_t records = 0;
  for (const std::string& line : lines) {
    if (line.rfind("same", 0) == 0 || line.rfind("differs", 0) == 0) continue;
    int platform, encoding, language, nameID;
    // 19999 characters and the closing null fill the buffer. Each byte of UTF-8 takes two of them,
    // so a name may have up to 9999 bytes before it would be cut.
    char hex[20000] = {};
    // An empty name would leave the fifth field unread and fail here.
    ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %d %d %19999s", &platform, &encoding, &language, &nameID, hex), 5);
    const Bytes utf8 = testing::FromHex(hex);
    TText ours;
    ASSERT_TRUE(table.GetPlatform(platform, encoding)->GetNameStringEx(language, nameID, ours)) << line;
    EXPECT_EQ(Show(ours), std::string(utf8.begin(), utf8.end())) << platform << " " << nameID;
    ++records;
  }
  // Makes sure the loop really compared records. The number belongs to the installed font, so a
  // release with other names needs another one.
  EXPECT_EQ(records, 26);
  EXPECT_EQ(Show(table.GetBestNameString(false, 1)), "DejaVu Sans");
  EXPECT_EQ(Show(table.GetBestNameString(false, 2)), "Book");
}

TEST(NameTableFontTools, TableBuiltWithFontToolsReads) {
  // Mac Roman beyond ASCII, a Windows name outside the BMP and a Unicode-platform record.
  constexpr char kBuild[] = R"(
from fontTools.ttLib import newTable
t = newTable('name')
t.names = []
t.setName('Caf\u00e9 \u00c6sop \u2122', 1, 1, 0, 0)
t.setName('Emoji \U0001F600 \u00e9', 1, 3, 1, 0x409)
t.setName('Unicode \u0416', 2, 0, 3, 0)
print(t.compile(None).hex())
)";
  std::string hex;
  ASSERT_EQ(testing::RunPython(kBuild, hex), 0) << hex;
  TMemoryStream stream(testing::FromHex(testing::SplitLines(hex).at(0)));
  TTableName table;
  table.LoadFromStream(stream);
  TText text;
  ASSERT_TRUE(table.GetPlatform(1, 0)->GetNameStringEx(0, 1, text));
  EXPECT_EQ(Show(text), "Caf\u00E9 \u00C6sop \u2122");
  ASSERT_TRUE(table.GetPlatform(3, 1)->GetNameStringEx(0x409, 1, text));
  EXPECT_EQ(Show(text), "Emoji \U0001F600 \u00E9");
  ASSERT_TRUE(table.GetPlatform(0, 3)->GetNameStringEx(0, 2, text));
  EXPECT_EQ(Show(text), "Unicode \u0416");
}

TEST(NameTableDamage, CountsPastTheEndReadWithWarnings) {
  // Our own writer supplies an intact table with two records, so each case below has just the one
  // damaged byte.
  TTableName source;
  source.SetNameString(3, 1, 1033, 1, u"Family");
  source.SetNameString(3, 1, 1033, 2, u"Style Name");
  TMemoryStream stream;
  source.SaveToStream(stream);
  Bytes bytes = stream.Bytes();

  Bytes countTooLarge = bytes;
  // Byte 2 is the high byte of the record count: 0x0002 becomes 0xFF02, which is 65282.
  countTooLarge[2] = 0xFF;  // 65282 records
  TWarningCapture warnings;
  TTableName table;
  TMemoryStream input(countTooLarge);
  table.LoadFromStream(input);
  EXPECT_TRUE(warnings.Contains(u"name table has 65282 records but room for only"));
  EXPECT_EQ(Show(table.GetBestNameString(false, 2)), "Style Name");

  Bytes offsetPastEnd = bytes;
  // 6 bytes of header and 12 of the first record come before the second record, and its bytes 10
  // and 11 hold the offset. Setting the low byte to 0xF0 makes the offset at least 240, beyond the
  // short string storage.
  offsetPastEnd[6 + 12 + 11] = 0xF0;  // the second record's offset
  warnings.Clear();
  TMemoryStream second(offsetPastEnd);
  // The same object is loaded again and must drop its old contents: name 2 was there after the
  // first load and has to be gone now.
  table.LoadFromStream(second);
  EXPECT_EQ(warnings.Warnings(),
            (std::vector<TText>{u"Integrity: 1 name records point past the end of the name table."}));
  EXPECT_EQ(Show(table.GetBestNameString(false, 1)), "Family");
  EXPECT_EQ(table.GetBestNameString(false, 2), u"");

  warnings.Clear();
  // Three bytes are less than the 6-byte header, so the load must leave an empty table and one
  // warning.
  TMemoryStream tiny(Bytes{0, 0, 0});
  table.LoadFromStream(tiny);
  EXPECT_EQ(table.PlatformCount(), 0);
  EXPECT_EQ(warnings.Count(), 1u);
}

TEST(NameTableDamage, EveryCutAndRandomDamageOfARealTableReads) {
  const Bytes original = testing::ReadSfntTable(testing::kDejaVuSans, "name");
  ASSERT_GT(original.size(), 400u);
  TWarningCapture warnings;
  // Every cut in the header and records, then a sample of the string storage.
  for (size_t length = 0; length < original.size(); length += length < 400 ? 1 : 97) {
    TMemoryStream stream(Bytes(original.begin(), original.begin() + length));
    TTableName table;
    table.LoadFromStream(stream);
    // A cut may lose records but must not invent a language, so no platform may hold more than
    // one.
    for (int32_t i = 0; i < table.PlatformCount(); ++i) EXPECT_LE(table.GetPlatforms(i).Count(), 1);
  }
  // The fixed seed repeats the same damage in each run, so a failure can be reproduced.
  std::mt19937 random(8);
  for (int round = 0; round < 300; ++round) {
    // The header and 26 records take 6 + 26 * 12 = 318 bytes, so 330 bytes keep nearly all the
    // damage in the structure rather than in the strings.
    Bytes damaged(original.begin(), original.begin() + 330);
    for (int i = 0; i < 4; ++i) damaged[random() % damaged.size()] = static_cast<uint8_t>(random());
    TMemoryStream stream(damaged);
    TTableName table;
    table.LoadFromStream(stream);
    TTableName light;
    // The first load has moved the position, so the stream must go back for the light reader to
    // see the same bytes. Neither load has a result to check: the round passes if both return
    // without an exception.
    stream.SetPosition(0);
    light.LoadFromStreamLight(stream);
  }
  EXPECT_GT(warnings.Count(), 0u);
}

}  // namespace
}  // namespace glyphtide
