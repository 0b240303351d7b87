// The about dialog: product name, version, copyright, operating system,
// physical memory, the maker's web site and the credits drawn into a
// scrolling picture. Typing 7 then 3 shows the crash button, whose click
// raises an error that the program reports like any other.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include "services/widgets/base_form.h"

namespace glyphtide {

class TAbstractAboutDialog : public TQVBaseForm {
  Q_OBJECT
 public:
  static constexpr char16_t kCrashMessage[] = u"We hope you enjoyed clicking this crash button";

  explicit TAbstractAboutDialog(QWidget* aOwner = nullptr);

  // Makes the dialog without owner, stores the credits, shows it modally
  // and frees it.
  template <class TDialog>
  static void ShowModalEx(const TText& aCredits) {
    auto dialog = CreateForm<TDialog>();
    dialog->SetCredits(aCredits);
    dialog->exec();
  }

  void SetCredits(const TText& aCredits);
  // The version line: "Version %d.%d.%d.%d (64-bit)" of the program's file version.
  void ShowVersion();
  void ApplyFonts();
  void DrawCredits();

  QLabel* imgHeader;
  QLabel* lblAppName;
  QLabel* lblVersion;
  QLabel* lblCopyright;
  QLabel* lblWinVersion;
  QLabel* lblMemoryCaption;
  QLabel* lblMemory;
  QPushButton* sbCrash;
  QLabel* llblDomainName;
  QScrollArea* sbxCredits;
  QLabel* imgCredits;
  QPushButton* btnClose;

 protected:
  void keyPressEvent(QKeyEvent* aEvent) override;
  void showEvent(QShowEvent* aEvent) override;
  void mousePressEvent(QMouseEvent* aEvent) override;
  void changeEvent(QEvent* aEvent) override;

 private:
  void KeyPreview(int aKey);
  void CenterLabels();
  static void RaiseCrash();

  bool fCrashCount = false;  // the last key was "7"
  TText fCredits;
};

class TAboutDialog : public TAbstractAboutDialog {
  Q_OBJECT
 public:
  using TAbstractAboutDialog::TAbstractAboutDialog;
};

// The program's credits, as the main window shows them.
TText GlyphtideCredits();

}  // namespace glyphtide
