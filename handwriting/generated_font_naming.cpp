#include "handwriting/generated_font_naming.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <random>

#include "container/font_container.h"
#include "fontdata/tag.h"
#include "foundation/file_version_info.h"
#include "foundation/maker_web_address.h"
#include "handwriting/font_template.h"

namespace glyphtide {

namespace {

constexpr std::array<const char16_t*, 12> kMonthNames = {
    u"January", u"February", u"March",     u"April",   u"May",      u"June",
    u"July",    u"August",   u"September", u"October", u"November", u"December"};

int32_t DefaultRandomDigit() {
  static std::mt19937 generator{std::random_device{}()};
  static std::mutex lock;
  // Each draw changes the shared generator, so concurrent callers have to take turns.
  std::lock_guard<std::mutex> guard(lock);
  return std::uniform_int_distribution<int32_t>(0, 8)(generator);
}

bool IsPostScriptCharacter(char16_t c) {
  if (c < 33 || c > 126) return false;
  // These characters are delimiters in PostScript and would end a name early.
  return TTextView(u"%()/<>[]{}").find(c) == TTextView::npos;
}

}  // namespace

TText MakerWebDomain() {
  TTextView address = kMakerWebAddress;
  const size_t scheme = address.find(u"://");
  // The 3 steps over "://" itself; an address without a scheme keeps its beginning.
  if (scheme != TTextView::npos) address.remove_prefix(scheme + 3);
  while (!address.empty() && address.back() == u'/') address.remove_suffix(1);
  return TText(address);
}

TGeneratedFontNaming::TGeneratedFontNaming()
    : Edition(FontEdition()),
      FileVersionWithoutBuild(ApplicationVersionInfo().FileVersionWithoutBuild),
      FileBuildVersion(ApplicationVersionInfo().FileBuildVersion),
      Clock(&Now),
      RandomDigit(&DefaultRandomDigit) {}

TText TGeneratedFontNaming::StyleWord(TFontSubfamilyStyle aStyle) {
  switch (aStyle) {
    case TFontSubfamilyStyle::fsfsRegular: return u"Regular";
    case TFontSubfamilyStyle::fsfsItalic: return u"Italic";
    case TFontSubfamilyStyle::fsfsBold: return u"Bold";
    case TFontSubfamilyStyle::fsfsBoldItalic: return u"Bold Italic";
    // An unlisted style gives an empty word, which FullName and PostScriptName treat like Regular
    // by adding nothing.
    default: return {};
  }
}

TText TGeneratedFontNaming::FullName(TTextView aFamilyName, TFontSubfamilyStyle aStyle) {
  const TText word = StyleWord(aStyle);
  // Without a style word the family alone (no trailing blank).
  if (aStyle == TFontSubfamilyStyle::fsfsRegular || word.empty()) return TText(aFamilyName);
  return TText(aFamilyName) + u" " + word;
}

TText TGeneratedFontNaming::PostScriptName(TTextView aFamilyName, TFontSubfamilyStyle aStyle) {
  const TText word = StyleWord(aStyle);
  TText name(aFamilyName);
  // The hyphen joins before the filter runs, which then also removes the blank inside the style
  // word: "My Hand (2)" in bold italic becomes "MyHand2-BoldItalic".
  if (word != u"Regular" && !word.empty()) name += u"-" + word;
  TText kept;
  for (char16_t c : name)
    if (IsPostScriptCharacter(c)) kept += c;
  return kept;
}

TText TGeneratedFontNaming::CopyrightText(TTextView aCopyright) const {
  TText text = Edition.CoBranded ? Edition.CopyrightPrefix : TText();
  if (!aCopyright.empty()) text += u" " + TText(aCopyright);
  // Trimming removes the joining blank when there is no prefix before it.
  return Trim(text);
}

int64_t TGeneratedFontNaming::Serial(int32_t aNumberOfStoredFonts) {
  // Widened before multiplying, so a large count cannot overflow 32 bits; 3 stored fonts give 3 *
  // 7 + 1024 = 1045.
  return static_cast<int64_t>(aNumberOfStoredFonts) * kSerialMultiplier + kSerialAddend;
}

TText TGeneratedFontNaming::UniqueFontID(TTextView aFullName, int32_t aNumberOfStoredFonts) const {
  int32_t digit = RandomDigit ? RandomDigit() : 0;
  // A replaced RandomDigit may answer anything; falling back to 0 keeps this part one character
  // long.
  if (digit < 0 || digit > 8) digit = 0;
  return FileVersionWithoutBuild + u"." + FileBuildVersion + u";QV;" + IntToText(digit) +
         IntToText(Serial(aNumberOfStoredFonts)) + u";" + TText(aFullName) + u":Version 1.00";
}

TText TGeneratedFontNaming::VersionText() const {
  int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0, ms = 0;
  DecodeDateTime(Clock ? Clock() : Now(), year, month, day, hour, minute, second, ms);
  // The clamp keeps the table index within 0..11; month 3 picks index 2, March. The fixed table
  // keeps the text English whatever the system language.
  const TText monthName = kMonthNames[static_cast<size_t>(std::clamp(month, 1, 12) - 1)];
  TText text = u"Version 1.00 " + monthName + u" " + IntToText(day) + u", " + IntToText(year) + u", initial release";
  if (Edition.CoBranded) text += u", " + Edition.VersionSuffix;
  return text;
}

TText TGeneratedFontNaming::DescriptionText() const {
  if (Edition.CoBranded) return Edition.Description;
  return u"This font was created using Glyphtide from " + MakerWebDomain();
}

TText TGeneratedFontNaming::VendorID() const { return Edition.CoBranded ? kVendorCoBranded : kVendorStandard; }

void TGeneratedFontNaming::SetNamingFields(TFontContainer& aFont, TTextView aFamilyName, TFontSubfamilyStyle aStyle,
                                           TTextView aCopyright, const TGenerationSettings& aSettings) const {
  TGlobalMetrics& global = aFont.GlobalMetrics();
  TVarInstance& instance = aFont.GetDefaultVarInstance();
  // Built once, since the full name record and the unique ID must carry the same text.
  const TText fullName = FullName(aFamilyName, aStyle);
  global.FontName().SetDefaultName(aFamilyName);
  instance.NameTypographicSubfamily().SetDefaultName(StyleWord(aStyle));
  instance.NameFullFontName().SetDefaultName(fullName);
  global.NameCopyright().SetDefaultName(CopyrightText(aCopyright));
  instance.NameUniqueFontID().SetDefaultName(UniqueFontID(fullName, aSettings.NumberOfStoredFonts));
  instance.NameVersion().SetDefaultName(VersionText());
  global.NameDescription().SetDefaultName(DescriptionText());
  // A co-branded edition does not write these fields, so whatever the container already holds
  // there stays.
  if (!Edition.CoBranded) {
    global.NameTrademark().SetDefaultName(aSettings.FontTrademark);
    global.NameDesigner().SetDefaultName(aSettings.FontDesigner);
    global.NameDesignerURL().SetDefaultName(aSettings.FontDesignerLink);
    global.NameLicense().SetDefaultName(aSettings.FontLicenseAgreement);
    global.NameLicenseURL().SetDefaultName(aSettings.FontLicenseAgreementLink);
  }
  instance.NamePostScript().SetDefaultName(PostScriptName(aFamilyName, aStyle));
}

// Answers false for an unlisted style and leaves aAttributes untouched, so the caller must test
// the result before using the values.
bool TGeneratedFontNaming::StyleAttributes(TFontSubfamilyStyle aStyle, TSubfamilyStyleValues& aAttributes) {
  switch (aStyle) {
    case TFontSubfamilyStyle::fsfsRegular: aAttributes = {64, 400, 0, 1, 0, 6}; return true;
    // The caret slope has to match the angle: 7 across for 24 up leans about 16.3 degrees. The
    // angle is negative because fonts count a lean to the right that way.
    case TFontSubfamilyStyle::fsfsItalic: aAttributes = {1, 400, kItalicAngle, 24, 7, 6}; return true;
    case TFontSubfamilyStyle::fsfsBold: aAttributes = {32, 700, 0, 1, 0, 8}; return true;
    // The selection combines the italic bit 1 and the bold bit 32.
    case TFontSubfamilyStyle::fsfsBoldItalic: aAttributes = {33, 700, kItalicAngle, 24, 7, 8}; return true;
    default: return false;
  }
}

void TGeneratedFontNaming::SetStyleAttributes(TFontContainer& aFont, TFontSubfamilyStyle aStyle, bool aIsSymbol) {
  TSubfamilyStyleValues style;
  if (!StyleAttributes(aStyle, style)) return;
  TVarInstance& instance = aFont.GetDefaultVarInstance();
  if (!aIsSymbol) {
    // Read, changed in one place and written back, so the other PANOSE values survive.
    TPanose panose = instance.Panose();
    panose.Weight = style.PanoseWeight;
    instance.SetPanose(panose);
  }
  instance.SetSelection(style.Selection);
  instance.SetWeightClass(style.WeightClass);
  // Without a default master only the angle and caret slope are left out; selection and weight are
  // set already.
  if (TFontMaster* master = aFont.FontMasters().DefaultMaster()) {
    master->MetricsEx().SetItalicAngle(style.ItalicAngle);
    master->Metrics().SetCaretSlopeRise(style.CaretSlopeRise);
    master->Metrics().SetCaretSlopeRun(style.CaretSlopeRun);
  }
}

void TGeneratedFontNaming::SetRangesAndVendor(TFontContainer& aFont, const TFontTemplate& aTemplate) const {
  TGlobalMetrics& global = aFont.GlobalMetrics();
  // The ranges are copied as they stand and the template's AutoCalc flags are not consulted, so
  // calculated ranges must be in the template before this call.
  global.SetUnicodeRange1(aTemplate.ulUnicodeRange1);
  global.SetUnicodeRange2(aTemplate.ulUnicodeRange2);
  global.SetUnicodeRange3(aTemplate.ulUnicodeRange3);
  global.SetUnicodeRange4(aTemplate.ulUnicodeRange4);
  global.SetCodePageRange1(aTemplate.ulCodePageRange1);
  global.SetCodePageRange2(aTemplate.ulCodePageRange2);
  // OS/2 vendor ids are four characters long, which is why the standard one ends in two blanks.
  global.SetVendID(TTag::FromText(VendorID()));
}

}  // namespace glyphtide
