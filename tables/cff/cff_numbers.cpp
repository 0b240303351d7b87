/*
 * Converts numbers between their CFF byte forms and int32_t or double. Integers use a first byte
 * that selects both the length and the value range, and the reader and writer branches mirror each
 * other. Reals go through text: reading joins nibbles into a string and parses it, while writing
 * formats a short string with CFFRealText and packs it into nibbles. The readers expect the caller
 * to have consumed the leading type byte, whereas the writers emit it themselves.
 */
#include "tables/cff/cff_numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "fontdata/font_exception.h"

namespace glyphtide {

namespace {

constexpr size_t kMaxRealText = 11;
// Longest real read: far above any real font's numbers.
constexpr size_t kMaxRealNibbles = 64;

[[noreturn]] void WrongDictByte(int aByte) { RaiseFontExceptionFmt(u"Wrong DICT byte %d", {aByte}); }

// Nibble 13 adds no text. Nibble 15 ends the number, so ReadCFFDictReal stops before looking it
// up.
const char* NibbleText(uint8_t aNibble) {
  static const char* const kTexts[16] = {"0", "1", "2", "3", "4", "5", "6", "7",
                                         "8", "9", ".", "E", "E-", "", "-", ""};
  return kTexts[aNibble];
}

std::string FormatGeneral(double aValue, int aPrecision) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*G", aPrecision, aValue);
  std::string text(buffer);
  // "1E-05" -> "1E-5", "1E+20" -> "1E20"
  const size_t e = text.find('E');
  if (e == std::string::npos) return text;
  std::string mantissa = text.substr(0, e);
  size_t i = e + 1;
  std::string sign;
  // The plus sign is dropped because the nibble codes have only "E" and "E-". The loop that strips
  // zeros keeps the last digit, so the exponent is never empty.
  if (text[i] == '+' || text[i] == '-') {
    if (text[i] == '-') sign = "-";
    ++i;
  }
  while (i + 1 < text.size() && text[i] == '0') ++i;
  return mantissa + "E" + sign + text.substr(i);
}

}  // namespace

// The ranges join without gaps: byte 246 gives 107, 247 with 0 gives 108, and 250 with 255 gives 3
// * 256 + 255 + 108 = 1131. The 251..254 forms mirror this down to -1131.
int32_t ReadCFFDictInteger(uint8_t aB0, TFontReader& aReader) {
  int32_t value = 0;
  if (aB0 == 28) {
    value = aReader.ReadInt16();
  } else if (aB0 == 29) {
    value = aReader.ReadInt32();
  } else if (aB0 >= 32 && aB0 <= 246) {
    return aB0 - 139;
  } else if (aB0 >= 247 && aB0 <= 250) {
    value = (aB0 - 247) * 256 + aReader.ReadUInt8() + 108;
  } else if (aB0 >= 251 && aB0 <= 254) {
    value = -(aB0 - 251) * 256 - aReader.ReadUInt8() - 108;
  } else {
    WrongDictByte(aB0);
  }
  // One check after the branches covers the multi-byte forms; the one-byte form has returned
  // already because it reads nothing more.
  if (aReader.Failed()) WrongDictByte(aB0);
  return value;
}

// Bytes E2 A2 5F become "-", "2", ".", "2", "5" and then the end mark, so the result is -2.25.
double ReadCFFDictReal(TFontReader& aReader) {
  std::string text;
  for (size_t nibbles = 0;; nibbles += 2) {
    // Tested before each byte, so at most 32 bytes are read even when no end nibble comes.
    if (nibbles >= kMaxRealNibbles) RaiseFontException(u"Invalid DICT real number");
    const uint8_t byte = aReader.ReadUInt8();
    if (aReader.Failed()) RaiseFontException(u"Invalid DICT real number");
    const uint8_t high = byte >> 4;
    const uint8_t low = byte & 0x0F;
    // An end mark in the high nibble finishes the number, and the low nibble is ignored.
    if (high == 0xF) break;
    text += NibbleText(high);
    if (low == 0xF) break;
    text += NibbleText(low);
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range || !std::isfinite(value))
    RaiseFontException(u"Invalid DICT real number");
  // Covers empty text and text that parses only in part: "1.2.3" stops at the second point and
  // reads as 0.
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

// The integer half is signed and the fraction is always added: FF FF 80 00 is -1 + 0.5 = -0.5. A
// short read is not reported here, so the caller has to check the reader.
double ReadCFFFixed(TFontReader& aReader) {
  const int16_t integer = aReader.ReadInt16();
  const uint16_t fraction = aReader.ReadUInt16();
  return integer + fraction / 65536.0;
}

void WriteCFFDictInteger(TCFFBytes& aOut, int32_t aValue) {
  if (aValue >= -107 && aValue <= 107) {
    aOut.push_back(static_cast<uint8_t>(aValue + 139));
  } else if (aValue >= 108 && aValue <= 1131) {
    // For 1000, 892 remains after taking off 108, which gives the bytes 250 and 124; reading
    // returns 3 * 256 + 124 + 108.
    aOut.push_back(static_cast<uint8_t>(247 + (aValue - 108) / 256));
    aOut.push_back(static_cast<uint8_t>((aValue - 108) % 256));
  } else if (aValue >= -1131 && aValue <= -108) {
    aOut.push_back(static_cast<uint8_t>(251 + (-aValue - 108) / 256));
    aOut.push_back(static_cast<uint8_t>((-aValue - 108) % 256));
  } else if (aValue >= -32768 && aValue <= 32767) {
    aOut.push_back(28);
    aOut.push_back(static_cast<uint8_t>((aValue >> 8) & 0xFF));
    aOut.push_back(static_cast<uint8_t>(aValue & 0xFF));
  } else {
    const uint32_t raw = static_cast<uint32_t>(aValue);
    aOut.push_back(29);
    for (int shift = 24; shift >= 0; shift -= 8) aOut.push_back(static_cast<uint8_t>((raw >> shift) & 0xFF));
  }
}

void WriteCFFType2Integer(TCFFBytes& aOut, int32_t aValue) {
  if (aValue < -32768 || aValue > 32767) RaiseFontExceptionFmt(u"Can't store this value %d", {aValue});
  // In this range the DICT writer uses only the one- and two-byte forms, which charstrings share.
  // Larger values are written here, since byte 29 is an operator (tt2callgsubr) in a charstring.
  if (aValue >= -1131 && aValue <= 1131) {
    WriteCFFDictInteger(aOut, aValue);
    return;
  }
  aOut.push_back(28);
  aOut.push_back(static_cast<uint8_t>((aValue >> 8) & 0xFF));
  aOut.push_back(static_cast<uint8_t>(aValue & 0xFF));
}

// General format with 15 significant digits cut to 11 characters; the
// cut never takes digits before the decimal point or of the exponent
// (those numbers get fewer significant digits instead).
std::string CFFRealText(double aValue) {
  std::string text = FormatGeneral(aValue, 15);
  const size_t point = text.find('.');
  const bool exponent = text.find('E') != std::string::npos;
  if (text.size() <= kMaxRealText) return text;
  // Plain decimals are cut, not rounded: one third becomes "0.333333333".
  if (!exponent && point != std::string::npos && point < kMaxRealText) return text.substr(0, kMaxRealText);
  // Exponent forms and long whole numbers are formatted again with fewer digits, which rounds
  // them: 1.23456789012345E-10 fits at 6 digits as "1.23457E-10".
  for (int precision = 14; precision > 0; --precision) {
    text = FormatGeneral(aValue, precision);
    if (text.size() <= kMaxRealText) return text;
  }
  return text;
}

void WriteCFFDictReal(TCFFBytes& aOut, double aValue) {
  const std::string text = CFFRealText(aValue);
  std::vector<uint8_t> nibbles;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '-') {
      nibbles.push_back(0xE);
    } else if (c == '.') {
      nibbles.push_back(0xA);
    } else if (c == 'E' && i + 1 < text.size() && text[i + 1] == '-') {
      nibbles.push_back(0xC);
      ++i;
    } else if (c == 'E') {
      nibbles.push_back(0xB);
    } else if (c >= '0' && c <= '9') {
      nibbles.push_back(static_cast<uint8_t>(c - '0'));
    }
  }
  aOut.push_back(30);
  // The end mark must also fill up the last byte. 2.25 has four nibbles and becomes 2A 25 FF;
  // -2.25 has five and becomes E2 A2 5F.
  if (nibbles.size() % 2 == 0) {
    for (size_t i = 0; i < nibbles.size(); i += 2) aOut.push_back(static_cast<uint8_t>(nibbles[i] << 4 | nibbles[i + 1]));
    aOut.push_back(0xFF);
  } else {
    nibbles.push_back(0xF);
    for (size_t i = 0; i < nibbles.size(); i += 2) aOut.push_back(static_cast<uint8_t>(nibbles[i] << 4 | nibbles[i + 1]));
  }
}

}  // namespace glyphtide
