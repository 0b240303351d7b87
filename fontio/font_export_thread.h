// The export threads: one export run on a worker behind a modal progress
// dialog. A thread owns its options and exporter, chooses the target (a
// memory stream, one file or a folder), forwards progress and turns an
// honoured abort into its aborted end state. The question after a run that
// could not hint the font is services/hinting_help_question.h.
#pragma once

#include <memory>

#include "fontio/export_options.h"
#include "fontio/open_type_exporter.h"
#include "foundation/progress_thread.h"
#include "foundation/streams.h"

namespace glyphtide {

class TCustomIniFile;
class TFontContainer;

class TAbstractFontExportThread : public TProgressThreadEx {
 public:
  // Created suspended. With aExportSettings the options are read from its
  // section aSection, else they are the defaults. aFontContainer is not
  // owned; its current layer is the location exported.
  TAbstractFontExportThread(TTextView aName, const TFontContainer& aFontContainer,
                            const TCustomIniFile* aExportSettings, TTextView aSection);
  ~TAbstractFontExportThread() override;

  TOpenTypeExporter& Exporter() const { return *fExporter; }
  TAbstractTTFExportOptions& Options() const { return *fOptions; }
  bool ExportToStream() const { return fExportToStream; }
  void SetExportToStream(bool aValue) { fExportToStream = aValue; }
  // The result of a stream export, read after the end.
  TMemoryStream& Stream() const { return *fStream; }

  void Abort() override;
  bool ExportAborted() const { return fExporter->Aborted(); }
  bool HinterFailed() const { return fExporter->DidHintingFail(); }
  // "(%.8x) %s" of the hinter's exit code and message.
  TText HinterFailMsg() const;

 protected:
  void DoExecute() override;

 private:
  std::unique_ptr<TAbstractTTFExportOptions> fOptions;
  std::unique_ptr<TMemoryStream> fStream;
  std::unique_ptr<TOpenTypeExporter> fExporter;
  bool fExportToStream = false;
};

// Desktop fonts: section "options.ttf", the glyphs meant for the desktop.
class TTrueTypeFontExportThread : public TAbstractFontExportThread {
 public:
  TTrueTypeFontExportThread(const TFontContainer& aFontContainer, const TCustomIniFile* aExportSettings);
};

// Web fonts: section "options.woff", no legacy data, no DSIG, the glyphs
// meant for the web.
class TWoffExportThread : public TAbstractFontExportThread {
 public:
  TWoffExportThread(const TFontContainer& aFontContainer, const TCustomIniFile* aExportSettings);
};

}  // namespace glyphtide
