/*
 * Checks the byte layouts of text in font and project streams by comparing written bytes with
 * literals and reading them back from a reset position. Reads of font text accept a length that
 * runs past the end and return what is there, while counted project strings raise EReadError. On
 * the write side the plain functions wrap or shorten text that is too long, and the Checked
 * variants raise FontException for it. Windows code page text is also compared with Python's
 * codec.
 */
#include "fontdata/font_stream_text.h"

#include <vector>

#include "fontdata/ansi_code_page.h"
#include "fontdata/font_exception.h"
#include "fontdata/font_stream_checked.h"
#include "fontdata/project_stream_values.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::Show;

TEST(PascalString, LengthByteThenCharacters) {
  TMemoryStream s;
  WritePascalString(s, u".notdef");
  EXPECT_EQ(s.Bytes(), (Bytes{7, '.', 'n', 'o', 't', 'd', 'e', 'f'}));
  s.SetPosition(0);
  EXPECT_EQ(Show(ReadPascalString(s)), ".notdef");

  TMemoryStream longer;
  const TText text(300, u'x');
  WritePascalString(longer, text);
  EXPECT_EQ(longer.Size(), 1 + 44);  // 300 modulo 256
  EXPECT_EQ(longer.Bytes()[0], 44);
  // The checked writer refuses the 300 characters without touching the stream, so the size stays
  // at the 45 bytes of the unchecked call.
  EXPECT_THROW(WritePascalStringChecked(longer, text), FontException);
  EXPECT_EQ(longer.Size(), 45);

  TMemoryStream cut(Bytes{10, 'a', 'b', 'c'});  // the length passes the end
  EXPECT_EQ(Show(ReadPascalString(cut)), "abc");
  EXPECT_EQ(cut.Position(), 4);
  TMemoryStream empty;
  EXPECT_EQ(ReadPascalString(empty), u"");
}

TEST(UnicodeBE, UnitsWithoutLength) {
  TMemoryStream s;
  // U+1F600 does not fit in 16 bits and becomes a surrogate pair: 0x1F600 - 0x10000 = 0xF600,
  // which splits into 0xD800 + 0x3D and 0xDC00 + 0x200. Three characters thus take four units, or
  // 8 bytes.
  WriteUnicodeBE(s, u"A\u00E9\U0001F600");
  EXPECT_EQ(s.Bytes(), (Bytes{0x00, 0x41, 0x00, 0xE9, 0xD8, 0x3D, 0xDE, 0x00}));
  s.SetPosition(0);
  EXPECT_EQ(ReadUnicodeBE(s, 8), u"A\u00E9\U0001F600");

  TMemoryStream odd(Bytes{0x00, 0x41, 0x00, 0x42, 0x00});
  EXPECT_EQ(ReadUnicodeBE(odd, 5), u"AB");  // the odd last byte is not read
  EXPECT_EQ(odd.Position(), 4);
  odd.SetPosition(0);
  EXPECT_EQ(ReadUnicodeBE(odd, 1000000000), u"AB");  // no more than the stream holds
  odd.SetPosition(0);
  EXPECT_EQ(ReadUnicodeBE(odd, -4), u"");

  TMemoryStream wrapped;
  WriteUnicodeBE(wrapped, TText(65537, u'a'));
  EXPECT_EQ(wrapped.Size(), 2);  // the count is taken modulo 65536
  EXPECT_THROW(WriteUnicodeBEChecked(wrapped, TText(65536, u'a')), FontException);
  EXPECT_NO_THROW(WriteUnicodeBEChecked(wrapped, TText(65535, u'a')));
}

TEST(SizedUnicodeBE, ByteLengthThenUnits) {
  TMemoryStream s;
  WriteSizedUnicodeBE(s, u"Hi");
  EXPECT_EQ(s.Bytes(), (Bytes{0x00, 0x04, 0x00, 'H', 0x00, 'i'}));
  s.SetPosition(0);
  EXPECT_EQ(Show(ReadSizedUnicodeBE(s)), "Hi");

  TMemoryStream big;
  // 40000 units would need 80000 bytes, more than a uint16 length can state. The text is cut to
  // 32767 units because 65534 is the largest even length that fits.
  WriteSizedUnicodeBE(big, TText(40000, u'z'));
  EXPECT_EQ(big.Size(), 2 + 2 * 32767);  // length and units agree
  big.SetPosition(0);
  EXPECT_EQ(ReadSizedUnicodeBE(big).size(), 32767u);
  EXPECT_THROW(WriteSizedUnicodeBEChecked(big, TText(32768, u'z')), FontException);

  TMemoryStream cut(Bytes{0xFF, 0xFE, 0x00, 'Q'});
  EXPECT_EQ(Show(ReadSizedUnicodeBE(cut)), "Q");
}

TEST(AnsiText, WindowsCodePage) {
  TMemoryStream s;
  // U+4E00 has no byte in code page 1252 and is written as a question mark, so reading cannot
  // bring it back.
  WriteAnsiText(s, u"\u20AC\u00E9\u2122x\u4E00");
  EXPECT_EQ(s.Bytes(), (Bytes{0x80, 0xE9, 0x99, 'x', '?'}));
  s.SetPosition(0);
  EXPECT_EQ(ReadAnsiText(s, 4), u"\u20AC\u00E9\u2122x");
  EXPECT_EQ(ReadAnsiText(s, 100), u"?");
  EXPECT_EQ(ReadAnsiText(s, 100), u"");
}

// Python's cp1252 codec gives the same characters for every assigned byte.
TEST(AnsiText, AgreesWithPythonCodec) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) {
    // Python's strict decoder raises on these five unassigned bytes, so both sides leave them out.
    // Our own mapping for such bytes is checked separately at the end.
    if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) bytes += static_cast<char>(b);
  }
  TText text = AnsiToText(bytes);
  std::string ours;
  for (char16_t c : text) ours += std::to_string(c) + " ";
  std::string output;
  ASSERT_EQ(testing::RunPython("b = bytes(x for x in range(256) if x not in (0x81, 0x8D, 0x8F, 0x90, 0x9D))\n"
                               "print(' '.join(str(ord(c)) for c in b.decode('cp1252')) + ' ')\n",
                               output),
            0);
  EXPECT_EQ(output, ours + "\n");
  EXPECT_EQ(TextToAnsi(text), bytes);
  EXPECT_EQ(AnsiToText("\x81\x9D"), u"\u0081\u009D");
}

TEST(ProjectString, CountedUtf16LittleEndian) {
  TMemoryStream s;
  WriteString(s, u"Ab");
  EXPECT_EQ(s.Bytes(), (Bytes{2, 0, 0, 0, 'A', 0, 'b', 0}));
  s.SetPosition(0);
  EXPECT_EQ(Show(ReadString(s)), "Ab");
  WriteString(s, u"");
  // The first string takes 4 + 2 * 2 = 8 bytes, so the empty one starts at 8 and consists of its
  // zero count alone.
  s.SetPosition(8);
  EXPECT_EQ(ReadString(s), u"");

  TMemoryStream negative;
  WriteInteger(negative, -5);
  negative.SetPosition(0);
  EXPECT_EQ(ReadString(negative), u"");

  TMemoryStream huge;  // a count far beyond the stream raises before allocating
  WriteInteger(huge, 0x7FFFFFFF);
  WriteWord(huge, 'x');
  huge.SetPosition(0);
  EXPECT_THROW(ReadString(huge), EReadError);

  // The count is in units, not bytes: 2 units need 4 bytes and 3 follow.
  TMemoryStream shortUnits(Bytes{2, 0, 0, 0, 'A', 0, 'b'});
  EXPECT_THROW(ReadString(shortUnits), EReadError);
}

}  // namespace
}  // namespace glyphtide
