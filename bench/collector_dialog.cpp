// The translators' collector beside the collector that collects nothing:
// translating a dialog of 300 and of 5,000 controls, interleaved rounds,
// medians, minima and the collector's extra time.
//   collector_dialog [rounds]
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "bench/bench_statistics.h"
#include "services/language_manager.h"
#include "services/translation_master.h"
#include "services/widgets/form_localizer.h"
#include "services/widgets/qt_localization.h"

namespace {

using namespace glyphtide;

class TBenchForm : public QDialog {
 public:
  explicit TBenchForm(int aControls) {
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < aControls; ++i) {
      QWidget* control = i % 2 ? static_cast<QWidget*>(new QLabel(QString("Label %1").arg(i), this))
                               : new QPushButton(QString("Button %1").arg(i), this);
      control->setObjectName(QString("ctl%1").arg(i));
      control->setToolTip(QString("Hint %1").arg(i));
      grid->addWidget(control, i / 10, i % 10);
    }
  }
};

// Milliseconds of one translation of a new form, with the collector given.
double Translate(int aControls, bool aCollect) {
  TLanguageManager& manager = LanguageManager();
  if (aCollect) {
    manager.SetCollector(std::make_unique<TTranslationMaster>());
  } else {
    manager.SetCollector(nullptr);
  }
  TBenchForm form(aControls);
  return bench::SecondsOf([&] { PerformLocalization(manager, &form); }) * 1000;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  InstallQtLocalization();
  for (const int controls : {300, 5000}) {
    const auto times = bench::RunInterleaved(
        rounds, {[controls] { return Translate(controls, false); }, [controls] { return Translate(controls, true); }});
    std::printf("%d controls, %d rounds\n", controls, rounds);
    std::printf("  null collector        median %8.2f ms   min %8.2f ms\n", bench::Median(times[0]),
                bench::Minimum(times[0]));
    std::printf("  TTranslationMaster    median %8.2f ms   min %8.2f ms\n", bench::Median(times[1]),
                bench::Minimum(times[1]));
    std::printf("  extra time: %+.1f %% (goal <= 10 %%)\n",
                (bench::Median(times[1]) / bench::Median(times[0]) - 1) * 100);
  }
  LanguageManager().SetCollector(nullptr);
  return 0;
}
