// The worker that asks the update server: one HTTPS GET of the request into
// memory, so the dialog stays responsive while the server answers.
#pragma once

#include <string>

#include "foundation/progress_thread.h"
#include "services/https_transfer.h"

namespace glyphtide {

class TUpdateAnswerThread : public TProgressThreadEx {
 public:
  TUpdateAnswerThread(TText aURL, THttpsTransferOptions aOptions)
      : TProgressThreadEx(u"UpdateCheck"), fURL(std::move(aURL)), fOptions(std::move(aOptions)) {}

  // The answer's bytes once the worker completed, or why there is none (a
  // server that cannot be reached is no fault of the program: no error
  // report is written for it).
  const std::string& Answer() const { return fAnswer; }
  const TText& Failure() const { return fFailure; }

 protected:
  void DoExecute() override;

 private:
  TText fURL;
  THttpsTransferOptions fOptions;
  std::string fAnswer;
  TText fFailure;
};

}  // namespace glyphtide
