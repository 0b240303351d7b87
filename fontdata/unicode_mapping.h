// One character of the Unicode character database and the enumerations of
// its properties.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/text.h"

namespace glyphtide {

// The prefixes are needed because using enum puts every name straight into the namespace, where
// for instance gcNonspacingMark and bcNonspacingMark would otherwise clash.
enum class TGeneralCategory : uint8_t {
  gcUppercaseLetter,
  gcLowercaseLetter,
  gcTitlecaseLetter,
  gcModifierLetter,
  gcOtherLetter,
  gcNonspacingMark,
  gcSpacingMark,
  gcEnclosingMark,
  gcDecimalNumber,
  gcLetterNumber,
  gcOtherNumber,
  gcConnectorPunctuation,
  gcDashPunctuation,
  gcOpenPunctuation,
  gcClosePunctuation,
  gcInitialPunctuation,
  gcFinalPunctuation,
  gcOtherPunctuation,
  gcMathSymbol,
  gcCurrencySymbol,
  gcModifierSymbol,
  gcOtherSymbol,
  gcSpaceSeparator,
  gcLineSeparator,
  gcParagraphSeparator,
  gcControl,
  gcFormat,
  gcSurrogate,
  gcPrivateUse,
  gcUnassigned,
};
using enum TGeneralCategory;

// The order is fixed: BidiClassFromAbbreviation turns position i of its abbreviation table into
// the value i + 1. bcUnknown has to stay 0, outside that table.
enum class TBidiClass : uint8_t {
  bcUnknown,
  bcLeftToRight,
  bcRightToLeft,
  bcArabicLetter,
  bcEuropeanNumber,
  bcEuropeanSeparator,
  bcEuropeanTerminator,
  bcArabicNumber,
  bcCommonSeparator,
  bcNonspacingMark,
  bcBoundaryNeutral,
  bcParagraphSeparator,
  bcSegmentSeparator,
  bcWhiteSpace,
  bcOtherNeutral,
  bcLeftToRightEmbedding,
  bcLeftToRightOverride,
  bcRightToLeftEmbedding,
  bcRightToLeftOverride,
  bcPopDirectionalFormat,
  bcLeftToRightIsolate,
  bcRightToLeftIsolate,
  bcFirstStrongIsolate,
  bcPopDirectionalIsolate,
};
using enum TBidiClass;

// The parser pairs tags with these values by name, so their order carries no meaning there. dtNone
// stands for an empty field as well as for a tag that is not recognised.
enum class TDecompositionType : uint8_t {
  dtNone,
  dtCanonical,
  dtFont,
  dtNoBreak,
  dtInitial,
  dtMedial,
  dtFinal,
  dtIsolated,
  dtCircle,
  dtSuperscript,
  dtSubscript,
  dtVertical,
  dtWide,
  dtNarrow,
  dtSmall,
  dtSquare,
  dtFraction,
  dtCompatibility,
};
using enum TDecompositionType;

struct TGeneralCategoryInfo {
  const char16_t* fAbbreviation;
  TGeneralCategory fValue;
  const char16_t* fDescription;
};

// The 30 general categories with their abbreviations and the descriptions
// of the Unicode standard, in enumeration order.
extern const std::array<TGeneralCategoryInfo, 30> GeneralCategoryTable;

// The category with exactly that abbreviation, gcUnassigned when none.
TGeneralCategory GeneralCategoryFromAbbreviation(TTextView aText);
// The category's description, empty when none.
TText GeneralCategoryDescription(TGeneralCategory aValue);

class TUnicodeMapping {
 public:
  bool IsControl() const { return GeneralCategory == gcControl; }
  bool IsLowerCase() const { return GeneralCategory == gcLowercaseLetter; }
  // Only nonspacing marks qualify; enclosing marks satisfy neither this nor RequiresPositiveAW.
  bool RequiresZeroAW() const { return GeneralCategory == gcNonspacingMark; }
  bool RequiresPositiveAW() const;

  int32_t UnicodeValue = 0;
  // For controls the parser appends the older name in square brackets.
  TText UnicodeName;
  // The parser stores -1 when the field cannot be read.
  int32_t CanonicalCombiningClass = 0;
  TGeneralCategory GeneralCategory = gcUppercaseLetter;
  TBidiClass BidiClass = bcUnknown;
  TDecompositionType DecompositionType = dtNone;
  // All four stay 0 when no decomposition is kept. Otherwise unused ones are -1: 00C5 has 0x41,
  // 0x30A, -1, -1.
  int32_t DecompositionMapping1 = 0;
  int32_t DecompositionMapping2 = 0;
  int32_t DecompositionMapping3 = 0;
  int32_t DecompositionMapping4 = 0;
  // Both case mappings are -1 when the database gives none.
  int32_t UppercaseMapping = 0;
  int32_t LowercaseMapping = 0;
};

}  // namespace glyphtide
