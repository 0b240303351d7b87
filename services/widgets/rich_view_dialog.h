// The base of the dialogs that show one text of bracket markup under a
// header picture. The content is rendered once the dialog is made, and the
// dialog's height fitted to it; a click on a link opens its web address
// or, for "$command" targets, runs the command.
#pragma once

#include <vector>

#include <QLabel>
#include <QVBoxLayout>

#include "services/widgets/base_form.h"
#include "services/widgets/rich_view.h"

namespace glyphtide {

class TRichViewDialog : public TQVBaseForm {
  Q_OBJECT
 public:
  static constexpr int kMinimumHeight = 300;  // at 96 dpi
  static constexpr int kHeightStep = 10;
  static constexpr int kScreenReserve = 100;
  static constexpr int kHeightExtra = 20;

  explicit TRichViewDialog(QWidget* aOwner = nullptr);

  // Translates the form, then renders the content.
  void AfterConstruction() override;

  // Link numbers to targets, as the last rendering registered them.
  const std::vector<TText>& URLs() const { return fURLs; }
  // A click on link aLinkNumber.
  void rvContentJump(int aLinkNumber);

  void RenderContent();
  void FitHeight();

  TRichView* rvContent;
  QLabel* imgHeader;

 protected:
  // Opens http, https and mailto addresses through the web-link opener;
  // nothing for any other.
  virtual void OpenURL(const TText& aURL);
  virtual void ExecuteCommand(const TText& aCommand) {}
  virtual void GetContent(TText& aMarkup) {}

  // Where descendants put their controls below the text.
  QVBoxLayout* BottomLayout() const { return fBottom; }

  void resizeEvent(QResizeEvent* aEvent) override;

 private:
  void RegisterURL(int aURLID, const TText& aURL);
  void LayOut();
  bool ApplyHeight(int aHeight);

  std::vector<TText> fURLs;
  QVBoxLayout* fBottom;
};

}  // namespace glyphtide
