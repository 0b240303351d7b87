// Step switching, the rules that enable the window's commands and the
// template choice.
#include <algorithm>
#include <cmath>

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLayout>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include "container/font_container.h"
#include "handwriting/font_template.h"
#include "handwriting/font_templates.h"
#include "layout/model/feature.h"
#include "layout/model/feature_set.h"
#include "services/widgets/dpi_helpers.h"
#include "services/widgets/qt_text.h"
#include "shell/icons/icon_names.h"
#include "shell/main_window/main_form.h"
#include "shell/main_window/main_form_snippets.h"
#include "shell/mp_pages.h"
#include "shell/preview/frame_preview.h"
#include "shell/preview/print_preview.h"
#include "shell/qvc_panel.h"

namespace glyphtide {

namespace snip = main_form_snippets;

// Switches between the three steps, paints the step hints, enables the commands and carries out
// the choice of a template. SelectTemplate asks through ConfirmTemplateChange and hands an agreed
// choice to AdoptTemplate, which resets pages, font and completed template. UpdateGUI derives the
// state of the controls from shared members such as LogicalTotalPages, ActiveFontTemplate,
// fFontContainer and fHasPrinter, so it has to run after one of them changes.
TStepButton::TStepButton(int32_t aStep, QWidget* aParent) : QToolButton(aParent), fStep(aStep) {}

void TStepButton::paintEvent(QPaintEvent* aEvent) {
  // ShowHint may be unset, which means no hint. It is asked at each paint, so a changed answer
  // shows only once the button is repainted.
  if (!ShowHint || !ShowHint()) return QToolButton::paintEvent(aEvent);
  QStylePainter painter(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  // Only the icon in this paint's option is replaced; the button's own icon stays without the
  // hint, so hints never pile up.
  option.icon = HintedImage(option.icon);
  painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

// Tries sizes downwards in half points until the hint fits the band. A 9 point window font starts
// at round(13.5) = 14, then 13.5, 13 and so on. If nothing fits, the loop ends with the font at 1
// point.
QFont TStepButton::HintFont(const QString& aHint, const QSize& aBand) const {
  QFont font("Comic Sans MS");
  font.setBold(true);
  const QFont& windowFont = window()->font();
  // pointSizeF() is -1 for a font set in pixels; its pixel size then serves as the starting
  // number.
  const double size = windowFont.pointSizeF() > 0 ? windowFont.pointSizeF() : windowFont.pixelSize();
  // The window font's size x 1.5, smaller where the band would cut it.
  for (double points = std::max(1.0, std::round(size * 1.5)); points >= 1.0; points -= 0.5) {
    font.setPointSizeF(points);
    const QFontMetricsF metrics(font, this);
    if (metrics.height() <= aBand.height() && metrics.horizontalAdvance(aHint) <= aBand.width()) break;
  }
  return font;
}

QIcon TStepButton::HintedImage(const QIcon& aImage) const {
  const QSize size = iconSize();
  const double ratio = devicePixelRatioF();
  QPixmap image = aImage.pixmap(size, ratio);
  // An icon without a picture gives a null pixmap, which cannot be painted on, so it is returned
  // unchanged.
  if (image.isNull()) return aImage;
  // QPainter works in logical units on a pixmap with a device pixel ratio. At ratio 2 an image of
  // 128 x 96 pixels is 64 x 48 here, and a band taken from the pixels would be twice too large.
  const QSizeF logical = image.deviceIndependentSize();
  const QRect band(0, 0, int(logical.width()), int(logical.height() * kStepHintBandPercent / 100));
  const QString hint = ToQString(Format(u"%s %d", {TranslateSnippet(snip::kStep), fStep}));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(HintFont(hint, band.size()));
  painter.setPen(Qt::red);
  painter.drawText(band, Qt::AlignCenter | Qt::TextSingleLine, hint);
  // The painter must release the pixmap before the icon takes it over.
  painter.end();
  return QIcon(image);
}

void TMainFormGlyphtide::ShowEmptyTemplateStep() {
  btnProjectEmptyTemplate->setChecked(true);
  pcMain->setCurrentWidget(tsEmptyTemplate);
  const bool hadPrinter = fHasPrinter;
  // The printers are looked up again each time this step is shown, so one added or removed
  // meanwhile changes the print commands; the controls are updated only if the answer differs.
  fHasPrinter = fPrintersAvailable();
  if (fHasPrinter != hadPrinter) UpdateGUI();
}

// The single-page and multi-page tabs share one preview frame, which moves to whichever tab is
// shown. Any page count other than 1 leads to the multi-page tab.
void TMainFormGlyphtide::ShowCompletedTemplateStep() {
  btnProjectCompletedTemplate->setChecked(true);
  QWidget* host = LogicalTotalPages == 1 ? pnlCompletedTemplateSP : pnlCompletedTemplateMP;
  pcMain->setCurrentWidget(LogicalTotalPages == 1 ? tsCompletedTemplateSP : tsCompletedTemplateMP);
  if (FPreviewFrame->parentWidget() != host) {
    FPreviewFrame->setParent(host);
    host->layout()->addWidget(FPreviewFrame);
    // QWidget::setParent hides the widget, so it has to be shown again.
    FPreviewFrame->show();
  }
  if (FPreviewFrame->ppTemplateCompleted->isVisible()) FPreviewFrame->ppTemplateCompleted->setFocus();
}

void TMainFormGlyphtide::ShowFontStep() {
  btnProjectFont->setChecked(true);
  pcMain->setCurrentWidget(tsFont);
}

// A single-page template needs its one valid page; otherwise the page collection decides, and
// without a collection nothing can be generated.
bool TMainFormGlyphtide::CanGenerate() const {
  return LogicalTotalPages == 1 ? PageValid() : (FMPPages && FMPPages->GetValid());
}

void TMainFormGlyphtide::UpdateGUI() {
  // Calls that come before the settings exist are ignored.
  if (!fSettings) return;
  cbPrintPreviewZoom->setEditText(QStringLiteral("%1%").arg(ppTemplate->Zoom()));
  const bool hasPages = LogicalTotalPages > 0;
  // On page 1 of 5 only Next and Last are enabled, on page 5 only First and Previous, and with no
  // pages none of the four.
  btnPrintPreviewFirstPage->setEnabled(hasPages && FLogicalCurrentPage > 1);
  btnPrintPreviewPreviousPage->setEnabled(hasPages && FLogicalCurrentPage > 1);
  btnPrintPreviewNextPage->setEnabled(hasPages && FLogicalCurrentPage < LogicalTotalPages);
  btnPrintPreviewLastPage->setEnabled(hasPages && FLogicalCurrentPage < LogicalTotalPages);

  const bool pageValid = PageValid();
  const bool canGenerate = CanGenerate();
  // Without a printer the template still goes out as a PDF file.
  const bool canPrint = fHasPrinter && ActiveFontTemplate != nullptr;
  btnEmptyTemplatePrint->setEnabled(canPrint);
  btnEmptyTemplatePrint->setToolTip(
      fHasPrinter ? QString() : QStringLiteral("No printer is set up. Save the template as PDF to print it elsewhere."));
  // Without a printer the File commands give their sheet as PDF.
  miPrintGuidePage->setEnabled(ActiveFontTemplate != nullptr);
  miPrintInstrPage->setEnabled(true);
  miPrintGuidePage->setText(ToQString(TranslateSnippet(fHasPrinter ? snip::kPrintUnderlay : snip::kSaveUnderlayPdf)));
  miPrintInstrPage->setText(
      ToQString(TranslateSnippet(fHasPrinter ? snip::kPrintInstructions : snip::kSaveInstructionsPdf)));
  btnEmptyTemplateSavePdf->setEnabled(ActiveFontTemplate != nullptr);
  btnPrintPreviewFitWidth->setChecked(ppTemplate->ZoomState() == zsZoomToWidth);
  btnPrintPreviewFitPage->setChecked(ppTemplate->ZoomState() == zsZoomToFit);
  FPreviewFrame->UpdateGUI(pageValid);

  btnCompletedTemplateSaveAs->setEnabled(pageValid);
  btnCompletedTemplateSaveAsMP->setEnabled(pageValid);
  // mimeData() may be null. The clipboard is read only at this moment, so the paste commands
  // follow it as of the last UpdateGUI.
  const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
  const bool canPaste = clipboard != nullptr && clipboard->hasImage();
  actPasteFromClipBoard->setEnabled(canPaste);
  btnCompletedTemplatePaste->setEnabled(canPaste);
  btnCompletedTemplatePasteMP->setEnabled(canPaste);
  btnFontGenerate->setEnabled(canGenerate);

  const bool hasFont = fFontContainer != nullptr;
  for (QWidget* control : std::initializer_list<QWidget*>{btnFontAdjustMetrics, btnFontAutoKern, btnFontSaveAs,
                                                          btnFontSaveWebFont, btnFontInstall, btnFontEditWithTypeloom,
                                                          seFontSize, cbSampleText2, mmFontPreview})
    control->setEnabled(hasFont);
  mmFontPreview->setVisible(hasFont);
  UpdateGUIAdvanced();

  lblSamplesInfo->setText(ToQString(TranslateSnippet(canGenerate ? snip::kNoFontCanGenerate : snip::kNoFontNoPage)));
  // The notice and the sample memo exclude each other: one shows without a font, the other with
  // one.
  lblSamplesInfo->setVisible(!hasFont);
  gbFontPreview->setTitle(hasFont ? ToQString(Format(u"%s- %s ", {TranslateSnippet(snip::kPreview), TheFullFontName2}))
                                  : ToQString(TranslateSnippet(snip::kPreview)));
  UpdatePageIndicator();
  // Emitted last, so that listeners find the controls in their final state.
  emit GUIUpdated();
}

void TMainFormGlyphtide::UpdateGUIAdvanced() {
  btnFontRemoveKern->setEnabled(fFontContainer != nullptr && fFontContainer->FeatureSet().Features().Count() > 0);
}

void TMainFormGlyphtide::FillTemplateCombo() {
  // Adding the first entry to an empty combo selects it; blocking the signals keeps that from
  // being reported as a choice.
  const QSignalBlocker blocker(cbTemplateEmpty);
  cbTemplateEmpty->clear();
  for (int32_t i = 0; i < TheFontTemplates->Count(); ++i)
    cbTemplateEmpty->addItem(ToQString(TheFontTemplates->Items(i)->Title()));
}

// Row 0 stands for page 1. The list is built from LogicalTotalPages, which must be set beforehand.
void TMainFormGlyphtide::FillPagesList() {
  lbCompletedTemplate->clear();
  for (int32_t page = 1; page <= LogicalTotalPages; ++page) {
    lbCompletedTemplate->addItem(
        ToQString(Format(u"%s %d - <%s>", {TranslateSnippet(snip::kPage), page, TranslateSnippet(snip::kEmpty)})));
  }
  if (lbCompletedTemplate->count() > 0) lbCompletedTemplate->setCurrentRow(0);
}

bool TMainFormGlyphtide::ConfirmTemplateChange(const TFontTemplate* aChosen) {
  // Unsaved work is never dropped unasked: the font first, then the page
  // (for the active template too, since the page goes as well).
  if (!ConfirmDiscardFont()) return false;
  // The question comes only when a valid page would be lost and the user has not switched the
  // warning off.
  if (ActiveFontTemplate != nullptr && PageValid() && Settings().WarnBeforeEmptyTemplateChange) {
    const TText name = aChosen != nullptr ? aChosen->Name() : TText();
    const TWideWarningResult answer =
        Prompts().WideWarning(this, TranslateSnippet(snip::kConfirmEmptyTemplate),
                              TranslateSnippetFmt(snip::kSelectTemplateWarning, {name}), true);
    if (answer.ModalResult != mrYes) return false;
    // Reached only after Yes, so refusing the change leaves the warning setting as it was.
    Settings().WarnBeforeEmptyTemplateChange = answer.ShowAgain;
  }
  return true;
}

void TMainFormGlyphtide::SelectTemplate() {
  const int32_t index = cbTemplateEmpty->currentIndex();
  TFontTemplate* chosen = index >= 0 && index < TheFontTemplates->Count() ? TheFontTemplates->Items(index) : nullptr;
  if (!ConfirmTemplateChange(chosen)) {
    // Puts the combo back on the template still in use, with signals blocked so that this is not
    // taken for a new choice.
    const QSignalBlocker blocker(cbTemplateEmpty);
    cbTemplateEmpty->setCurrentIndex(ActiveFontTemplateIndex);
    UpdateTemplateInfo();
    return;
  }
  AdoptTemplate(index);
}

// Makes the template at this index the active one without asking; SelectTemplate has asked before.
// An index outside the list, such as -1 for no selection, leaves no active template, and the page
// count, the font and the loaded page are then not touched.
void TMainFormGlyphtide::AdoptTemplate(int32_t aIndex) {
  TFontTemplate* chosen = aIndex >= 0 && aIndex < TheFontTemplates->Count() ? TheFontTemplates->Items(aIndex) : nullptr;
  Settings().LastTemplateUsed = aIndex;
  ActiveFontTemplate = chosen;
  ActiveFontTemplateIndex = aIndex;
  if (ActiveFontTemplate != nullptr) {
    // The page count comes first, because the calls below read it.
    LogicalTotalPages = ActiveFontTemplate->NumPages();
    FMPPages->SetCount(LogicalTotalPages);
    SetCurrentPage(1);
    // SetCurrentPage returns early when page 1 is already current, yet the template behind it has
    // changed, so the page is redrawn here in any case.
    RefreshTemplatePreview();
    FTemplateImage = TBitmap32();
    SetPreviewCaption(ToQString(TranslateSnippet(snip::kPreview) + u"-" + TranslateSnippet(snip::kEmptyCaption)));
    DropFont();
    UpdateCompletedTemplate();
    FillPagesList();
  }
  RefreshTemplateSample();
  UpdateTemplateInfo();
  UpdateGUI();
}

// Builds a line such as "Name - 2 pages, 8 columns, 10 rows, 80 characters, signature included",
// or clears it when no template is active or selected.
void TMainFormGlyphtide::UpdateTemplateInfo() {
  if (ActiveFontTemplate == nullptr || cbTemplateEmpty->currentIndex() < 0) {
    sbpInfo->clear();
    return;
  }
  const TFontTemplate& chosen = *ActiveFontTemplate;
  const int32_t pages = chosen.NumPages();
  const TText pageText = TranslateSnippetFmt(pages == 1 ? snip::kOnePage : snip::kPages, {pages});
  // A template without a character set counts as 0 characters.
  const int32_t characters = chosen.Characters ? CharacterCount(*chosen.Characters) : 0;
  const TText signature = chosen.Signature() ? u", " + TranslateSnippet(snip::kSignatureIncluded) : TText();
  sbpInfo->setText(ToQString(
      Format(u"%s - %s, %d %s, %d %s, %d %s%s",
             {chosen.Name(), pageText, chosen.TableColumns, TranslateSnippet(snip::kColumns), chosen.TableRows,
              TranslateSnippet(snip::kRows), characters, TranslateSnippet(snip::kCharacters), signature})));
}

}  // namespace glyphtide
