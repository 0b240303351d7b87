/*
 * Keeps the display text and the sort key of a font kind together in one switch, which both public
 * functions read. The keys sort as text: "A", "AV", "B" puts a variable font right after its
 * static form. Both collection kinds share "D", and multiple master shares "H" with unknown kinds,
 * so a key does not identify a kind.
 */
#include "fontio/font_kind_texts.h"

namespace glyphtide {

namespace {

struct TFontKindTexts {
  const char16_t* Text;
  const char16_t* SortKey;
};

TFontKindTexts TextsOf(TFontDataType aFontType) {
  switch (aFontType) {
    case fdtRaster:
      return {u"Raster", u"F"};
    case fdtVector:
      return {u"Vector", u"G"};
    case fdtPostScript:
      return {u"PostScript Type 1", u"E"};
    case fdtTrueTypeCollectionTT:
      return {u"OpenType Collection TT", u"D"};
    case fdtTrueTypeCollectionCFF:
      return {u"OpenType Collection CFF", u"D"};
    case fdtTrueType:
      return {u"TrueType", u"C"};
    case fdtOpenTypeTT:
      return {u"OpenType TT", u"A"};
    case fdtOpenTypeTTVar:
      return {u"OpenType TT (VAR)", u"AV"};
    case fdtOpenTypeCFF:
      return {u"OpenType CFF", u"B"};
    case fdtOpenTypeCFFVar:
      return {u"OpenType CFF (VAR)", u"BV"};
    case fdtPostScriptMM:
      return {u"Multiple master", u"H"};
    default:
      return {u"Unknown type", u"H"};
  }
}

}  // namespace

TText FontTypeToString(TFontDataType aFontType) { return TextsOf(aFontType).Text; }

TText FontTypeToSortString(TFontDataType aFontType) { return TextsOf(aFontType).SortKey; }

}  // namespace glyphtide
