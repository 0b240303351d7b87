/*
 * Builds the request for a message box and passes it to a replaceable presenter, whose return
 * value is the answer. Buttons and captions come from the same set, so they match by position, and
 * fixed preference lists pick the default and escape buttons. Without an installed presenter, the
 * headless one answers.
 */
#include "services/message_dialog.h"

#include <algorithm>
#include <cstdio>

#include "services/language_manager.h"

namespace glyphtide {

namespace {

// Returns without waiting for input: with Yes and No the answer is mrNo.
int HeadlessPresenter(const TMessageDlgRequest& aRequest) {
  const std::string text = ToUtf8(aRequest.fMessage) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  return EscapeResultOf(aRequest.fButtons);
}

TMessageDlgPresenter& Presenter() {
  static TMessageDlgPresenter presenter = &HeadlessPresenter;
  return presenter;
}

}  // namespace

TMessageDlgPresenter SetMessageDlgPresenter(TMessageDlgPresenter aPresenter) {
  TMessageDlgPresenter previous = std::move(Presenter());
  // The move above leaves the stored function unspecified, so it must be assigned anew on both
  // paths.
  Presenter() = aPresenter ? std::move(aPresenter) : TMessageDlgPresenter(&HeadlessPresenter);
  return previous;
}

std::optional<TMsgDlgBtn> DefaultButtonOf(TMsgDlgButtons aButtons) {
  // The list order is the preference: Retry and Cancel give Retry, while No alone gives no
  // default.
  for (const TMsgDlgBtn button : {mbOK, mbYes, mbRetry}) {
    if (aButtons.Contains(button)) return button;
  }
  return std::nullopt;
}

std::optional<TMsgDlgBtn> EscapeButtonOf(TMsgDlgButtons aButtons) {
  for (const TMsgDlgBtn button : {mbCancel, mbNo, mbOK}) {
    if (aButtons.Contains(button)) return button;
  }
  return std::nullopt;
}

int EscapeResultOf(const std::vector<TMsgDlgBtn>& aButtons) {
  TMsgDlgButtons set;
  for (const TMsgDlgBtn button : aButtons) set.Include(button);
  const std::optional<TMsgDlgBtn> escape = EscapeButtonOf(set);
  // Abort, Retry and Ignore hold no escape button, so the result is mrCancel although Cancel is
  // not in the set.
  return escape ? ModalResultOf(*escape) : mrCancel;
}

int TranslatedMessageDlg(TTextView aMessage, TMsgDlgType aType, TMsgDlgButtons aButtons, int aHelpContext) {
  TMessageDlgRequest request;
  request.fMessage = aMessage;
  request.fType = aType;
  request.fButtons = aButtons.Members();
  request.fCaptions = LanguageManager().GetCustomButtonCaptions(aButtons);
  request.fDefaultButton = DefaultButtonOf(aButtons);
  request.fHelpContext = aHelpContext;
  // A copy: the presenter may replace itself while its box is open.
  const TMessageDlgPresenter presenter = Presenter();
  return presenter(request);
}

}  // namespace glyphtide
