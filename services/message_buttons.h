// The button kinds of message boxes, their modal results (the platform's
// numbers) and the snippets of their captions.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "services/snippets.h"

namespace glyphtide {

// In kind order: the order in which a message box shows its buttons.
enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose };
using enum TMsgDlgBtn;
constexpr int kMsgDlgBtnCount = 12;

class TMsgDlgButtons {
 public:
  TMsgDlgButtons() = default;
  TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> aButtons) {
    for (const TMsgDlgBtn b : aButtons) Include(b);
  }
  void Include(TMsgDlgBtn aButton) { fBits |= Bit(aButton); }
  bool Contains(TMsgDlgBtn aButton) const { return (fBits & Bit(aButton)) != 0; }
  // The members in kind order.
  std::vector<TMsgDlgBtn> Members() const;

 private:
  static uint16_t Bit(TMsgDlgBtn aButton) { return static_cast<uint16_t>(1u << static_cast<int>(aButton)); }
  uint16_t fBits = 0;
};

// Modal results.
constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
              mrNo = 7, mrClose = 8, mrHelp = 9, mrAll = 12, mrNoToAll = 13, mrYesToAll = 14;

int ModalResultOf(TMsgDlgBtn aButton);

using TButtonCaptions = std::vector<TText>;

// The caption snippet of a button kind ("GlobalMsgDlgYes", "&Yes", ...).
const TSnippetRec& ButtonSnippet(TMsgDlgBtn aButton);
// The twelve snippets in their order of declaration (Yes, No, OK, Cancel,
// Help, Abort, Retry, Ignore, All, NoToAll, YesToAll, Close).
std::array<const TSnippetRec*, kMsgDlgBtnCount> ButtonSnippetsInDeclarationOrder();

}  // namespace glyphtide
