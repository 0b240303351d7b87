// Smoke test of the update dialog on a real X server (xvfb-run, xcb): the
// status page with an answer of the update server and its links, shown,
// and its screenshot written to the PNG named on the command line.
//   update_dialog_smoke <png file>
#include <cstdio>
#include <filesystem>

#include "services/widgets/update_form.h"
#include "shell/shell_application.h"
#include "testing/screenshot_check.h"
#include "testing/smoke_main.h"

namespace {

constexpr char kAnswer[] =
    "<versioninfo version=\"0.1\"><haveupdate>true</haveupdate><updateinfo>[h2]Glyphtide 8.1 is available[/h2][br]"
    "[br]This version brings [li] smoother outlines from thin pens [li] kerning of accented letters [li] WOFF 2.0 "
    "fonts a third smaller[br][br][j=install$1]Download and install Glyphtide 8.1[/j][br][br]Read the "
    "[a=https://www.quorvane.com/news]release notes[/a].</updateinfo>"
    "<installer id=\"1\" version=\"8.1.0.5\"><url>https://update.quorvane.com/files/Glyphtide-8.1.bin</url>"
    "<sha256>9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08</sha256>"
    "<signature>c2ln</signature></installer></versioninfo>";

}  // namespace

int main(int argc, char** argv) {
  using namespace glyphtide;
  return testing::RunSmokeTest(
      argc, argv, "update_dialog_smoke", [](int& aArgc, char** aArgv, const std::filesystem::path&) {
        TShellApplication application(aArgc, aArgv);
        auto form = CreateForm<TUpdateFormGT>(TUpdateCheckSettings{7, u"en"});
        form->AnswerReceived(kAnswer);
        if (form->CurrentPage() != TUpdateForm::tsUpdateAvailable || form->URLs().size() != 2 ||
            form->UpdateInfo().Installers().size() != 1) {
          std::fprintf(stderr, "page %d, %zu links, %zu installers: not the answer's status page\n",
                       static_cast<int>(form->CurrentPage()), form->URLs().size(),
                       form->UpdateInfo().Installers().size());
          return 1;
        }
        const QString failure = testing::ShowAndCheckScreenshot(*form, QString::fromLocal8Bit(aArgv[1]));
        form.reset();
        if (!failure.isEmpty()) {
          std::fprintf(stderr, "%s\n", failure.toUtf8().constData());
          return 1;
        }
        std::printf("screenshot: %s\n", aArgv[1]);
        return 0;
      });
}
