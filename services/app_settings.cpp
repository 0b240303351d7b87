/*
 * Fills in the start values that are worked out at run time, gives empty folder members a default
 * after loading and ties each setting to its key in the settings file. The constructor runs first,
 * on top of the defaults in the class. LoadFromFile of the base class then overwrites members
 * through the list built by ListMembers and calls AfterLoad, and SaveToFile writes from the same
 * list. A setting is therefore remembered only when it is listed here or in the base class.
 */
#include "services/app_settings.h"

#include "fontio/export_options.h"
#include "foundation/maker_web_address.h"
#include "foundation/rounding.h"
#include "foundation/system_utils.h"

namespace glyphtide {

// The options are taken by value so that each path can be moved out on its own; moving
// SettingsFolder into the base leaves Clock and DefaultFolder intact for the later steps. An empty
// settings folder is passed on as it is, because the base constructor picks the replacement.
TAppSettings::TAppSettings(TAppSettingsOptions aOptions)
    : TBaseAppSettings(std::move(aOptions.SettingsFolder)),
      fDefaultFolder(aOptions.DefaultFolder.empty() ? TSystemUtils::PersonalFontsFolder()
                                                    : std::move(aOptions.DefaultFolder)) {
  // Calling an empty std::function throws, so the clock is tested first. Whole numbers are days:
  // 45000.75 becomes 45001, while the halves 45000.5 and 45001.5 become 45000 and 45002. A date
  // stored in the file replaces this one on load.
  FirstRunDate = RoundHalfEven(aOptions.Clock ? aOptions.Clock() : Now());
  // This is only a start value: a title found in the settings file takes its place, so a change
  // here does not reach users who have one stored.
  TemplateTitle = TSystemUtils::AppName() + u" - " + kMakerWebAddress;
  AutoHinterFileName = kDefaultAutoHinterFileName;
}

// Runs after a file was read, even with some bad values, and also when there is no file yet. After
// an unusable file LoadFromFile skips it, and the folder members keep what they had.
void TAppSettings::AfterLoad() {
  // The list holds addresses so that the loop changes the members themselves. A new folder setting
  // needs an entry here for its default as well as one in ListMembers to be stored.
  for (TText* folder :
       {&OpenDialogInitialDirNamingField, &LastKnownFolderSaveTemplateEmpty, &LastKnownFolderSaveTemplateCompleted,
        &LastKnownFolderSaveFont, &LastKnownFolderTemplateEditor}) {
    // A stored folder is left alone, with no check that it still exists. An empty one gets the
    // default folder, which is created on disk if needed; if that fails, the member stays empty.
    EnsureFolderDefault(*folder, fDefaultFolder);
  }
}

// The entries point into this object, so the list must not be used after the object is gone.
void TAppSettings::ListMembers(TSettingsMembers& aMembers) {
  // Without this call UpdateCheckInterval and FactoryDefaults would be neither loaded nor saved.
  TBaseAppSettings::ListMembers(aMembers);
  // The key strings are part of the file format: after a key is renamed, the value stored under
  // the old one is no longer found and the member keeps its default. For the same reason a new
  // setting can be added freely, since an older file simply lacks its key. Loading looks up each
  // key by name, so the order here does not matter to it. FirstRunDate goes in wrapped as a
  // TDateTimeMember, which marks it as a date.
  aMembers.insert(aMembers.end(), {
                                      {"FirstRun", &FirstRun},
                                      {"FirstRunDate", TDateTimeMember{&FirstRunDate}},
                                      {"RunCounter", &RunCounter},
                                      {"NumberOfGeneratedFonts", &NumberOfGeneratedFonts},
                                      {"NumberOfStoredFonts", &NumberOfStoredFonts},
                                      {"OptionsOnStartupShowWelcome", &OptionsOnStartupShowWelcome},
                                      {"WarnBeforeReplacePage", &WarnBeforeReplacePage},
                                      {"WarnInformLoad", &WarnInformLoad},
                                      {"WarnBeforeTemplatePageTooSmall", &WarnBeforeTemplatePageTooSmall},
                                      {"WarnAboutMissingPages", &WarnAboutMissingPages},
                                      {"WarnBeforeEmptyTemplateChange", &WarnBeforeEmptyTemplateChange},
                                      {"OpenDialogInitialDirNamingField", &OpenDialogInitialDirNamingField},
                                      {"LastKnownFolderSaveTemplateEmpty", &LastKnownFolderSaveTemplateEmpty},
                                      {"LastKnownFolderSaveTemplateCompleted", &LastKnownFolderSaveTemplateCompleted},
                                      {"LastKnownFolderSaveFont", &LastKnownFolderSaveFont},
                                      {"LastKnownFolderTemplateEditor", &LastKnownFolderTemplateEditor},
                                      {"PreviewFontSize", &PreviewFontSize},
                                      {"PreviewTemplateEmptyZoom", &PreviewTemplateEmptyZoom},
                                      {"PreviewTemplateEmptyZoomState", &PreviewTemplateEmptyZoomState},
                                      {"PreviewTemplateCompletedZoom", &PreviewTemplateCompletedZoom},
                                      {"PreviewTemplateCompletedZoomState", &PreviewTemplateCompletedZoomState},
                                      {"TemplatePrintMarginTop", &TemplatePrintMarginTop},
                                      {"TemplatePrintMarginBottom", &TemplatePrintMarginBottom},
                                      {"TemplatePrintMarginLeft", &TemplatePrintMarginLeft},
                                      {"TemplatePrintMarginRight", &TemplatePrintMarginRight},
                                      {"TemplateTitle", &TemplateTitle},
                                      {"TemplateSubtitle", &TemplateSubtitle},
                                      {"TemplateHeaderFont", &TemplateHeaderFont},
                                      {"TemplateCaptionFormat", &TemplateCaptionFormat},
                                      {"TemplateGuideLineAscenderInclude", &TemplateGuideLineAscenderInclude},
                                      {"TemplateGuideLineAscenderColor", &TemplateGuideLineAscenderColor},
                                      {"TemplateGuideLinexHeightInclude", &TemplateGuideLinexHeightInclude},
                                      {"TemplateGuideLinexHeightColor", &TemplateGuideLinexHeightColor},
                                      {"TemplateGuideLineBaselineInclude", &TemplateGuideLineBaselineInclude},
                                      {"TemplateGuideLineBaselineColor", &TemplateGuideLineBaselineColor},
                                      {"TemplateGuideLineDescenderInclude", &TemplateGuideLineDescenderInclude},
                                      {"TemplateGuideLineDescenderColor", &TemplateGuideLineDescenderColor},
                                      {"PrintGuideLinesPage", &PrintGuideLinesPage},
                                      {"PrintFirstTime", &PrintFirstTime},
                                      {"IncludePredefinedMiacriticalMarks", &IncludePredefinedMiacriticalMarks},
                                      {"IncludeAutoHinting", &IncludeAutoHinting},
                                      {"AutoHinterFileName", &AutoHinterFileName},
                                      {"AutoMetricsOpticalFactor", &AutoMetricsOpticalFactor},
                                      {"AutoMetricsOpticalFigures", &AutoMetricsOpticalFigures},
                                      {"AutoMetricsOpticalPreview", &AutoMetricsOpticalPreview},
                                      {"FontEmbeddingItemIndex", &FontEmbeddingItemIndex},
                                      {"FontCopyright", &FontCopyright},
                                      {"FontTrademark", &FontTrademark},
                                      {"FontDesigner", &FontDesigner},
                                      {"FontDesignerLink", &FontDesignerLink},
                                      {"FontLicenseAgreement", &FontLicenseAgreement},
                                      {"FontLicenseAgreementLink", &FontLicenseAgreementLink},
                                      {"SampleText", &SampleText},
                                      {"TemplateLogoFilename", &TemplateLogoFilename},
                                      {"LastTemplateUsed", &LastTemplateUsed},
                                      {"Language", &Language},
                                      {"MeasurementUnit", &MeasurementUnit},
                                      {"FontGenerationScale", &FontGenerationScale},
                                      {"FontGenerateThreshold", &FontGenerateThreshold},
                                      {"FontGenerateFilter", &FontGenerateFilter},
                                      {"FontGenerateAdvanced", &FontGenerateAdvanced},
                                      {"FontGenerateStyle", &FontGenerateStyle},
                                  });
}

}  // namespace glyphtide
