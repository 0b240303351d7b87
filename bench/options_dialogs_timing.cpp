// Measures, on the offscreen platform, taking turns round by round:
// - the options dialog from creation to shown, with the installed font
//   families in its header font box and 200 sample texts, beside
//   `fc-list : family` listing those families (goal: shown within 150 ms);
// - the template editor from creation to shown with 200 user templates;
// - "&Font Based..." on DejaVu Sans beside fontTools reading its best cmap.
// Prints medians, minima and the ratios.
//   options_dialogs_timing [rounds]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QFontDatabase>

#include "bench/bench_main.h"
#include "bench/bench_statistics.h"
#include "bench/python_peer.h"
#include "handwriting/font_templates.h"
#include "services/app_settings.h"
#include "services/message_dialog.h"
#include "services/widgets/qt_text.h"
#include "shell/main_window/prompts.h"
#include "shell/options/options_form.h"
#include "shell/shell_application.h"
#include "shell/template_editor/template_editor_form.h"

namespace {

using namespace glyphtide;
using namespace glyphtide::bench;

constexpr char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Everything from creation to the drained event queue lies inside the timed lambda. The samples go
// in before Initialize, and processEvents makes the events queued by show count towards the
// result. SecondsOf gives seconds, hence the factor 1000.
double OptionsDialogMs(TAppSettings& aSettings, TScriptedPrompts& aPrompts, const TSampleList& aSamples) {
  return 1000 * SecondsOf([&] {
           auto form = CreateForm<TOptionsForm>(aSettings, aPrompts);
           form->Samples().Assign(aSamples);
           form->Initialize();
           form->show();
           QApplication::processEvents();
         });
}

double FcListMs() {
  return 1000 * SecondsOf([] {
           // The figure includes starting a shell and the fc-list process. A non-zero status
           // throws, so a missing fc-list can't pass for a very fast listing.
           if (std::system("fc-list : family > /dev/null") != 0) throw std::runtime_error("fc-list failed");
         });
}

double TemplateEditorMs(TAppSettings& aSettings, TScriptedPrompts& aPrompts, TFontTemplates& aTemplates) {
  return 1000 * SecondsOf([&] {
           auto form = CreateForm<TTemplateEditorForm>(aSettings, aPrompts);
           form->TheFontTemplates->Assign(aTemplates);
           // Indices 0 to 3 are the built-in templates, so 4 selects the first user template,
           // "User 0".
           form->ActiveIndex = 4;
           form->Initialize();
           form->show();
           QApplication::processEvents();
         });
}

// Creating the form, adding the built-in templates and Initialize stay outside the measurement;
// the click alone is timed.
double FontBasedMs(TAppSettings& aSettings, TScriptedPrompts& aPrompts) {
  auto form = CreateForm<TTemplateEditorForm>(aSettings, aPrompts);
  form->TheFontTemplates->AddBuiltInTemplates();
  form->Initialize();
  // The scripted answer must be in place before the click, which asks for a font file; it is set
  // again on each call.
  aPrompts.FileAnswers = {{true, {kDejaVuSans}}};
  const double ms = 1000 * SecondsOf([&] { form->FontBasedClick(); });
  // Four built-in templates plus the one made from the font give 5; another count means the click
  // did not do the work being timed.
  if (form->TheFontTemplates->Count() != 5) throw std::runtime_error("Font Based made no template");
  return ms;
}

void Print(const char* aName, const std::vector<double>& aTimes) {
  std::printf("%-34s median %8.2f ms  min %8.2f ms\n", aName, Median(aTimes), Minimum(aTimes));
}

int Run(int argc, char** argv) {
  // atoi yields 0 for text that is no number, and max lifts that to 1, so the medians have at
  // least one value.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  // Qt reads this variable while the application object is constructed, so it must be set first.
  // The last argument 0 keeps a platform the caller has already chosen.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TShellApplication application(argc, argv);
  // Message dialogs are answered at once with the escape result of their buttons, so no round
  // waits for a user.
  SetMessageDlgPresenter([](const TMessageDlgRequest& aRequest) { return EscapeResultOf(aRequest.fButtons); });
  TAppSettings settings;
  TScriptedPrompts prompts;
  TSampleList samples(atGlyphtide);
  for (int i = 0; i < 200; ++i) {
    samples.Add(u"Sample " + IntToText(i), u"The quick brown fox jumps over the lazy dog " + IntToText(i));
  }
  TFontTemplates templates;
  templates.AddBuiltInTemplates();
  for (int i = 0; i < 200; ++i) {
    auto added = std::make_unique<TFontTemplate>();
    added->SetName(u"User " + IntToText(i));
    AssignCharacters(*added->Characters, kNewTemplateCharacters);
    templates.Add(std::move(added));
  }
  // Python takes the time around opening the font and reading its cmap, so interpreter start,
  // imports and pipe traffic stay out. The flush is needed because piped output is buffered and
  // the answer would otherwise not arrive.
  TPythonPeer fontTools = TPythonPeer::Script(
      "import sys, time\nfrom fontTools.ttLib import TTFont\n"
      "for line in sys.stdin:\n"
      "    start = time.perf_counter()\n"
      "    n = len(TTFont(sys.argv[1]).getBestCmap())\n"
      "    print((time.perf_counter() - start) * 1000, flush=True)\n",
      {kDejaVuSans});
  // The order of these lambdas fixes the indices 0 to 4 used on times below; a new entry belongs
  // at the end or the prints must move too.
  const std::vector<std::vector<double>> times = RunInterleaved(
      rounds, {[&] { return OptionsDialogMs(settings, prompts, samples); }, [] { return FcListMs(); },
               [&] { return TemplateEditorMs(settings, prompts, templates); },
               [&] { return FontBasedMs(settings, prompts); },
               [&] { return std::stod(fontTools.Ask("go")); }});
  fontTools.Finish();
  std::printf("%d rounds, %lld installed families\n", rounds, static_cast<long long>(QFontDatabase::families().size()));
  Print("options dialog shown", times[0]);
  Print("fc-list : family", times[1]);
  Print("template editor, 200 templates", times[2]);
  Print("Font Based on DejaVu Sans", times[3]);
  Print("fontTools best cmap", times[4]);
  // Medians of 120 ms and 40 ms would print 3.00 and "met": the goal looks at the dialog's own
  // median, not at the ratio.
  std::printf("options / fc-list          %6.2f (goal: shown within 150 ms: %s)\n",
              Median(times[0]) / Median(times[1]), Median(times[0]) <= 150 ? "met" : "missed");
  std::printf("Font Based / fontTools     %6.2f\n", Median(times[3]) / Median(times[4]));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return GuardedMain("options_dialogs_timing", [&] { return Run(argc, argv); });
}
