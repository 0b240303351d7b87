// The main window's questions and file dialogs, all through one object: the
// program shows Qt's dialogs, tests script the answers and read back what
// was asked.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <vector>

#include <QCursor>
#include <QStringList>

#include "foundation/text.h"
#include "services/message_dialog.h"
#include "services/widgets/wide_warning.h"
#include "shell/file_prompts.h"
#include "shell/preview/print_dialog.h"

class QPrinter;
class QWidget;

namespace glyphtide {

// The patterns of each type of a filter, in order ("*.jpg;*.jpeg" gives
// two); descriptions left out.
std::vector<std::vector<TText>> FilterPatterns(TTextView aFilter);
// The first pattern of type aIndex (from 1) as an extension: "*.jpg" gives
// ".jpg"; empty for a type without one or an index outside the filter.
TText FilterExtension(TTextView aFilter, int32_t aIndex);
// The filter as the file dialog lists it: "Text (*.a *.b)" for each
// "Text|*.a;*.b", patterns the text names itself written once.
QStringList QtFilters(TTextView aFilter);
// The type (from 1) whose patterns name aFileName's extension, compared
// without regard to case; 0 when none does.
int32_t FilterIndexOfName(TTextView aFilter, const std::filesystem::path& aFileName);
// The type a save writes: the one a typed known extension names, else the
// selected one.
int32_t SaveFilterIndex(const TFileRequest& aRequest, const TFileAnswer& aAnswer);
// The name a save dialog proposes: the request's name, its extension the
// selected type's when it names another type of the filter.
TText ProposedSaveName(const TFileRequest& aRequest);
// The typed name with the type's extension added when it has none.
std::filesystem::path NameWithTypeExtension(const TFileRequest& aRequest, const TFileAnswer& aAnswer);

class IPrompts : public IFilePrompts {
 public:
  // A message box of the kind with the buttons; the modal result.
  virtual int MessageDlg(QWidget* aOwner, TTextView aMessage, TMsgDlgType aType, TMsgDlgButtons aButtons) = 0;
  // The warning with its "don't show again" box.
  virtual TWideWarningResult WideWarning(QWidget* aOwner, TTextView aCaption, TTextView aMessage,
                                         bool aWithYesAndNo) = 0;

  // ---- Print dialog: prompts_print.cpp ----
  // The print dialog for aPrinter offering aRequest's pages; true when
  // confirmed, the answer left in aPrinter.
  virtual bool PrintDialog(QWidget* aOwner, QPrinter& aPrinter, const TPrintDialogRequest& aRequest) = 0;
  // ---- end of the print dialog ----
};

// The program's dialogs: translated message boxes, the wide warning and
// Qt's file dialogs, whose name follows the selected type.
class TQtPrompts : public IPrompts {
 public:
  int MessageDlg(QWidget* aOwner, TTextView aMessage, TMsgDlgType aType, TMsgDlgButtons aButtons) override;
  TWideWarningResult WideWarning(QWidget* aOwner, TTextView aCaption, TTextView aMessage, bool aWithYesAndNo) override;
  TFileAnswer OpenFiles(QWidget* aOwner, const TFileRequest& aRequest) override;
  TFileAnswer SaveFile(QWidget* aOwner, const TFileRequest& aRequest) override;
  // ---- Print dialog: prompts_print.cpp ----
  bool PrintDialog(QWidget* aOwner, QPrinter& aPrinter, const TPrintDialogRequest& aRequest) override;
  // ---- end of the print dialog ----
};

// Answers from queues and a record of every question. An empty queue
// answers as Escape does: mrCancel (or the box's escape result), a
// cancelled warning, a cancelled file dialog.
class TScriptedPrompts : public IPrompts {
 public:
  enum class TKind { pkMessage, pkWideWarning, pkOpenFiles, pkSaveFile };

  struct TAsked {
    TKind Kind;
    TText Caption;  // the warning's caption, the file dialog's title
    TText Message;  // the message, the file dialog's filter
    TMsgDlgType Type = mtCustom;
    TFileRequest Request;  // file dialogs only
    // The application's cursor when asked: the wait cursor inside busy work.
    Qt::CursorShape Cursor = Qt::ArrowCursor;
  };

  int MessageDlg(QWidget* aOwner, TTextView aMessage, TMsgDlgType aType, TMsgDlgButtons aButtons) override;
  TWideWarningResult WideWarning(QWidget* aOwner, TTextView aCaption, TTextView aMessage, bool aWithYesAndNo) override;
  TFileAnswer OpenFiles(QWidget* aOwner, const TFileRequest& aRequest) override;
  TFileAnswer SaveFile(QWidget* aOwner, const TFileRequest& aRequest) override;

  std::deque<int> MessageAnswers;
  std::deque<TWideWarningResult> WarningAnswers;
  std::deque<TFileAnswer> FileAnswers;
  std::vector<TAsked> Asked;

  // ---- Print dialog: prompts_print.cpp ----
  // An accepted answer is applied to the printer as the dialog would; an
  // empty queue cancels. Every request is recorded.
  bool PrintDialog(QWidget* aOwner, QPrinter& aPrinter, const TPrintDialogRequest& aRequest) override;
  std::deque<TPrintDialogAnswer> PrintAnswers;
  std::vector<TPrintDialogRequest> PrintRequests;
  // ---- end of the print dialog ----
};

}  // namespace glyphtide
