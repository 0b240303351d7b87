/*
 * Runs the font scan on a worker thread: it reads the file list, announces it, then inspects the
 * files one by one and passes the results on through Flush.
 */
#include "fontio/installed_fonts_collector.h"

namespace glyphtide {

TInstalledFontsThread::TInstalledFontsThread(std::shared_ptr<const TFontConfiguration> aConfiguration)
    : TProgressThreadEx(u"TInstalledFontsThread"), fConfiguration(std::move(aConfiguration)) {}

TInstalledFontsThread::~TInstalledFontsThread() {
  // The worker must end before this class's members are destroyed, since it uses the file list,
  // the batch and the handlers.
  TThreadEx::Terminate();
  WaitFor(INFINITE);
}

void TInstalledFontsThread::DoExecute() {
  fFileNames.ReadAll(fConfiguration.get());
  Synchronize(
      [this] {
        if (!TThreadEx::Terminated() && OnFontFilesRetrieved) OnFontFilesRetrieved(*this, fFileNames);
      },
      u"DoFontFilesRetrieved");
  for (size_t i = 0; i < fFileNames.Count() && !Terminated(); ++i) {
    try {
      auto file = std::make_unique<TRegistryFontFileItem>(fFileNames[i]);
      file->ProcessFiles();
      fFontFileItems.push_back(std::move(file));
    } catch (...) {
      // A file that cannot be inspected is left out.
    }
    Flush(false);
  }
  Flush(true);
}

void TInstalledFontsThread::Flush(bool aForce) {
  if (!aForce && !ProgressIntervalElapsed(kBatchIntervalMs)) return;
  Synchronize(
      [this] {
        // Checked on the main thread, as the stop may come while the call is waiting.
        if (!TThreadEx::Terminated() && OnFontProcessed) OnFontProcessed(*this, fFontFileItems);
      },
      u"DoFontProcessed");
  // Synchronize blocks, so the handler has finished reading the batch by now.
  fFontFileItems.clear();
  RestartProgressTimer();
}

}  // namespace glyphtide
