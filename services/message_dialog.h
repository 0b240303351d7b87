// The program's message boxes with translated button captions. Showing
// goes through a replaceable presenter: the shell installs its dialog;
// until then (tools, tests, worker-free headless runs) the message goes to
// standard error and the answer is the escape button.
#pragma once

#include <functional>
#include <optional>

#include "services/message_buttons.h"

namespace glyphtide {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
using enum TMsgDlgType;

// One question as the presenter shows it.
struct TMessageDlgRequest {
  TText fMessage;
  TMsgDlgType fType = mtCustom;
  std::vector<TMsgDlgBtn> fButtons;  // in kind order
  TButtonCaptions fCaptions;         // the n-th caption labels the n-th button
  std::optional<TMsgDlgBtn> fDefaultButton;
  int fHelpContext = 0;
};

// Shows the request and returns the modal result of the pressed button.
using TMessageDlgPresenter = std::function<int(const TMessageDlgRequest& aRequest)>;

// Replaces the presenter; an empty one restores the headless default.
// Returns the presenter that was in place.
TMessageDlgPresenter SetMessageDlgPresenter(TMessageDlgPresenter aPresenter);

// OK when in the set, else Yes, else Retry when in the set, else none.
std::optional<TMsgDlgBtn> DefaultButtonOf(TMsgDlgButtons aButtons);
// The button Escape presses: Cancel, else No, else OK; none when the set
// has none of them (the box then closes with mrCancel).
std::optional<TMsgDlgBtn> EscapeButtonOf(TMsgDlgButtons aButtons);
// The modal result of closing the box with Escape.
int EscapeResultOf(const std::vector<TMsgDlgBtn>& aButtons);

// Builds the request with the captions of the current language and shows it.
int TranslatedMessageDlg(TTextView aMessage, TMsgDlgType aType, TMsgDlgButtons aButtons, int aHelpContext = 0);

}  // namespace glyphtide
