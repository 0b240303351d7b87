// The program's font reader: an sfnt font (TrueType outlines in glyf/loca)
// held in a stream or a file becomes the contents of an empty font
// container: glyphs with outlines and names, the character map, font-wide
// and per-glyph metrics, names and the kept raw tables. Every offset, count
// and index of the font is checked; damaged optional data gives warnings
// (the process-wide warning collector), missing required tables and
// unknown versions raise FontException.
//
// Sections: opentype_importer.cpp (options, the import steps, progress,
// abort), opentype_importer_directory.cpp (the table directory),
// opentype_importer_characters.cpp (character map), opentype_importer_font_values.cpp
// (font-wide values, instance values), opentype_importer_names.cpp (kept
// tables, names), opentype_importer_outlines.cpp (glyf/loca),
// opentype_importer_metrics.cpp (default-master and per-glyph metrics),
// opentype_importer_colour.cpp (palettes, colour layers, SVG documents),
// opentype_importer_layout.cpp (GDEF, GSUB and GPOS),
// opentype_importer_variations.cpp (the variation tables).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "fontdata/font_exception.h"
#include "fontdata/font_reader.h"
#include "foundation/exceptions.h"
#include "foundation/progress_thread.h"
#include "fontio/import_limits.h"
#include "fontio/sfnt_versions.h"
#include "foundation/streams.h"
#include "tables/font_tables.h"

namespace glyphtide {

class TFontContainer;
class TFontMaster;
class TTableCmap;
class TTableGlyf;
class TTableHead;
class TTableHhea;
class TTableHmtx;
class TTableLoca;
class TTableMaxp;
class TTableName;
class TTableOS_2;
class TTablePost;
class TTableVhea;
class TTableVmtx;
class TTableGasp;
class TTableMeta;
class TTableKern;
class TTableCOLR;
class TTableCPAL;
class TTableSVG;
class TVarImporter;

enum class TImportContext { Normal, FromProject, ForWoffExport };
enum TFixGlyphNames { fgnNever, fgnAlways, fgnAuto };

// The progress event: sender, activity, percentage, forced.
class TOpenTypeImporter;
using TOnImportProgress = std::function<void(TOpenTypeImporter& aSender, TTextView aActivity, int32_t aPercentage,
                                             bool aForced)>;

inline constexpr uint32_t kSfntVersionOTTO = 0x4F54544F;  // 'OTTO'
inline constexpr uint32_t kSfntVersionTOOT = 0x544F4F54;  // 'OTTO' byte-reversed
// The smallest table offset of a valid record: the offset table and at
// least five records lie before it.
inline constexpr int64_t kMinTableOffset = 96;

class TOpenTypeImporter : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  // aFontContainer is the target, not owned.
  explicit TOpenTypeImporter(TFontContainer& aFontContainer);
  ~TOpenTypeImporter() override;
  TOpenTypeImporter(const TOpenTypeImporter&) = delete;
  TOpenTypeImporter& operator=(const TOpenTypeImporter&) = delete;

  // --- opentype_importer.cpp
  // Records the file in the error report's context, reads the whole file
  // and imports it with context Normal.
  void ImportFromFile(const std::filesystem::path& aFilename);
  // Imports the font that starts at the stream's position; offsets are
  // absolute stream positions. A stream at its end raises "Stream is empty!".
  void ImportFromStream(TStream& aStream, TImportContext aContext);
  // A quick test without import: a readable directory whose records lie
  // inside the file, up to a 'head' record holding the magic number.
  static bool IsValidTrueType(const std::filesystem::path& aFilename);

  TFontTables& FontTables() const { return *fFontTables; }
  uint32_t Version() const { return fVersion; }
  bool FontWasCFF() const { return fFontWasCFF; }
  bool LegacyKern() const { return fLegacyKern; }
  bool LastResort() const { return fLastResort; }
  bool HasPostscriptNames() const;

  bool OutlinesNeeded() const { return fOutlinesNeeded; }
  void SetOutlinesNeeded(bool aValue) { fOutlinesNeeded = aValue; }
  bool OptionAllowUnknownTables() const { return fOptionAllowUnknownTables; }
  void SetOptionAllowUnknownTables(bool aValue) { fOptionAllowUnknownTables = aValue; }
  TFixGlyphNames FixGlyphNames() const { return fFixGlyphNames; }
  void SetFixGlyphNames(TFixGlyphNames aValue) { fFixGlyphNames = aValue; }
  bool IsReadOnly() const { return fIsReadOnly; }
  void SetIsReadOnly(bool aValue) { fIsReadOnly = aValue; }
  bool AllowNonZeroOffset() const { return fAllowNonZeroOffset; }
  void SetAllowNonZeroOffset(bool aValue) { fAllowNonZeroOffset = aValue; }
  const TImportLimits& Limits() const { return fLimits; }
  void SetLimits(const TImportLimits& aLimits) { fLimits = aLimits; }
  TOnImportProgress OnProgress;
  TOnCheckAbortEx OnCheckAbortEx;

  // The parsed table of that tag; nullptr when absent.
  TTableHead* FontTableHead() const;
  TTableLoca* FontTableLoca() const;
  TTableMaxp* FontTableMaxp() const;
  TTableHhea* FontTableHhea() const;
  TTableHmtx* FontTableHmtx() const;
  TTableVhea* FontTableVhea() const;
  TTableVmtx* FontTableVmtx() const;
  TTableCmap* FontTableCmap() const;
  TTableGlyf* FontTableGlyf() const;
  TTablePost* FontTablePost() const;
  TTableOS_2* FontTableOS_2() const;
  TTableName* FontTableName() const;
  TTableGasp* FontTableGasp() const;
  TTableMeta* FontTableMeta() const;
  TTableKern* FontTableKern() const;
  TTableCOLR* FontTableCOLR() const;
  TTableCPAL* FontTableCPAL() const;
  TTableSVG* FontTableSVG() const;

 private:
  // --- opentype_importer.cpp
  void RunImportSteps(TStream& aStream, TImportContext aContext, bool aFixAlways);
  void CloseUpdateBracketQuietly();
  void DoProgress(int32_t aPercentage);
  bool CheckAbort();
  void NameGlyphs(TImportContext aContext, bool aFixAlways);

  // --- opentype_importer_directory.cpp
  struct TDirectoryProgress {
    int32_t fNumTables;
    int32_t fTablesRead;
  };
  void ReadTableDirectory(TStream& aStream);
  void ReadDirectoryPass(TStream& aStream, const TFontReader& aRecordArea, int32_t aRecords, bool aFirstPass,
                         TDirectoryProgress& aProgress);
  void LoadTable(TStream& aStream, const TTag& aTag, int64_t aOffset, int64_t aLength);
  void PrepareTable(TFontTable& aTable, int64_t aLength) const;

  // --- opentype_importer_characters.cpp
  void ImportCharacters();

  // --- opentype_importer_font_values.cpp
  void ImportFontWideValues();
  void ImportGaspRanges();
  void ForceDefaultInstance();
  void ImportInstanceValues();
  void RememberStyleBits();

  // --- opentype_importer_names.cpp
  void HandOverKeptTables();
  void ImportNames();
  // A legacy 'kern' table as the pair lookup "KerningFromKernTable", named
  // by a 'kern' feature of 'latn' unless the set kerns with pairs already;
  // then it stays in no feature, the table the export writes back
  // (opentype_importer_kerning.cpp).
  void ImportLegacyKerning();

  // --- opentype_importer_colour.cpp
  void ImportColour();
  void ImportPalettes();
  void ImportColorLayers();
  void ImportSVGDocuments();

  // --- opentype_importer_layout.cpp
  void ImportLayout();

  // --- opentype_importer_variations.cpp
  // Creates the variation importer; fvar's axes and named instances.
  void ImportVariationAxes();
  // gvar, avar, STAT and MVAR, then the masters; false when aborted.
  bool ImportVariations();
  // Hands the variation importer to the deferred freeing.
  void ReleaseVariationImporter();

  // --- opentype_importer_outlines.cpp
  void ImportOutlines();
  void ReadGlyfOutlines();
  void ReadCFFOutlines();
  void LinkCompositeMembers();

  // --- opentype_importer_metrics.cpp
  void ImportDefaultMasterMetrics();
  void ImportGlyphMetricsEarly();
  void ImportGlyphMetricsLate();

  TFontContainer* fFontContainer;  // not owned
  std::unique_ptr<TFontTables> fFontTables;
  uint32_t fVersion = 0;
  TText fProgressActivity;
  bool fOutlinesNeeded = true;
  bool fOptionAllowUnknownTables = true;
  bool fFontWasCFF = false;
  bool fLegacyKern = false;
  TFixGlyphNames fFixGlyphNames = fgnAlways;
  bool fLastResort = false;
  bool fIsReadOnly = false;
  bool fAllowNonZeroOffset = false;
  TImportLimits fLimits;
  std::unique_ptr<TVarImporter> fVarImporter;  // alive from the axes to the masters
};

}  // namespace glyphtide
