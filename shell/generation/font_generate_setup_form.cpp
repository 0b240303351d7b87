/*
 * Asks for the new font's name, style, threshold and filter, and carries all but the name between
 * the controls and the application settings. The constructor builds the controls with default
 * choices; the stored ones arrive with Initialize and go back with Finalize, both called from
 * outside the class. The pick lists work by position: the getters use an item's index to look up
 * the value in a fixed table, and the settings hold that same index. OK closes the dialog only
 * after the name has passed its check, which may shorten the text in the field.
 */
#include "shell/generation/font_generate_setup_form.h"

#include <filesystem>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "fontio/installed_font_files.h"
#include "foundation/format.h"
#include "services/app_settings.h"
#include "services/message_dialog.h"
#include "services/widgets/help_hook.h"
#include "services/widgets/qt_text.h"
#include "shell/generation/font_names.h"

namespace glyphtide {

namespace {

// Each table runs in the order of its list's items in BuildControls, so "Medium (Regular)", item
// 2, yields 170. A change to one needs the same change to the other, and since the settings store
// the index, a new order also changes what stored choices mean.
constexpr int32_t kThresholds[] = {-1, 130, 170, 200};
constexpr TSmoothType kFilters[] = {stNone, stSmooth, stSuper, stExtreme};
constexpr TFontSubfamilyStyle kStyles[] = {fsfsRegular, fsfsItalic, fsfsBold, fsfsBoldItalic};

// The parent widget owns the list and deletes it.
QComboBox* PickList(QWidget* aParent, const char* aName, const QStringList& aItems) {
  auto* list = new QComboBox(aParent);
  list->setObjectName(aName);
  list->addItems(aItems);
  return list;
}

// The item of a stored index; out-of-range indexes select the first.
void SelectStored(QComboBox& aList, int32_t aIndex) {
  aList.setCurrentIndex(aIndex >= 0 && aIndex < aList.count() ? aIndex : 0);
}

// A combo box without a selection reports -1; taking that as item 0 keeps the table lookups in
// range.
int ItemOf(const QComboBox& aList) { return aList.currentIndex() < 0 ? 0 : aList.currentIndex(); }

// Only whether a file was found counts here; its path is dropped.
bool LookUpInstalledFont(TTextView aFullFontName) {
  std::filesystem::path file;
  return GetInstalledFontFileName(aFullFontName, file);
}

}  // namespace

TFontGenerateSetupForm::TFontGenerateSetupForm(TAppSettings& aSettings, QWidget* aOwner)
    : TQVBaseForm(aOwner), IsInstalled(LookUpInstalledFont), fSettings(aSettings) {
  setWindowTitle("Font Setup");
  BuildControls();
  ApplySystemFont();
  cbFontStyle->setCurrentIndex(0);
  // The check box signals only when its state changes, so the groups of the unchecked box have to
  // be hidden once by hand.
  ApplyAdvancedVisibility();
}

void TFontGenerateSetupForm::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  auto* gbFontSettings = new QGroupBox(" Font Settings ", this);
  gbFontSettings->setObjectName("gbFontSettings");
  auto* fontForm = new QFormLayout(gbFontSettings);
  edFontName = new QLineEdit(gbFontSettings);
  edFontName->setObjectName("edFontName");
  // More can be typed than is kept: CheckFontName cuts the name to kMaxFontName when OK is
  // pressed.
  edFontName->setMaxLength(kMaxTypedName);
  auto* lblFontName = new QLabel("&Name:", gbFontSettings);
  lblFontName->setObjectName("lblFontName");
  // The buddy makes the label's Alt+N shortcut move the focus to the field.
  lblFontName->setBuddy(edFontName);
  fontForm->addRow(lblFontName, edFontName);
  layout->addWidget(gbFontSettings);

  cbShowAdvanced = new QCheckBox("Show advanced settings", this);
  cbShowAdvanced->setObjectName("cbShowAdvanced");
  layout->addWidget(cbShowAdvanced);

  gbAdvFontSettings = new QGroupBox(" Font Classification  ", this);
  gbAdvFontSettings->setObjectName("gbAdvFontSettings");
  auto* styleForm = new QFormLayout(gbAdvFontSettings);
  cbFontStyle = PickList(gbAdvFontSettings, "cbFontStyle", {"Regular", "Italic", "Bold", "Bold Italic"});
  auto* lblFontStyle = new QLabel("&Style:", gbAdvFontSettings);
  lblFontStyle->setObjectName("lblFontStyle");
  lblFontStyle->setBuddy(cbFontStyle);
  styleForm->addRow(lblFontStyle, cbFontStyle);
  layout->addWidget(gbAdvFontSettings);

  gbConversionSettings = new QGroupBox(" Conversion Settings ", this);
  gbConversionSettings->setObjectName("gbConversionSettings");
  auto* conversionForm = new QFormLayout(gbConversionSettings);
  cbThreshold =
      PickList(gbConversionSettings, "cbThreshold", {"Auto", "Low (Light)", "Medium (Regular)", "High (Bold)"});
  auto* lblThreshold = new QLabel("&Threshold:", gbConversionSettings);
  lblThreshold->setObjectName("lblThreshold");
  lblThreshold->setBuddy(cbThreshold);
  conversionForm->addRow(lblThreshold, cbThreshold);
  cbFilter = PickList(gbConversionSettings, "cbFilter", {"None", "Smooth", "Super", "Extreme"});
  auto* lblFilter = new QLabel("&Filter:", gbConversionSettings);
  lblFilter->setObjectName("lblFilter");
  lblFilter->setBuddy(cbFilter);
  conversionForm->addRow(lblFilter, cbFilter);
  layout->addWidget(gbConversionSettings);

  auto* buttons = new QHBoxLayout;
  btnOk = new QPushButton("OK", this);
  btnOk->setObjectName("btnOk");
  // Enter presses this button.
  btnOk->setDefault(true);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnHelp = new QPushButton("&Help", this);
  btnHelp->setObjectName("btnHelp");
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnHelp);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(cbShowAdvanced, &QCheckBox::toggled, this, [this] { ApplyAdvancedVisibility(); });
  connect(btnOk, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(btnHelp, &QPushButton::clicked, this, [] { OpenHelpContents(kHelpContext); });
}

// The layout's fixed size follows the groups: hidden, the dialog is shorter
// by their heights and the spacing between them.
void TFontGenerateSetupForm::ApplyAdvancedVisibility() {
  const bool shown = cbShowAdvanced->isChecked();
  gbAdvFontSettings->setVisible(shown);
  gbConversionSettings->setVisible(shown);
}

// Ends with mrCancel in place of the base dialog's own result, so Escape and the Cancel button
// look the same to the caller.
void TFontGenerateSetupForm::reject() { done(mrCancel); }

void TFontGenerateSetupForm::SetFontName(TTextView aName) { edFontName->setText(ToQString(Trim(aName))); }

// A style that is not in the table selects item 0, Regular.
void TFontGenerateSetupForm::SetFontStyle(TFontSubfamilyStyle aStyle) {
  int index = 0;
  for (int i = 0; i < 4; ++i)
    if (kStyles[i] == aStyle) index = i;
  cbFontStyle->setCurrentIndex(index);
}

// The stored style overwrites one set earlier, so SetFontStyle takes lasting effect only when
// called after this. The name is not among the settings and stays as it is. A change of the check
// box shows or hides the groups through its signal.
void TFontGenerateSetupForm::Initialize() {
  SelectStored(*cbThreshold, fSettings.FontGenerateThreshold);
  SelectStored(*cbFilter, fSettings.FontGenerateFilter);
  SelectStored(*cbFontStyle, fSettings.FontGenerateStyle);
  cbShowAdvanced->setChecked(fSettings.FontGenerateAdvanced);
}

// Stores item positions and not their values: a threshold of 170 is saved as 2.
void TFontGenerateSetupForm::Finalize() {
  fSettings.FontGenerateThreshold = ItemOf(*cbThreshold);
  fSettings.FontGenerateFilter = ItemOf(*cbFilter);
  fSettings.FontGenerateStyle = ItemOf(*cbFontStyle);
  fSettings.FontGenerateAdvanced = cbShowAdvanced->isChecked();
}

int32_t TFontGenerateSetupForm::GetThreshold() const { return kThresholds[ItemOf(*cbThreshold)]; }
TSmoothType TFontGenerateSetupForm::GetFilter() const { return kFilters[ItemOf(*cbFilter)]; }
// Trimmed but not cut. Once CheckFontName has accepted a name, the field already holds the
// shortened text, so the result then has at most kMaxFontName units.
TText TFontGenerateSetupForm::GetFontName() const { return Trim(FromQString(edFontName->text())); }
TFontSubfamilyStyle TFontGenerateSetupForm::GetFontStyle() const { return kStyles[ItemOf(*cbFontStyle)]; }

void TFontGenerateSetupForm::OkClick() {
  if (CheckFontName()) done(mrOk);
}

// Shortens the name first, so that the empty test and the installed lookup judge the name that
// will really be used.
bool TFontGenerateSetupForm::CheckFontName() {
  TText name = Trim(FromQString(edFontName->text()));
  // The limit counts UTF-16 units: of 40 plain letters the first 31 stay.
  name = CutAtCharacter(name, size_t(kMaxFontName));
  // The user gets to see the shortened name; an unchanged text is not set again.
  if (ToQString(name) != edFontName->text()) edFontName->setText(ToQString(name));
  if (name.empty()) {
    TranslatedMessageDlg(u"The font name is not specified. Please fill in the font name field and try again.", mtError,
                         {mbOK});
    return false;
  }
  bool installed = false;
  try {
    // An empty lookup function counts as not installed. The lookup takes the full name, so "Ink"
    // in Bold asks for "Ink Bold" and an installed "Ink" in Regular raises no question.
    installed = IsInstalled && IsInstalled(FullFontNameOf(name, GetFontStyle()));
  } catch (const Exception& e) {
    TranslatedMessageDlg(e.Message(), mtError, {mbOK});
    // A failed lookup leaves open whether the name is taken, so the dialog stays open.
    return false;
  }
  if (!installed) return true;
  const TText question = SafeFormat(
      u"A font with the same font name '%s' is already installed. We suggest you fill in a unique font name, as it "
      u"is not possible to install more than one font with the same font name. Do you want to fill in another name?",
      {name});
  // The question is whether to fill in another name, so No accepts the present one and Yes returns
  // to the dialog.
  return TranslatedMessageDlg(question, mtWarning, {mbYes, mbNo}) == mrNo;
}

}  // namespace glyphtide
