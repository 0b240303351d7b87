/*
 * Builds the dialog that edits the guide line ratios of page and cell beside a live drawing of
 * each. Initialize loads the ratios from TheFontTemplate into the controls and Finalize writes
 * them back; in between the controls alone hold the values, and Ratios reads them afresh for each
 * layout. A changed control asks its paint box for an update, and the box calls its layout
 * function when it paints. The button handlers only close the dialog with a result, so none of
 * them writes to the template directly.
 */
#include "shell/template_editor/guideline_ratio_form.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QVBoxLayout>

#include "handwriting/font_template.h"
#include "services/message_buttons.h"
#include "services/widgets/help_hook.h"

namespace glyphtide {

namespace {

constexpr int kPageBoxWidth = 120;
constexpr int kPageBoxHeight = 170;
constexpr int kCellBoxSide = 170;

}  // namespace

TRatioPaintBox::TRatioPaintBox(QWidget* aParent, TLayout aLayout) : QWidget(aParent), fLayout(std::move(aLayout)) {}

void TRatioPaintBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Laid out anew at each paint from the current control values. fItems therefore holds what was
  // last painted and can lag behind the controls, unlike PageItems and CellItems.
  fItems = fLayout(rect());
  ++fPaintCount;
  PaintDrawing(painter, rect(), fItems);
}

TGuidelineRatioForm::TGuidelineRatioForm(QWidget* aOwner) : TQVBaseForm(aOwner) {
  setWindowTitle("Positioning");
  BuildControls();
  ApplySystemFont();
  // Cleared last: while it is set, Redraw ignores the changes that building the controls may
  // signal.
  fCreating = false;
}

QSpinBox* TGuidelineRatioForm::MakeRatioEdit(const char* aName) {
  auto* edit = new QSpinBox(this);
  edit->setObjectName(aName);
  // The spin box forces values into this range, so a stored ratio outside it is shown, and later
  // written back, as the nearest limit.
  edit->setRange(0, kMaxRatio);
  connect(edit, &QSpinBox::valueChanged, this, [this, edit] {
    // The members are compared when the signal fires, not when it is connected, because the caller
    // assigns them only after this method returns. An edit that is neither of the two page edits
    // redraws the cell.
    const bool page = edit == edPageRatioTopHeader || edit == edPageRatioHeaderBottom;
    Redraw(page ? pbPage : pbCell);
  });
  return edit;
}

void TGuidelineRatioForm::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;

  auto* gbPage = new QGroupBox(" Page ", this);
  gbPage->setObjectName("gbPage");
  auto* pageColumn = new QHBoxLayout(gbPage);
  auto* pageForm = new QFormLayout;
  edPageRatioTopHeader = MakeRatioEdit("edPageRatioTopHeader");
  edPageRatioHeaderBottom = MakeRatioEdit("edPageRatioHeaderBottom");
  pageForm->addRow("Top", edPageRatioTopHeader);
  pageForm->addRow("Bottom", edPageRatioHeaderBottom);
  pageColumn->addLayout(pageForm);
  // Ratios reads the controls of both groups, so even the page box can be painted only after all
  // of them have been created.
  pbPage = new TRatioPaintBox(gbPage, [this](const QRect& aBox) { return PageDrawing(aBox, Ratios()); });
  pbPage->setObjectName("pbPage");
  pbPage->setFixedSize(kPageBoxWidth, kPageBoxHeight);
  pageColumn->addWidget(pbPage);
  columns->addWidget(gbPage);

  auto* gbCell = new QGroupBox(" Cell ", this);
  gbCell->setObjectName("gbCell");
  auto* cellColumn = new QHBoxLayout(gbCell);
  auto* cellForm = new QFormLayout;
  cbCaptionPosition = new QComboBox(this);
  cbCaptionPosition->setObjectName("cbCaptionPosition");
  // The order is the numbering of CellCaptionPosition, 0 to 4; moving an item would change the
  // meaning of stored templates.
  cbCaptionPosition->addItems({"Top", "Left", "Bottom", "Right", "None"});
  // Connected after the items are added, so the selection of the first item causes no redraw.
  connect(cbCaptionPosition, &QComboBox::currentIndexChanged, this, [this] { Redraw(pbCell); });
  edRatioCaption = new QDoubleSpinBox(this);
  edRatioCaption->setObjectName("edRatioCaption");
  edRatioCaption->setRange(0, 100);
  // Two decimals are kept and written back although the drawing uses whole percents: 20.75 looks
  // like 20 but stays 20.75.
  edRatioCaption->setDecimals(2);
  connect(edRatioCaption, &QDoubleSpinBox::valueChanged, this, [this] { Redraw(pbCell); });
  edRatioHeaderAscender = MakeRatioEdit("edRatioHeaderAscender");
  edRatioAscenderxHeight = MakeRatioEdit("edRatioAscenderxHeight");
  edRatioxHeightBaseline = MakeRatioEdit("edRatioxHeightBaseline");
  edRatioBaselineDescender = MakeRatioEdit("edRatioBaselineDescender");
  edRatioDescenderBottom = MakeRatioEdit("edRatioDescenderBottom");
  cellForm->addRow("Caption", cbCaptionPosition);
  cellForm->addRow("Caption size (%)", edRatioCaption);
  cellForm->addRow("Top to ascender", edRatioHeaderAscender);
  cellForm->addRow("Ascender to x-height", edRatioAscenderxHeight);
  cellForm->addRow("x-Height to baseline", edRatioxHeightBaseline);
  cellForm->addRow("Baseline to descender", edRatioBaselineDescender);
  cellForm->addRow("Descender to bottom", edRatioDescenderBottom);
  cellColumn->addLayout(cellForm);
  pbCell = new TRatioPaintBox(gbCell, [this](const QRect& aBox) { return CellDrawing(aBox, Ratios()); });
  pbCell->setObjectName("pbCell");
  pbCell->setFixedSize(kCellBoxSide, kCellBoxSide);
  cellColumn->addWidget(pbCell);
  columns->addWidget(gbCell);
  layout->addLayout(columns);

  auto* buttons = new QHBoxLayout;
  btnRevert = new QPushButton("&Revert to Default", this);
  btnRevert->setObjectName("btnRevert");
  // An auto-default button takes over the Enter key while it has the focus; switching this off
  // leaves Enter to OK.
  btnRevert->setAutoDefault(false);
  btnOk = new QPushButton("OK", this);
  btnOk->setObjectName("btnOk");
  btnOk->setDefault(true);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnCancel->setAutoDefault(false);
  btnHelp = new QPushButton("&Help", this);
  btnHelp->setObjectName("btnHelp");
  btnHelp->setAutoDefault(false);
  buttons->addWidget(btnRevert);
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnHelp);
  layout->addLayout(buttons);

  connect(btnRevert, &QPushButton::clicked, this, [this] { RevertToDefault(); });
  connect(btnOk, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(btnHelp, &QPushButton::clicked, this, [] { OpenHelpContents(kHelpContext); });
}

// Escape and the window's close button arrive here in a Qt dialog, so they give the same result as
// Cancel.
void TGuidelineRatioForm::reject() { done(mrCancel); }

void TGuidelineRatioForm::Redraw(TRatioPaintBox* aBox) {
  if (fCreating || !aBox) return;
  // This only schedules a paint, and Qt merges several requests, so setting all the controls in a
  // row does not paint once for each.
  aBox->update();
}

// The caption position is -1 when no item is selected; CellDrawing then draws no band and Finalize
// leaves the stored position alone.
TGuidelineRatios TGuidelineRatioForm::Ratios() const {
  TGuidelineRatios ratios;
  ratios.PageRatioTopHeader = edPageRatioTopHeader->value();
  ratios.PageRatioHeaderBottom = edPageRatioHeaderBottom->value();
  ratios.CellCaptionPosition = cbCaptionPosition->currentIndex();
  ratios.CellRatioCaption = edRatioCaption->value();
  ratios.CellRatioHeaderAscender = edRatioHeaderAscender->value();
  ratios.CellRatioAscenderxHeight = edRatioAscenderxHeight->value();
  ratios.CellRatioxHeightBaseline = edRatioxHeightBaseline->value();
  ratios.CellRatioBaselineDescender = edRatioBaselineDescender->value();
  ratios.CellRatioDescenderBottom = edRatioDescenderBottom->value();
  return ratios;
}

// Computed from the box's size and the current values, so the result is up to date even if the box
// was never painted.
std::vector<TDrawnItem> TGuidelineRatioForm::PageItems() const { return PageDrawing(pbPage->rect(), Ratios()); }
std::vector<TDrawnItem> TGuidelineRatioForm::CellItems() const { return CellDrawing(pbCell->rect(), Ratios()); }

void TGuidelineRatioForm::SetRatios(const TGuidelineRatios& aRatios) {
  edPageRatioTopHeader->setValue(aRatios.PageRatioTopHeader);
  edPageRatioHeaderBottom->setValue(aRatios.PageRatioHeaderBottom);
  // A stored position outside the items shows none.
  cbCaptionPosition->setCurrentIndex(aRatios.CellCaptionPosition >= 0 && aRatios.CellCaptionPosition <= 4
                                         ? aRatios.CellCaptionPosition
                                         : -1);
  edRatioCaption->setValue(aRatios.CellRatioCaption);
  edRatioHeaderAscender->setValue(aRatios.CellRatioHeaderAscender);
  edRatioAscenderxHeight->setValue(aRatios.CellRatioAscenderxHeight);
  edRatioxHeightBaseline->setValue(aRatios.CellRatioxHeightBaseline);
  edRatioBaselineDescender->setValue(aRatios.CellRatioBaselineDescender);
  edRatioDescenderBottom->setValue(aRatios.CellRatioDescenderBottom);
  // The controls signal only real changes, so both boxes are also asked directly and redraw even
  // when the new values equal the old ones.
  Redraw(pbPage);
  Redraw(pbCell);
}

void TGuidelineRatioForm::Initialize() {
  // Without a template the controls keep their values and their enabled state.
  if (!TheFontTemplate) return;
  // A read-only template locks the ratio controls and the revert button, while OK, Cancel and Help
  // stay usable.
  const bool editable = !TheFontTemplate->ReadOnly;
  for (QWidget* control : std::initializer_list<QWidget*>{
           edPageRatioTopHeader, edPageRatioHeaderBottom, cbCaptionPosition, edRatioCaption, edRatioHeaderAscender,
           edRatioAscenderxHeight, edRatioxHeightBaseline, edRatioBaselineDescender, edRatioDescenderBottom,
           btnRevert}) {
    control->setEnabled(editable);
  }
  TGuidelineRatios ratios;
  ratios.PageRatioTopHeader = TheFontTemplate->PageRatioTopHeader;
  ratios.PageRatioHeaderBottom = TheFontTemplate->PageRatioHeaderBottom;
  ratios.CellCaptionPosition = TheFontTemplate->CellCaptionPosition;
  ratios.CellRatioCaption = TheFontTemplate->CellRatioCaption;
  ratios.CellRatioHeaderAscender = TheFontTemplate->CellRatioHeaderAscender;
  ratios.CellRatioAscenderxHeight = TheFontTemplate->CellRatioAscenderxHeight;
  ratios.CellRatioxHeightBaseline = TheFontTemplate->CellRatioxHeightBaseline;
  ratios.CellRatioBaselineDescender = TheFontTemplate->CellRatioBaselineDescender;
  ratios.CellRatioDescenderBottom = TheFontTemplate->CellRatioDescenderBottom;
  // Going through SetRatios applies the same handling of unknown caption positions here as for the
  // defaults.
  SetRatios(ratios);
}

void TGuidelineRatioForm::Finalize() {
  if (!TheFontTemplate) return;
  // Taken once from the controls, so the values written are those after range limits and rounding
  // to two decimals.
  const TGuidelineRatios ratios = Ratios();
  TheFontTemplate->PageRatioTopHeader = ratios.PageRatioTopHeader;
  TheFontTemplate->PageRatioHeaderBottom = ratios.PageRatioHeaderBottom;
  // No item selected keeps the stored position.
  if (ratios.CellCaptionPosition >= 0) TheFontTemplate->CellCaptionPosition = ratios.CellCaptionPosition;
  TheFontTemplate->CellRatioCaption = ratios.CellRatioCaption;
  TheFontTemplate->CellRatioHeaderAscender = ratios.CellRatioHeaderAscender;
  TheFontTemplate->CellRatioAscenderxHeight = ratios.CellRatioAscenderxHeight;
  TheFontTemplate->CellRatioxHeightBaseline = ratios.CellRatioxHeightBaseline;
  TheFontTemplate->CellRatioBaselineDescender = ratios.CellRatioBaselineDescender;
  TheFontTemplate->CellRatioDescenderBottom = ratios.CellRatioDescenderBottom;
}

// The defaults are the member initialisers of TGuidelineRatios, such as 1 to 15 for the page. Only
// the controls change; the template keeps its values until Finalize runs.
void TGuidelineRatioForm::RevertToDefault() { SetRatios(TGuidelineRatios()); }

}  // namespace glyphtide
