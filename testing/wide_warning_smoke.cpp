// Smoke test of the wide warning on a real X server (xvfb-run, xcb), at the
// scale QT_SCALE_FACTOR gives: the template-change question laid out as
// the program shows it, its screenshot written to the PNG named on the
// command line. Fails when the check box or a button is cut or covered.
//   wide_warning_smoke <png file>
#include <cstdio>
#include <filesystem>

#include "services/widgets/wide_warning.h"
#include "shell/shell_application.h"
#include "testing/screenshot_check.h"
#include "testing/smoke_main.h"

namespace {

// What a person would miss: a text cut or covered.
QString LayoutFault(const glyphtide::TWideWarningForm& aForm) {
  const QRect box = aForm.cbDontShowAgain->geometry();
  if (box.width() < aForm.cbDontShowAgain->sizeHint().width()) return "the check box is cut";
  for (const QPushButton* button : {aForm.btnYes, aForm.btnNo})
    if (!button->isHidden() && box.intersects(button->geometry())) return "a button covers the check box";
  const QRect message = aForm.lblMessage->geometry();
  if (message.height() < aForm.lblMessage->heightForWidth(message.width())) return "the message is cut";
  if (!aForm.rect().contains(aForm.pnlBottom->geometry())) return "the buttons lie outside the window";
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  using namespace glyphtide;
  return testing::RunSmokeTest(argc, argv, "wide_warning_smoke", [](int& aArgc, char** aArgv,
                                                                    const std::filesystem::path&) {
    TShellApplication application(aArgc, aArgv);
    auto form = CreateForm<TWideWarningForm>();
    form->setWindowTitle("Confirm empty template");
    form->MessageString =
        u"You are about to select Basic and Extended Characters and as a result your current completed template "
        u"will be lost. Do you want to continue?";
    form->Initialize();
    form->Arrange(true);
    const QString fault = LayoutFault(*form);
    const QString failure =
        fault.isEmpty() ? testing::ShowAndCheckScreenshot(*form, QString::fromLocal8Bit(aArgv[1])) : fault;
    form.reset();
    if (!failure.isEmpty()) {
      std::fprintf(stderr, "%s\n", failure.toUtf8().constData());
      return 1;
    }
    std::printf("screenshot: %s\n", aArgv[1]);
    return 0;
  });
}
