// The options of one export run: outline format, exported glyphs, hinting,
// colour tables, the design-space mode and where the files go. The custom
// form is filled in code; the ini form reads a section of an ini file.
#pragma once

#include <cstdint>

#include "container/component_action.h"
#include "container/glyph_container_types.h"
#include "container/open_contours.h"
#include "fontdata/enum_set.h"
#include "foundation/text.h"

namespace glyphtide {

class TCustomIniFile;

// The outside hinting program, used as given (no search in PATH).
inline constexpr char16_t kDefaultAutoHinterFileName[] = u"/usr/bin/ttfautohint";

enum class TGlyphNameStyle : uint8_t { gnsNone, gnsRelease, gnsProduction };
using enum TGlyphNameStyle;

enum class TTTFETriStateValue : uint8_t { tsvDefault, tsvAlways, tsvNever };
using enum TTTFETriStateValue;
using TTTFEIncludeHinting = TTTFETriStateValue;

enum class TContourAction : uint8_t { conNoChange, conRemoveOverlap };
using enum TContourAction;

enum class TColorFormat : uint8_t { cfNone, cfBoth, cfCOLR, cfSVGCPAL, cfSVG };
using enum TColorFormat;

enum class TExportAutoCalc : uint8_t { eacModified, eacCharRanges, eacFamilyNames, eacExtendedNames, eacMetrics };
using enum TExportAutoCalc;
using TExportAutoCalcs = TEnumSet<TExportAutoCalc>;

enum class TFontDestination : uint8_t { fdDesktop, fdWeb };
using enum TFontDestination;

enum class TExportVar : uint8_t { evVariable, evAllMasters, evAllInstances, evFromAxisValues, evSingleInstance };
using enum TExportVar;

enum class TExistingFileAction : uint8_t { efaRenameExisting, efaOverwrite, efaSkip, efaForceUnique };
using enum TExistingFileAction;

class TAbstractTTFExportOptions {
 public:
  // Legacy data excluded, every glyph exported; everything else zero.
  TAbstractTTFExportOptions() = default;
  virtual ~TAbstractTTFExportOptions() = default;

  // ".otf" for CFF outlines, else ".ttf".
  TText FileExtension() const { return ExportAsCFF ? u".otf" : u".ttf"; }

  TGlyphNameStyle IncludeGlyphNames = gnsNone;
  bool ExportAsCFF = false;
  TComponentAction ComponentAction = comNoChange;
  TContourAction ContourAction = conNoChange;
  TTTFEIncludeHinting IncludeHinting = tsvDefault;
  TColorFormat ColorFormat = cfNone;
  TText Folder;
  TText FileName;
  TText FontFamily;
  TExportAutoCalcs AutoCalcs;
  TGlyphExportOption ExportOption = eoAll;
  TOpenContours OpenContours = ocClose;
  bool ExcludeLegacyFontData = true;
  bool ExcludeDSIG = false;
  TFontDestination FontDestination = fdDesktop;
  TExportVar ExportVar = evVariable;
  TExistingFileAction ExistingFiles = efaRenameExisting;
  int32_t WOFFVersions = 0;
  // The ttfautohint program run when IncludeHinting is tsvAlways.
  TText AutoHinterFileName = kDefaultAutoHinterFileName;
};

// The form callers fill in code; the defaults of the base.
class TCustomTTFExportOptions : public TAbstractTTFExportOptions {};

// The defaults, then the keys of aSection (and of the fixed section
// "options") of an ini file. A value read by ordinal that lies outside its
// enumeration gives the field's default.
class TIniFileTTFExportOptions : public TAbstractTTFExportOptions {
 public:
  TIniFileTTFExportOptions(const TCustomIniFile& aSettings, TTextView aSection);
};

}  // namespace glyphtide
