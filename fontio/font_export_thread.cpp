/*
 * Runs one export on a worker thread and passes its progress and its abort on to the thread's own.
 * The constructor makes the options first and the exporter from them. As the thread starts
 * suspended, the derived constructors and the caller can still adjust options and target before
 * the run. DoExecute then takes the stream if asked for, else the named file, else the folder.
 */
#include "fontio/font_export_thread.h"

#include "container/font_container.h"
#include "foundation/format.h"
#include "foundation/text_paths.h"
#include "variations/base_layer_instance.h"

namespace glyphtide {

namespace {

std::unique_ptr<TAbstractTTFExportOptions> MakeOptions(const TCustomIniFile* aSettings, TTextView aSection) {
  if (aSettings != nullptr) return std::make_unique<TIniFileTTFExportOptions>(*aSettings, aSection);
  return std::make_unique<TCustomTTFExportOptions>();
}

}  // namespace

TAbstractFontExportThread::TAbstractFontExportThread(TTextView aName, const TFontContainer& aFontContainer,
                                                     const TCustomIniFile* aExportSettings, TTextView aSection)
    : TProgressThreadEx(aName, true, true),
      fOptions(MakeOptions(aExportSettings, aSection)),
      fStream(std::make_unique<TMemoryStream>()),
      fExporter(std::make_unique<TOpenTypeExporter>(aFontContainer, *fOptions, aFontContainer.LayerInstance().Layer())) {
  // The callback holds a plain pointer to this thread object, which owns the exporter.
  fExporter->OnProgress = [this](TOpenTypeExporter&, TTextView aActivity, int32_t aPercent, bool aForce) {
    UpdateProgress(aActivity, aPercent, aForce);
  };
}

// The worker ends before the exporter and the options go.
TAbstractFontExportThread::~TAbstractFontExportThread() {
  // Both calls belong in this body, because a base class destructor runs only after the members
  // are destroyed.
  Terminate();
  WaitFor();
}

void TAbstractFontExportThread::Abort() {
  TProgressThreadEx::Abort();
  // The exporter is told as well, so that the running export can stop at its next abort check.
  fExporter->Abort();
}

TText TAbstractFontExportThread::HinterFailMsg() const {
  // The exit code is shown as eight hexadecimal digits, so 1 gives "(00000001)" before the
  // message.
  return SafeFormat(u"(%.8x) %s", {static_cast<uint32_t>(fExporter->HintExitCode()), fExporter->HintMessage()});
}

void TAbstractFontExportThread::DoExecute() {
  try {
    if (fExportToStream) {
      // Emptied so that no earlier bytes mix with the new result.
      fStream->Clear();
      fExporter->ExportToStream(*fStream);
    } else if (!fOptions->FileName.empty()) {
      fExporter->ExportToFile(ToPath(fOptions->FileName));
    } else {
      fExporter->ExportToFolder(ToPath(fOptions->Folder));
    }
  } catch (const ETTFExportAborted&) {
    // Only an abort is translated into the thread's aborted state; other exceptions leave
    // DoExecute as they are.
    RaiseAborted();
  }
}

TTrueTypeFontExportThread::TTrueTypeFontExportThread(const TFontContainer& aFontContainer,
                                                     const TCustomIniFile* aExportSettings)
    : TAbstractFontExportThread(u"TTrueTypeFontExportThread", aFontContainer, aExportSettings, u"options.ttf") {
  // The ini form reads neither of these fields, so they are set here whichever form the options
  // have.
  Options().ExportOption = eoDesktop;
  Options().FontDestination = fdDesktop;
}

TWoffExportThread::TWoffExportThread(const TFontContainer& aFontContainer, const TCustomIniFile* aExportSettings)
    : TAbstractFontExportThread(u"TWoffExportThread", aFontContainer, aExportSettings, u"options.woff") {
  Options().ExcludeLegacyFontData = true;
  Options().ExcludeDSIG = true;
  Options().ExportOption = eoWeb;
  Options().FontDestination = fdWeb;
}

}  // namespace glyphtide
