// The empty-template preview: the page on screen, page navigation and zoom.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "foundation/integer_text.h"
#include "handwriting/font_template.h"
#include "services/widgets/qt_text.h"
#include "shell/main_window/main_form.h"
#include "shell/main_window/main_form_snippets.h"
#include "shell/preview/frame_preview.h"
#include "shell/preview/print_preview.h"

namespace glyphtide {

namespace snip = main_form_snippets;

namespace {

// Shows one page of the empty template and handles moving between pages and zooming. The toolbar
// actions reach SetCurrentPage through GotoPage and the page field reaches it through
// AcceptPageText; a new page is redrawn by RefreshTemplatePreview. Zoom commands act on ppTemplate
// directly. These paths lead to UpdateGUI, which writes the page and zoom now in force back into
// the controls.
constexpr int32_t kZoomItems[] = {400, 200, 100, 50, 10};
// Combo entries 0 to 4 take their percentage from kZoomItems (entry 1 is 200), so these two
// indexes must move when that list changes length.
constexpr int kFitWidthItem = 5;
constexpr int kFitPageItem = 6;

}  // namespace

void TMainFormGlyphtide::SetCurrentPage(int32_t aPage) {
  if (aPage == FLogicalCurrentPage) return;
  FLogicalCurrentPage = aPage;
  RefreshTemplatePreview();
}

void TMainFormGlyphtide::GotoPage(int32_t aPage) {
  // With no template pages LogicalTotalPages is 0 and no page passes. MovePage relies on this
  // check: -1 on page 1 asks for page 0, which is dropped silently.
  if (aPage >= 1 && aPage <= LogicalTotalPages) SetCurrentPage(aPage);
}

void TMainFormGlyphtide::MovePage(int32_t aDelta) { GotoPage(FLogicalCurrentPage + aDelta); }

void TMainFormGlyphtide::UpdatePageIndicator() {
  edPrintPreviewPages->setText(
      ToQString(Format(u"%d %s %d", {FLogicalCurrentPage, TranslateSnippet(snip::kOf), LogicalTotalPages})));
}

bool TMainFormGlyphtide::AcceptPageText(const QString& aText) {
  int64_t page = 0;
  TIntegerTextFormat format;
  format.Hexadecimal = false;
  // Unreadable text becomes page 0 and so fails the range check below. The check runs on 64 bits,
  // so 4294967297 is refused instead of being narrowed to 1.
  if (!TryParseIntegerText(FromQString(aText), format, page)) page = 0;
  if (page < 1 || page > LogicalTotalPages) {
    QApplication::beep();
    UpdatePageIndicator();
    return false;
  }
  SetCurrentPage(static_cast<int32_t>(page));
  // Needed even when the typed page is already current: SetCurrentPage then returns early, and a
  // plain "3" would stay instead of "3 of 5".
  UpdatePageIndicator();
  return true;
}

void TMainFormGlyphtide::ApplyTypedZoom() {
  ppTemplate->SetZoom(
      TypedZoom(cbPrintPreviewZoom->currentText(), ppTemplate->Zoom(), ppTemplate->ZoomMin(), ppTemplate->ZoomMax()));
  UpdateGUI();
}

void TMainFormGlyphtide::ResetTemplatePreview() {
  ppTemplate->BeginDoc();
  ppTemplate->EndDoc();
}

// The preview holds a single page, and the current template page is drawn onto it: page 3 of 5
// still goes through BeginEdit(1). While the preview is busy the drawing is skipped, but the
// controls are updated.
void TMainFormGlyphtide::RefreshTemplatePreview() {
  if (!ppTemplate->Busy()) {
    ppTemplate->SetDirectPrint(false);
    if (FLogicalCurrentPage > 0 && ppTemplate->TotalPages() >= 1) {
      ResetTemplatePreview();
      if (ppTemplate->BeginEdit(1)) {
        QPainter& canvas = ppTemplate->Canvas();
        canvas.setPen(Qt::white);
        canvas.setBrush(Qt::white);
        // Covers the whole paper first, so the page is plain white when there is no drawer or no
        // template.
        canvas.drawRect(0, 0, ppTemplate->PaperWidth(), ppTemplate->PaperHeight());
        if (TemplatePageDrawer && ActiveFontTemplate != nullptr)
          TemplatePageDrawer(*ActiveFontTemplate, FLogicalCurrentPage, LogicalTotalPages);
        ppTemplate->EndEdit();
      }
    }
  }
  UpdateGUI();
}

void TMainFormGlyphtide::ConnectPreviewCommands() {
  connect(btnPrintPreviewFitWidth, &QAction::triggered, this, [this] {
    ppTemplate->SetZoomState(zsZoomToWidth);
    UpdateGUI();
  });
  connect(btnPrintPreviewFitPage, &QAction::triggered, this, [this] {
    ppTemplate->SetZoomState(zsZoomToFit);
    UpdateGUI();
  });
  // QComboBox emits activated only for a choice by the user, so the text UpdateGUI sets does not
  // come back here.
  connect(cbPrintPreviewZoom, &QComboBox::activated, this, [this](int aIndex) {
    if (aIndex >= 0 && aIndex < static_cast<int>(std::size(kZoomItems))) {
      ppTemplate->SetZoom(kZoomItems[aIndex]);
    } else if (aIndex == kFitWidthItem) {
      ppTemplate->SetZoomState(zsZoomToWidth);
    } else if (aIndex == kFitPageItem) {
      ppTemplate->SetZoomState(zsZoomToFit);
    }
    UpdateGUI();
  });
  // The zoom combo must be editable by now, as lineEdit() is null otherwise.
  cbPrintPreviewZoom->lineEdit()->installEventFilter(this);
  ppTemplate->installEventFilter(this);
  connect(ppTemplate, &TPrintPreview::ZoomChanged, this, [this] { UpdateGUI(); });
  connect(btnPrintPreviewFirstPage, &QAction::triggered, this, [this] { GotoPage(1); });
  connect(btnPrintPreviewPreviousPage, &QAction::triggered, this, [this] { MovePage(-1); });
  connect(btnPrintPreviewNextPage, &QAction::triggered, this, [this] { MovePage(1); });
  connect(btnPrintPreviewLastPage, &QAction::triggered, this, [this] { GotoPage(LogicalTotalPages); });
  connect(edPrintPreviewPages, &QLineEdit::returnPressed, this,
          [this] { AcceptPageText(edPrintPreviewPages->text()); });
}

// Called by eventFilter for keys pressed with Ctrl; false lets the key go on to the preview.
bool TMainFormGlyphtide::PreviewKeyDown(const QKeyEvent& aEvent) {
  switch (aEvent.key()) {
    case Qt::Key_0:
      ppTemplate->SetZoom(100);
      break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      ppTemplate->SetZoom(ppTemplate->Zoom() + ppTemplate->ZoomStep());
      break;
    case Qt::Key_Minus:
      ppTemplate->SetZoom(ppTemplate->Zoom() - ppTemplate->ZoomStep());
      break;
    default:
      return false;
  }
  return true;
}

bool TMainFormGlyphtide::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aEvent->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(aEvent);
    // Return true keeps the key from the line edit; Key_Enter is the one on the keypad.
    if (aWatched == cbPrintPreviewZoom->lineEdit() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      ApplyTypedZoom();
      return true;
    }
    if (aWatched == ppTemplate && (key->modifiers() & Qt::ControlModifier) != 0) {
      return PreviewKeyDown(*key);
    }
  }
  return TQVBaseMainWindow::eventFilter(aWatched, aEvent);
}

}  // namespace glyphtide
