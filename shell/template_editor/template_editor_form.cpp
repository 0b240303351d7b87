/*
 * Builds the controls, shows one template at a time in them and moves between templates.
 * Initialize fills the list and ShowActiveTemplate loads the controls; edits stay there until
 * CommitActiveTemplate writes them back, on a switch, an export, OK or Finalize. A list row is
 * used directly as an index into TheFontTemplates, so both must keep the same order. fShowing is
 * set while the code itself changes the controls, and the signal handlers then hold back. The code
 * points memo is loaded before the characters memo, which is derived from it.
 */
#include "shell/template_editor/template_editor_form.h"

#include <algorithm>

#include <QAbstractItemModel>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "fontdata/character_selection.h"
#include "foundation/integer_text.h"
#include "handwriting/font_templates.h"
#include "services/app_settings.h"
#include "services/message_dialog.h"
#include "services/widgets/help_hook.h"
#include "services/widgets/qt_text.h"
#include "shell/template_editor/guideline_ratio_form.h"

namespace glyphtide {

namespace {

// Smallest number of columns and of rows, so a page has at least 2 x 2 = 4 cells.
constexpr int kMinGrid = 2;
// Also the upper limit of the signature's width, which cannot exceed the widest grid.
constexpr int kMaxGrid = 25;
// Room for the "$" and four hex digits, as in "$20AC".
constexpr int kSignatureFieldLength = 5;

QPushButton* Button(QWidget* aParent, const char* aName, const char* aCaption) {
  auto* button = new QPushButton(aCaption, aParent);
  button->setObjectName(aName);
  // In a dialog Qt makes push buttons auto-default, so Enter would press the one with the focus.
  // Switching this off leaves Enter to the default button, OK, which is created without this
  // helper.
  button->setAutoDefault(false);
  return button;
}

QSpinBox* SpinBox(QWidget* aParent, const char* aName, int aMin, int aMax) {
  auto* edit = new QSpinBox(aParent);
  edit->setObjectName(aName);
  edit->setRange(aMin, aMax);
  return edit;
}

// Takes the digits from the low end and puts each in front of the ones before it, then pads with
// zeros: 0x5E with two digits gives "$5E", 9 gives "$09". The minimum does not cut longer values,
// so 0x1F600 with four gives "$1F600".
TText HexText(uint32_t aValue, int aMinDigits) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  TText digits;
  // The loop body runs before the test, so zero still yields a digit.
  do {
    digits.insert(digits.begin(), kDigits[aValue & 0xF]);
    aValue >>= 4;
  } while (aValue != 0);
  while (int(digits.size()) < aMinDigits) digits.insert(digits.begin(), u'0');
  return u"$" + digits;
}

}  // namespace

// Cells of all pages needed, minus the cells in use. With 95 characters, a signature of 3 columns
// and a grid of 10 x 8, n is 98 and c is 80; 97 / 80 + 1 = 2 pages have 160 cells, so 62 are
// empty.
int32_t EmptyCellsOnLastPage(int32_t aCharacters, bool aSignature, int32_t aSignatureColumns, int32_t aColumns,
                             int32_t aRows) {
  // A signature wider than the grid counts as one full row. The sums are done in 64 bits so that
  // large counts do not overflow.
  const int64_t n = int64_t(aCharacters) + (aSignature ? std::min(aSignatureColumns, aColumns) : 0);
  const int64_t c = int64_t(aColumns) * aRows;
  // Guards the division below against a grid without cells.
  if (c <= 0) return 0;
  // Subtracting 1 from n keeps an exactly full page from adding another: n = 80 with c = 80 gives
  // one page and 0 empty cells. For n = 0 the division truncates to 0, so one page of 80 empty
  // cells is counted.
  return int32_t(c * ((n - 1) / c + 1) - n);
}

// Returns 0 when the text does not parse or lies outside 0 to 0x10FFFF. That value can serve as
// the failure mark because a template with signature code point 0 has no signature.
int32_t SignatureFieldCodepoint(TTextView aText) {
  TIntegerTextFormat format;
  format.Min = 0;
  format.Max = 0x10FFFF;
  int64_t value = 0;
  return TryParseIntegerText(aText, format, value) ? int32_t(value) : 0;
}

// Two digits below 256, four from there on: 0x5E gives "$5E", 0x100 gives "$0100".
TText SignatureFieldText(int32_t aCodepoint) { return HexText(uint32_t(aCodepoint), aCodepoint >= 256 ? 4 : 2); }

TTemplateEditorForm::TTemplateEditorForm(TAppSettings& aSettings, IFilePrompts& aPrompts, QWidget* aOwner)
    : TQVBaseForm(aOwner),
      TheFontTemplates(std::make_unique<TFontTemplates>()),
      fSettings(aSettings),
      fPrompts(aPrompts) {
  setWindowTitle("Template Editor");
  // Kept in a function member, which AdvancedSettingsClick calls. The template must be set before
  // Initialize, which loads the dialog from it, and its values are written back on OK alone.
  RunGuidelineRatioDialog = [this](TFontTemplate& aTemplate) {
    auto form = CreateForm<TGuidelineRatioForm>(this);
    form->TheFontTemplate = &aTemplate;
    form->Initialize();
    if (form->exec() == mrOk) form->Finalize();
  };
  BuildControls();
  ApplySystemFont();
  // The memo exists once BuildControls has run, and its font is read after ApplySystemFont, so the
  // two extra points are added to the font in force by then.
  QFont memoFont = mmCharacters->font();
  memoFont.setPointSizeF(memoFont.pointSizeF() + 2);
  mmCharacters->setFont(memoFont);
}

TTemplateEditorForm::~TTemplateEditorForm() = default;

void TTemplateEditorForm::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* lblTemplates = new QLabel("&Templates:", this);
  lbTemplates = new QListWidget(this);
  lbTemplates->setObjectName("lbTemplates");
  lblTemplates->setBuddy(lbTemplates);
  left->addWidget(lblTemplates);
  left->addWidget(lbTemplates, 1);
  // The list is as wide as its longest line ("[read only]" included).
  for (const auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(lbTemplates->model(), changed, this, [this] { FitTemplateList(); });
  // Covers renamed lines. This signal has other parameters than the two above, so it cannot share
  // their loop.
  connect(lbTemplates->model(), &QAbstractItemModel::dataChanged, this, [this] { FitTemplateList(); });
  auto* listButtons = new QGridLayout;
  btnAdd = Button(this, "btnAdd", "&Add");
  btnDelete = Button(this, "btnDelete", "&Delete");
  btnClone = Button(this, "btnClone", "C&lone");
  btnImport = Button(this, "btnImport", "&Import...");
  btnExport = Button(this, "btnExport", "&Export...");
  btnFontBased = Button(this, "btnFontBased", "&Font Based...");
  listButtons->addWidget(btnAdd, 0, 0);
  listButtons->addWidget(btnDelete, 0, 1);
  listButtons->addWidget(btnClone, 0, 2);
  listButtons->addWidget(btnImport, 1, 0);
  listButtons->addWidget(btnExport, 1, 1);
  listButtons->addWidget(btnFontBased, 1, 2);
  left->addLayout(listButtons);
  columns->addLayout(left, 2);
  auto* right = new QVBoxLayout;
  right->addWidget(BuildTemplateFields());
  right->addWidget(BuildCharacterTabs(), 1);
  columns->addLayout(right, 3);
  layout->addLayout(columns);

  auto* buttons = new QHBoxLayout;
  btnOk = new QPushButton("OK", this);
  btnOk->setObjectName("btnOk");
  btnOk->setDefault(true);
  btnCancel = Button(this, "btnCancel", "Cancel");
  btnHelp = Button(this, "btnHelp", "&Help");
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnHelp);
  layout->addLayout(buttons);

  // A click on a line arrives here after the row has already changed, which is why a refused
  // switch has to set the row back.
  connect(lbTemplates, &QListWidget::currentRowChanged, this, [this](int aRow) {
    if (!fShowing) SwitchToTemplate(aRow);
  });
  // One of the two radio buttons is enough: they exclude each other, so this one toggles on a
  // change in either direction. The characters memo is refreshed because a symbol set shows a note
  // in place of the characters.
  connect(rbCharacterSetUnicode, &QRadioButton::toggled, this, [this] {
    if (fShowing) return;
    UpdateEnabledStates();
    RefreshCharactersMemo();
  });
  connect(cbIncludeSignature, &QCheckBox::toggled, this, [this] {
    if (!fShowing) UpdateEnabledStates();
  });
  // Connected after the tabs were added, so the change signal of the first addTab does not reach
  // TabChanged.
  connect(pcCharacters, &QTabWidget::currentChanged, this, [this](int aIndex) { TabChanged(aIndex); });
  connect(btnValidateCharacters, &QPushButton::clicked, this, [this] { ValidateCharactersClick(); });
  connect(btnValidateCodepoints, &QPushButton::clicked, this, [this] { ValidateCodepointsClick(); });
  connect(btnAdvanced, &QPushButton::clicked, this, [this] { AdvancedSettingsClick(); });
  connect(btnAdd, &QPushButton::clicked, this, [this] { AddClick(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteClick(); });
  connect(btnClone, &QPushButton::clicked, this, [this] { CloneClick(); });
  connect(btnImport, &QPushButton::clicked, this, [this] { ImportClick(); });
  connect(btnExport, &QPushButton::clicked, this, [this] { ExportClick(); });
  connect(btnFontBased, &QPushButton::clicked, this, [this] { FontBasedClick(); });
  connect(btnOk, &QPushButton::clicked, this, [this] { OkClick(); });
  // Closes without a commit: what is still in the controls is dropped, but earlier switches have
  // already written to their templates.
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(btnHelp, &QPushButton::clicked, this, [] { OpenHelpContents(kHelpContext); });
}

// Returns the panel without placing it; BuildControls puts it in the right column above the tabs.
QWidget* TTemplateEditorForm::BuildTemplateFields() {
  auto* fields = new QWidget(this);
  auto* layout = new QVBoxLayout(fields);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* gbName = new QGroupBox(" &Name ", fields);
  gbName->setObjectName("gbName");
  auto* nameRow = new QHBoxLayout(gbName);
  edTemplateTitle = new QLineEdit(gbName);
  edTemplateTitle->setObjectName("edTemplateTitle");
  edTemplateTitle->setMaxLength(TFontTemplate::kMaxNameLength);
  nameRow->addWidget(edTemplateTitle);
  layout->addWidget(gbName);

  auto* row = new QHBoxLayout;
  auto* gbGrid = new QGroupBox(" Grid ", fields);
  gbGrid->setObjectName("gbGrid");
  auto* grid = new QFormLayout(gbGrid);
  edTemplateColumns = SpinBox(gbGrid, "edTemplateColumns", kMinGrid, kMaxGrid);
  edTemplateRows = SpinBox(gbGrid, "edTemplateRows", kMinGrid, kMaxGrid);
  grid->addRow("Colu&mns:", edTemplateColumns);
  grid->addRow("&Rows:", edTemplateRows);
  row->addWidget(gbGrid);
  auto* gbCharacterSet = new QGroupBox(" Character set ", fields);
  gbCharacterSet->setObjectName("gbCharacterSet");
  auto* set = new QVBoxLayout(gbCharacterSet);
  // Both radio buttons have the same parent, which is what makes Qt treat them as an exclusive
  // pair.
  rbCharacterSetUnicode = new QRadioButton("&Unicode (characters)", gbCharacterSet);
  rbCharacterSetUnicode->setObjectName("rbCharacterSetUnicode");
  rbCharacterSetSymbol = new QRadioButton("Sym&bol (signs, logos, dingbats)", gbCharacterSet);
  rbCharacterSetSymbol->setObjectName("rbCharacterSetSymbol");
  set->addWidget(rbCharacterSetUnicode);
  set->addWidget(rbCharacterSetSymbol);
  row->addWidget(gbCharacterSet);
  layout->addLayout(row);

  auto* gbSignature = new QGroupBox(fields);
  gbSignature->setObjectName("gbSignature");
  auto* signature = new QGridLayout(gbSignature);
  cbIncludeSignature = new QCheckBox("Include &signature ", gbSignature);
  cbIncludeSignature->setObjectName("cbIncludeSignature");
  edSigCodepoint = new QLineEdit(gbSignature);
  edSigCodepoint->setObjectName("edSigCodepoint");
  edSigCodepoint->setMaxLength(kSignatureFieldLength);
  cbFirstPage = new QCheckBox("On &first page", gbSignature);
  cbFirstPage->setObjectName("cbFirstPage");
  // The range does not follow the current number of columns; EmptyCellsOnLastPage limits a wider
  // signature to the grid.
  edSigColumns = SpinBox(gbSignature, "edSigColumns", 1, kMaxGrid);
  auto* lblSigCodepoint = new QLabel("&Code point:", gbSignature);
  lblSigCodepoint->setBuddy(edSigCodepoint);
  auto* lblSigColumns = new QLabel("Colum&ns:", gbSignature);
  lblSigColumns->setBuddy(edSigColumns);
  signature->addWidget(cbIncludeSignature, 0, 0, 1, 2);
  signature->addWidget(cbFirstPage, 0, 2, 1, 2);
  signature->addWidget(lblSigCodepoint, 1, 0);
  signature->addWidget(edSigCodepoint, 1, 1);
  signature->addWidget(lblSigColumns, 1, 2);
  signature->addWidget(edSigColumns, 1, 3);
  layout->addWidget(gbSignature);

  auto* gbPositioning = new QGroupBox(" Positioning ", fields);
  gbPositioning->setObjectName("gbPositioning");
  auto* positioning = new QHBoxLayout(gbPositioning);
  auto* lblPositioning = new QLabel("Change page and cell header size and guide line positions", gbPositioning);
  lblPositioning->setWordWrap(true);
  btnAdvanced = Button(gbPositioning, "btnAdvanced", "Ad&vanced Settings...");
  positioning->addWidget(lblPositioning, 1);
  positioning->addWidget(btnAdvanced);
  layout->addWidget(gbPositioning);
  return fields;
}

QWidget* TTemplateEditorForm::BuildCharacterTabs() {
  pcCharacters = new QTabWidget(this);
  pcCharacters->setObjectName("pcCharacters");
  // Makes both pages alike and hands the memo and the button back through the references, which
  // sets the members that the handlers use.
  auto makeTab = [this](const char* aName, QPlainTextEdit*& aMemo, const char* aMemoName, QPushButton*& aButton,
                        const char* aButtonName) {
    auto* tab = new QWidget(pcCharacters);
    tab->setObjectName(aName);
    auto* layout = new QVBoxLayout(tab);
    aMemo = new QPlainTextEdit(tab);
    aMemo->setObjectName(aMemoName);
    layout->addWidget(aMemo, 1);
    auto* row = new QHBoxLayout;
    aButton = Button(tab, aButtonName, "Validate");
    row->addStretch();
    row->addWidget(aButton);
    layout->addLayout(row);
    return tab;
  };
  tsCharacters = makeTab("tsCharacters", mmCharacters, "mmCharacters", btnValidateCharacters, "btnValidateCharacters");
  tsCodepoints = makeTab("tsCodepoints", mmCodepoints, "mmCodepoints", btnValidateCodepoints, "btnValidateCodepoints");
  // TabChanged compares page widgets and not numbers, so it does not depend on the order in which
  // the tabs are added.
  pcCharacters->addTab(tsCharacters, "Cha&racters");
  pcCharacters->addTab(tsCodepoints, "C&ode Points");
  return pcCharacters;
}

// Qt calls this for Escape and for the close button of the window, so both end with the same
// result as btnCancel.
void TTemplateEditorForm::reject() { done(mrCancel); }

// CommitActiveTemplate compares the list text with this result, so lines should be built here to
// stay recognisable as unchanged.
TText TTemplateEditorForm::TemplateLine(const TFontTemplate& aTemplate) {
  return aTemplate.ReadOnly ? aTemplate.Title() + kReadOnlySuffix : aTemplate.Title();
}

// Compares pointers and not names, so two templates with the same title are told apart. A null or
// unlisted template gives -1, which as a list row means no selection.
int32_t TTemplateEditorForm::IndexOfTemplate(const TFontTemplate* aTemplate) const {
  for (int32_t i = 0; i < TheFontTemplates->Count(); ++i) {
    if (TheFontTemplates->Items(i) == aTemplate) return i;
  }
  return -1;
}

void TTemplateEditorForm::FitTemplateList() {
  const int scrollBar = lbTemplates->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lbTemplates);
  const int lines = lbTemplates->count() > 0 ? lbTemplates->sizeHintForColumn(0) : 0;
  // The scroll bar's width is included even while it is hidden, so its appearance does not cover
  // text. Lines of 180, a frame of 1 and a bar of 16 give 180 + 2 + 16 = 198; an empty list falls
  // back to 100.
  lbTemplates->setMinimumWidth(std::max(lines + 2 * lbTemplates->frameWidth() + scrollBar, 100));
}

void TTemplateEditorForm::UpdateTemplateLine(int32_t aIndex) {
  // The index is checked against both the list and the templates, since one of them is changed
  // before the other when entries are added or deleted.
  if (aIndex < 0 || aIndex >= lbTemplates->count() || aIndex >= TheFontTemplates->Count()) return;
  lbTemplates->item(aIndex)->setText(ToQString(TemplateLine(*TheFontTemplates->Items(aIndex))));
}

void TTemplateEditorForm::Initialize() {
  fShowing = true;
  lbTemplates->clear();
  for (int32_t i = 0; i < TheFontTemplates->Count(); ++i) {
    lbTemplates->addItem(ToQString(TemplateLine(*TheFontTemplates->Items(i))));
  }
  // ActiveIndex is used if it is in range, else the first template, else none: with 3 templates 5
  // becomes 0, and with no templates the result is -1.
  const int32_t index = ActiveIndex >= 0 && ActiveIndex < TheFontTemplates->Count() ? ActiveIndex
                        : TheFontTemplates->Count() > 0                              ? 0
                                                                                     : -1;
  lbTemplates->setCurrentRow(index);
  fShowing = false;
  // Set directly and not through SwitchToTemplate, which would first validate and commit whatever
  // the controls hold.
  FActiveFontTemplate = index >= 0 ? TheFontTemplates->Items(index) : nullptr;
  ShowActiveTemplate();
  pcCharacters->setCurrentWidget(tsCharacters);
}

// Unlike OkClick this neither validates nor catches, so code points that do not parse raise an
// exception in the caller.
void TTemplateEditorForm::Finalize() { CommitActiveTemplate(); }

// The order matters: RefreshCharactersMemo parses the code points memo and looks at the symbol
// button, so both are set before it. UpdateEnabledStates comes last because a button follows the
// state that the refresh gave the characters memo.
void TTemplateEditorForm::ShowActiveTemplate() {
  fShowing = true;
  TFontTemplate* active = FActiveFontTemplate;
  if (active) {
    edTemplateTitle->setText(ToQString(active->Name()));
    edTemplateColumns->setValue(active->TableColumns);
    edTemplateRows->setValue(active->TableRows);
    rbCharacterSetSymbol->setChecked(active->IsSymbol);
    rbCharacterSetUnicode->setChecked(!active->IsSymbol);
    cbIncludeSignature->setChecked(active->SignatureCodepoint != 0);
    cbFirstPage->setChecked(active->SignatureOnFirstPage);
    edSigColumns->setValue(active->SignatureColSpan());
    // Without a signature the field gets a suggestion that depends on the character set, so
    // checking the box starts from a filled field. It is not stored while the box stays unchecked.
    const TText signature = active->SignatureCodepoint != 0 ? SignatureFieldText(active->SignatureCodepoint)
                            : active->IsSymbol              ? TText(u"$F05E")
                                                            : TText(u"$5E");
    // A stored code point longer than the typing limit is shown whole.
    edSigCodepoint->setMaxLength(std::max(kSignatureFieldLength, int(signature.size())));
    // Follows setMaxLength because the field cuts text at its limit: "$1F600" needs 6, and with 5
    // it would lose its last digit.
    edSigCodepoint->setText(ToQString(signature));
    mmCodepoints->setPlainText(ToQString(CharactersToText(*active->Characters)));
  } else {
    edTemplateTitle->clear();
    edSigCodepoint->clear();
    mmCodepoints->clear();
    // With the box unchecked, no signature is left over from the template shown before.
    cbIncludeSignature->setChecked(false);
  }
  fShowing = false;
  RefreshCharactersMemo();
  UpdateEnabledStates();
}

void TTemplateEditorForm::UpdateEnabledStates() {
  const bool editable = Editable();
  // The signature fields need both an editable template and the checked box.
  const bool signature = editable && cbIncludeSignature->isChecked();
  btnDelete->setEnabled(editable);
  // Cloning, exporting and the ratio dialog need just an active template, so they stay available
  // for a read-only one.
  btnClone->setEnabled(FActiveFontTemplate != nullptr);
  btnExport->setEnabled(FActiveFontTemplate != nullptr);
  btnAdvanced->setEnabled(FActiveFontTemplate != nullptr);
  for (QWidget* control : std::initializer_list<QWidget*>{edTemplateTitle, edTemplateColumns, edTemplateRows,
                                                          rbCharacterSetUnicode, rbCharacterSetSymbol,
                                                          cbIncludeSignature}) {
    control->setEnabled(editable);
  }
  cbFirstPage->setEnabled(signature);
  edSigColumns->setEnabled(signature);
  edSigCodepoint->setEnabled(signature);
  mmCodepoints->setEnabled(editable);
  btnValidateCodepoints->setEnabled(mmCodepoints->isEnabled());
  // The state of the characters memo is read here and not set: RefreshCharactersMemo decides it,
  // since it knows whether the memo holds characters or a note.
  btnValidateCharacters->setEnabled(mmCharacters->isEnabled());
}

// Leaves the active template first, then shows the one at aIndex. If validation or the commit
// fails, the old template stays active with its controls as they are, and the result is false.
// With aValidate false the edits in the controls are not written back.
bool TTemplateEditorForm::SwitchToTemplate(int32_t aIndex, bool aValidate) {
  // Puts the selection back on the template that stays active, with fShowing set so that this does
  // not start another switch.
  auto selectActive = [this] {
    fShowing = true;
    lbTemplates->setCurrentRow(IndexOfTemplate(FActiveFontTemplate));
    fShowing = false;
  };
  if (FActiveFontTemplate && aValidate) {
    if (!ValidateActiveTemplate()) {
      selectActive();
      return false;
    }
    try {
      CommitActiveTemplate();
    } catch (const ECharacterSelectionException&) {
      // Brings up the text that has to be corrected. The change of tab does not overwrite it,
      // because the characters memo is disabled while the code points do not parse.
      pcCharacters->setCurrentWidget(tsCodepoints);
      TranslatedMessageDlg(kCodePointDataInvalid, mtError, {mbOK});
      selectActive();
      return false;
    }
  }
  // An index out of range, such as the -1 after the last deletion, leaves no active template, and
  // ShowActiveTemplate then clears the fields.
  FActiveFontTemplate = aIndex >= 0 && aIndex < TheFontTemplates->Count() ? TheFontTemplates->Items(aIndex) : nullptr;
  fShowing = true;
  // Needed when the switch did not come from a click in the list. Without the flag the changed row
  // would call this method again.
  lbTemplates->setCurrentRow(aIndex);
  fShowing = false;
  ShowActiveTemplate();
  return true;
}

void TTemplateEditorForm::OkClick() {
  if (!ValidateActiveTemplate()) return;
  try {
    CommitActiveTemplate();
  } catch (const ECharacterSelectionException&) {
    pcCharacters->setCurrentWidget(tsCodepoints);
    TranslatedMessageDlg(kCodePointDataInvalid, mtError, {mbOK});
    return;
  }
  // Reached after a successful commit; on the failing paths above the dialog stays open with the
  // user's input.
  done(mrOk);
}

}  // namespace glyphtide
