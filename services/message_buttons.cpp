/*
 * Ties each button kind to its caption snippet and modal result through one fixed table, and lists
 * button sets in kind order. The enum's number is the index into the table, so a new kind needs
 * its row at the same place, a higher kMsgDlgBtnCount and an entry in the declaration-order list.
 */
#include "services/message_buttons.h"

namespace glyphtide {

namespace {

struct TButtonInfo {
  TSnippetRec fSnippet;
  int fModalResult;
};

// Indexed by TMsgDlgBtn.
const std::array<TButtonInfo, kMsgDlgBtnCount>& ButtonTable() {
  // Built at first use and kept until the program ends, so the references and pointers to its
  // snippets stay valid for callers that hold them.
  static const std::array<TButtonInfo, kMsgDlgBtnCount> table{{
      {{u"GlobalMsgDlgYes", u"&Yes"}, mrYes},
      {{u"GlobalMsgDlgNo", u"&No"}, mrNo},
      {{u"GlobalMsgDlgOK", u"OK"}, mrOk},
      {{u"GlobalMsgDlgCancel", u"Cancel"}, mrCancel},
      {{u"GlobalMsgDlgAbort", u"&Abort"}, mrAbort},
      {{u"GlobalMsgDlgRetry", u"&Retry"}, mrRetry},
      {{u"GlobalMsgDlgIgnore", u"&Ignore"}, mrIgnore},
      {{u"GlobalMsgDlgAll", u"&All"}, mrAll},
      {{u"GlobalMsgDlgNoToAll", u"N&o to All"}, mrNoToAll},
      {{u"GlobalMsgDlgYesToAll", u"Yes to &All"}, mrYesToAll},
      {{u"GlobalMsgDlgHelp", u"&Help"}, mrHelp},
      {{u"GlobalMsgDlgClose", u"&Close"}, mrClose},
  }};
  return table;
}

}  // namespace

std::vector<TMsgDlgBtn> TMsgDlgButtons::Members() const {
  std::vector<TMsgDlgBtn> members;
  // Counting up gives kind order whatever the order of insertion: a set made of Cancel and Yes
  // lists Yes (0) before Cancel (3).
  for (int i = 0; i < kMsgDlgBtnCount; ++i) {
    if (Contains(static_cast<TMsgDlgBtn>(i))) members.push_back(static_cast<TMsgDlgBtn>(i));
  }
  return members;
}

int ModalResultOf(TMsgDlgBtn aButton) { return ButtonTable().at(static_cast<size_t>(aButton)).fModalResult; }

const TSnippetRec& ButtonSnippet(TMsgDlgBtn aButton) {
  return ButtonTable().at(static_cast<size_t>(aButton)).fSnippet;
}

std::array<const TSnippetRec*, kMsgDlgBtnCount> ButtonSnippetsInDeclarationOrder() {
  std::array<const TSnippetRec*, kMsgDlgBtnCount> order{};
  size_t i = 0;
  // Help comes fifth here but eleventh in the enum. The list must name exactly kMsgDlgBtnCount
  // buttons: one more would write past the array, one fewer would leave a null pointer that the
  // language manager dereferences.
  for (const TMsgDlgBtn b : {mbYes, mbNo, mbOK, mbCancel, mbHelp, mbAbort, mbRetry, mbIgnore, mbAll,
                             mbNoToAll, mbYesToAll, mbClose}) {
    order[i++] = &ButtonSnippet(b);
  }
  return order;
}

}  // namespace glyphtide
