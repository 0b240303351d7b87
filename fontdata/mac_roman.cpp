/*
 * Converts between Mac Roman codes and Unicode, for single characters and for whole texts.
 * MacGlyphTable is the one source: two lookup tables are derived from it on first use, one indexed
 * by Mac code and one sorted by code point, and are only read after that. In the glyph table and
 * in the results, -1 means that there is no such code. The text functions build on the
 * single-character ones and add their own handling of line breaks and of characters without a
 * match, for which they turn to the ANSI code page.
 */
#include "fontdata/mac_roman.h"

#include <algorithm>
#include <vector>

#include "fontdata/code_page_conversion.h"

namespace glyphtide {

// Rows 98..225 hold the Mac codes 128..255 with Apple's Mac OS Roman
// mapping, except Omega (U+2126), fraction (U+2215), currency (U+00A4) and
// periodcentered (U+2219).
const std::array<TMacGlyph, 258> MacGlyphTable = {{
    {-1, -1, u".notdef"},
    {-1, 0, u".null"},
    {-1, 13, u"nonmarkingreturn"},
    {0x0020, 32, u"space"},
    {0x0021, 33, u"exclam"},
    {0x0022, 34, u"quotedbl"},
    {0x0023, 35, u"numbersign"},
    {0x0024, 36, u"dollar"},
    {0x0025, 37, u"percent"},
    {0x0026, 38, u"ampersand"},
    {0x0027, 39, u"quotesingle"},
    {0x0028, 40, u"parenleft"},
    {0x0029, 41, u"parenright"},
    {0x002A, 42, u"asterisk"},
    {0x002B, 43, u"plus"},
    {0x002C, 44, u"comma"},
    {0x002D, 45, u"hyphen"},
    {0x002E, 46, u"period"},
    {0x002F, 47, u"slash"},
    {0x0030, 48, u"zero"},
    {0x0031, 49, u"one"},
    {0x0032, 50, u"two"},
    {0x0033, 51, u"three"},
    {0x0034, 52, u"four"},
    {0x0035, 53, u"five"},
    {0x0036, 54, u"six"},
    {0x0037, 55, u"seven"},
    {0x0038, 56, u"eight"},
    {0x0039, 57, u"nine"},
    {0x003A, 58, u"colon"},
    {0x003B, 59, u"semicolon"},
    {0x003C, 60, u"less"},
    {0x003D, 61, u"equal"},
    {0x003E, 62, u"greater"},
    {0x003F, 63, u"question"},
    {0x0040, 64, u"at"},
    {0x0041, 65, u"A"},
    {0x0042, 66, u"B"},
    {0x0043, 67, u"C"},
    {0x0044, 68, u"D"},
    {0x0045, 69, u"E"},
    {0x0046, 70, u"F"},
    {0x0047, 71, u"G"},
    {0x0048, 72, u"H"},
    {0x0049, 73, u"I"},
    {0x004A, 74, u"J"},
    {0x004B, 75, u"K"},
    {0x004C, 76, u"L"},
    {0x004D, 77, u"M"},
    {0x004E, 78, u"N"},
    {0x004F, 79, u"O"},
    {0x0050, 80, u"P"},
    {0x0051, 81, u"Q"},
    {0x0052, 82, u"R"},
    {0x0053, 83, u"S"},
    {0x0054, 84, u"T"},
    {0x0055, 85, u"U"},
    {0x0056, 86, u"V"},
    {0x0057, 87, u"W"},
    {0x0058, 88, u"X"},
    {0x0059, 89, u"Y"},
    {0x005A, 90, u"Z"},
    {0x005B, 91, u"bracketleft"},
    {0x005C, 92, u"backslash"},
    {0x005D, 93, u"bracketright"},
    {0x005E, 94, u"asciicircum"},
    {0x005F, 95, u"underscore"},
    {0x0060, 96, u"grave"},
    {0x0061, 97, u"a"},
    {0x0062, 98, u"b"},
    {0x0063, 99, u"c"},
    {0x0064, 100, u"d"},
    {0x0065, 101, u"e"},
    {0x0066, 102, u"f"},
    {0x0067, 103, u"g"},
    {0x0068, 104, u"h"},
    {0x0069, 105, u"i"},
    {0x006A, 106, u"j"},
    {0x006B, 107, u"k"},
    {0x006C, 108, u"l"},
    {0x006D, 109, u"m"},
    {0x006E, 110, u"n"},
    {0x006F, 111, u"o"},
    {0x0070, 112, u"p"},
    {0x0071, 113, u"q"},
    {0x0072, 114, u"r"},
    {0x0073, 115, u"s"},
    {0x0074, 116, u"t"},
    {0x0075, 117, u"u"},
    {0x0076, 118, u"v"},
    {0x0077, 119, u"w"},
    {0x0078, 120, u"x"},
    {0x0079, 121, u"y"},
    {0x007A, 122, u"z"},
    {0x007B, 123, u"braceleft"},
    {0x007C, 124, u"bar"},
    {0x007D, 125, u"braceright"},
    {0x007E, 126, u"asciitilde"},
    {0x00C4, 128, u"Adieresis"},
    {0x00C5, 129, u"Aring"},
    {0x00C7, 130, u"Ccedilla"},
    {0x00C9, 131, u"Eacute"},
    {0x00D1, 132, u"Ntilde"},
    {0x00D6, 133, u"Odieresis"},
    {0x00DC, 134, u"Udieresis"},
    {0x00E1, 135, u"aacute"},
    {0x00E0, 136, u"agrave"},
    {0x00E2, 137, u"acircumflex"},
    {0x00E4, 138, u"adieresis"},
    {0x00E3, 139, u"atilde"},
    {0x00E5, 140, u"aring"},
    {0x00E7, 141, u"ccedilla"},
    {0x00E9, 142, u"eacute"},
    {0x00E8, 143, u"egrave"},
    {0x00EA, 144, u"ecircumflex"},
    {0x00EB, 145, u"edieresis"},
    {0x00ED, 146, u"iacute"},
    {0x00EC, 147, u"igrave"},
    {0x00EE, 148, u"icircumflex"},
    {0x00EF, 149, u"idieresis"},
    {0x00F1, 150, u"ntilde"},
    {0x00F3, 151, u"oacute"},
    {0x00F2, 152, u"ograve"},
    {0x00F4, 153, u"ocircumflex"},
    {0x00F6, 154, u"odieresis"},
    {0x00F5, 155, u"otilde"},
    {0x00FA, 156, u"uacute"},
    {0x00F9, 157, u"ugrave"},
    {0x00FB, 158, u"ucircumflex"},
    {0x00FC, 159, u"udieresis"},
    {0x2020, 160, u"dagger"},
    {0x00B0, 161, u"degree"},
    {0x00A2, 162, u"cent"},
    {0x00A3, 163, u"sterling"},
    {0x00A7, 164, u"section"},
    {0x2022, 165, u"bullet"},
    {0x00B6, 166, u"paragraph"},
    {0x00DF, 167, u"germandbls"},
    {0x00AE, 168, u"registered"},
    {0x00A9, 169, u"copyright"},
    {0x2122, 170, u"trademark"},
    {0x00B4, 171, u"acute"},
    {0x00A8, 172, u"dieresis"},
    {0x2260, 173, u"notequal"},
    {0x00C6, 174, u"AE"},
    {0x00D8, 175, u"Oslash"},
    {0x221E, 176, u"infinity"},
    {0x00B1, 177, u"plusminus"},
    {0x2264, 178, u"lessequal"},
    {0x2265, 179, u"greaterequal"},
    {0x00A5, 180, u"yen"},
    {0x00B5, 181, u"mu"},
    {0x2202, 182, u"partialdiff"},
    {0x2211, 183, u"summation"},
    {0x220F, 184, u"product"},
    {0x03C0, 185, u"pi"},
    {0x222B, 186, u"integral"},
    {0x00AA, 187, u"ordfeminine"},
    {0x00BA, 188, u"ordmasculine"},
    {0x2126, 189, u"Omega"},
    {0x00E6, 190, u"ae"},
    {0x00F8, 191, u"oslash"},
    {0x00BF, 192, u"questiondown"},
    {0x00A1, 193, u"exclamdown"},
    {0x00AC, 194, u"logicalnot"},
    {0x221A, 195, u"radical"},
    {0x0192, 196, u"florin"},
    {0x2248, 197, u"approxequal"},
    {0x2206, 198, u"Delta"},
    {0x00AB, 199, u"guillemotleft"},
    {0x00BB, 200, u"guillemotright"},
    {0x2026, 201, u"ellipsis"},
    {0x00A0, 202, u"nbspace"},
    {0x00C0, 203, u"Agrave"},
    {0x00C3, 204, u"Atilde"},
    {0x00D5, 205, u"Otilde"},
    {0x0152, 206, u"OE"},
    {0x0153, 207, u"oe"},
    {0x2013, 208, u"endash"},
    {0x2014, 209, u"emdash"},
    {0x201C, 210, u"quotedblleft"},
    {0x201D, 211, u"quotedblright"},
    {0x2018, 212, u"quoteleft"},
    {0x2019, 213, u"quoteright"},
    {0x00F7, 214, u"divide"},
    {0x25CA, 215, u"lozenge"},
    {0x00FF, 216, u"ydieresis"},
    {0x0178, 217, u"Ydieresis"},
    {0x2215, 218, u"fraction"},
    {0x00A4, 219, u"currency"},
    {0x2039, 220, u"guilsinglleft"},
    {0x203A, 221, u"guilsinglright"},
    {0xFB01, 222, u"fi"},
    {0xFB02, 223, u"fl"},
    {0x2021, 224, u"daggerdbl"},
    {0x2219, 225, u"periodcentered"},
    {0x201A, 226, u"quotesinglbase"},
    {0x201E, 227, u"quotedblbase"},
    {0x2030, 228, u"perthousand"},
    {0x00C2, 229, u"Acircumflex"},
    {0x00CA, 230, u"Ecircumflex"},
    {0x00C1, 231, u"Aacute"},
    {0x00CB, 232, u"Edieresis"},
    {0x00C8, 233, u"Egrave"},
    {0x00CD, 234, u"Iacute"},
    {0x00CE, 235, u"Icircumflex"},
    {0x00CF, 236, u"Idieresis"},
    {0x00CC, 237, u"Igrave"},
    {0x00D3, 238, u"Oacute"},
    {0x00D4, 239, u"Ocircumflex"},
    {-1, 240, u"Apple"},
    {0x00D2, 241, u"Ograve"},
    {0x00DA, 242, u"Uacute"},
    {0x00DB, 243, u"Ucircumflex"},
    {0x00D9, 244, u"Ugrave"},
    {0x0131, 245, u"dotlessi"},
    {0x02C6, 246, u"circumflex"},
    {0x02DC, 247, u"tilde"},
    {0x00AF, 248, u"macron"},
    {0x02D8, 249, u"breve"},
    {0x02D9, 250, u"dotaccent"},
    {0x02DA, 251, u"ring"},
    {0x00B8, 252, u"cedilla"},
    {0x02DD, 253, u"hungarumlaut"},
    {0x02DB, 254, u"ogonek"},
    {0x02C7, 255, u"caron"},
    {0x0141, -1, u"Lslash"},
    {0x0142, -1, u"lslash"},
    {0x0160, -1, u"Scaron"},
    {0x0161, -1, u"scaron"},
    {0x017D, -1, u"Zcaron"},
    {0x017E, -1, u"zcaron"},
    {0x00A6, -1, u"brokenbar"},
    {0x00D0, -1, u"Eth"},
    {0x00F0, -1, u"eth"},
    {0x00DD, -1, u"Yacute"},
    {0x00FD, -1, u"yacute"},
    {0x00DE, -1, u"Thorn"},
    {0x00FE, -1, u"thorn"},
    {0x2212, -1, u"minus"},
    {0x00D7, -1, u"multiply"},
    {0x00B9, -1, u"onesuperior"},
    {0x00B2, -1, u"twosuperior"},
    {0x00B3, -1, u"threesuperior"},
    {0x00BD, -1, u"onehalf"},
    {0x00BC, -1, u"onequarter"},
    {0x00BE, -1, u"threequarters"},
    {0x20A3, -1, u"franc"},
    {0x011E, -1, u"Gbreve"},
    {0x011F, -1, u"gbreve"},
    {0x0130, -1, u"Idot"},
    {0x015E, -1, u"Scedilla"},
    {0x015F, -1, u"scedilla"},
    {0x0106, -1, u"Cacute"},
    {0x0107, -1, u"cacute"},
    {0x010C, -1, u"Ccaron"},
    {0x010D, -1, u"ccaron"},
    {0x0111, -1, u"dcroat"},
}};

namespace {

// The code point of each Mac code, from the last row that lists the code.
const std::vector<int32_t>& MacToUnicodeTable() {
  // Built once, on the first call, and kept until the program ends, so returning a reference is
  // sound.
  static const std::vector<int32_t> table = [] {
    int32_t top = -1;
    for (const TMacGlyph& row : MacGlyphTable) top = std::max(top, row.fMacCode);
    // One entry for each code up to the highest listed, 255, so 256 entries. Codes that no row
    // lists, such as 1 or 127, keep the -1 set here.
    std::vector<int32_t> codes(static_cast<size_t>(top + 1), -1);
    // Rows with a Mac code of -1, such as Lslash, must be skipped, as -1 would index outside the
    // vector. A listed code may still get -1: the rows of 0, 13 and 240 have no code point.
    for (const TMacGlyph& row : MacGlyphTable)
      if (row.fMacCode >= 0) codes[static_cast<size_t>(row.fMacCode)] = row.fUnicode;
    return codes;
  }();
  return table;
}

}  // namespace

// Gives -1 both for a code outside 0..255 and for one without a code point. For example, 128 gives
// 0x00C4, while 240 and 256 give -1.
int32_t MacRomanToUnicode(int32_t aCode) {
  const std::vector<int32_t>& table = MacToUnicodeTable();
  if (aCode < 0 || static_cast<size_t>(aCode) >= table.size()) return -1;
  return table[static_cast<size_t>(aCode)];
}

namespace {

// MacCode is -1 for a character that has a row in the glyph table but no Mac code.
struct TUnicodeToMac {
  int32_t Unicode;
  int32_t MacCode;
};

// Each code point with the Mac code of its first row, by code point.
const std::vector<TUnicodeToMac>& UnicodeToMacTable() {
  static const std::vector<TUnicodeToMac> table = [] {
    std::vector<TUnicodeToMac> rows;
    // Rows without a code point are left out, so .null and nonmarkingreturn cannot be found here.
    // Rows without a Mac code stay in and answer -1.
    for (const TMacGlyph& row : MacGlyphTable)
      if (row.fUnicode >= 0) rows.push_back({row.fUnicode, row.fMacCode});
    // The binary search in UnicodeToMacRoman needs this order. Stability keeps rows of the same
    // code point in table order, so the search meets the first of them.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TUnicodeToMac& a, const TUnicodeToMac& b) { return a.Unicode < b.Unicode; });
    return rows;
  }();
  return table;
}

}  // namespace

// Looks in the sorted table first, then handles the few characters the table cannot answer. 0x00C4
// gives 128; 0x0141 is found, but its row has no Mac code, so the result is -1.
int32_t UnicodeToMacRoman(int32_t aCodepoint) {
  if (aCodepoint >= 0) {
    const std::vector<TUnicodeToMac>& table = UnicodeToMacTable();
    // lower_bound gives the first row not below the code point, which may belong to a higher one
    // or be the end; hence both checks after it.
    const auto found = std::lower_bound(table.begin(), table.end(), aCodepoint,
                                        [](const TUnicodeToMac& a, int32_t b) { return a.Unicode < b; });
    if (found != table.end() && found->Unicode == aCodepoint) return found->MacCode;
  }
  // The euro sign shares code 219 with the currency sign, whose row holds that code. The way back
  // is not symmetric: MacRomanToUnicode(219) gives 0x00A4.
  if (aCodepoint == 0x20AC) return 219;
  // The rows for codes 0 and 13 have no code point, so these two characters are mapped to
  // themselves here.
  if (aCodepoint == 13 || aCodepoint == 0) return aCodepoint;
  return -1;
}

// Works on code points, so a surrogate pair counts as one character. Each character gives one byte
// or none, and the result can therefore be shorter than the text.
std::string StringToMacRomanBytes(TTextView aText) {
  std::string bytes;
  for (char32_t c : ToCodepoints(aText)) {
    // A line feed has no row in the glyph table and would find no Mac code, so line breaks are
    // copied before the lookup.
    if (c == U'\n' || c == U'\r') {
      bytes.push_back(static_cast<char>(c));
      continue;
    }
    int32_t code = UnicodeToMacRoman(static_cast<int32_t>(c));
    if (code < 0) {
      // Second try by way of the ANSI code page: if the character becomes a single code there, the
      // character which that code stands for is looked up instead. A longer result is not used.
      const TText ansi = UnicodeToCodePageString(FromCodepoint(c), kAnsiCodePage);
      if (ansi.size() == 1) code = UnicodeToMacRoman(AnsiCodeToUnicode(ansi[0]));
    }
    // A character that still has no code is dropped without a substitute. The test also drops
    // U+0000, whose code is 0, so the result holds no zero bytes.
    if (code > 0) bytes.push_back(static_cast<char>(code));
  }
  return bytes;
}

// Unlike the other direction, this drops nothing: each byte adds one UTF-16 unit, since the
// highest code point in the glyph table is 0xFB02.
TText MacRomanBytesToString(std::string_view aBytes) {
  TText text;
  text.reserve(aBytes.size());
  for (char c : aBytes) {
    // char may be signed; without the cast byte 0x80 could arrive as -128 and miss its row.
    const uint8_t byte = static_cast<uint8_t>(c);
    // Neither line break has a code point in the lookup table, so without this branch both would
    // end up as blanks below.
    if (byte == '\n' || byte == '\r') {
      text.push_back(byte);
      continue;
    }
    const int32_t unicode = MacRomanToUnicode(byte);
    if (unicode >= 0 && unicode <= 0xFFFF) {
      text.push_back(static_cast<char16_t>(unicode));
    } else if (unicode >= 0) {
      // A code point above 0xFFFF needs two UTF-16 units, which a single char16_t cannot hold.
      text += FromCodepoint(static_cast<char32_t>(unicode));
    } else if (byte < 32) {
      // The remaining control codes, such as 0 and 9 (tab), become blanks.
      text.push_back(u' ');
    } else {
      // Reached by the codes from 32 up that have no code point, 127 and 240; they are read as
      // ANSI codes instead.
      text.push_back(static_cast<char16_t>(AnsiCodeToUnicode(byte)));
    }
  }
  return text;
}

}  // namespace glyphtide
