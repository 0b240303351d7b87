/*
 * Builds the preview frame and links its controls to the page view and the host. Zoom commands,
 * from the buttons, the zoom box or the keyboard, change the view, which alone holds the zoom and
 * its state; UpdateGUI then copies these back into the controls. The picture belongs to the host:
 * rotating alters it in place and asks the host to update, while ShowCompletedPage draws whatever
 * bitmap it is given. Key presses in the zoom box and resizes of the panel arrive through
 * eventFilter, which the Make methods install.
 */
#include "shell/preview/frame_preview.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolBar>
#include <QVBoxLayout>

#include "services/app_settings.h"
#include "shell/mp_pages.h"
#include "shell/picture_saving.h"
#include "shell/preview/frame_preview_host.h"
#include "shell/qvc_panel.h"

namespace glyphtide {

namespace {

// The zoom box's items: five percentages, then the two fitting states.
constexpr int32_t kZoomItems[] = {400, 200, 100, 50, 10};
// These two follow the five percentages and must match the order of the items added in
// MakeToolbar.
constexpr int kFitWidthItem = 5;
constexpr int kFitPageItem = 6;
// The hint's distance from the panel's top.
constexpr int kHintTop = 16;

QAction* AddToolbarItem(QToolBar* aToolbar, const char* aName, const QString& aCaption, bool aCheckable) {
  QAction* action = aToolbar->addAction(aCaption);
  action->setObjectName(aName);
  action->setCheckable(aCheckable);
  return action;
}

}  // namespace

// Reversing the whole run of pixels moves (x, y) to (width-1-x, height-1-y): rows "a b" and "c d"
// become "d c" and "b a". This relies on the rows lying back to back in Bits(). The factors are
// widened before multiplying, so the count is not limited to 32 bits.
void RotateBitmap180(TBitmap32& aPicture) {
  if (aPicture.Empty()) return;
  TColor32* bits = aPicture.Bits();
  std::reverse(bits, bits + size_t(aPicture.Width()) * size_t(aPicture.Height()));
}

int32_t TypedZoom(const QString& aText, int32_t aCurrent, int32_t aMin, int32_t aMax) {
  QString text = aText.trimmed();
  // Trimmed a second time so that "150 %" reads as 150.
  if (text.endsWith(u'%')) text = text.chopped(1).trimmed();
  static const QRegularExpression kWholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
  // Turns away text such as "12.5" or an empty box, so a failed conversion below can only mean too
  // many digits.
  if (!kWholeNumber.match(text).hasMatch()) return aCurrent;
  bool ok = false;
  const qlonglong value = text.toLongLong(&ok);
  // The sign picks the limit: a minus and thirty digits give aMin, thirty digits alone give aMax.
  if (!ok) return text.startsWith(u'-') ? aMin : aMax;
  return int32_t(std::clamp<qlonglong>(value, aMin, aMax));
}

TFramePreview::TFramePreview(QWidget* aParent, IFramePreviewHost& aHost) : TQVBaseFrame(aParent), fHost(aHost) {
  auto* frameLayout = new QVBoxLayout(this);
  frameLayout->setContentsMargins(0, 0, 0, 0);
  gbCompletedTemplatePreview = new QGroupBox(QStringLiteral(" Preview "), this);
  gbCompletedTemplatePreview->setObjectName("gbCompletedTemplatePreview");
  frameLayout->addWidget(gbCompletedTemplatePreview);
  auto* groupLayout = new QVBoxLayout(gbCompletedTemplatePreview);
  MakeToolbar();
  groupLayout->addWidget(tbCompletedTemplate);
  MakePanel();
  groupLayout->addWidget(pnlPreview, 1);
  // Comes last, as it touches widgets made by both MakeToolbar and MakePanel.
  UpdateGUI(false);
}

void TFramePreview::MakeToolbar() {
  tbCompletedTemplate = new QToolBar(gbCompletedTemplatePreview);
  tbCompletedTemplate->setObjectName("tbCompletedTemplate");
  tbCompletedTemplate->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  btnCompletedTemplateFitWidth = AddToolbarItem(tbCompletedTemplate, "btnCompletedTemplateFitWidth", "Fit Width", true);
  btnCompletedTemplateFitPage = AddToolbarItem(tbCompletedTemplate, "btnCompletedTemplateFitPage", "Fit Page", true);

  cbPrintPreviewCompletedZoom = new QComboBox(tbCompletedTemplate);
  cbPrintPreviewCompletedZoom->setObjectName("cbPrintPreviewCompletedZoom");
  cbPrintPreviewCompletedZoom->setEditable(true);
  // Typed text never becomes an item, which keeps the indexes that
  // cbPrintPreviewCompletedZoomClick relies on.
  cbPrintPreviewCompletedZoom->setInsertPolicy(QComboBox::NoInsert);
  cbPrintPreviewCompletedZoom->addItems({"400%", "200%", "100%", "50%", "10%", "Fit Width", "Fit Page"});
  // Both the box and its line edit are watched, since a key press may be delivered to either.
  cbPrintPreviewCompletedZoom->lineEdit()->installEventFilter(this);
  cbPrintPreviewCompletedZoom->installEventFilter(this);
  tbCompletedTemplate->addWidget(cbPrintPreviewCompletedZoom);

  btnCompletedTemplateRotate180 =
      AddToolbarItem(tbCompletedTemplate, "btnCompletedTemplateRotate180", "Rotate 180 Degrees", false);
  btnCompletedTemplateCopy = AddToolbarItem(tbCompletedTemplate, "btnCompletedTemplateCopy", "Copy", false);

  connect(btnCompletedTemplateFitWidth, &QAction::triggered, this, &TFramePreview::btnCompletedTemplateFitWidthClick);
  connect(btnCompletedTemplateFitPage, &QAction::triggered, this, &TFramePreview::btnCompletedTemplateFitPageClick);
  connect(cbPrintPreviewCompletedZoom, &QComboBox::activated, this, &TFramePreview::cbPrintPreviewCompletedZoomClick);
  connect(btnCompletedTemplateRotate180, &QAction::triggered, this, &TFramePreview::btnCompletedTemplateRotate180Click);
  connect(btnCompletedTemplateCopy, &QAction::triggered, this, &TFramePreview::btnCompletedTemplateCopyClick);
}

void TFramePreview::MakePanel() {
  pnlPreview = new TQvcPanel(gbCompletedTemplatePreview);
  pnlPreview->setObjectName("pnlPreview");
  pnlPreview->installEventFilter(this);
  auto* panelLayout = new QVBoxLayout(pnlPreview);
  panelLayout->setContentsMargins(0, 0, 0, 0);

  ppTemplateCompleted = new TPrintPreview(pnlPreview);
  ppTemplateCompleted->setObjectName("ppTemplateCompleted");
  ppTemplateCompleted->SetUnits(mmPixel);
  ppTemplateCompleted->SetPaperSize(kPaperWidth, kPaperHeight);
  panelLayout->addWidget(ppTemplateCompleted);
  // Connected after the units and paper are set, so a signal raised by that setup does not reach
  // the host.
  connect(ppTemplateCompleted, &TPrintPreview::KeyDown, this, &TFramePreview::ppTemplateCompletedKeyDown);
  connect(ppTemplateCompleted, &TPrintPreview::ZoomChanged, this, &TFramePreview::ppTemplateCompletedZoomChange);

  // Outside the layout: placed by pnlPreviewResize.
  lblCompletedTemplateInfo = new QLabel("No completed template. Click Scan or Load button.", pnlPreview);
  lblCompletedTemplateInfo->setObjectName("lblCompletedTemplateInfo");
  lblCompletedTemplateInfo->adjustSize();
  // The left edge is provisional, as UpdateGUI centres the hint; the top set here is kept by
  // pnlPreviewResize.
  lblCompletedTemplateInfo->move(0, kHintTop);
}

// Clicking a checkable action flips its mark by itself, even when that fit is already on, so the
// marks are set from the view's real state. setChecked does not emit triggered, so this starts no
// click handler.
void TFramePreview::UpdateGUI(bool aPageValid) {
  cbPrintPreviewCompletedZoom->setEditText(QString::number(ppTemplateCompleted->Zoom()) + "%");
  btnCompletedTemplateFitWidth->setChecked(ppTemplateCompleted->ZoomState() == zsZoomToWidth);
  btnCompletedTemplateFitPage->setChecked(ppTemplateCompleted->ZoomState() == zsZoomToFit);
  for (QAction* command : {btnCompletedTemplateFitWidth, btnCompletedTemplateFitPage, btnCompletedTemplateRotate180,
                           btnCompletedTemplateCopy})
    command->setEnabled(aPageValid);
  cbPrintPreviewCompletedZoom->setEnabled(aPageValid);
  ppTemplateCompleted->setVisible(aPageValid);
  lblCompletedTemplateInfo->setVisible(!aPageValid);
  // A translated hint has another width.
  lblCompletedTemplateInfo->adjustSize();
  pnlPreviewResize();
}

void TFramePreview::SaveGUI(TAppSettings& aSettings) const {
  aSettings.PreviewTemplateCompletedZoom = ppTemplateCompleted->Zoom();
  aSettings.PreviewTemplateCompletedZoomState = ppTemplateCompleted->ZoomState();
}

void TFramePreview::LoadGUI(const TAppSettings& aSettings) {
  ppTemplateCompleted->SetZoom(aSettings.PreviewTemplateCompletedZoom);
  const int32_t state = aSettings.PreviewTemplateCompletedZoomState;
  // Set after the zoom so that a stored fitting state has the last word. The range test counts on
  // zsZoomOther and zsZoomToFit being the lowest and highest states.
  if (state >= zsZoomOther && state <= zsZoomToFit) ppTemplateCompleted->SetZoomState(state);
}

void TFramePreview::ShowCompletedPage(const TBitmap32& aPicture) {
  TPrintPreview& preview = *ppTemplateCompleted;
  // Tested before Clear, so a busy view keeps the page it has.
  if (preview.Busy()) return;
  preview.Clear();
  preview.SetPaperSize(kPaperWidth, kPaperHeight);
  if (aPicture.Empty()) return;
  QImage picture = Bitmap32ToImage(aPicture);
  // The smaller ratio makes both sides fit. A picture of 1588 x 2000 has ratios 0.5 and about
  // 0.56, so it is drawn at 794 x 1000 with 61.5 left free above and below.
  const double scale = std::min(double(kPaperWidth) / picture.width(), double(kPaperHeight) / picture.height());
  const QSizeF size(picture.width() * scale, picture.height() * scale);
  // The page keeps no more pixels than the largest zoom shows.
  const QSize shown = (size * (preview.ZoomMax() / 100.0)).toSize();
  // Only shrinks. If ZoomMax were 200, a picture drawn 794 wide would need at most 1588 pixels
  // across. The tests for zero matter for very thin pictures, whose shorter side can round to 0
  // and would scale to a null image. The target rectangle comes from the size computed earlier, so
  // its place does not change.
  if (picture.width() > shown.width() && shown.width() > 0 && shown.height() > 0)
    picture = picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QRectF target(QPointF((kPaperWidth - size.width()) / 2, (kPaperHeight - size.height()) / 2), size);
  preview.BeginDoc();
  try {
    preview.Canvas().setRenderHint(QPainter::SmoothPixmapTransform);
    preview.Canvas().drawImage(target, picture);
  } catch (...) {
    // The document opened by BeginDoc is closed on failure too, before the error goes on to the
    // caller.
    preview.EndDoc();
    throw;
  }
  preview.EndDoc();
}

void TFramePreview::btnCompletedTemplateFitWidthClick() {
  ppTemplateCompleted->SetZoomState(zsZoomToWidth);
  fHost.UpdateGUI();
}

void TFramePreview::btnCompletedTemplateFitPageClick() {
  ppTemplateCompleted->SetZoomState(zsZoomToFit);
  fHost.UpdateGUI();
}

// Index 1 sets 200 percent, for example. An index outside the list changes no zoom, but the host
// is still told to refresh.
void TFramePreview::cbPrintPreviewCompletedZoomClick(int aIndex) {
  if (aIndex >= 0 && aIndex < int(std::size(kZoomItems)))
    ppTemplateCompleted->SetZoom(kZoomItems[aIndex]);
  else if (aIndex == kFitWidthItem)
    ppTemplateCompleted->SetZoomState(zsZoomToWidth);
  else if (aIndex == kFitPageItem)
    ppTemplateCompleted->SetZoomState(zsZoomToFit);
  fHost.UpdateGUI();
}

// The result decides what eventFilter does: true swallows the key, so Qt's own handling of Enter
// in the box does not run, and false lets the key through to the editor.
bool TFramePreview::cbPrintPreviewCompletedZoomKeyPress(const QKeyEvent& aKey) {
  if (aKey.key() != Qt::Key_Return && aKey.key() != Qt::Key_Enter) return false;
  TPrintPreview& preview = *ppTemplateCompleted;
  preview.SetZoom(
      TypedZoom(cbPrintPreviewCompletedZoom->currentText(), preview.Zoom(), preview.ZoomMin(), preview.ZoomMax()));
  // The box shows the zoom again, also after a text that was no number.
  fHost.UpdateGUI();
  return true;
}

// Does not call the host itself: a zoom change reported by the view gets there through
// ppTemplateCompletedZoomChange. Keys it does not use return before accept.
void TFramePreview::ppTemplateCompletedKeyDown(QKeyEvent* aKey) {
  if (!(aKey->modifiers() & Qt::ControlModifier)) return;
  TPrintPreview& preview = *ppTemplateCompleted;
  switch (aKey->key()) {
    case Qt::Key_0:
      preview.SetZoom(100);
      break;
    case Qt::Key_Plus:
    // On many keyboards plus is the shifted equals key, so Ctrl with that key zooms in without
    // Shift.
    case Qt::Key_Equal:
      preview.SetZoom(preview.Zoom() + preview.ZoomStep());
      break;
    case Qt::Key_Minus:
      preview.SetZoom(preview.Zoom() - preview.ZoomStep());
      break;
    default:
      return;
  }
  aKey->accept();
}

void TFramePreview::ppTemplateCompletedZoomChange() { fHost.UpdateGUI(); }

void TFramePreview::btnCompletedTemplateRotate180Click() {
  TBitmap32& picture = fHost.CompletedTemplateImage();
  if (picture.Empty()) return;
  // Asked before anything turns: a kept font keeps its page as it was.
  if (!fHost.NewCompletedTemplate()) return;
  // The reference leads to the host's own bitmap, so the turn must come before the page is marked
  // as modified and the host updates.
  RotateBitmap180(picture);
  if (TMPPage* page = fHost.CurrentCompletedPage()) page->Modified();
  fHost.UpdateCompletedTemplate();
}

void TFramePreview::btnCompletedTemplateCopyClick() {
  const TBitmap32& picture = fHost.CompletedTemplateImage();
  if (picture.Empty()) return;
  // Takes the host's bitmap at full size, not the reduced copy drawn on the page, so the zoom has
  // no effect on what is copied.
  QApplication::clipboard()->setImage(Bitmap32ToImage(picture));
}

void TFramePreview::pnlPreviewResize() {
  // With contents 500 wide starting at 1 and a hint of 300, the left edge is 100 + 1 = 101. A hint
  // wider than the panel sticks out equally on both sides.
  lblCompletedTemplateInfo->move(
      (pnlPreview->contentsRect().width() - lblCompletedTemplateInfo->width()) / 2 + pnlPreview->contentsRect().left(),
      lblCompletedTemplateInfo->y());
}

bool TFramePreview::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aWatched == pnlPreview && aEvent->type() == QEvent::Resize) {
    // The resize is not consumed; it goes on to the base class so the panel still handles it.
    pnlPreviewResize();
  } else if (aEvent->type() == QEvent::KeyPress && cbPrintPreviewCompletedZoom &&
             (aWatched == cbPrintPreviewCompletedZoom || aWatched == cbPrintPreviewCompletedZoom->lineEdit())) {
    if (cbPrintPreviewCompletedZoomKeyPress(static_cast<const QKeyEvent&>(*aEvent))) return true;
  }
  return TQVBaseFrame::eventFilter(aWatched, aEvent);
}

}  // namespace glyphtide
