// The options dialog: the user's settings on six pages with hidden tabs
// (General, Template, Rebrand, Personalize, Sample, Warnings), read in
// Initialize and written in Finalize, which the caller runs only after OK.
// The language and the template logo (its file and its settings member)
// change at once, whatever the dialog's result; the sample texts are edited
// on the dialog's own copy.
//
// Sections: options_form.cpp (pages, Initialize, Finalize, margins),
// options_form_colors.cpp (guide-line colours and the darkness check),
// options_form_logo.cpp (the template logo), options_form_samples.cpp (the
// sample texts and their list view).
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include "fontdata/color_functions.h"
#include "services/sample_texts.h"
#include "services/widgets/base_form.h"
#include "shell/options/color_button.h"

namespace glyphtide {

class IFilePrompts;
class TAppSettings;
class TSampleListModel;

// The update-interval items' days; any other stored value shows "Never".
inline constexpr std::array<int32_t, 6> kUpdateIntervalDays{1, 7, 30, 182, 365, 0};
int32_t UpdateIntervalItem(int32_t aDays);

// "customlogo.png" in the folder "Glyphtide" of the user's application data.
std::filesystem::path CustomLogoFileName();
// The picture of a file through the engine's decoders, laid over white, as
// 8-bit RGBA. Raises for a file that cannot be read as a picture.
QImage ReadLogoPicture(const std::filesystem::path& aPictureFile);
// The picture as an 8-bit RGBA PNG, written beside aTarget and renamed over
// it. Raises when it cannot be written; aTarget then keeps its bytes.
void WriteCustomLogo(const QImage& aPicture, const std::filesystem::path& aTarget);

class TOptionsForm : public TQVBaseForm {
  Q_OBJECT
 public:
  enum TPage : int32_t { pgGeneral, pgTemplate, pgRebrand, pgPersonalize, pgSample, pgWarnings };
  static constexpr std::array<int, 6> kHelpContexts{1150, 1160, 1188, 1183, 1184, 1170};
  // The help topic of page aPage (a TPage); the first page's for others.
  static constexpr int HelpContextOfPage(int aPage) {
    return aPage >= 0 && aPage < int(kHelpContexts.size()) ? kHelpContexts[size_t(aPage)] : kHelpContexts[0];
  }
  static constexpr int kMaxSampleTitle = 100;
  // The header font list's item for an empty TemplateHeaderFont.
  static constexpr char kDefaultHeaderFont[] = "(Default)";
  // The families of the main window's process-private preview fonts begin
  // so; the header font list never offers them.
  static constexpr char16_t kPreviewFamilyPrefix[] = u"A Glyphtide Font ";
  static bool IsPrivatePreviewFamily(const QString& aFamily);
  static constexpr int kDarknessDelayMs = 100;
  static constexpr char16_t kDarkColorQuestion[] =
      u"This color is probably too dark. Glyphtide can enlighten the color. Press the Yes button to enlighten the "
      u"color.";
  static constexpr char16_t kPictureFilter[] =
      u"All Pictures (*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.tif;*.tiff)|*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.tif;*.tiff|"
      u"PNG (*.png)|*.png|JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|Bitmap (*.bmp)|*.bmp|GIF (*.gif)|*.gif|"
      u"TIFF (*.tif;*.tiff)|*.tif;*.tiff";

  // aSettings and aPrompts must outlive the dialog.
  TOptionsForm(TAppSettings& aSettings, IFilePrompts& aPrompts, QWidget* aOwner = nullptr);
  ~TOptionsForm() override;

  void Initialize();
  void Finalize();

  TSampleList& Samples() { return *fSamples; }
  // The built-in template logo, not owned.
  const QImage* DefaultLogo = nullptr;

  // The colour being edited of a line: 0 ascender, 1 x-height, 2 baseline,
  // 3 descender. The setter repaints; while the dialog is shown it also
  // starts the darkness check of that button.
  TColor GuideLineColor(int32_t aLine) const;
  void SetGuideLineColor(int32_t aLine, TColor aColor);
  // The darkness check of the button whose colour changed last (the timer's
  // event).
  void CheckColorDarkness();
  bool InUserInteractionMode = false;
  TColorButton* btnColorGuideLine = nullptr;
  QTimer* tmrColorCheck;

  // The margins in inches, as edited.
  double Margin(int32_t aIndex) const { return fMargins.at(size_t(aIndex)); }
  // Leaving a margin edit: its value from the current unit into inches.
  void MarginEditLeft(int32_t aIndex);
  void UpdateMarginDisplay();

  void ChangeLanguage(int aIndex);
  void LoadLogoClick();
  void ResetLogoClick();
  const QImage& ShownLogo() const { return fShownLogo; }

  // The sample list view.
  int32_t SelectedSample() const;
  void SelectSample(int32_t aIndex);
  void AddSampleClick();
  void DeleteSampleClick();
  void ResetSamplesClick();

  // The "..." buttons of the naming fields: the naming field editor by
  // default; tests replace it.
  std::function<bool(TTextView aTitle, TText& aText)> EditNamingText;
  void OpenLinkClick(QLineEdit* aEdit);

  QTabWidget* pcOptions;
  // General
  QComboBox* cbLanguage;
  QComboBox* cbMeasurementUnits;
  QComboBox* cbTemplateCaptions;
  QCheckBox* cbOnStartupShowWelcome;
  QSpinBox* edFontScale;
  QCheckBox* cbIncludePredefinedMiacriticalMarks;
  QCheckBox* cbPrintGuideLine;
  // Template
  QCheckBox* cbGuideLineAscender;
  QCheckBox* cbGuideLinexHeight;
  QCheckBox* cbGuideLineBaseline;
  QCheckBox* cbGuideLineDescender;
  TColorButton* btnColorGuideLine2Ascender;
  TColorButton* btnColorGuideLine2xHeight;
  TColorButton* btnColorGuideLine2Baseline;
  TColorButton* btnColorGuideLine2Descender;
  QDoubleSpinBox* edMarginTop;
  QDoubleSpinBox* edMarginBottom;
  QDoubleSpinBox* edMarginLeft;
  QDoubleSpinBox* edMarginRight;
  std::array<QLabel*, 4> lblMarginUnits{};
  QComboBox* cbSamples;
  // Rebrand
  QLineEdit* edTemplateTitle;
  QLineEdit* edTemplateSubtitle;
  QLabel* Image1;
  QPushButton* btnLogoLoad;
  QPushButton* btnLogoReset;
  // Personalize
  QLineEdit* edNamingCopyright;
  QLineEdit* edNamingTrademark;
  QLineEdit* edNamingFontDesigner;
  QLineEdit* edNamingFontDesignerLink;
  QLineEdit* edNamingLicenseAgreement;
  QLineEdit* edNamingLicenseAgreementLink;
  QComboBox* cbFontEmbedding;
  // Sample
  QListView* vtTextSamples;
  QLineEdit* edTextSampleTitle;
  QPlainTextEdit* mmTextSample;
  QPushButton* btnSampleAdd;
  QPushButton* btnSampleDelete;
  QPushButton* btnSampleReset;
  // Warnings
  QCheckBox* cbWarnBeforeTemplateSelection;
  QCheckBox* cbWarnBeforeReplacePage;
  QCheckBox* cbWarnBeforeTemplatePageTooSmall;
  QCheckBox* cbWarnMissingPages;
  QCheckBox* cbWarnInformLoad;
  QComboBox* cbUpdateInterval;

  QPushButton* btnOk;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

  void reject() override;

 protected:
  void showEvent(QShowEvent* aEvent) override;

 private:
  void BuildControls();
  QWidget* BuildGeneralPage();
  QWidget* BuildTemplatePage();
  QWidget* BuildRebrandPage();
  QWidget* BuildPersonalizePage();
  QWidget* BuildSamplePage();
  QWidget* BuildWarningsPage();
  QDoubleSpinBox* MarginEdit(int32_t aIndex) const;
  void CommitMarginEdits();
  void FillLanguages();
  void FillHeaderFonts();
  // --- options_form_colors.cpp
  TColorButton* ColorButton(int32_t aLine) const;
  void ConnectColorButtons();
  void UpdateColorButtonStates();
  // --- options_form_logo.cpp
  void ShowLogo(const QImage& aLogo);
  // --- options_form_samples.cpp
  void ConnectSampleControls();
  // The rows anew, the first selected when any.
  void ResetSampleView();
  void ShowSelectedSample();
  void UpdateSampleButtons();
  void SampleTitleEdited(const QString& aTitle);
  void SampleTextEdited();

  TAppSettings& fSettings;
  IFilePrompts& fPrompts;
  std::unique_ptr<TSampleList> fSamples;
  TSampleListModel* fSampleModel;
  std::array<TColor, 4> fColors{};
  int32_t fCurrentUnit = 0;
  std::array<double, 4> fMargins{};
  bool fMarginsShown = false;  // the edits show fMargins in fCurrentUnit
  QImage fShownLogo;
  bool fShowingSample = false;
};

}  // namespace glyphtide
