/*
 * Runs the request on the worker thread, collecting bytes locally so that fAnswer is set only
 * after a complete transfer; an abort is raised, other transfer errors fill fFailure.
 */
#include "services/update_answer_thread.h"

namespace glyphtide {

void TUpdateAnswerThread::DoExecute() {
  THttpsTransfer transfer(fOptions);
  std::string answer;
  try {
    transfer.Get(
        fURL,
        [&answer](std::string_view aBytes) {
          answer.append(aBytes);
          return true;
        },
        [this](int64_t, int64_t) { return Aborted() || TThreadEx::Terminated(); });
  } catch (const EHttpsTransferError& e) {
    if (transfer.Aborted()) RaiseAborted();
    fFailure = e.Message();
    return;
  }
  fAnswer = std::move(answer);
}

}  // namespace glyphtide
