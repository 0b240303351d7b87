/*
 * Translates general categories between two-letter abbreviations, enumeration values and
 * descriptions, and tells which categories call for an advance width above zero. Both lookups scan
 * the same table, so a category is described in a single place. ParseUnicodeDataLine uses the
 * first lookup while loading, and GetCharacterGeneralCategory uses the second to describe a
 * character.
 */
#include "fontdata/unicode_mapping.h"

namespace glyphtide {

// The size must equal the number of rows: a row left out would be filled with null pointers, which
// the text comparison below cannot take. The two lookups here compare values and never index by
// them.
const std::array<TGeneralCategoryInfo, 30> GeneralCategoryTable = {{
    {u"Lu", gcUppercaseLetter, u"an uppercase letter"},
    {u"Ll", gcLowercaseLetter, u"a lowercase letter"},
    {u"Lt", gcTitlecaseLetter, u"a digraphic character, with first part uppercase"},
    {u"Lm", gcModifierLetter, u"a modifier letter"},
    {u"Lo", gcOtherLetter, u"other letters, including syllables and ideographs"},
    {u"Mn", gcNonspacingMark, u"a nonspacing combining mark (zero advance width)"},
    {u"Mc", gcSpacingMark, u"a spacing combining mark (positive advance width)"},
    {u"Me", gcEnclosingMark, u"an enclosing combining mark"},
    {u"Nd", gcDecimalNumber, u"a decimal digit"},
    {u"Nl", gcLetterNumber, u"a letterlike numeric character"},
    {u"No", gcOtherNumber, u"a numeric character of other type"},
    {u"Pc", gcConnectorPunctuation, u"a connecting punctuation mark, like a tie"},
    {u"Pd", gcDashPunctuation, u"a dash or hyphen punctuation mark"},
    {u"Ps", gcOpenPunctuation, u"an opening punctuation mark (of a pair)"},
    {u"Pe", gcClosePunctuation, u"a closing punctuation mark (of a pair)"},
    {u"Pi", gcInitialPunctuation, u"an initial quotation mark"},
    {u"Pf", gcFinalPunctuation, u"a final quotation mark"},
    {u"Po", gcOtherPunctuation, u"a punctuation mark of other type"},
    {u"Sm", gcMathSymbol, u"a symbol of mathematical use"},
    {u"Sc", gcCurrencySymbol, u"a currency sign"},
    {u"Sk", gcModifierSymbol, u"a non-letterlike modifier symbol"},
    {u"So", gcOtherSymbol, u"a symbol of other type"},
    {u"Zs", gcSpaceSeparator, u"a space character (of various non-zero widths)"},
    {u"Zl", gcLineSeparator, u"U+2028 LINE SEPARATOR only"},
    {u"Zp", gcParagraphSeparator, u"U+2029 PARAGRAPH SEPARATOR only"},
    {u"Cc", gcControl, u"a C0 or C1 control code"},
    {u"Cf", gcFormat, u"a format control character"},
    {u"Cs", gcSurrogate, u"a surrogate code point"},
    {u"Co", gcPrivateUse, u"a private-use character"},
    {u"Cn", gcUnassigned, u"a reserved unassigned code point or a noncharacter"},
}};

TGeneralCategory GeneralCategoryFromAbbreviation(TTextView aText) {
  for (const TGeneralCategoryInfo& row : GeneralCategoryTable) {
    // The whole text must match, case included, so neither lu nor Lu with a trailing space finds a
    // row.
    if (aText == row.fAbbreviation) return row.fValue;
  }
  // This is also the value of the Cn row, so a caller cannot tell an unknown abbreviation from an
  // unassigned code point.
  return gcUnassigned;
}

TText GeneralCategoryDescription(TGeneralCategory aValue) {
  for (const TGeneralCategoryInfo& row : GeneralCategoryTable) {
    if (row.fValue == aValue) return row.fDescription;
  }
  return {};
}

// False means no demand, not a demand for zero: a format character gets false here and from
// RequiresZeroAW as well. A nonspacing mark gets false here and true there, so the two never both
// hold.
bool TUnicodeMapping::RequiresPositiveAW() const {
  switch (GeneralCategory) {
    case gcUppercaseLetter:
    case gcLowercaseLetter:
    case gcTitlecaseLetter:
    case gcOtherLetter:
    case gcSpacingMark:
    case gcDecimalNumber:
    case gcLetterNumber:
    case gcOtherNumber:
    case gcConnectorPunctuation:
    case gcDashPunctuation:
    case gcOpenPunctuation:
    case gcClosePunctuation:
    case gcInitialPunctuation:
    case gcFinalPunctuation:
    case gcMathSymbol:
    case gcCurrencySymbol:
    case gcOtherSymbol:
    case gcSpaceSeparator:
      return true;
    default:
      return false;
  }
}

}  // namespace glyphtide
