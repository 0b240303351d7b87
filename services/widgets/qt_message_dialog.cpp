/*
 * Shows message requests as QMessageBox dialogs and turns the answer into a modal result.
 * ShowQtMessageBox moves to the application's thread if needed, has BuildQtMessageBox make the
 * box, runs it, and lets ModalResultOf read the clicked button. The link between the two is
 * fKinds, which records the request's kind for each button added. InstallQtMessageDialogs
 * registers this as the presenter.
 */
#include "services/widgets/qt_message_dialog.h"

#include <QApplication>
#include <QMetaObject>
#include <QPushButton>
#include <QThread>

#include "foundation/error_message.h"
#include "services/widgets/application_title.h"
#include "services/widgets/qt_text.h"

namespace glyphtide {

namespace {

QMessageBox::Icon IconOf(TMsgDlgType aType) {
  switch (aType) {
    case mtWarning:
      return QMessageBox::Warning;
    case mtError:
      return QMessageBox::Critical;
    case mtInformation:
      return QMessageBox::Information;
    case mtConfirmation:
      return QMessageBox::Question;
    case mtCustom:
      break;
  }
  return QMessageBox::NoIcon;
}

QString TitleOf(TMsgDlgType aType) {
  switch (aType) {
    case mtWarning:
      return QStringLiteral("Warning");
    case mtError:
      return QStringLiteral("Error");
    case mtInformation:
      return QStringLiteral("Information");
    case mtConfirmation:
      return QStringLiteral("Confirm");
    case mtCustom:
      break;
  }
  return ToQString(ApplicationTitle());
}

// The role guides the box's layout of the buttons; the result does not depend on it, so several
// kinds may share one.
QMessageBox::ButtonRole RoleOf(TMsgDlgBtn aButton) {
  switch (aButton) {
    case mbYes:
    case mbYesToAll:
      return QMessageBox::YesRole;
    case mbNo:
    case mbNoToAll:
      return QMessageBox::NoRole;
    case mbOK:
      return QMessageBox::AcceptRole;
    case mbCancel:
      return QMessageBox::RejectRole;
    case mbHelp:
      return QMessageBox::HelpRole;
    default:
      return QMessageBox::ActionRole;
  }
}

QAbstractButton* ButtonOfKind(const TQtMessageBox& aBox, TMsgDlgBtn aKind) {
  for (const auto& [button, kind] : aBox.fKinds) {
    if (kind == aKind) return button;
  }
  return nullptr;
}

}  // namespace

TQtMessageBox BuildQtMessageBox(const TMessageDlgRequest& aRequest) {
  TQtMessageBox result;
  result.fBox = std::make_unique<QMessageBox>(IconOf(aRequest.fType), TitleOf(aRequest.fType),
                                              ToQString(aRequest.fMessage));
  QMessageBox& box = *result.fBox;
  for (size_t i = 0; i < aRequest.fButtons.size(); ++i) {
    // Captions pair with buttons by index; a button beyond the end of fCaptions gets an empty one.
    const TText caption = i < aRequest.fCaptions.size() ? aRequest.fCaptions[i] : TText();
    QPushButton* button = box.addButton(ToQString(caption), RoleOf(aRequest.fButtons[i]));
    result.fKinds.emplace(button, aRequest.fButtons[i]);
  }
  // No default marked: the box picks none of its own either.
  for (QAbstractButton* button : box.buttons()) {
    if (auto* push = qobject_cast<QPushButton*>(button)) push->setAutoDefault(false);
  }
  // If the requested default is not among the buttons, ButtonOfKind returns null, the cast stays
  // null and no default is set.
  if (aRequest.fDefaultButton) {
    if (auto* push = qobject_cast<QPushButton*>(ButtonOfKind(result, *aRequest.fDefaultButton))) {
      box.setDefaultButton(push);
    }
  }
  TMsgDlgButtons set;
  for (const TMsgDlgBtn b : aRequest.fButtons) set.Include(b);
  // Names the button that Escape or closing the window stands for, chosen from the set of kinds in
  // the request.
  if (const auto escape = EscapeButtonOf(set)) box.setEscapeButton(ButtonOfKind(result, *escape));
  return result;
}

int ModalResultOf(const TQtMessageBox& aBox, const TMessageDlgRequest& aRequest) {
  const auto found = aBox.fKinds.find(aBox.fBox->clickedButton());
  // When no recorded button was clicked, the lookup fails and the request's escape result is the
  // answer.
  return found == aBox.fKinds.end() ? EscapeResultOf(aRequest.fButtons) : ModalResultOf(found->second);
}

int ShowQtMessageBox(const TMessageDlgRequest& aRequest) {
  QCoreApplication* application = QCoreApplication::instance();
  // Widgets need an application object, so without one the request is answered as if escaped.
  if (!application) return EscapeResultOf(aRequest.fButtons);
  // Widgets may only be used on the application's thread. The blocking call makes the caller wait,
  // which keeps the captured references valid, and it needs that thread's event loop to be
  // running. Queued this way from the same thread it would deadlock, which this test rules out.
  if (QThread::currentThread() != application->thread()) {
    int result = mrCancel;
    QMetaObject::invokeMethod(
        application, [&] { result = ShowQtMessageBox(aRequest); }, Qt::BlockingQueuedConnection);
    return result;
  }
  TQtMessageBox box = BuildQtMessageBox(aRequest);
  box.fBox->exec();
  // Read while the box still exists, since clickedButton() and the keys of fKinds belong to it.
  return ModalResultOf(box, aRequest);
}

void InstallQtMessageDialogs() {
  SetMessageDlgPresenter(&ShowQtMessageBox);
  SetErrorMessageProc([](TTextView aMessage) { TranslatedMessageDlg(aMessage, mtError, {mbOK}); });
}

}  // namespace glyphtide
