#include "services/generation_settings_source.h"

#include "services/app_settings.h"

namespace glyphtide {

namespace {

constexpr TTextView kYearVariable = u"<year>";

char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

// aPosition must not exceed the text's size, or the unsigned subtraction wraps. Only the text is
// folded to lower case, so kYearVariable itself has to be lowercase.
bool YearVariableAt(TTextView aText, size_t aPosition) {
  if (aText.size() - aPosition < kYearVariable.size()) return false;
  for (size_t k = 0; k < kYearVariable.size(); ++k)
    if (AsciiLower(aText[aPosition + k]) != kYearVariable[k]) return false;
  return true;
}

}  // namespace

TGenerationSettings GenerationSettingsOf(const TAppSettings& aSettings) {
  TGenerationSettings s;
  s.FontGenerationScale = aSettings.FontGenerationScale;
  s.IncludePredefinedMiacriticalMarks = aSettings.IncludePredefinedMiacriticalMarks;
  s.NumberOfStoredFonts = aSettings.NumberOfStoredFonts;
  s.FontTrademark = aSettings.FontTrademark;
  s.FontDesigner = aSettings.FontDesigner;
  s.FontDesignerLink = aSettings.FontDesignerLink;
  s.FontLicenseAgreement = aSettings.FontLicenseAgreement;
  s.FontLicenseAgreementLink = aSettings.FontLicenseAgreementLink;
  // ClampedScale is asked of the snapshot, so the raw scale has to be copied in first.
  s.FontGenerationScale = s.ClampedScale();
  return s;
}

int32_t FontEmbeddingBits(int32_t aItemIndex) {
  switch (aItemIndex) {
    case 1:
      return 8;
    case 2:
      return 4;
    case 3:
      return 2;
    default:
      return 0;
  }
}

TText CopyrightOfYear(TTextView aCopyright, int32_t aYear) {
  const TText year = FromUtf8(std::to_string(aYear));
  TText result;
  for (size_t i = 0; i < aCopyright.size();) {
    if (YearVariableAt(aCopyright, i)) {
      result += year;
      // Skips the whole variable: in "(c) " followed by the variable it matches at 4 and goes on
      // at 10. The inserted year is not scanned again.
      i += kYearVariable.size();
    } else {
      result += aCopyright[i++];
    }
  }
  return result;
}

}  // namespace glyphtide
