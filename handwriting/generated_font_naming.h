// Names, style values, OS/2 ranges and the vendor id of a font made from
// handwriting: the family name, style and copyright the user typed, the
// program's version, the date and the user's font settings become the
// default (English) name records; the style sets fsSelection, weight,
// PANOSE weight, italic angle and caret slope.
#pragma once

#include <cstdint>
#include <functional>

#include "fontdata/font_enums.h"
#include "foundation/date_time.h"
#include "foundation/text.h"
#include "handwriting/generation_settings.h"
#include "handwriting/font_edition.h"

namespace glyphtide {

class TFontContainer;
class TFontTemplate;

// The values one style sets.
struct TSubfamilyStyleValues {
  uint32_t Selection = 0;
  int32_t WeightClass = 0;
  double ItalicAngle = 0;
  int32_t CaretSlopeRise = 0;
  int32_t CaretSlopeRun = 0;
  uint8_t PanoseWeight = 0;
};

class TGeneratedFontNaming {
 public:
  // The serial of the unique font ID: NumberOfStoredFonts x multiplier + addend.
  static constexpr int64_t kSerialMultiplier = 7;
  static constexpr int64_t kSerialAddend = 1024;
  static constexpr char16_t kVendorStandard[] = u"QV  ";
  static constexpr char16_t kVendorCoBranded[] = u"INKH";
  static constexpr double kItalicAngle = -16.33;

  // The process-wide edition, the running program's version, the local
  // clock and a random digit; tests replace any of them.
  TGeneratedFontNaming();

  TFontEdition Edition;
  TText FileVersionWithoutBuild;
  TText FileBuildVersion;
  std::function<TDateTime()> Clock;
  // A digit 0..8.
  std::function<int32_t()> RandomDigit;

  // The name records of the family in the style.
  void SetNamingFields(TFontContainer& aFont, TTextView aFamilyName, TFontSubfamilyStyle aStyle,
                       TTextView aCopyright, const TGenerationSettings& aSettings) const;
  // fsSelection, weight, PANOSE weight (kept for symbol templates), italic
  // angle and caret slope; other style values change nothing.
  static void SetStyleAttributes(TFontContainer& aFont, TFontSubfamilyStyle aStyle, bool aIsSymbol);
  // The template's Unicode and code-page ranges, and the vendor id.
  void SetRangesAndVendor(TFontContainer& aFont, const TFontTemplate& aTemplate) const;

  // The parts, each as the records receive it.
  static TText StyleWord(TFontSubfamilyStyle aStyle);
  static TText FullName(TTextView aFamilyName, TFontSubfamilyStyle aStyle);
  // Characters 33..126 without % ( ) / < > [ ] { }.
  static TText PostScriptName(TTextView aFamilyName, TFontSubfamilyStyle aStyle);
  TText CopyrightText(TTextView aCopyright) const;
  TText UniqueFontID(TTextView aFullName, int32_t aNumberOfStoredFonts) const;
  TText VersionText() const;
  TText DescriptionText() const;
  TText VendorID() const;
  static int64_t Serial(int32_t aNumberOfStoredFonts);
  static bool StyleAttributes(TFontSubfamilyStyle aStyle, TSubfamilyStyleValues& aAttributes);
};

// The maker's web address without its scheme ("www.quorvane.com").
TText MakerWebDomain();

}  // namespace glyphtide
