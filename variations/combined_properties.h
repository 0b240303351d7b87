// Summaries of one property over several selected objects (axes, masters,
// instances, axis values), so that one editor field can show the common
// value or that the selection is mixed.
#pragma once

#include <cstdint>
#include <vector>

#include "fontdata/comparisons.h"
#include "fontdata/font_records.h"
#include "fontdata/single_name_list.h"
#include "foundation/text.h"

namespace glyphtide {

// Nothing added; one value; several, all equal; the values differ.
enum class TCombinedProperty : uint8_t { cpNone, cpSingle, cpSame, cpMultiple };
using enum TCombinedProperty;

namespace combined_detail {
inline bool ExactlyEqual(const TText& a, const TText& b) { return a == b; }
inline bool ExactlyEqual(bool a, bool b) { return a == b; }
inline bool ExactlyEqual(int32_t a, int32_t b) { return a == b; }
inline bool ExactlyEqual(double a, double b) { return a == b; }  // two NaNs differ
inline bool ExactlyEqual(const TFixedRec& a, const TFixedRec& b) { return a.Equals(b); }
// Equals with a typed value: doubles within 1e-7, the rest exactly.
inline bool ValueEqual(double a, double b) { return AlmostEqual(a, b); }
template <class T>
bool ValueEqual(const T& a, const T& b) {
  return ExactlyEqual(a, b);
}
}  // namespace combined_detail

template <class T>
struct TCombinedValue {
  TCombinedProperty fCombined = cpNone;
  T fValue{};

  void Init() {
    fCombined = cpNone;
    fValue = T{};
  }
  void Add(const T& aValue) {
    switch (fCombined) {
      case cpNone:
        fCombined = cpSingle;
        fValue = aValue;
        break;
      case cpSingle:
      case cpSame:
        fCombined = cpSame;
        if (!combined_detail::ExactlyEqual(fValue, aValue)) {
          fCombined = cpMultiple;
          fValue = T{};
        }
        break;
      case cpMultiple:
        break;
    }
  }
  bool HasValue() const { return fCombined == cpSingle || fCombined == cpSame; }
  bool Equals(const T& aValue) const { return HasValue() && combined_detail::ValueEqual(fValue, aValue); }
  bool Equals(const TCombinedValue& aOther) const {
    return fCombined == aOther.fCombined && combined_detail::ExactlyEqual(fValue, aOther.fValue);
  }
};

struct TCombinedString : TCombinedValue<TText> {
  // An untouched mixed field (empty text), or a text equal to the value.
  bool IgnoreUpdate(TTextView aValue) const;
};
using TCombinedBoolean = TCombinedValue<bool>;
using TCombinedInteger = TCombinedValue<int32_t>;
using TCombinedDouble = TCombinedValue<double>;
using TCombinedFixed = TCombinedValue<TFixedRec>;

// The default names of name lists; a list with translations makes every
// later list mixed.
struct TCombinedName {
  TCombinedProperty fCombined = cpNone;
  bool fHasDefault = false;
  TText fValue;
  int32_t fNonDefaultCount = 0;

  void Init();
  void Add(const TSingleNameList& aNames);
  bool Equals(TTextView aValue) const;
  bool IgnoreUpdate(TTextView aValue) const;
};

// Two integers combined as one value (class and subclass).
struct TCombinedPair {
  TCombinedProperty fCombined = cpNone;
  TCombinedInteger fMain;
  TCombinedInteger fSub;

  void Init();
  void Add(int32_t aMain, int32_t aSub);
  bool Equals(int32_t aMain, int32_t aSub) const;
  bool Equals(const TCombinedPair& aOther) const;
};

// The ten PANOSE digits; one added value already counts as cpSame.
struct TCombinedPanose {
  TCombinedProperty fCombined = cpNone;
  TCombinedInteger fFamilyType, fSerifStyle, fWeight, fProportion, fContrast, fStrokeVariation, fArmStyle,
      fLetterform, fMidline, fXHeight;

  void Init();
  void Add(const TPanose& aPanose);
  bool Equals(const TPanose& aPanose) const;
  bool Equals(const TCombinedPanose& aOther) const;

 private:
  std::vector<TCombinedInteger*> Digits();
  std::vector<const TCombinedInteger*> Digits() const;
};

// One entry per used axis.
using TAxesLocation = std::vector<TCombinedDouble>;

struct TCombinedAxisProperties {
  TCombinedString fTag;
  TCombinedName fName;
  TCombinedInteger fOrdering;
  TCombinedBoolean fAxisUse, fAxisHidden, fAxisDiscrete;
  TCombinedString fAxisMappings;

  void Init();
};

struct TCombinedAxisValueProperties {
  TCombinedInteger fFormat;
  TCombinedName fName;
  TCombinedInteger fAxisIndex;
  TCombinedFixed fValueMin;
  TCombinedDouble fValueDefault;
  TCombinedFixed fValueMax;
  TCombinedDouble fValueLinked;
  TCombinedBoolean fElidable, fOlderSiblingFont;

  void Init();
};

struct TCombinedMasterProperties {
  TCombinedBoolean fInterpolated;
  TCombinedString fName;
  TCombinedBoolean fIncludeMetrics;
  TAxesLocation fAxesLocation;
  TCombinedInteger fTypoAscender, fTypoDescender, fTypoLineGap, fWinAscent, fWinDescent, fVertTypoAscender,
      fVertTypoDescender, fVertTypoLineGap, fCapHeight, fxHeight;
  TCombinedDouble fCaretSlope;
  TCombinedInteger fCaretOffset;
  TCombinedDouble fVertCaretSlope;
  TCombinedInteger fVertCaretOffset, fSubscriptXSize, fSubscriptYSize, fSubscriptXOffset, fSubscriptYOffset,
      fSuperscriptXSize, fSuperscriptYSize, fSuperscriptXOffset, fSuperscriptYOffset, fStrikeoutSize,
      fStrikeoutPosition, fUnderlineThickness, fUnderlinePosition;
  TCombinedInteger fGaspRange[10];
  TCombinedInteger fAscender, fDescender, fLineGap;
  TCombinedDouble fItalicAngle;
  TCombinedString fNote;

  void Init(int32_t aUsedAxes);
  // Lengthens the location to aIndex + 1 entries when needed.
  void AddAxisValue(int32_t aIndex, double aValue);
};

struct TCombinedInstanceProperties {
  TCombinedBoolean fInclude;
  TAxesLocation fAxesLocation;
  TCombinedName fName, fNamePostscript, fNameTypographicFamily, fNameTypographicSubfamily, fNameFontFamily,
      fNameFontSubfamily, fNameUniqueFontID, fNameFullFontName, fNameVersion, fNameWWSFamily, fNameWWSSubfamily,
      fNamePostScriptCIDFindfontName, fNameCompatibleFull;
  TCombinedInteger fWeightClass, fWidthClass;
  TCombinedPanose fPanose;
  TCombinedPair fFamilyClass;

  void Init(int32_t aUsedAxes);
  void AddAxisValue(int32_t aIndex, double aValue);
};

}  // namespace glyphtide
