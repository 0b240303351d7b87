/*
 * Checks the conversions between Unicode and code page codes against two references: values that
 * Python's codecs print while the test runs, and fixed values for the edge cases. The CJK test
 * gives the same samples to a generated script and to the functions, so the script and the C++
 * loops must walk samples and characters in the same order. Converting a single character reports
 * failure as -1, while packing a string puts a question mark where a character has no code.
 */
#include "fontdata/code_page_conversion.h"

#include <sstream>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

struct TSample {
  int32_t fCodePage;
  const char* fCodec;
  // Must stay within the BMP and free of single quotes: the test takes one char16_t as one
  // character, and the script wraps the text in single quotes.
  const char16_t* fText;
};

const TSample kSamples[] = {
    {932, "cp932", u"日本語のテキスト、カタカナ・ひらがな・漢字。ＡＢＣ①"},
    {936, "cp936", u"简体中文的示例文字，汉字与标点。"},
    {949, "cp949", u"한국어 샘플 문장입니다. 漢字 가나다"},
    {950, "cp950", u"繁體中文範例文字，包含標點符號。"},
};

// Python's codecs give the bytes of every sample; ours must agree, character
// by character and as a whole.
TEST(CodePageConversion, CjkCodePagesAgreeWithPythonsCodecs) {
  // The script prints one line per sample with one hexadecimal number per character. Reading the
  // encoded bytes as big-endian puts the lead byte in the high half, so the bytes 93 FA print as
  // 93FA.
  std::string script = "samples = [\n";
  for (const TSample& s : kSamples) script += "  ('" + std::string(s.fCodec) + "', '" + ToUtf8(s.fText) + "'),\n";
  script += R"PY(]
for codec, text in samples:
    print(" ".join("%X" % int.from_bytes(c.encode(codec), "big") for c in text))
)PY";
  std::string output;
  ASSERT_EQ(testing::RunPython(script, output), 0) << output;
  std::istringstream lines(output);
  for (const TSample& sample : kSamples) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    std::istringstream codes(line);
    const std::u16string text = sample.fText;
    std::string bytes;
    for (char16_t c : text) {
      int32_t code;
      ASSERT_TRUE(codes >> std::hex >> code);
      EXPECT_EQ(UnicodeToCodePageCode(c, sample.fCodePage), code) << sample.fCodec << " " << Show(TText(1, c));
      EXPECT_EQ(CodePageCodeToUnicode(code, sample.fCodePage), c) << sample.fCodec << " " << std::hex << code;
      // Codes above 255 are two bytes, lead byte first: 0x93FA appends 0x93 and 0xFA, while 0x41
      // appends only 0x41.
      if (code > 255) bytes.push_back(static_cast<char>(code >> 8));
      bytes.push_back(static_cast<char>(code & 0xFF));
    }
    // One byte per character, and back.
    const TText packed = UnicodeToCodePageString(text, sample.fCodePage);
    // Has to stop the test on a mismatch, because the loop below indexes packed by positions in
    // bytes.
    ASSERT_EQ(packed.size(), bytes.size()) << sample.fCodec;
    // char may be signed; without the cast a byte such as 0x93 would compare as a negative number.
    for (size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(packed[i], static_cast<uint8_t>(bytes[i]));
    EXPECT_EQ(CodePageStringToUnicode(packed, sample.fCodePage), text) << sample.fCodec;
  }
}

TEST(CodePageConversion, TwoBytesPerCharacterWhenTheFirstIsWide) {
  // 0x93FA 0x967B is "日本" in code page 932.
  EXPECT_EQ(CodePageStringToUnicode(u"\x93FA\x967B", 932), u"日本");
  // A first character below 256: only low bytes count.
  EXPECT_EQ(CodePageStringToUnicode(u"\x93\x1FA\x96\x7B", 932), u"日本");
  // A wide first character: later narrow characters give one byte.
  EXPECT_EQ(CodePageStringToUnicode(u"\x93FA\x41", 932), u"日A");
  EXPECT_EQ(CodePageStringToUnicode(u"", 932), u"");
  EXPECT_EQ(CodePageStringToUnicode(u"\x93", 932), u"");  // a lead byte alone is invalid
}

TEST(CodePageConversion, CodesWithoutCharactersAndCharactersWithoutCodes) {
  EXPECT_EQ(UnicodeToCodePageCode(0x0E01, 932), -1);  // Thai in Japanese
  EXPECT_EQ(UnicodeToCodePageCode(0x1F600, 936), -1);
  EXPECT_EQ(UnicodeToCodePageCode(-1, 936), -1);
  // A surrogate is half of a UTF-16 pair and no character by itself.
  EXPECT_EQ(UnicodeToCodePageCode(0xD800, 936), -1);
  EXPECT_EQ(UnicodeToCodePageCode(0x41, 936), 0x41);
  EXPECT_EQ(CodePageCodeToUnicode(-1, 932), -1);
  EXPECT_EQ(CodePageCodeToUnicode(0x10000, 932), -1);
  EXPECT_EQ(CodePageCodeToUnicode(0x81, 932), -1);    // lead byte alone
  EXPECT_EQ(CodePageCodeToUnicode(0x41, 99999), -1);  // unknown code page
  EXPECT_EQ(UnicodeToCodePageCode(0x41, 99999), -1);
  // The Thai character has no code in 932 and is replaced, so the characters around it keep their
  // places.
  EXPECT_EQ(UnicodeToCodePageString(u"A\u0E01B", 932), u"A?B");
  EXPECT_EQ(UnicodeToCodePageString(u"", 932), u"");
}

TEST(CodePageConversion, AnsiCodePageAgreesWithPythonsCp1252) {
  std::string output;
  // Prints one line per byte value, in order: the code point in hexadecimal, or a dash where the
  // codec leaves the byte undefined.
  ASSERT_EQ(testing::RunPython("for b in range(256):\n"
                               "    try: print('%X' % ord(bytes([b]).decode('cp1252')))\n"
                               "    except UnicodeDecodeError: print('-')\n",
                               output),
            0);
  std::istringstream lines(output);
  for (int32_t b = 0; b < 256; ++b) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    if (line == "-") {
      EXPECT_EQ(AnsiCodeToUnicode(b), b) << b;  // the undefined bytes keep their value, as on Windows
      continue;
    }
    const int32_t unicode = std::stoi(line, nullptr, 16);
    EXPECT_EQ(AnsiCodeToUnicode(b), unicode) << b;
    EXPECT_EQ(CodePageCodeToUnicode(b, kAnsiCodePage), unicode) << b;
    EXPECT_EQ(UnicodeToCodePageCode(unicode, 1252), b) << b;
    EXPECT_EQ(UnicodeToSymbolCode(unicode), 0xF000 + b) << b;
  }
}

TEST(CodePageConversion, AnsiAndSymbolCodes) {
  // Codes from 0xF000 to 0xF0FF lose the 0xF000 before the lookup: 0xF080 becomes byte 0x80, which
  // is 0x20AC. The values just outside that range, and 0x100, give -1.
  EXPECT_EQ(AnsiCodeToUnicode(0xF041), 0x41);
  EXPECT_EQ(AnsiCodeToUnicode(0x41), 0x41);
  EXPECT_EQ(AnsiCodeToUnicode(0xF080), 0x20AC);
  EXPECT_EQ(AnsiCodeToUnicode(-1), -1);
  EXPECT_EQ(AnsiCodeToUnicode(0x100), -1);
  EXPECT_EQ(AnsiCodeToUnicode(0xEFFF), -1);
  EXPECT_EQ(AnsiCodeToUnicode(0xF100), -1);
  EXPECT_EQ(UnicodeToSymbolCode(0x41), 0xF041);
  EXPECT_EQ(UnicodeToSymbolCode(0x20AC), 0xF080);
  EXPECT_EQ(UnicodeToSymbolCode(0x100), -1);
  EXPECT_EQ(UnicodeToSymbolCode(-5), -1);
  EXPECT_EQ(UnicodeToCodePageCode(0x20AC, 0), 0x80);
  // 0x141 tells the two pages apart: 1252 has no code for it, 1250 has 0xA3.
  EXPECT_EQ(UnicodeToCodePageCode(0x141, 1252), -1);
  EXPECT_EQ(UnicodeToCodePageCode(0x141, 1250), 0xA3);
  EXPECT_EQ(CodePageCodeToUnicode(0xA3, 1250), 0x141);
}

}  // namespace
}  // namespace glyphtide
