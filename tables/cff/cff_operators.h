// The operators of CFF Top and Private DICTs and of Type 2 charstrings,
// with their codes (12 x is the two-byte escape, coded 1200 + x here).
#pragma once

#include <cstdint>
#include <string_view>

#include "tables/cff/cff_numbers.h"

namespace glyphtide {

inline constexpr int kCFFEscape = 12;

enum class TCFFTopDictOperator : uint8_t {
  tdoVersion, tdoNotice, tdoCopyright, tdoFullName, tdoFamilyName, tdoWeight, tdoIsFixedPitch, tdoItalicAngle,
  tdoUnderlinePosition, tdoUnderlineThickness, tdoPaintType, tdoCharstringType, tdoFontMatrix, tdoUniqueID,
  tdoFontBBox, tdoStrokeWidth, tdoXUID, tdoCharset, tdoEncoding, tdoCharStrings, tdoPrivate, tdoSyntheticBase,
  tdoPostScript, tdoBaseFontName, tdoBaseFontBlend, tdoROS, tdoCIDFontVersion, tdoCIDFontRevision,
  tdoCIDFontType, tdoCIDCount, tdoUIDBase, tdoFDArray, tdoFDSelect, tdoFontName, tdoNoOperator, tdoUnknown
};
using enum TCFFTopDictOperator;

enum class TCFFPrivateDictOperator : uint8_t {
  pdoBlueValues, pdoOtherBlues, pdoFamilyBlues, pdoFamilyOtherBlues, pdoBlueScale, pdoBlueShift, pdoBlueFuzz,
  pdoStdHW, pdoStdVW, pdoStemSnapH, pdoStemSnapV, pdoForceBold, pdo12_15, pdoLanguageGroup,
  pdoExpansionFactor, pdoInitialRandomSeed, pdoSubrs, pdoDefaultWidthX, pdoNominalWidthX, pdoNoOperator,
  pdoUnknown
};
using enum TCFFPrivateDictOperator;

enum class TType2Operator : uint8_t {
  tt2hstem, tt2vstem, tt2vmoveto, tt2rlineto, tt2hlineto, tt2vlineto, tt2rrcurveto, tt2callsubr, tt2return,
  tt2endchar, tt2hstemhm, tt2hintmask, tt2cntrmask, tt2rmoveto, tt2hmoveto, tt2vstemhm, tt2rcurveline,
  tt2rlinecurve, tt2vvcurveto, tt2hhcurveto, tt2callgsubr, tt2vhcurveto, tt2hvcurveto, tt2dotsection, tt2and,
  tt2or, tt2not, tt2abs, tt2add, tt2sub, tt2div, tt2neg, tt2eq, tt2drop, tt2put, tt2get, tt2ifelse, tt2random,
  tt2mul, tt2sqrt, tt2dup, tt2exch, tt2index, tt2roll, tt2hflex, tt2flex, tt2hflex1, tt2flex1, tt2NoOperator,
  tt2Reserved
};
using enum TType2Operator;

// Codes: b for one byte, 1200 + x for 12 x; -1 for none.
int32_t CFFTopDictOperatorCode(TCFFTopDictOperator aOperator);
int32_t CFFPrivateDictOperatorCode(TCFFPrivateDictOperator aOperator);
int32_t Type2OperatorCode(TType2Operator aOperator);
// The operator of a code; tdoUnknown / pdoUnknown / tt2Reserved when none.
TCFFTopDictOperator CFFTopDictOperatorOf(int32_t aCode);
TCFFPrivateDictOperator CFFPrivateDictOperatorOf(int32_t aCode);
TType2Operator Type2OperatorOf(int32_t aCode);
std::string_view CFFTopDictOperatorName(TCFFTopDictOperator aOperator);

// hstem, vstem, vmoveto and endchar through vstemhm.
bool IsStackClearingOperator(TType2Operator aOperator);

// The operator's code bytes; operators without a code raise "Unknown operator!".
void WriteCFFTopDictOperator(TCFFBytes& aOut, TCFFTopDictOperator aOperator);
void WriteCFFPrivateDictOperator(TCFFBytes& aOut, TCFFPrivateDictOperator aOperator);
void WriteType2Operator(TCFFBytes& aOut, TType2Operator aOperator);

}  // namespace glyphtide
