#include "services/widgets/wide_warning.h"

#include <QApplication>
#include <QStyle>

#include "services/message_buttons.h"
#include "services/widgets/qt_text.h"

namespace glyphtide {

namespace {

constexpr int kPanelHeight = 44;
constexpr int kButtonWidth = 88;
constexpr int kImageOffset = 16;

QStyle::StandardPixmap IconOfKind(TMsgDlgType aType) {
  switch (aType) {
    case mtWarning: return QStyle::SP_MessageBoxWarning;
    case mtError: return QStyle::SP_MessageBoxCritical;
    case mtInformation: return QStyle::SP_MessageBoxInformation;
    default: return QStyle::SP_MessageBoxQuestion;
  }
}

}  // namespace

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
  connect(cbDontShowAgain, &QCheckBox::toggled, this, [this](bool aTicked) { btnNo->setEnabled(!aTicked); });
}

void TWideWarningForm::Initialize() {
  lblMessage->setText(ToQString(MessageString));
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

void TWideWarningForm::showEvent(QShowEvent* aEvent) {
  TQVBaseForm::showEvent(aEvent);
  if (MessageBeepType >= 0) QApplication::beep();
}

TWideWarningResult ShowWideWarning(QWidget* aOwner, TTextView aCaption, TTextView aMessage, bool aWithYesAndNo) {
  auto form = CreateForm<TWideWarningForm>(aOwner);
  form->setWindowTitle(ToQString(aCaption));
  const int half = form->pnlBottom->width() / 2;
  // The buttons sit in the bottom panel, which spans the client width.
  if (aWithYesAndNo) {
    form->btnYes->move(half - form->btnYes->width() - 4, form->btnYes->y());
    form->btnNo->move(half + 4, form->btnNo->y());
  } else {
    form->btnYes->setText("OK");
    form->btnNo->hide();
    form->btnYes->move((form->pnlBottom->width() - form->btnYes->width()) / 2, form->btnYes->y());
    form->cbDontShowAgain->resize(form->btnYes->x() - 16, form->cbDontShowAgain->height());
  }
  form->MessageString = TText(aMessage);
  form->Initialize();
  TWideWarningResult result;
  result.ModalResult = form->exec();
  // QDialog's Escape and close answer Rejected, which is mrCancel's 0 here.
  if (result.ModalResult == QDialog::Rejected) result.ModalResult = mrCancel;
  result.ShowAgain = !form->cbDontShowAgain->isChecked();
  return result;
}

}  // namespace glyphtide
