// Times the translation of a large dialog on the offscreen platform: a
// 300-control dialog built; built and translated from a lang file covering
// it; built, translated and shown; and a language switch of ten open
// copies. Prints the median and minimum of each over the runs.
//   translated_dialog [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "services/language_manager.h"
#include "services/widgets/form_localizer.h"
#include "services/widgets/localized_windows.h"
#include "services/widgets/qt_localization.h"

namespace {

using namespace glyphtide;
using Clock = std::chrono::steady_clock;

// Shared by the form and the lang file writer, so that each control has its entries. In rows of
// six this makes 50 grid rows.
constexpr int kControls = 300;
constexpr int kOpenCopies = 10;

// A dialog with an even mix of five control kinds, 60 of each. The object names ctl0 to ctl299 are
// the last part of the keys that WriteLangFile writes, so the two must change together.
class TBenchForm : public QDialog {
 public:
  TBenchForm() {
    setWindowTitle("Bench");
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < kControls; ++i) grid->addWidget(MakeControl(i), i / 6, i % 6);
  }

 private:
  QWidget* MakeControl(int aIndex) {
    QWidget* control = nullptr;
    // WriteLangFile repeats this choice by the same remainder: 3 is a combo box with three items,
    // 4 an edit with a prompt, the rest have a caption.
    switch (aIndex % 5) {
      case 0: control = new QLabel(QString("Label %1").arg(aIndex), this); break;
      case 1: control = new QPushButton(QString("Button %1").arg(aIndex), this); break;
      case 2: control = new QCheckBox(QString("Check %1").arg(aIndex), this); break;
      case 3: {
        auto* combo = new QComboBox(this);
        combo->addItems({"one", "two", "three"});
        control = combo;
        break;
      }
      default: {
        auto* edit = new QLineEdit(this);
        edit->setPlaceholderText("prompt");
        control = edit;
      }
    }
    control->setObjectName(QString("ctl%1").arg(aIndex));
    control->setToolTip(QString("Hint %1").arg(aIndex));
    return control;
  }
};

// "Forms.QDialog.ctlN" entries (the form has no class name of its own) for every control in language aLocale.
void WriteLangFile(const QString& aPath, const char* aLocale) {
  std::ofstream out(aPath.toStdString(), std::ios::binary);
  out << "_meta.locale = \"" << aLocale << "\";\n";
  for (int i = 0; i < kControls; ++i) {
    const std::string key = "Forms.QDialog.ctl" + std::to_string(i);
    // Control 3 gets ctl3.Items[0] to ctl3.Items[2], control 4 gets ctl4.TextPrompt, and control 5
    // its caption under the bare key. Each control also gets a Hint.
    if (i % 5 == 3) {
      for (int k = 0; k < 3; ++k) out << key << ".Items[" << k << "] = \"" << aLocale << " item " << k << "\";\n";
    } else if (i % 5 == 4) {
      out << key << ".TextPrompt = \"" << aLocale << " prompt\";\n";
    } else {
      out << key << " = \"" << aLocale << " text " << i << "\";\n";
    }
    out << key << ".Hint = \"" << aLocale << " hint " << i << "\";\n";
  }
}

// Objects local to aWork are destroyed before the clock is read again, so the first three series
// include tearing the dialog down.
template <class F>
double Milliseconds(F&& aWork) {
  const auto start = Clock::now();
  aWork();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Print sorts the times in place, so the order of the runs is lost. It needs at least one time;
// for an even count the median is the upper of the middle two, index 2 of 4.
struct TSeries {
  const char* fName;
  std::vector<double> fTimes;
  void Print() {
    std::sort(fTimes.begin(), fTimes.end());
    std::printf("%-32s median %8.2f ms   min %8.2f ms\n", fName, fTimes[fTimes.size() / 2], fTimes.front());
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Must be set before QApplication is constructed, which picks the platform then. A value already
  // in the environment is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  // Text that is not a number gives 0 from atoi and is raised to 1, so no series is empty when
  // printed.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  QTemporaryDir folder;
  WriteLangFile(folder.filePath("lang.de"), "de");
  WriteLangFile(folder.filePath("lang.fr"), "fr");
  TLanguageManager& manager = LanguageManager();
  manager.Load(folder.path().toStdString());
  InstallQtLocalization();
  manager.TrySetLang(u"de");
  const auto translate = [&](QDialog& aForm) { PerformLocalization(manager, &aForm); };
  TSeries built{"built"}, translated{"built and translated"}, shown{"built, translated and shown"},
      switched{"switch of ten open copies"};
  for (int run = 0; run < runs; ++run) {
    built.fTimes.push_back(Milliseconds([] { TBenchForm form; }));
    translated.fTimes.push_back(Milliseconds([&] {
      TBenchForm form;
      translate(form);
    }));
    shown.fTimes.push_back(Milliseconds([&] {
      TBenchForm form;
      translate(form);
      form.show();
      // Handles the events that show() has queued, so that their work falls inside the measured
      // time.
      QApplication::processEvents();
    }));
    // Building and registering the ten copies stays outside the clock; only the switch itself is
    // timed.
    std::vector<std::unique_ptr<TBenchForm>> copies;
    for (int i = 0; i < kOpenCopies; ++i) {
      copies.push_back(std::make_unique<TBenchForm>());
      TLocalizedWindows::Instance().Add(copies.back().get());
    }
    // The program starts in German, so run 0 goes to French, run 1 back to German, and so on: each
    // switch is a real change of language.
    switched.fTimes.push_back(Milliseconds([&] { manager.TrySetLang(run % 2 ? u"de" : u"fr"); }));
    // The forms were registered by raw pointer, so they are taken out before the vector destroys
    // them.
    for (auto& copy : copies) TLocalizedWindows::Instance().Remove(copy.get());
  }
  for (TSeries* series : {&built, &translated, &shown, &switched}) series->Print();
  TBenchForm check;
  translate(check);
  const QString text = check.findChild<QLabel*>("ctl0")->text();
  // The language left at the end depends on the number of runs, so the test accepts both "de text
  // 0" and "fr text 0" but not the original "Label 0".
  if (!text.endsWith(" text 0") || text.startsWith("Label")) {
    std::fprintf(stderr, "the dialog was not translated\n");
    return 1;
  }
  return 0;
}
