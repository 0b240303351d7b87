// Font container to font files or a font stream. The caller's font is only
// read: every font written starts from a working copy reduced to one
// location of the design space, its exported glyphs and the options, then
// its tables are built and serialised. Files are written through a
// temporary file created beside the target, which replaces the target only
// when complete.
//
// Sections: open_type_exporter.cpp (runs, options, preparing the copy),
// open_type_exporter_tables.cpp (table assembly),
// open_type_exporter_variations.cpp (STAT and the variable-font tables),
// open_type_exporter_glyphs.cpp (glyph loop, character mapping, metrics),
// open_type_exporter_names.cpp (name table),
// open_type_exporter_layout.cpp (GSUB, GPOS, GDEF, DSIG and usMaxContext),
// open_type_exporter_files.cpp (targets, temporary files, hinting).
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "fontdata/font_records.h"
#include "fontio/export_options.h"
#include "fontio/export_progress.h"
#include "foundation/exceptions.h"
#include "foundation/streams.h"
#include "tables/font_tables.h"

namespace glyphtide {

class TBaseLayer;
class TBaseLayerInstance;
class TFontContainer;
class TFontMaster;
class TGlyphContainer;
class TTableCmap;
class TTemporaryFile;
class TVarInstance;
class TVFVariableFont;
class TVFVariableFonts;
class TWOFFExporter;
class TVarExporter;
class TVarInstances;

// Whether a file is one of the installed fonts; by default the
// installed-fonts list answers (InFontsRegistry).
using TInstalledFontTest = std::function<bool(const std::filesystem::path& aFileName)>;
// Shows an error message with an OK button (on the main thread).
using TExportMessage = std::function<void(TTextView aMessage)>;

class TOpenTypeExporter : public TObjectEx, public IExportProgress {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  using TOnProgress =
      std::function<void(TOpenTypeExporter& aSender, TTextView aActivity, int32_t aPercent, bool aForce)>;

  // aFontContainer and aOptions are not owned and must outlive the
  // exporter; aLayer is the location single-instance exports write (nil:
  // the default master).
  TOpenTypeExporter(const TFontContainer& aFontContainer, TAbstractTTFExportOptions& aOptions,
                    const TBaseLayer* aLayer);
  ~TOpenTypeExporter() override;

  void ExportToFile(const std::filesystem::path& aFilename);
  void ExportToFolder(const std::filesystem::path& aFolder);
  void ExportToStream(TStream& aStream);

  // Asks the run to stop at its next check; may be called from any thread.
  void Abort() { fAborted = true; }
  bool Aborted() const { return fAborted; }
  bool DidHintingFail() const;
  int32_t HintExitCode() const { return fHintExitCode; }
  const TText& HintMessage() const { return fHintMessage; }
  // The hinter's end: its exit code and message.
  void HintingDone(int32_t aExitCode, TTextView aMessage) {
    fHintExitCode = aExitCode;
    fHintMessage = TText(aMessage);
  }

  TOnProgress OnProgress;
  TInstalledFontTest IsInstalledFont;
  TExportMessage ShowMessage;

  // IExportProgress
  void CheckAbort() override;
  void ReportProgress(TTextView aActivity, int32_t aStep, bool aForce = true) override;
  void ReportPercent(int32_t aStep) override;

  // Whether the copy's glyph goes out with these options.
  bool IsGlyphExported(const TGlyphContainer& aGlyph) const;

  // The working copy and the tables of the font last built (tests).
  TFontContainer& WorkingCopy() const { return *fFontContainer; }
  TFontTables& FontTables() const { return *fFontTables; }
  int32_t NumberOfExports() const { return fNumberOfExports; }

 private:
  // --- open_type_exporter.cpp
  void NormalizeOptions();
  void CopySourceFont();
  void ForceNotdefGlyph();
  void PrepareSingleInstance();
  void PrepareMaster(const TFontMaster& aMaster);
  void PrepareInstance(const TVarInstance& aInstance);
  void PrepareVariableFont(int32_t aIndex);
  void SetupVariableFonts();
  // The entry an export to one file or stream cuts: the first, or -1.
  int32_t FirstVariableFont() const;
  TText VariableFontFileName(const TVFVariableFont& aVariableFont) const;
  void PrepareFontForExport();
  void SelectExportedGlyphs();
  void ResetRun();

  // --- open_type_exporter_tables.cpp
  void WriteFontStream(TStream& aStream);
  void PrepareForSave();
  void CreateBaseTables();
  void SetStyleBits();
  void BuildRemainingTables();
  void CopyHintingTables();
  void BuildVariableTables();
  // Part of BuildVariableTables: the tables of a variable export.
  void BuildVariationTables(TVarExporter& aWriter);
  // --- open_type_exporter_colour.cpp
  void CheckColorLayerEntries();
  void WarnOfUnwrittenColour();
  void ConvertColorGlyphs();
  void FillPaletteTable();
  void AddGlyphColor(const TGlyphContainer& aGlyph, int32_t aGlyphIndex);
  // The export's index of every glyph of the source (-1: not written).
  std::vector<int32_t> ExportIndexesOfSourceGlyphs() const;
  void PruneColorTables();
  void CopyUnknownTables();
  void AddVariationSequences(TTableCmap& aCmap);

  // --- open_type_exporter_fields.cpp
  // Names in one warning the head, hhea, OS/2 and post fields written
  // otherwise than the font file gave them.
  void WarnOfChangedFields();

  // --- open_type_exporter_kern.cpp
  // The glyph pairs of the kept 'kern' table in the copy as made.
  void CountKeptKernPairs();
  // The kept table for the export's glyphs; the pairs of glyphs gone since
  // the copy was made are named in a warning.
  void BuildKeptKernTable();

  // --- open_type_exporter_layout.cpp
  void BuildLayoutTables();
  void FinishLayoutTables();

  // --- open_type_exporter_glyphs.cpp
  void GlyphLoop();
  // aRecords holds every glyph's record, one after the other; aEnds where each ends.
  void WriteGlyphData(const std::vector<uint8_t>& aRecords, const std::vector<size_t>& aEnds);
  void BuildCharacterMapping();
  void ExportMetrics();

  // --- open_type_exporter_names.cpp
  void BuildNameTable();

  // --- open_type_exporter_files.cpp
  void ExportNamedFile(const std::filesystem::path& aFolder);
  void ExportTarget(const std::filesystem::path& aTarget);
  void ExportWebTarget(const std::filesystem::path& aTarget);
  void WriteWebFont(TWOFFExporter& aConverter, std::filesystem::path aTarget, bool aWoff2);
  void WriteFontFile(const std::filesystem::path& aTarget);
  // Replaces aTarget by the complete file (an existing target moves aside
  // first with efaRenameExisting).
  void MoveIntoPlace(TTemporaryFile& aFile, const std::filesystem::path& aTarget);
  bool CheckExistingFile(std::filesystem::path& aName);
  // Hints aInput into aOutput with the outside hinter; true when aOutput
  // holds a valid hinted font. Waits in slices of 10 ms; an abort ends the
  // hinter and raises.
  bool RunAutoHinter(const std::filesystem::path& aInput, const std::filesystem::path& aOutput);
  bool NeedsSymbolHinting() const;

  const TFontContainer& fFontContainerOrg;
  std::unique_ptr<TFontContainer> fFontContainer;
  TAbstractTTFExportOptions& fOptions;
  std::unique_ptr<TBaseLayerInstance> fLayerInstanceSrc;
  TFontMaster* fMasterDst = nullptr;  // a master of the working copy
  TCalculatedProperties fCalculatedProperties;
  std::atomic<bool> fAborted = false;
  int32_t fHintExitCode = 0;
  TText fHintMessage;
  uint32_t fVersion = 0;
  std::unique_ptr<TFontTables> fFontTables;
  TText fLastActivity;
  int32_t fNumberOfExports = 1;
  int32_t fCurrentExport = 0;
  std::unique_ptr<TVarInstances> fVarInstances;
  std::unique_ptr<TVFVariableFonts> fVariableFonts;
  // Every glyph of the copy keeps its source index (nothing inserted,
  // moved or deleted): tables that refer to glyphs by index stay valid.
  bool fGlyphOrderKept = true;
  // The addresses of the copy's glyphs as made, in the source's order (the
  // order the glyph ids inside SVG documents follow): identities only, as
  // the glyphs the export drops are freed. No glyph is made after a drop.
  std::vector<std::uintptr_t> fCopiedGlyphs;
  std::vector<int32_t> fExportIndexes;  // filled at the first SVG document of a changed order
  int32_t fKeptKernPairs = 0;
};

}  // namespace glyphtide
