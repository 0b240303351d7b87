// The Qt message box of the program's questions: the buttons in kind
// order, the n-th labelled with the n-th caption.
#pragma once

#include <map>
#include <memory>

#include <QMessageBox>

#include "services/message_dialog.h"

namespace glyphtide {

struct TQtMessageBox {
  std::unique_ptr<QMessageBox> fBox;
  std::map<QAbstractButton*, TMsgDlgBtn> fKinds;
};

TQtMessageBox BuildQtMessageBox(const TMessageDlgRequest& aRequest);
// The modal result of the box after exec: the pressed button's, or the
// escape result when it closed without one.
int ModalResultOf(const TQtMessageBox& aBox, const TMessageDlgRequest& aRequest);
// Shows the request modally on the GUI thread (blocking a worker that asks).
int ShowQtMessageBox(const TMessageDlgRequest& aRequest);

// Makes the Qt box the presenter of TranslatedMessageDlg and routes the
// foundation's error messages through it (once a QApplication exists).
void InstallQtMessageDialogs();

}  // namespace glyphtide
