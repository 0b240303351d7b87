// The warning dialog with a "Don't show this warning again" box.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "services/message_dialog.h"
#include "services/widgets/base_form.h"

namespace glyphtide {

class TWideWarningForm : public TQVBaseForm {
  Q_OBJECT
 public:
  static constexpr int kClientWidth = 464;
  static constexpr int kClientHeight = 168;

  explicit TWideWarningForm(QWidget* aOwner = nullptr);

  // The message into the label and the icon of the kind.
  void Initialize();
  // Places the message, the check box and the buttons so that each reads
  // whole in the form's font: the box on a row of its own above the
  // centred buttons (Yes and No, or only Yes as "OK"); the form grows from
  // its designed size where the texts need it.
  void Arrange(bool aWithYesAndNo);

  TText MessageString = u"Message";
  TMsgDlgType DlgType = mtWarning;
  int32_t MessageBeepType = 0;  // negative: no beep

  QLabel* lblMessage;
  QLabel* Image = nullptr;
  QWidget* pnlBottom;
  QCheckBox* cbDontShowAgain;
  QPushButton* btnYes;
  QPushButton* btnNo;

 protected:
  void showEvent(QShowEvent* aEvent) override;
};

struct TWideWarningResult {
  int ModalResult = 0;  // mrYes, mrNo or mrCancel
  bool ShowAgain = true;
};

// With Yes and No, or only an "OK" that answers mrYes; Escape answers
// mrCancel. ShowAgain is false when the box was ticked.
TWideWarningResult ShowWideWarning(QWidget* aOwner, TTextView aCaption, TTextView aMessage, bool aWithYesAndNo);

}  // namespace glyphtide
