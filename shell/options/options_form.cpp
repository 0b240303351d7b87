/*
 * Builds the six-page options dialog and moves values between the settings and its controls. The
 * constructor creates the controls; Initialize must then fill them from the settings before
 * Finalize copies them back, or the controls' bare starting state would be stored. Margins are
 * held in inches in fMargins whatever unit is shown, and are converted as the edits are filled and
 * read. Guide-line colours are likewise held in fColors, indexed in the same order as their
 * buttons. A language choice takes effect and is stored at once, without waiting for Finalize.
 */
#include "shell/options/options_form.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "foundation/text_paths.h"
#include "services/app_settings.h"
#include "services/language_manager.h"
#include "services/translation.h"
#include "services/web_links.h"
#include "services/widgets/help_hook.h"
#include "services/widgets/qt_text.h"
#include "services/widgets/ui_helpers.h"
#include "shell/options/advanced_edit_form.h"

namespace glyphtide {

namespace {

// Qt makes a dialog's push buttons auto-default, so Enter would press whichever has the focus.
// Switched off here, it leaves Enter to the OK button, which is made without this helper.
QPushButton* SmallButton(QWidget* aParent, const char* aName, const char* aCaption) {
  auto* button = new QPushButton(aCaption, aParent);
  button->setObjectName(aName);
  button->setAutoDefault(false);
  return button;
}

QCheckBox* CheckBox(QWidget* aParent, const char* aName, const char* aCaption) {
  auto* box = new QCheckBox(aCaption, aParent);
  box->setObjectName(aName);
  return box;
}

// The items go in before a caller can connect a signal. Adding the first item to an empty box
// selects it and emits currentIndexChanged, which nobody hears yet.
QComboBox* ComboBox(QWidget* aParent, const char* aName, const QStringList& aItems) {
  auto* combo = new QComboBox(aParent);
  combo->setObjectName(aName);
  combo->addItems(aItems);
  return combo;
}

QLineEdit* LineEdit(QWidget* aParent, const char* aName) {
  auto* edit = new QLineEdit(aParent);
  edit->setObjectName(aName);
  return edit;
}

}  // namespace

// The last entry is the fallback and is left out of the search: a number of days that matches no
// earlier entry, zero or negative ones included, selects the last item, "Never".
int32_t UpdateIntervalItem(int32_t aDays) {
  for (size_t i = 0; i + 1 < kUpdateIntervalDays.size(); ++i) {
    if (kUpdateIntervalDays[i] == aDays) return int32_t(i);
  }
  return int32_t(kUpdateIntervalDays.size() - 1);
}

TOptionsForm::TOptionsForm(TAppSettings& aSettings, IFilePrompts& aPrompts, QWidget* aOwner)
    : TQVBaseForm(aOwner),
      fSettings(aSettings),
      fPrompts(aPrompts),
      fSamples(std::make_unique<TSampleList>(atGlyphtide)) {
  setWindowTitle("Options");
  // Being single-shot, the timer runs CheckColorDarkness once per start; starting it again while
  // it runs begins the delay anew.
  tmrColorCheck = new QTimer(this);
  tmrColorCheck->setObjectName("tmrColorCheck");
  tmrColorCheck->setSingleShot(true);
  tmrColorCheck->setInterval(kDarknessDelayMs);
  connect(tmrColorCheck, &QTimer::timeout, this, [this] { CheckColorDarkness(); });
  // The editor is held as a replaceable function, so the dialog behind the "..." buttons can be
  // swapped. It must return true only when it has changed the text to a value to be taken over.
  EditNamingText = [this](TTextView aTitle, TText& aText) {
    return EditNamingField(fSettings, fPrompts, this, aTitle, aText);
  };
  BuildControls();
  ApplySystemFont();
  pcOptions->setCurrentIndex(pgGeneral);
}

TOptionsForm::~TOptionsForm() = default;

// The tab order must agree with the page indices used elsewhere, such as pgGeneral and
// HelpContextOfPage, which gets the current tab's index. The last two connect calls come after the
// pages, because the pages create the controls concerned.
void TOptionsForm::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  pcOptions = new QTabWidget(this);
  pcOptions->setObjectName("pcOptions");
  pcOptions->addTab(BuildGeneralPage(), "General");
  pcOptions->addTab(BuildTemplatePage(), "Template");
  pcOptions->addTab(BuildRebrandPage(), "Rebrand");
  pcOptions->addTab(BuildPersonalizePage(), "Personalize");
  pcOptions->addTab(BuildSamplePage(), "Sample");
  pcOptions->addTab(BuildWarningsPage(), "Warnings");
  layout->addWidget(pcOptions);

  auto* buttons = new QHBoxLayout;
  btnOk = new QPushButton("OK", this);
  btnOk->setObjectName("btnOk");
  btnOk->setDefault(true);
  btnCancel = SmallButton(this, "btnCancel", "Cancel");
  btnHelp = SmallButton(this, "btnHelp", "&Help");
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnHelp);
  layout->addLayout(buttons);

  connect(btnOk, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(btnHelp, &QPushButton::clicked, this, [this] { OpenHelpContents(HelpContextOfPage(pcOptions->currentIndex())); });
  ConnectColorButtons();
  ConnectSampleControls();
}

QWidget* TOptionsForm::BuildGeneralPage() {
  auto* page = new QWidget(this);
  page->setObjectName("tsGeneral");
  auto* form = new QFormLayout(page);
  // The list stays empty until Initialize calls FillLanguages.
  cbLanguage = ComboBox(page, "cbLanguage", {});
  form->addRow("&Language:", cbLanguage);
  // The item order is the unit number itself: the index is stored as MeasurementUnit and used as
  // fCurrentUnit, so 0 is inches, 1 centimeters and 2 millimeters. Reordering the items would
  // change the meaning of stored settings.
  cbMeasurementUnits = ComboBox(page, "cbMeasurementUnits", {"Inches", "Centimeters", "Millimeters"});
  form->addRow("&Measurement units:", cbMeasurementUnits);
  cbTemplateCaptions = ComboBox(page, "cbTemplateCaptions", {"Decimal", "Hexadecimal"});
  form->addRow("&Code-point format", cbTemplateCaptions);
  edFontScale = new QSpinBox(page);
  edFontScale->setObjectName("edFontScale");
  edFontScale->setRange(50, 200);
  edFontScale->setSuffix(" %");
  form->addRow("&Scale:", edFontScale);
  cbOnStartupShowWelcome = CheckBox(page, "cbOnStartupShowWelcome", "&On start show Welcome dialog");
  cbIncludePredefinedMiacriticalMarks =
      CheckBox(page, "cbIncludePredefinedMiacriticalMarks", "Include predefined &diacritical marks");
  cbPrintGuideLine = CheckBox(page, "cbPrintGuideLine", "Automatically &print guideline template underlay");
  form->addRow(cbOnStartupShowWelcome);
  form->addRow(cbIncludePredefinedMiacriticalMarks);
  form->addRow(cbPrintGuideLine);
  // The activated signal comes only from the user's choice, not from setCurrentIndex, so filling
  // the list does not switch the language.
  connect(cbLanguage, &QComboBox::activated, this, [this](int aIndex) { ChangeLanguage(aIndex); });
  // UpdateMarginDisplay reaches into the margin edits, which the template page creates later. That
  // works because the items are already in the box, and nothing changes its index again until all
  // pages exist.
  connect(cbMeasurementUnits, &QComboBox::currentIndexChanged, this, [this] { UpdateMarginDisplay(); });
  connect(cbTemplateCaptions, &QComboBox::currentIndexChanged, this, [this] { UpdateMarginDisplay(); });
  return page;
}

QWidget* TOptionsForm::BuildTemplatePage() {
  auto* page = new QWidget(this);
  page->setObjectName("tsTemplate");
  auto* layout = new QVBoxLayout(page);
  auto* gbGuideLines = new QGroupBox(" Guide lines ", page);
  gbGuideLines->setObjectName("gbGuideLines");
  auto* lines = new QGridLayout(gbGuideLines);
  cbGuideLineAscender = CheckBox(gbGuideLines, "cbGuideLineAscender", "&Ascender");
  cbGuideLinexHeight = CheckBox(gbGuideLines, "cbGuideLinexHeight", "&x-Height");
  cbGuideLineBaseline = CheckBox(gbGuideLines, "cbGuideLineBaseline", "&Baseline");
  cbGuideLineDescender = CheckBox(gbGuideLines, "cbGuideLineDescender", "&Descender");
  btnColorGuideLine2Ascender = new TColorButton(gbGuideLines);
  btnColorGuideLine2Ascender->setObjectName("btnColorGuideLine2Ascender");
  btnColorGuideLine2xHeight = new TColorButton(gbGuideLines);
  btnColorGuideLine2xHeight->setObjectName("btnColorGuideLine2xHeight");
  btnColorGuideLine2Baseline = new TColorButton(gbGuideLines);
  btnColorGuideLine2Baseline->setObjectName("btnColorGuideLine2Baseline");
  btnColorGuideLine2Descender = new TColorButton(gbGuideLines);
  btnColorGuideLine2Descender->setObjectName("btnColorGuideLine2Descender");
  const std::array<QCheckBox*, 4> boxes{cbGuideLineAscender, cbGuideLinexHeight, cbGuideLineBaseline,
                                        cbGuideLineDescender};
  // ColorButton(i) must follow the order of the boxes: 0 ascender, 1 x-height, 2 baseline, 3
  // descender. SetGuideLineColor and fColors use the same numbers, so a change of order has to be
  // made in each of these places.
  for (int32_t i = 0; i < 4; ++i) {
    lines->addWidget(boxes[size_t(i)], i, 0);
    lines->addWidget(ColorButton(i), i, 1);
    // The toggled signal also fires for setChecked, but only on a real change of state, which is
    // why Initialize ends with its own call of UpdateColorButtonStates.
    connect(boxes[size_t(i)], &QCheckBox::toggled, this, [this] { UpdateColorButtonStates(); });
  }
  layout->addWidget(gbGuideLines);

  auto* gbMargins = new QGroupBox(" Print margins ", page);
  gbMargins->setObjectName("gbMargins");
  auto* margins = new QGridLayout(gbMargins);
  // The order top, bottom, left, right is the index order of fMargins, MarginEdit and the unit
  // labels too. All four names and captions must keep it.
  const std::array<const char*, 4> names{"edMarginTop", "edMarginBottom", "edMarginLeft", "edMarginRight"};
  const std::array<const char*, 4> captions{"&Top:", "B&ottom:", "&Left:", "&Right:"};
  std::array<QDoubleSpinBox*, 4> edits{};
  for (int32_t i = 0; i < 4; ++i) {
    auto* edit = new QDoubleSpinBox(gbMargins);
    edit->setObjectName(names[size_t(i)]);
    // The limit is a number in whatever unit is shown: 500 millimeters or 500 inches.
    edit->setRange(0, 500);
    edits[size_t(i)] = edit;
    auto* label = new QLabel(captions[size_t(i)], gbMargins);
    label->setBuddy(edit);
    lblMarginUnits[size_t(i)] = new QLabel("in", gbMargins);
    lblMarginUnits[size_t(i)]->setObjectName(QString("lblMarginUnit%1").arg(i));
    // Two margins share a row and each takes three columns. Index 3, the right margin, gets row 3
    // / 2 = 1 and starts at column (3 % 2) * 3 = 3, with its edit in column 4 and its unit in
    // column 5.
    margins->addWidget(label, i / 2, (i % 2) * 3);
    margins->addWidget(edit, i / 2, (i % 2) * 3 + 1);
    margins->addWidget(lblMarginUnits[size_t(i)], i / 2, (i % 2) * 3 + 2);
    // The signal comes on Enter or when the focus leaves, not for each key. A value still being
    // typed is therefore not in fMargins yet; CommitMarginEdits picks it up.
    connect(edit, &QDoubleSpinBox::editingFinished, this, [this, i] { MarginEditLeft(i); });
  }
  edMarginTop = edits[0];
  edMarginBottom = edits[1];
  edMarginLeft = edits[2];
  edMarginRight = edits[3];
  layout->addWidget(gbMargins);

  auto* gbHeader = new QGroupBox(" Header ", page);
  gbHeader->setObjectName("gbHeader");
  auto* header = new QFormLayout(gbHeader);
  cbSamples = ComboBox(gbHeader, "cbSamples", {});
  cbSamples->setEditable(true);
  // A typed font name stays as the box's text without joining the list. Together with the editable
  // box this allows the name of a font that is not installed here.
  cbSamples->setInsertPolicy(QComboBox::NoInsert);
  header->addRow("&Font", cbSamples);
  layout->addWidget(gbHeader);
  layout->addStretch();
  return page;
}

QWidget* TOptionsForm::BuildRebrandPage() {
  auto* page = new QWidget(this);
  page->setObjectName("tsRebrand");
  auto* layout = new QVBoxLayout(page);
  auto* gbRebrand = new QGroupBox(" Template Rebranding ", page);
  gbRebrand->setObjectName("gbRebrand");
  auto* form = new QFormLayout(gbRebrand);
  edTemplateTitle = LineEdit(gbRebrand, "edTemplateTitle");
  edTemplateSubtitle = LineEdit(gbRebrand, "edTemplateSubtitle");
  form->addRow("&Title", edTemplateTitle);
  form->addRow("&Subtitle", edTemplateSubtitle);
  Image1 = new QLabel(gbRebrand);
  Image1->setObjectName("Image1");
  Image1->setFixedSize(240, 80);
  Image1->setAlignment(Qt::AlignCenter);
  Image1->setFrameShape(QFrame::StyledPanel);
  auto* logoRow = new QHBoxLayout;
  btnLogoLoad = SmallButton(gbRebrand, "btnLogoLoad", "&Load...");
  btnLogoReset = SmallButton(gbRebrand, "btnLogoReset", "&Reset");
  logoRow->addWidget(Image1);
  auto* logoButtons = new QVBoxLayout;
  logoButtons->addWidget(btnLogoLoad);
  logoButtons->addWidget(btnLogoReset);
  logoButtons->addStretch();
  logoRow->addLayout(logoButtons);
  form->addRow("Logo", logoRow);
  layout->addWidget(gbRebrand);
  layout->addStretch();
  connect(btnLogoLoad, &QPushButton::clicked, this, [this] { LoadLogoClick(); });
  connect(btnLogoReset, &QPushButton::clicked, this, [this] { ResetLogoClick(); });
  return page;
}

QWidget* TOptionsForm::BuildPersonalizePage() {
  auto* page = new QWidget(this);
  page->setObjectName("tsPersonalize");
  auto* layout = new QVBoxLayout(page);
  auto* grid = new QGridLayout;
  struct TRow {
    QLineEdit** Edit;
    const char* Name;
    const char* Caption;
    const char16_t* EditorTitle;  // null for a link
  };
  // Each row holds the address of the member that receives its edit, so one loop can create all
  // six. A null EditorTitle marks a link, which gets an "Open link" button instead of the text
  // editor.
  const std::array<TRow, 6> rows{{
      {&edNamingCopyright, "edNamingCopyright", "Copyright Notice", u"Copyright Notice"},
      {&edNamingTrademark, "edNamingTrademark", "Trademark", u"Trademark"},
      {&edNamingFontDesigner, "edNamingFontDesigner", "Designer", u"Font Designer"},
      {&edNamingFontDesignerLink, "edNamingFontDesignerLink", "Designer URL", nullptr},
      {&edNamingLicenseAgreement, "edNamingLicenseAgreement", "License Agreement", u"License Agreement"},
      {&edNamingLicenseAgreementLink, "edNamingLicenseAgreementLink", "License URL", nullptr},
  }};
  for (int i = 0; i < int(rows.size()); ++i) {
    const TRow& row = rows[size_t(i)];
    QLineEdit* edit = LineEdit(page, row.Name);
    *row.Edit = edit;
    auto* label = new QLabel(row.Caption, page);
    label->setBuddy(edit);
    grid->addWidget(label, i, 0);
    grid->addWidget(edit, i, 1);
    QPushButton* button = nullptr;
    if (row.EditorTitle) {
      // Skipping two characters drops the "ed" of the edit's name: "edNamingTrademark" gives
      // "btnEditNamingTrademark". A new row's name must start with these two letters for its
      // button to be named alike.
      button = SmallButton(page, (QByteArray("btnEdit") + (row.Name + 2)).constData(), "...");
      const TText title = row.EditorTitle;
      // The title and the edit's pointer are captured by value, because the rows table and its
      // reference are gone by the time the button is clicked.
      connect(button, &QPushButton::clicked, this, [this, edit, title] {
        TText text = FromQString(edit->text());
        // The edit changes only when the editor returns true, so a cancelled editor leaves the
        // field as it was.
        if (EditNamingText && EditNamingText(title, text)) edit->setText(ToQString(text));
      });
    } else {
      button = SmallButton(page, (QByteArray("btnOpen") + (row.Name + 2)).constData(), "Open link");
      connect(button, &QPushButton::clicked, this, [this, edit] { OpenLinkClick(edit); });
    }
    grid->addWidget(button, i, 2);
  }
  // The index of the chosen item is what the settings store, from 0 for installable to 3 for
  // restricted, so the order of these texts is fixed.
  cbFontEmbedding = ComboBox(page, "cbFontEmbedding",
                             {"Installable (no embedding restrictions)", "Editable (read-write)",
                              "Preview & Print (read-only)", "Restricted (embedding is not allowed)"});
  auto* embeddingLabel = new QLabel("E&mbedding Lic. Rights", page);
  embeddingLabel->setBuddy(cbFontEmbedding);
  grid->addWidget(embeddingLabel, int(rows.size()), 0);
  grid->addWidget(cbFontEmbedding, int(rows.size()), 1);
  layout->addLayout(grid);
  auto* note = new QLabel(
      "Note: On generating your font, the above settings will be added to the font. In the Copyright Notice <year> "
      "will automatically be replaced with the current year. The embedding Licensing Rights define if and how a font "
      "can be embedded in documents and/or on the Web.",
      page);
  note->setObjectName("lblPersonalizeNote");
  // As rich text, "<year>" would be read as a tag and vanish from the note; plain text shows it
  // literally.
  note->setTextFormat(Qt::PlainText);
  note->setWordWrap(true);
  layout->addWidget(note);
  layout->addStretch();
  return page;
}

QWidget* TOptionsForm::BuildSamplePage() {
  auto* page = new QWidget(this);
  page->setObjectName("tsSample");
  auto* layout = new QHBoxLayout(page);
  vtTextSamples = new QListView(page);
  vtTextSamples->setObjectName("vtTextSamples");
  // The list itself is not edited in place; the title and the text have their own edits beside it.
  vtTextSamples->setEditTriggers(QAbstractItemView::NoEditTriggers);
  vtTextSamples->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(vtTextSamples, 1);
  auto* right = new QVBoxLayout;
  edTextSampleTitle = LineEdit(page, "edTextSampleTitle");
  edTextSampleTitle->setMaxLength(kMaxSampleTitle);
  mmTextSample = new QPlainTextEdit(page);
  mmTextSample->setObjectName("mmTextSample");
  right->addWidget(new QLabel("Title", page));
  right->addWidget(edTextSampleTitle);
  right->addWidget(new QLabel("Text", page));
  right->addWidget(mmTextSample, 1);
  auto* buttons = new QHBoxLayout;
  btnSampleAdd = SmallButton(page, "btnSampleAdd", "&Add");
  btnSampleDelete = SmallButton(page, "btnSampleDelete", "&Delete");
  btnSampleReset = SmallButton(page, "btnSampleReset", "&Reset");
  buttons->addWidget(btnSampleAdd);
  buttons->addWidget(btnSampleDelete);
  buttons->addWidget(btnSampleReset);
  right->addLayout(buttons);
  layout->addLayout(right, 1);
  return page;
}

QWidget* TOptionsForm::BuildWarningsPage() {
  auto* page = new QWidget(this);
  page->setObjectName("tsWarnings");
  auto* layout = new QVBoxLayout(page);
  cbWarnBeforeTemplateSelection =
      CheckBox(page, "cbWarnBeforeTemplateSelection", "W&arn when another template is selected");
  cbWarnBeforeReplacePage =
      CheckBox(page, "cbWarnBeforeReplacePage", "Wa&rn when a loaded/scanned page is going to be replaced");
  cbWarnBeforeTemplatePageTooSmall =
      CheckBox(page, "cbWarnBeforeTemplatePageTooSmall", "&Warn when a template page is too small");
  cbWarnMissingPages = CheckBox(page, "cbWarnMissingPages", "War&n when not all template pages are loaded");
  cbWarnInformLoad = CheckBox(page, "cbWarnInformLoad", "Inform about using the load template feature");
  for (QCheckBox* box : {cbWarnBeforeTemplateSelection, cbWarnBeforeReplacePage, cbWarnBeforeTemplatePageTooSmall,
                         cbWarnMissingPages, cbWarnInformLoad}) {
    layout->addWidget(box);
  }
  auto* form = new QFormLayout;
  // The items stand in the order of kUpdateIntervalDays: Finalize uses the chosen index to look up
  // the number of days, and UpdateIntervalItem goes the other way. An item added here needs its
  // entry there at the same place.
  cbUpdateInterval = ComboBox(page, "cbUpdateInterval",
                              {"Every day", "Once a week (recommended)", "Once a month", "Twice a year", "Once a year",
                               "Never"});
  form->addRow("Check for &updates:", cbUpdateInterval);
  layout->addLayout(form);
  layout->addStretch();
  return page;
}

// Escape arrives here rather than at the Cancel button; both end the dialog with the same result.
void TOptionsForm::reject() { done(mrCancel); }

void TOptionsForm::showEvent(QShowEvent* aEvent) {
  TQVBaseForm::showEvent(aEvent);
  InUserInteractionMode = true;
}

// Each item shows the translation's description and carries its language code as data, which
// ChangeLanguage reads back. If no translation is found even for English, the index stays -1 and
// nothing is selected.
void TOptionsForm::FillLanguages() {
  cbLanguage->clear();
  const TTranslations& translations = LanguageManager().Translations();
  // The translation in use: the one of the code (such as "en-US"), else of
  // its language ("en"), else English, the language of the program's own
  // texts.
  const TText current = LanguageManager().Lang();
  const TTranslation* inUse = translations.FindByCountry(current);
  if (!inUse) inUse = translations.FindByLanguage(current);
  if (!inUse) inUse = translations.FindByLanguage(u"en");
  int selected = -1;
  for (size_t i = 0; i < translations.Count(); ++i) {
    cbLanguage->addItem(ToQString(translations[i].Description()), ToQString(translations[i].Lang()));
    // The comparison is by address, so exactly the entry found above is selected, even if another
    // one has an equal code.
    if (&translations[i] == inUse) selected = int(i);
  }
  cbLanguage->setCurrentIndex(selected);
}

// The setting is written only when TrySetLang accepts the code, so a language that cannot be set
// is not stored for the next start.
void TOptionsForm::ChangeLanguage(int aIndex) {
  if (aIndex < 0 || aIndex >= cbLanguage->count()) return;
  const TText locale = FromQString(cbLanguage->itemData(aIndex).toString());
  if (LanguageManager().TrySetLang(locale)) fSettings.Language = locale;
}

// An empty setting selects the first item, and a listed font its own item. A name that is not in
// the list, such as a font missing on this computer, is kept as typed text, so that opening the
// dialog and pressing OK does not lose it.
void TOptionsForm::FillHeaderFonts() {
  cbSamples->clear();
  // The first item stands for no header font of one's own: the pages'
  // base font, each character checked against it.
  cbSamples->addItem(kDefaultHeaderFont);
  for (const QString& family : QFontDatabase::families())
    if (!IsPrivatePreviewFamily(family)) cbSamples->addItem(family);
  const QString chosen = ToQString(fSettings.TemplateHeaderFont);
  const int index = chosen.isEmpty() ? 0 : cbSamples->findText(chosen);
  if (index >= 0)
    cbSamples->setCurrentIndex(index);
  else
    cbSamples->setEditText(chosen);
}

bool TOptionsForm::IsPrivatePreviewFamily(const QString& aFamily) {
  return aFamily.startsWith(QString::fromUtf16(kPreviewFamilyPrefix));
}

// Indices and numbers from the settings are clamped to what the controls offer, so a value out of
// range selects the nearest choice instead of none. Finalize then stores that choice.
void TOptionsForm::Initialize() {
  FillLanguages();
  cbOnStartupShowWelcome->setChecked(fSettings.OptionsOnStartupShowWelcome);
  cbIncludePredefinedMiacriticalMarks->setChecked(fSettings.IncludePredefinedMiacriticalMarks);
  // The scale is clamped before rounding to the whole percent the edit can hold: 72.6 shows as 73
  // and 250 as 200.
  edFontScale->setValue(int(std::lround(std::clamp(fSettings.FontGenerationScale, 50.0, 200.0))));
  FillHeaderFonts();
  cbGuideLineAscender->setChecked(fSettings.TemplateGuideLineAscenderInclude);
  cbGuideLinexHeight->setChecked(fSettings.TemplateGuideLinexHeightInclude);
  cbGuideLineBaseline->setChecked(fSettings.TemplateGuideLineBaselineInclude);
  cbGuideLineDescender->setChecked(fSettings.TemplateGuideLineDescenderInclude);
  SetGuideLineColor(0, fSettings.TemplateGuideLineAscenderColor);
  SetGuideLineColor(1, fSettings.TemplateGuideLinexHeightColor);
  SetGuideLineColor(2, fSettings.TemplateGuideLineBaselineColor);
  SetGuideLineColor(3, fSettings.TemplateGuideLineDescenderColor);
  {
    // The margins come first, so the unit's display shows them.
    fMarginsShown = false;
    // The edits still show old values at this point. With fMarginsShown cleared, CommitMarginEdits
    // returns at once; otherwise an edit at 0 beside a loaded margin of 0.5 would count as typed
    // into and overwrite it.
    fMargins = {fSettings.TemplatePrintMarginTop, fSettings.TemplatePrintMarginBottom,
                fSettings.TemplatePrintMarginLeft, fSettings.TemplatePrintMarginRight};
    // Both boxes would call UpdateMarginDisplay on a change of index. With their signals blocked
    // it runs just once, through the direct call below, which is needed anyway because an
    // unchanged index emits nothing.
    QSignalBlocker unitBlocker(cbMeasurementUnits);
    QSignalBlocker captionBlocker(cbTemplateCaptions);
    cbMeasurementUnits->setCurrentIndex(std::clamp(fSettings.MeasurementUnit, int32_t(0), int32_t(2)));
    cbTemplateCaptions->setCurrentIndex(std::clamp(fSettings.TemplateCaptionFormat, int32_t(0), int32_t(1)));
  }
  fCurrentUnit = cbMeasurementUnits->currentIndex();
  UpdateMarginDisplay();
  edTemplateTitle->setText(ToQString(fSettings.TemplateTitle));
  edTemplateSubtitle->setText(ToQString(fSettings.TemplateSubtitle));
  std::error_code error;
  const std::filesystem::path logo = ToPath(fSettings.TemplateLogoFilename);
  QImage custom;
  // The error code overload does not throw, so a path that cannot be examined counts as no logo.
  if (!logo.empty() && std::filesystem::is_regular_file(logo, error)) {
    try {
      custom = ReadLogoPicture(logo);
    } catch (...) {
      custom = QImage();
    }
  }
  // A missing or unreadable logo file shows the default logo, if there is one; otherwise ShowLogo
  // gets a null image. The file name in the settings stays untouched.
  ShowLogo(custom.isNull() && DefaultLogo ? *DefaultLogo : custom);
  edNamingCopyright->setText(ToQString(fSettings.FontCopyright));
  edNamingTrademark->setText(ToQString(fSettings.FontTrademark));
  edNamingFontDesigner->setText(ToQString(fSettings.FontDesigner));
  edNamingFontDesignerLink->setText(ToQString(fSettings.FontDesignerLink));
  edNamingLicenseAgreement->setText(ToQString(fSettings.FontLicenseAgreement));
  edNamingLicenseAgreementLink->setText(ToQString(fSettings.FontLicenseAgreementLink));
  cbFontEmbedding->setCurrentIndex(std::clamp(fSettings.FontEmbeddingItemIndex, int32_t(0), int32_t(3)));
  ResetSampleView();
  cbUpdateInterval->setCurrentIndex(UpdateIntervalItem(fSettings.UpdateCheckInterval));
  cbWarnBeforeTemplateSelection->setChecked(fSettings.WarnBeforeEmptyTemplateChange);
  cbWarnBeforeReplacePage->setChecked(fSettings.WarnBeforeReplacePage);
  cbWarnBeforeTemplatePageTooSmall->setChecked(fSettings.WarnBeforeTemplatePageTooSmall);
  cbWarnMissingPages->setChecked(fSettings.WarnAboutMissingPages);
  cbWarnInformLoad->setChecked(fSettings.WarnInformLoad);
  cbPrintGuideLine->setChecked(fSettings.PrintGuideLinesPage);
  UpdateColorButtonStates();
}

// Any margin still being typed is committed first, because the margins are stored from fMargins
// and not from the edits. The language is not written here, as ChangeLanguage has already stored
// it, and neither is the logo's file name.
void TOptionsForm::Finalize() {
  CommitMarginEdits();
  fSettings.OptionsOnStartupShowWelcome = cbOnStartupShowWelcome->isChecked();
  fSettings.IncludePredefinedMiacriticalMarks = cbIncludePredefinedMiacriticalMarks->isChecked();
  fSettings.FontGenerationScale = edFontScale->value();
  const QString headerFont = cbSamples->currentText();
  // The default item is stored as an empty name, the counterpart of FillHeaderFonts, so its
  // display text never reaches the settings as a font name.
  fSettings.TemplateHeaderFont = headerFont == kDefaultHeaderFont ? TText() : FromQString(headerFont);
  fSettings.TemplateGuideLineAscenderInclude = cbGuideLineAscender->isChecked();
  fSettings.TemplateGuideLinexHeightInclude = cbGuideLinexHeight->isChecked();
  fSettings.TemplateGuideLineBaselineInclude = cbGuideLineBaseline->isChecked();
  fSettings.TemplateGuideLineDescenderInclude = cbGuideLineDescender->isChecked();
  fSettings.TemplateGuideLineAscenderColor = fColors[0];
  fSettings.TemplateGuideLinexHeightColor = fColors[1];
  fSettings.TemplateGuideLineBaselineColor = fColors[2];
  fSettings.TemplateGuideLineDescenderColor = fColors[3];
  // A combo box without a selection has index -1; here and in the lines like it, that becomes the
  // first item.
  fSettings.MeasurementUnit = std::max(cbMeasurementUnits->currentIndex(), 0);
  fSettings.TemplatePrintMarginTop = fMargins[0];
  fSettings.TemplatePrintMarginBottom = fMargins[1];
  fSettings.TemplatePrintMarginLeft = fMargins[2];
  fSettings.TemplatePrintMarginRight = fMargins[3];
  fSettings.TemplateCaptionFormat = std::max(cbTemplateCaptions->currentIndex(), 0);
  // The lower bound matters most here: -1 turned into size_t would index far outside the array.
  fSettings.UpdateCheckInterval = kUpdateIntervalDays[size_t(std::max(cbUpdateInterval->currentIndex(), 0))];
  fSettings.TemplateTitle = FromQString(edTemplateTitle->text());
  fSettings.TemplateSubtitle = FromQString(edTemplateSubtitle->text());
  // The naming texts lose blanks at either end, whereas the template's title and subtitle above
  // are stored as typed.
  fSettings.FontCopyright = Trim(FromQString(edNamingCopyright->text()));
  fSettings.FontTrademark = Trim(FromQString(edNamingTrademark->text()));
  fSettings.FontDesigner = Trim(FromQString(edNamingFontDesigner->text()));
  fSettings.FontDesignerLink = Trim(FromQString(edNamingFontDesignerLink->text()));
  fSettings.FontLicenseAgreement = Trim(FromQString(edNamingLicenseAgreement->text()));
  fSettings.FontLicenseAgreementLink = Trim(FromQString(edNamingLicenseAgreementLink->text()));
  fSettings.FontEmbeddingItemIndex = std::max(cbFontEmbedding->currentIndex(), 0);
  fSettings.WarnAboutMissingPages = cbWarnMissingPages->isChecked();
  fSettings.WarnBeforeReplacePage = cbWarnBeforeReplacePage->isChecked();
  fSettings.WarnBeforeEmptyTemplateChange = cbWarnBeforeTemplateSelection->isChecked();
  fSettings.WarnBeforeTemplatePageTooSmall = cbWarnBeforeTemplatePageTooSmall->isChecked();
  fSettings.WarnInformLoad = cbWarnInformLoad->isChecked();
  fSettings.PrintGuideLinesPage = cbPrintGuideLine->isChecked();
}

// An index outside 0 to 3 raises std::out_of_range; a negative one becomes a huge size_t and fails
// the same check.
QDoubleSpinBox* TOptionsForm::MarginEdit(int32_t aIndex) const {
  const std::array<QDoubleSpinBox*, 4> edits{edMarginTop, edMarginBottom, edMarginLeft, edMarginRight};
  return edits.at(size_t(aIndex));
}

// The value is read in fCurrentUnit, the unit the edit was filled in, and not in the combo box's
// unit, which may already be the new one. In millimeters, 25.4 stands for 1 inch.
void TOptionsForm::MarginEditLeft(int32_t aIndex) {
  QDoubleSpinBox* edit = MarginEdit(aIndex);
  fMargins[size_t(aIndex)] = ConvertMeasure(edit->value(), fCurrentUnit, muInches);
}

// An edit whose shown value is not its margin's was typed into and not yet
// left: it is taken as if it had been.
void TOptionsForm::CommitMarginEdits() {
  if (!fMarginsShown) return;
  for (int32_t i = 0; i < 4; ++i) {
    QDoubleSpinBox* edit = MarginEdit(i);
    const double shown = ConvertMeasure(fMargins[size_t(i)], muInches, fCurrentUnit);
    const double scale = std::pow(10.0, edit->decimals());
    // Both sides are compared as whole numbers at the decimals shown, so rounding for display does
    // not count as typing. With two decimals a margin of 0.3937 shows as 0.39; both give 39, and
    // the exact margin is kept. Typing 0.40 gives 40, and the edit is taken over.
    if (std::lround(shown * scale) != std::lround(edit->value() * scale)) MarginEditLeft(i);
  }
}

// The order matters: edits are committed while fCurrentUnit is still the old unit, and only then
// does it change. The other way round, 2.54 typed as centimeters would be read as 2.54 inches.
void TOptionsForm::UpdateMarginDisplay() {
  CommitMarginEdits();
  fCurrentUnit = std::max(cbMeasurementUnits->currentIndex(), 0);
  for (int32_t i = 0; i < 4; ++i) {
    QDoubleSpinBox* edit = MarginEdit(i);
    QSignalBlocker blocker(edit);
    // The decimals are set before the value, because a spin box rounds a value to its decimals as
    // it is set. Going from inches to centimeters, the old precision would otherwise apply to the
    // new number.
    edit->setDecimals(MeasureUnitDecimals(fCurrentUnit));
    edit->setSingleStep(MeasureUnitStep(fCurrentUnit));
    // The value is converted from the inches held in fMargins and not from the number shown
    // before, so the rounding of one unit is not carried into the next.
    edit->setValue(ConvertMeasure(fMargins[size_t(i)], muInches, fCurrentUnit));
    lblMarginUnits[size_t(i)]->setText(ToQString(MeasureUnitName(fCurrentUnit)));
  }
  // From here on the edits mirror fMargins, and a difference between them means that the user has
  // typed.
  fMarginsShown = true;
}

// Blanks around the address are dropped before the check. Text that does not pass it, an empty
// field included, is ignored without a message.
void TOptionsForm::OpenLinkClick(QLineEdit* aEdit) {
  const TText address = Trim(FromQString(aEdit->text()));
  // Only web and mail addresses: a path would start a program.
  if (IsOpenableWebAddress(address)) OpenWebAddress(address);
}

}  // namespace glyphtide
