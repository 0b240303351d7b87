/*
 * Maps the operator enums of Top DICTs, Private DICTs and Type 2 charstrings to their codes and
 * back. Each code table is indexed by the enum value, so enum and table must keep the same order.
 * The reverse direction uses an inverse array built from the same table on first use, and codes
 * without an operator come back as the enum's unknown value. The writers look up the code and pass
 * it to WriteCode, which emits one byte or an escape pair.
 */
#include "tables/cff/cff_operators.h"

#include <array>

#include "fontdata/font_exception.h"

namespace glyphtide {

namespace {

// The 1200 base keeps escaped codes apart from one-byte codes, so a single int32_t can hold
// either.
constexpr int32_t Esc(int32_t x) { return 1200 + x; }

// Position 12, tdoFontMatrix, holds Esc(7), which is 1207. The last two enumerators, tdoNoOperator
// and tdoUnknown, have no entry and so get -1 from CodeAt.
constexpr std::array<int32_t, 34> kTopCodes = {
    0,       1,       Esc(0),  2,       3,       4,       Esc(1),  Esc(2),  Esc(3),  Esc(4),  Esc(5), Esc(6),
    Esc(7),  13,      5,       Esc(8),  14,      15,      16,      17,      18,      Esc(20), Esc(21), Esc(22),
    Esc(23), Esc(30), Esc(31), Esc(32), Esc(33), Esc(34), Esc(35), Esc(36), Esc(37), Esc(38)};

// Two entries longer than kTopCodes, because the two enumerators without a code have names as
// well.
constexpr std::array<std::string_view, 36> kTopNames = {
    "Version",       "Notice",         "Copyright",        "FullName",        "FamilyName",    "Weight",
    "IsFixedPitch",  "ItalicAngle",    "UnderlinePosition", "UnderlineThickness", "PaintType", "CharstringType",
    "FontMatrix",    "UniqueID",       "FontBBox",         "StrokeWidth",     "XUID",          "Charset",
    "Encoding",      "CharStrings",    "Private",          "SyntheticBase",   "PostScript",    "BaseFontName",
    "BaseFontBlend", "ROS",            "CIDFontVersion",   "CIDFontRevision", "CIDFontType",   "CIDCount",
    "UIDBase",       "FDArray",        "FDSelect",         "FontName",        "NoOperator",    "Unknown"};

constexpr std::array<int32_t, 19> kPrivateCodes = {6,       7,       8,       9,       Esc(9),  Esc(10), Esc(11),
                                                   10,      11,      Esc(12), Esc(13), Esc(14), Esc(15), Esc(17),
                                                   Esc(18), Esc(19), 19,      20,      21};

constexpr std::array<int32_t, 48> kType2Codes = {
    1,       3,       4,       5,       6,       7,       8,       10,      11,      14,      18,      19,
    20,      21,      22,      23,      24,      25,      26,      27,      29,      30,      31,      Esc(0),
    Esc(3),  Esc(4),  Esc(5),  Esc(9),  Esc(10), Esc(11), Esc(12), Esc(14), Esc(15), Esc(18), Esc(20), Esc(21),
    Esc(22), Esc(23), Esc(24), Esc(26), Esc(27), Esc(28), Esc(29), Esc(30), Esc(34), Esc(35), Esc(36), Esc(37)};

template <size_t N>
int32_t CodeAt(const std::array<int32_t, N>& aCodes, size_t aIndex) {
  return aIndex < N ? aCodes[aIndex] : -1;
}

// Code -> position for codes 0..31 and 1200..1239.
template <size_t N>
std::array<int16_t, 72> InverseOf(const std::array<int32_t, N>& aCodes) {
  // Slots 0..31 hold one-byte codes and 32..71 the escaped ones, so 1207 lands in slot 39. A table
  // code outside these two ranges would index past the array.
  std::array<int16_t, 72> inverse;
  inverse.fill(-1);
  for (size_t i = 0; i < N; ++i) {
    const int32_t code = aCodes[i];
    inverse[static_cast<size_t>(code >= 1200 ? 32 + code - 1200 : code)] = static_cast<int16_t>(i);
  }
  return inverse;
}

// The static inverse exists once per table length N, not per table. The three code tables have 34,
// 19 and 48 entries, so each gets its own; two tables of equal length would share the inverse of
// whichever was used first.
template <size_t N>
int32_t PositionOf(const std::array<int32_t, N>& aCodes, int32_t aCode) {
  static const std::array<int16_t, 72> kInverse = InverseOf(aCodes);
  int32_t slot = -1;
  if (aCode >= 0 && aCode < 32) slot = aCode;
  if (aCode >= 1200 && aCode < 1240) slot = 32 + aCode - 1200;
  return slot < 0 ? -1 : kInverse[static_cast<size_t>(slot)];
}

void WriteCode(TCFFBytes& aOut, int32_t aCode) {
  // Raised before anything is appended, so aOut stays unchanged. Code 1207 is written as the bytes
  // 12 and 7.
  if (aCode < 0) RaiseFontException(u"Unknown operator!");
  if (aCode >= 1200) {
    aOut.push_back(kCFFEscape);
    aOut.push_back(static_cast<uint8_t>(aCode - 1200));
  } else {
    aOut.push_back(static_cast<uint8_t>(aCode));
  }
}

}  // namespace

int32_t CFFTopDictOperatorCode(TCFFTopDictOperator aOperator) { return CodeAt(kTopCodes, size_t(aOperator)); }
int32_t CFFPrivateDictOperatorCode(TCFFPrivateDictOperator aOperator) {
  return CodeAt(kPrivateCodes, size_t(aOperator));
}
int32_t Type2OperatorCode(TType2Operator aOperator) { return CodeAt(kType2Codes, size_t(aOperator)); }

TCFFTopDictOperator CFFTopDictOperatorOf(int32_t aCode) {
  const int32_t position = PositionOf(kTopCodes, aCode);
  return position < 0 ? tdoUnknown : static_cast<TCFFTopDictOperator>(position);
}
TCFFPrivateDictOperator CFFPrivateDictOperatorOf(int32_t aCode) {
  const int32_t position = PositionOf(kPrivateCodes, aCode);
  return position < 0 ? pdoUnknown : static_cast<TCFFPrivateDictOperator>(position);
}
TType2Operator Type2OperatorOf(int32_t aCode) {
  const int32_t position = PositionOf(kType2Codes, aCode);
  return position < 0 ? tt2Reserved : static_cast<TType2Operator>(position);
}

std::string_view CFFTopDictOperatorName(TCFFTopDictOperator aOperator) {
  return size_t(aOperator) < kTopNames.size() ? kTopNames[size_t(aOperator)] : "Unknown";
}

// The range test relies on the enum order from tt2endchar to tt2vstemhm; an enumerator moved into
// or out of that run changes the result.
bool IsStackClearingOperator(TType2Operator aOperator) {
  return aOperator == tt2hstem || aOperator == tt2vstem || aOperator == tt2vmoveto ||
         (aOperator >= tt2endchar && aOperator <= tt2vstemhm);
}

// Operators after tdoBaseFontBlend, from tdoROS on, are recognised when reading, but here they are
// replaced by -1 and raise. The comparison depends on the enum order.
void WriteCFFTopDictOperator(TCFFBytes& aOut, TCFFTopDictOperator aOperator) {
  WriteCode(aOut, aOperator <= tdoBaseFontBlend ? CFFTopDictOperatorCode(aOperator) : -1);
}
// pdo12_15 has a code, so it can be read, but writing it raises.
void WriteCFFPrivateDictOperator(TCFFBytes& aOut, TCFFPrivateDictOperator aOperator) {
  WriteCode(aOut, aOperator != pdo12_15 ? CFFPrivateDictOperatorCode(aOperator) : -1);
}
// tt2NoOperator and tt2Reserved lie past the end of the code table, so they raise.
void WriteType2Operator(TCFFBytes& aOut, TType2Operator aOperator) { WriteCode(aOut, Type2OperatorCode(aOperator)); }

}  // namespace glyphtide
