// Web fonts from a complete sfnt font: WOFF 1.0 (each table compressed
// with zlib where that makes it smaller) and WOFF 2.0 (one Brotli stream,
// glyf and loca replaced by the transformed glyf table where that is not
// larger). The font is loaded twice: as raw tables, and through the
// importer for the head table, the loca format and the outlines.
//
// Sections: woff_exporter.cpp (loading, WOFF 1.0), woff_exporter_woff2.cpp
// (WOFF 2.0).
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "fontdata/font_exception.h"
#include "fontio/export_progress.h"
#include "fontio/import_limits.h"
#include "fontio/simple_truetype_font.h"
#include "fontio/woff2_glyf_transform.h"
#include "foundation/streams.h"

namespace glyphtide {

class TFontContainer;
class TOpenTypeImporter;
class TTableLoca;

GLYPHTIDE_DECLARE_EXCEPTION(EWOFFExportError, FontException);

// Raised when a conversion honours an abort request; the export threads
// take it as any aborted export.
class EWOFFExportAborted : public ETTFExportAborted {};

class TWOFFExporter : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EWOFFExportError)

  TWOFFExporter();
  ~TWOFFExporter() override;
  TWOFFExporter(const TWOFFExporter&) = delete;
  TWOFFExporter& operator=(const TWOFFExporter&) = delete;

  // Loads any file: the raw tables first ("Not a valid TrueTypeFont",
  // "Stream index out of bounds"), then a head table of at least 54 bytes
  // ("Input font does not contain a (valid) HEAD table") and, with glyf, a
  // loca table are required, then the importer reads the font.
  void LoadTTFFromFile(const std::filesystem::path& aFileName);
  void LoadTTFFromStream(TStream& aStream);
  // The limits of the import behind the loads (the importer's defaults
  // unless set).
  void SetImportLimits(const TImportLimits& aLimits);

  // The conversions into an empty stream (positioned at 0), or into a
  // memory stream then saved to the file.
  void SaveWOFFToStreamWoff(TStream& aTarget);
  void SaveWOFFToStreamWoff2(TStream& aTarget);
  void SaveWOFFToFileWoff(const std::filesystem::path& aFileName);
  void SaveWOFFToFileWoff2(const std::filesystem::path& aFileName);

  // Asks the conversion to stop at its next check; any thread.
  void Abort() { fAborted = true; }
  // Asked at every check beside the own flag (an exporter's abort).
  std::function<bool()> AbortRequested;

  TSimpleTrueTypeFont& FontLight() const { return *fFontLight; }
  // Of the last WOFF 2.0 conversion: whether glyf and loca went
  // transformed, and the transformed table's streams.
  bool GlyfTransformed() const { return fGlyfTransformed; }
  const TWOFF2GlyfStreams& TransformStreams() const { return fTransformStreams; }
  int64_t TransformedGlyfSize() const { return fTransformGlyf->Size(); }

 private:
  void CheckAbort() const;
  // Zero bytes up to a multiple of 4 bytes after aStart.
  static void PadTo4(TStream& aTarget, int64_t aStart);
  void CheckRequiredTables() const;
  // The header at fStreamStartPos (WOFF 2.0 with aCompressedSize): sizes,
  // the input's flavor and table count, the imported head's fontRevision
  // as major and minor version.
  void WriteHeader(TStream& aTarget, uint32_t aSignature, int64_t aEnd, std::optional<uint32_t> aCompressedSize) const;
  // --- woff_exporter_woff2.cpp
  bool BuildTransformedGlyf();
  bool LostGlyphRecords(const TTableLoca& aLoca) const;
  void WriteWoff2Directory(TStream& aTarget, bool aTransform, TMemoryStream& aData);

  std::atomic<bool> fAborted = false;
  std::unique_ptr<TFontContainer> fFontContainer;
  std::unique_ptr<TOpenTypeImporter> fImporter;
  std::unique_ptr<TSimpleTrueTypeFont> fFontLight;
  TStream* fWOFFStream = nullptr;
  int64_t fStreamStartPos = 0;
  std::unique_ptr<TMemoryStream> fTableStream;
  std::unique_ptr<TMemoryStream> fTransformGlyf;
  bool fGlyfTransformed = false;
  TWOFF2GlyfStreams fTransformStreams;
};

}  // namespace glyphtide
