// The welcome dialog: the program's welcome text with links to the manual,
// the support pages and the support address, and the box that says whether
// it shows again at the next start.
#pragma once

#include <QCheckBox>
#include <QPushButton>

#include "services/app_settings.h"
#include "services/widgets/rich_view_dialog.h"

namespace glyphtide {

class TAbstractWelcomeDialog : public TRichViewDialog {
  Q_OBJECT
 public:
  explicit TAbstractWelcomeDialog(QWidget* aOwner = nullptr);

  QCheckBox* cbShowStartup;
  QPushButton* btnClose;
};

class TWelcomeForm : public TAbstractWelcomeDialog {
  Q_OBJECT
 public:
  // aSettings is read now and written when the form is destroyed.
  explicit TWelcomeForm(TAppSettings& aSettings, QWidget* aOwner = nullptr);
  ~TWelcomeForm() override;

 protected:
  // "pdf" opens the user manual, "help" the help contents.
  void ExecuteCommand(const TText& aCommand) override;
  void GetContent(TText& aMarkup) override;

 private:
  TAppSettings& fSettings;
};

// The markup of the welcome text.
TText WelcomeMarkup();

// Shows the welcome dialog without making it modal; it frees itself when
// closed.
TWelcomeForm* ShowWelcomeDialog(TAppSettings& aSettings, QWidget* aOwner);

}  // namespace glyphtide
