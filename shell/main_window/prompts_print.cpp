// The print dialog of the prompts object.
#include "shell/main_window/prompts.h"

namespace glyphtide {

bool TQtPrompts::PrintDialog(QWidget* aOwner, QPrinter& aPrinter, const TPrintDialogRequest& aRequest) {
  return ExecPrintDialog(aOwner, aPrinter, aRequest);
}

// Records the request before looking at the queue, so a dialog without a scripted answer is listed
// too. An answer that is not accepted is still used up, but leaves the printer unchanged.
bool TScriptedPrompts::PrintDialog(QWidget* /*aOwner*/, QPrinter& aPrinter, const TPrintDialogRequest& aRequest) {
  PrintRequests.push_back(aRequest);
  if (PrintAnswers.empty()) return false;
  const TPrintDialogAnswer answer = PrintAnswers.front();
  PrintAnswers.pop_front();
  if (answer.Accepted) ApplyPrintDialogAnswer(aPrinter, aRequest, answer);
  return answer.Accepted;
}

}  // namespace glyphtide
