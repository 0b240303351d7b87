// The start-up cost of the shell beside the character data alone, on the
// offscreen platform: the data modules (which load the character data)
// plus a 50-control base form made and translated from a lang file, and
// InitFontData with nothing else. The two take turns round by round; the
// program prints the median and minimum of each and the ratio of medians.
//   shell_startup [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "bench/bench_statistics.h"
#include "fontdata/font_data_module.h"
#include "services/language_manager.h"
#include "services/widgets/base_form.h"
#include "services/widgets/qt_localization.h"
#include "shell/data_modules.h"
#include "shell/shell_application.h"

namespace {

using namespace glyphtide;
using Clock = std::chrono::steady_clock;

constexpr int kControls = 50;

class TStartupForm : public TQVBaseForm {
  Q_OBJECT
 public:
  TStartupForm() {
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < kControls; ++i) {
      QWidget* control = nullptr;
      switch (i % 3) {
        case 0: control = new QLabel(QString("Label %1").arg(i), this); break;
        case 1: control = new QPushButton(QString("Button %1").arg(i), this); break;
        default: control = new QCheckBox(QString("Check %1").arg(i), this); break;
      }
      control->setObjectName(QString("ctl%1").arg(i));
      grid->addWidget(control, i / 5, i % 5);
    }
  }
};

void WriteLangFile(const QString& aPath) {
  std::ofstream out(aPath.toStdString(), std::ios::binary);
  out << "_meta.locale = \"de\";\nForms.StartupForm = \"Start\";\n";
  for (int i = 0; i < kControls; ++i)
    out << "Forms.StartupForm.ctl" << i << " = \"Text " << i << "\";\nForms.StartupForm.ctl" << i
        << ".Hint = \"Hinweis " << i << "\";\n";
}

template <class F>
double Milliseconds(F&& aWork) {
  const auto start = Clock::now();
  aWork();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  TShellApplication application(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
  QTemporaryDir folder;
  WriteLangFile(folder.filePath("lang.de"));
  LanguageManager().Load(folder.path().toStdString());
  InstallQtLocalization();
  LanguageManager().TrySetLang(u"de");
  std::vector<double> shell, fontData;
  for (int round = 0; round < rounds; ++round) {
    shell.push_back(Milliseconds([] {
      TDataModules modules;
      auto form = CreateForm<TStartupForm>();
      if (form->windowTitle() != "Start") std::abort();
    }));
    fontData.push_back(Milliseconds([] {
      InitFontData();
      FreeFontData();
    }));
  }
  std::printf("%-46s median %8.2f ms   min %8.2f ms\n", "data modules + translated 50-control base form",
              bench::Median(shell), bench::Minimum(shell));
  std::printf("%-46s median %8.2f ms   min %8.2f ms\n", "InitFontData alone", bench::Median(fontData), bench::Minimum(fontData));
  std::printf("ratio of medians %.2f\n", bench::Median(shell) / bench::Median(fontData));
  return 0;
}

#include "shell_startup.moc"
