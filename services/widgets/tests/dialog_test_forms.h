// Rich-view dialogs of the tests: one shows the markup it is given.
#pragma once

#include "services/widgets/rich_view_dialog.h"

namespace glyphtide::testing {

class TMarkupDialog : public TRichViewDialog {
  Q_OBJECT
 public:
  explicit TMarkupDialog(TText aMarkup) : fMarkup(std::move(aMarkup)) {}
  std::vector<TText> fCommands;

 protected:
  void GetContent(TText& aMarkup) override { aMarkup = fMarkup; }
  void ExecuteCommand(const TText& aCommand) override { fCommands.push_back(aCommand); }

 private:
  TText fMarkup;
};

}  // namespace glyphtide::testing
