/*
 * Asks a warning question with a "don't show again" box and returns both the button pressed and
 * the state of the box. ShowWideWarning drives the form in a fixed order: caption and message
 * first, then Initialize to fill the label and icon, then Arrange to measure the texts and place
 * everything, then the modal run. Arrange measures what Initialize has set, so the two cannot be
 * swapped.
 */
#include "services/widgets/wide_warning.h"

#include <algorithm>

#include <QApplication>
#include <QStyle>

#include "services/message_buttons.h"
#include "services/widgets/qt_text.h"

namespace glyphtide {

namespace {

constexpr int kPanelHeight = 44;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 28;
constexpr int kImageOffset = 16;
constexpr int kMessageLeft = 80;
constexpr int kMessageTop = 16;
constexpr int kMessageWidth = 380;
constexpr int kMessageHeight = 100;
constexpr int kGap = 8;
constexpr int kBoxLeft = 12;

QStyle::StandardPixmap IconOfKind(TMsgDlgType aType) {
  switch (aType) {
    case mtWarning: return QStyle::SP_MessageBoxWarning;
    case mtError: return QStyle::SP_MessageBoxCritical;
    case mtInformation: return QStyle::SP_MessageBoxInformation;
    default: return QStyle::SP_MessageBoxQuestion;
  }
}

}  // namespace

// The geometry set here is a starting layout; Arrange replaces it for the message, the panel, the
// box and the buttons once the texts are known.
TWideWarningForm::TWideWarningForm(QWidget* aOwner) : TQVBaseForm(aOwner) {
  setWindowTitle("Warning");
  setFixedSize(kClientWidth, kClientHeight);
  lblMessage = new QLabel("Message", this);
  lblMessage->setObjectName("lblMessage");
  lblMessage->setWordWrap(true);
  lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblMessage->setGeometry(80, 16, 380, 100);
  pnlBottom = new QWidget(this);
  pnlBottom->setObjectName("pnlBottom");
  pnlBottom->setGeometry(0, kClientHeight - kPanelHeight, kClientWidth, kPanelHeight);
  cbDontShowAgain = new QCheckBox("Don't show this warning again", pnlBottom);
  cbDontShowAgain->setObjectName("cbDontShowAgain");
  cbDontShowAgain->move(12, 12);
  btnYes = new QPushButton("&Yes", pnlBottom);
  btnYes->setObjectName("btnYes");
  btnYes->setDefault(true);
  btnNo = new QPushButton("&No", pnlBottom);
  btnNo->setObjectName("btnNo");
  for (QPushButton* button : {btnYes, btnNo}) button->setGeometry(0, 8, kButtonWidth, 28);
  cbDontShowAgain->resize(pnlBottom->width() - 2 * kButtonWidth - 40, 24);
  connect(btnYes, &QPushButton::clicked, this, [this] { done(mrYes); });
  connect(btnNo, &QPushButton::clicked, this, [this] { done(mrNo); });
  // Ticking the box disables No, so with both buttons shown the warning can be switched off for
  // good only together with Yes, or by cancelling.
  connect(cbDontShowAgain, &QCheckBox::toggled, this, [this](bool aTicked) { btnNo->setEnabled(!aTicked); });
}

void TWideWarningForm::Initialize() {
  lblMessage->setText(ToQString(MessageString));
  // Dropping the former icon lets Initialize run again without stacking labels; the null pointer
  // also covers mtCustom, which shows no icon.
  delete Image;
  Image = nullptr;
  if (DlgType == mtCustom) return;
  const QIcon icon = style()->standardIcon(IconOfKind(DlgType), nullptr, this);
  const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  Image = new QLabel(this);
  Image->setObjectName("Image");
  Image->setPixmap(icon.pixmap(side, side));
  Image->setGeometry(kImageOffset, kImageOffset, side, side);
}

void TWideWarningForm::Arrange(bool aWithYesAndNo) {
  btnNo->setVisible(aWithYesAndNo);
  // The text changes before the size hints are read below, so the button is measured with the
  // caption it will show.
  if (!aWithYesAndNo) btnYes->setText("OK");
  const QSize box = cbDontShowAgain->sizeHint();
  QSize button(kButtonWidth, kButtonHeight);
  // isHidden reports an explicit hide, whereas isVisible would be false for both buttons while the
  // form itself is not yet on screen. Both end up with one common size, large enough for the wider
  // caption.
  for (QPushButton* shown : {btnYes, btnNo})
    if (!shown->isHidden()) button = button.expandedTo(shown->sizeHint());
  // The widest of three needs wins. With 88 pixel buttons the pair needs 4 * 8 + 2 * 88 = 208, so
  // the designed 464 stays unless the check box text is wider than 440.
  const int width = std::max({kClientWidth, kBoxLeft * 2 + box.width(), kGap * 4 + button.width() * 2});
  const int messageWidth = std::max(kMessageWidth, width - kMessageLeft - kGap * 2);
  // The height follows from the final message width, since word wrap makes a narrower label
  // taller; 100 is the least it gets.
  const int messageHeight = std::max(kMessageHeight, lblMessage->heightForWidth(messageWidth));
  lblMessage->setGeometry(kMessageLeft, kMessageTop, messageWidth, messageHeight);

  // The box on its row, the buttons centred below it.
  const int panelTop = std::max(kMessageTop + messageHeight + kGap, kClientHeight - kPanelHeight - box.height());
  cbDontShowAgain->setGeometry(kBoxLeft, kGap / 2, box.width(), box.height());
  // QRect::bottom() is the last row inside the rectangle, hence the + 1. A box 20 pixels high at y
  // = 4 has bottom 23, which puts the buttons at 28.
  const int buttonTop = cbDontShowAgain->geometry().bottom() + 1 + kGap / 2;
  for (QPushButton* placed : {btnYes, btnNo}) placed->resize(button);
  const int half = width / 2;
  if (aWithYesAndNo) {
    // Each button keeps 4 pixels from the middle, leaving a gap of 8. At width 464 and button
    // width 88, Yes starts at 140 and No at 236.
    btnYes->move(half - button.width() - 4, buttonTop);
    btnNo->move(half + 4, buttonTop);
  } else {
    btnYes->move((width - button.width()) / 2, buttonTop);
  }
  const int panelHeight = buttonTop + button.height() + kGap;
  pnlBottom->setGeometry(0, panelTop, width, panelHeight);
  setFixedSize(width, panelTop + panelHeight);
}

void TWideWarningForm::showEvent(QShowEvent* aEvent) {
  TQVBaseForm::showEvent(aEvent);
  if (MessageBeepType >= 0) QApplication::beep();
}

TWideWarningResult ShowWideWarning(QWidget* aOwner, TTextView aCaption, TTextView aMessage, bool aWithYesAndNo) {
  auto form = CreateForm<TWideWarningForm>(aOwner);
  form->setWindowTitle(ToQString(aCaption));
  form->MessageString = TText(aMessage);
  form->Initialize();
  form->Arrange(aWithYesAndNo);
  TWideWarningResult result;
  // exec blocks until the dialog is answered; the form outlives it, so the check box can still be
  // read below.
  result.ModalResult = form->exec();
  // QDialog's Escape and close answer Rejected, which is mrCancel's 0 here.
  if (result.ModalResult == QDialog::Rejected) result.ModalResult = mrCancel;
  result.ShowAgain = !form->cbDontShowAgain->isChecked();
  return result;
}

}  // namespace glyphtide
