// The program's settings object: every user preference, remembered folder,
// preview state, template look, naming text and usage counter, with its
// factory defaults. The key of each member in "settings.json" is its name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "fontdata/color_functions.h"
#include "foundation/date_time.h"
#include "services/base_app_settings.h"

namespace glyphtide {

// Where a settings object lives and what it starts from; empty members stand
// for the program's own: the local clock, TSystemUtils::GetSettingsFolder()
// and TSystemUtils::PersonalFontsFolder().
struct TAppSettingsOptions {
  std::function<TDateTime()> Clock;
  std::filesystem::path SettingsFolder;
  // The folder AfterLoad gives the empty folder members.
  std::filesystem::path DefaultFolder;
};

class TAppSettings : public TBaseAppSettings {
 public:
  // 0099FFFF: red 255, green 255, blue 153 (light yellow).
  static constexpr TColor kDefaultGuideLineColor = 0x0099FFFF;

  explicit TAppSettings(TAppSettingsOptions aOptions = {});

  bool FirstRun = true;
  // The creation moment rounded to the nearest day, halves to even.
  TDateTime FirstRunDate = 0;
  int32_t RunCounter = 0;
  int32_t NumberOfGeneratedFonts = 0;
  int32_t NumberOfStoredFonts = 0;
  bool OptionsOnStartupShowWelcome = true;
  bool WarnBeforeReplacePage = true;
  bool WarnInformLoad = true;
  bool WarnBeforeTemplatePageTooSmall = true;
  bool WarnAboutMissingPages = true;
  bool WarnBeforeEmptyTemplateChange = true;
  // Folders: empty by default, the default folder after loading.
  TText OpenDialogInitialDirNamingField;
  TText LastKnownFolderSaveTemplateEmpty;
  TText LastKnownFolderSaveTemplateCompleted;
  TText LastKnownFolderSaveFont;
  TText LastKnownFolderTemplateEditor;
  int32_t PreviewFontSize = 18;
  int32_t PreviewTemplateEmptyZoom = 100;
  int32_t PreviewTemplateEmptyZoomState = 0;
  int32_t PreviewTemplateCompletedZoom = 100;
  int32_t PreviewTemplateCompletedZoomState = 0;
  // Print margins in inches.
  double TemplatePrintMarginTop = 1.0;
  double TemplatePrintMarginBottom = 1.0;
  double TemplatePrintMarginLeft = 0.75;
  double TemplatePrintMarginRight = 0.75;
  TText TemplateTitle;  // "Glyphtide - " and the maker's web address
  TText TemplateSubtitle = u"Add a personal touch to your computer";
  TText TemplateHeaderFont;
  int32_t TemplateCaptionFormat = 1;  // 0 decimal, 1 hexadecimal
  bool TemplateGuideLineAscenderInclude = false;
  TColor TemplateGuideLineAscenderColor = kDefaultGuideLineColor;
  bool TemplateGuideLinexHeightInclude = false;
  TColor TemplateGuideLinexHeightColor = kDefaultGuideLineColor;
  bool TemplateGuideLineBaselineInclude = false;
  TColor TemplateGuideLineBaselineColor = kDefaultGuideLineColor;
  bool TemplateGuideLineDescenderInclude = false;
  TColor TemplateGuideLineDescenderColor = kDefaultGuideLineColor;
  bool PrintGuideLinesPage = false;
  bool PrintFirstTime = true;
  bool IncludePredefinedMiacriticalMarks = true;
  bool IncludeAutoHinting = false;
  // The outside ttfautohint program (kDefaultAutoHinterFileName), used as given.
  TText AutoHinterFileName;
  int32_t AutoMetricsOpticalFactor = 25;
  int32_t AutoMetricsOpticalFigures = 0;
  TText AutoMetricsOpticalPreview = u"Preview Text";
  // 0 installable, 1 editable, 2 preview and print, 3 restricted.
  int32_t FontEmbeddingItemIndex = 1;
  // "<year>" becomes the current year when a font is generated.
  TText FontCopyright = u"Copyright \u00A9 <year>. All Rights Reserved.";
  TText FontTrademark;
  TText FontDesigner;
  TText FontDesignerLink;
  TText FontLicenseAgreement;
  TText FontLicenseAgreementLink;
  // The sample-text list: one-line Base64 of its serialised bytes.
  TText SampleText;
  TText TemplateLogoFilename;
  int32_t LastTemplateUsed = 0;
  TText Language = u"auto";            // "auto" follows the user's locale
  int32_t MeasurementUnit = 0;         // 0 inches, 1 centimetres, 2 millimetres
  double FontGenerationScale = 100.0;  // percent
  int32_t FontGenerateThreshold = 0;
  int32_t FontGenerateFilter = 1;
  bool FontGenerateAdvanced = false;
  int32_t FontGenerateStyle = 0;

  const std::filesystem::path& DefaultFolder() const { return fDefaultFolder; }

 protected:
  void AfterLoad() override;
  void ListMembers(TSettingsMembers& aMembers) override;

 private:
  std::filesystem::path fDefaultFolder;
};

}  // namespace glyphtide
