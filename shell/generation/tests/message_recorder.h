// Answers the program's message boxes in tests and keeps what they asked.
#pragma once

#include <deque>
#include <vector>

#include "services/message_dialog.h"

namespace glyphtide::testing {

class TMessageRecorder {
 public:
  TMessageRecorder() {
    fOld = SetMessageDlgPresenter([this](const TMessageDlgRequest& aRequest) {
      Requests.push_back(aRequest);
      if (Answers.empty()) return EscapeResultOf(aRequest.fButtons);
      const int answer = Answers.front();
      Answers.pop_front();
      return answer;
    });
  }
  ~TMessageRecorder() { SetMessageDlgPresenter(fOld); }
  TMessageRecorder(const TMessageRecorder&) = delete;
  TMessageRecorder& operator=(const TMessageRecorder&) = delete;

  // The answers of the next boxes, in order; then the escape answer.
  std::deque<int> Answers;
  std::vector<TMessageDlgRequest> Requests;

 private:
  TMessageDlgPresenter fOld;
};

}  // namespace glyphtide::testing
