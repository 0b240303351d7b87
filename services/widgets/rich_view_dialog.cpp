/*
 * Shows markup supplied by a descendant's GetContent and fits the window's height to it.
 * RenderContent resets the link numbers, lets the parser fill the view while RegisterURL collects
 * the targets, then calls FitHeight. A click comes back through the view's Jump signal as a
 * number, which rvContentJump looks up in fURLs. Rendering waits for AfterConstruction, because a
 * call from the base constructor would not reach the descendant's GetContent.
 */
#include "services/widgets/rich_view_dialog.h"

#include <QScreen>

#include "foundation/exception_handler.h"
#include "services/version_info.h"
#include "services/web_links.h"
#include "services/widgets/dpi_helpers.h"
#include "services/widgets/header_picture.h"
#include "services/widgets/qt_text.h"
#include "services/widgets/rich_text_styles.h"
#include "services/widgets/rich_ubb_parser.h"
#include "services/widgets/ui_helpers.h"

namespace glyphtide {

namespace {

constexpr int kContentMargin = 10;

// The shared styles of the resource module, or the designed ones before
// the data modules exist.
TRichViewStyles SharedStyles() {
  if (const TRichViewStyles* shared = SharedRichTextStyles()) return *shared;
  return DefaultRichTextStyles();
}

}  // namespace

TRichViewDialog::TRichViewDialog(QWidget* aOwner) : TQVBaseForm(aOwner) {
  // CustomizeWindowHint drops the default title bar hints, so only the title is asked for, without
  // a close button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFont(QFont(ToQString(UIFontName())));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  imgHeader = new QLabel(this);
  imgHeader->setObjectName("imgHeader");
  imgHeader->setScaledContents(true);
  imgHeader->setFixedHeight(kHeaderPictureHeight);
  rvContent = new TRichView(this);
  rvContent->setObjectName("rvContent");
  rvContent->setFrameShape(QFrame::NoFrame);
  rvContent->document()->setDocumentMargin(kContentMargin);
  rvContent->setTextInteractionFlags(Qt::LinksAccessibleByMouse);  // no selection
  rvContent->SetStyles(SharedStyles());
  fBottom = new QVBoxLayout;
  fBottom->setContentsMargins(kContentMargin, kContentMargin, kContentMargin, kContentMargin);
  layout->addWidget(imgHeader);
  // The stretch gives the text view the height the dialog gains or loses, on which FitHeight
  // relies.
  layout->addWidget(rvContent, 1);
  layout->addLayout(fBottom);
  connect(rvContent, &TRichView::Jump, this, &TRichViewDialog::rvContentJump);
  resize(480, ScaleFromDefaultPPI(kMinimumHeight, CurrentPPI()));
}

void TRichViewDialog::AfterConstruction() {
  TQVBaseForm::AfterConstruction();
  RenderContent();
}

void TRichViewDialog::resizeEvent(QResizeEvent* aEvent) {
  TQVBaseForm::resizeEvent(aEvent);
  imgHeader->setPixmap(DrawHeaderPicture(imgHeader->size(), ModuleInfo().VersionInfo.ProductName));
}

// Numbers arriving in order are appended. A gap is filled with empty targets: number 2 in an empty
// list gives three entries, the first two empty, and rvContentJump ignores those. Inserting at a
// number already taken would shift the later targets, so a rendering must use each number once.
void TRichViewDialog::RegisterURL(int aURLID, const TText& aURL) {
  if (aURLID < 0) return;
  const size_t at = static_cast<size_t>(aURLID);
  if (at > fURLs.size()) fURLs.resize(at);
  fURLs.insert(fURLs.begin() + static_cast<std::ptrdiff_t>(at), aURL);
}

void TRichViewDialog::RenderContent() {
  fURLs.clear();
  // Counter and list start over together; otherwise the new link numbers would not match their
  // places in fURLs.
  rvContent->SetLinkCounter(0);
  TRichUBBParser parser(*rvContent);
  parser.OnRegisterURL = [this](TRichUBBParser&, int aURLID, const TText& aURL) { RegisterURL(aURLID, aURL); };
  try {
    TText markup;
    GetContent(markup);
    parser.LoadFromString(markup);
    parser.Parse();
  } catch (const std::exception& error) {
    // The error is reported and the dialog still gets a fitted height.
    TExceptionHandler::HandleException(error);
  }
  FitHeight();
}

// Lays the controls out at once, also while the dialog is hidden.
void TRichViewDialog::LayOut() {
  if (!layout()) return;
  layout()->activate();
  layout()->setGeometry(rect());
}

// False means the height did not change, for instance at a size limit of the window; FitHeight
// then stops instead of looping forever.
bool TRichViewDialog::ApplyHeight(int aHeight) {
  const int before = height();
  resize(width(), aHeight);
  LayOut();
  return height() != before;
}

// Shrinks in steps while everything fits, then grows until it fits again, taking back a last step
// that was too much. With a screen height of 768 growth ends at 668, and the closing extra makes
// 688. If text starting at 300 first fits at 350, the dialog ends at 370.
void TRichViewDialog::FitHeight() {
  LayOut();
  const int lowest = ScaleFromDefaultPPI(kMinimumHeight, CurrentPPI());
  const QScreen* display = screen();
  const int highest = (display ? display->geometry().height() : 768) - kScreenReserve;
  // Each loop also ends when the window keeps its height.
  while (rvContent->ContentWhollyVisible() && lowest < height()) {
    if (!ApplyHeight(height() - kHeightStep)) break;
  }
  while (!rvContent->ContentWhollyVisible() && height() < highest) {
    if (!ApplyHeight(qMin(height() + kHeightStep, highest))) break;
  }
  ApplyHeight(height() + kHeightExtra);
}

void TRichViewDialog::rvContentJump(int aLinkNumber) {
  if (aLinkNumber < 0 || static_cast<size_t>(aLinkNumber) >= fURLs.size()) return;
  const TText& target = fURLs[static_cast<size_t>(aLinkNumber)];
  if (target.empty()) return;
  // The parser puts "$" before the target of a j element: [j=open] arrives as "$open" and runs the
  // command "open".
  if (target.front() == u'$') {
    ExecuteCommand(target.substr(1));
  } else {
    OpenURL(target);
  }
}

void TRichViewDialog::OpenURL(const TText& aURL) { OpenWebAddress(aURL); }

}  // namespace glyphtide
