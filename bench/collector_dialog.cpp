// The translators' collector beside the collector that collects nothing:
// translating a dialog of 300 and of 5,000 controls from a lang file that
// covers it, interleaved rounds, medians, minima and the collector's extra
// time. The collector lives across the rounds, as it lives as long as the
// language manager in the program; its first meeting of the dialog (every
// item made) is timed apart.
//   collector_dialog [rounds]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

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

// German texts of every control of the largest form.
void WriteLangFile(const QString& aPath, int aControls) {
  std::ofstream out(aPath.toStdString(), std::ios::binary);
  out << "_meta.locale = \"de\";\n";
  for (int i = 0; i < aControls; ++i) {
    const std::string key = "Forms.QDialog.ctl" + std::to_string(i);
    out << key << " = \"Text " << i << "\";\n" << key << ".Hint = \"Hinweis " << i << "\";\n";
  }
}

// Hands everything to a collector the benchmark keeps across the rounds.
class TForwardingCollector : public ITranslationCollector {
 public:
  explicit TForwardingCollector(TTranslationMaster& aMaster) : fMaster(aMaster) {}
  void RegisterSnippet(const TSnippetRec& aSnippet) override { fMaster.RegisterSnippet(aSnippet); }
  void RegisterNumberSnippet(const TNumberSnippetRec& aSnippet) override { fMaster.RegisterNumberSnippet(aSnippet); }
  void Collect(TTextView aElement, const TLangProperties& aProperties) override {
    fMaster.Collect(aElement, aProperties);
  }
  void CollectSnippet(const TSnippetRec& aSnippet) override { fMaster.CollectSnippet(aSnippet); }
  void CollectNumberSnippet(const TNumberSnippetRec& aSnippet) override { fMaster.CollectNumberSnippet(aSnippet); }

 private:
  TTranslationMaster& fMaster;
};

// Milliseconds of one translation of a new form, with aMaster collecting
// (nullptr: the null collector).
double Translate(int aControls, TTranslationMaster* aMaster) {
  TLanguageManager& manager = LanguageManager();
  manager.SetCollector(aMaster ? std::make_unique<TForwardingCollector>(*aMaster) : nullptr);
  TBenchForm form(aControls);
  return bench::SecondsOf([&] { PerformLocalization(manager, &form); }) * 1000;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  InstallQtLocalization();
  QTemporaryDir folder;
  WriteLangFile(folder.filePath("lang.de"), 5000);
  LanguageManager().Load(folder.path().toStdString());
  LanguageManager().TrySetLang(u"de");
  for (const int controls : {300, 5000}) {
    TTranslationMaster collector;
    const double first = Translate(controls, &collector);
    const auto times =
        bench::RunInterleaved(rounds, {[controls] { return Translate(controls, nullptr); },
                                       [controls, &collector] { return Translate(controls, &collector); }});
    std::printf("%d controls, %d rounds\n", controls, rounds);
    std::printf("  null collector        median %8.2f ms   min %8.2f ms\n", bench::Median(times[0]),
                bench::Minimum(times[0]));
    std::printf("  TTranslationMaster    median %8.2f ms   min %8.2f ms\n", bench::Median(times[1]),
                bench::Minimum(times[1]));
    std::printf("  first meeting         %8.2f ms\n", first);
    std::printf("  extra time: %+.1f %% (goal <= 10 %%)\n",
                (bench::Median(times[1]) / bench::Median(times[0]) - 1) * 100);
  }
  LanguageManager().SetCollector(nullptr);
  return 0;
}
