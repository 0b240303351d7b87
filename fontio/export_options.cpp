/*
 * Fills the option fields from one section of an ini file, over the initial values of the base
 * class. Numbers that follow the order of their enumeration pass a range check, and those numbered
 * differently go through a switch. The automatic calculations come from the fixed section
 * "options", so exports with different sections share them. Fields without a key here, such as
 * FileName and ExportOption, keep the base value until the caller sets them.
 */
#include "fontio/export_options.h"

#include "foundation/ini_file.h"

namespace glyphtide {

namespace {

// The enumeration value of ordinal aValue, or aDefault outside 0..aLast.
template <class E>
E ByOrdinal(int32_t aValue, E aLast, E aDefault) {
  // Works for enumerations that count from 0 without gaps. With aLast at ordinal 1, the values 0
  // and 1 pass, while -1 and 2 give aDefault.
  if (aValue < 0 || aValue > static_cast<int32_t>(aLast)) return aDefault;
  return static_cast<E>(aValue);
}

TExportVar ExportVarOf(int32_t aValue) {
  // The ini numbers differ from the ordinals: 3 means evSingleInstance, whose ordinal is 4, so a
  // cast would give evFromAxisValues.
  switch (aValue) {
    case 1: return evAllMasters;
    case 2: return evAllInstances;
    case 3: return evSingleInstance;
    case 4: return evFromAxisValues;
    default: return evVariable;
  }
}

TColorFormat ColorFormatOf(int32_t aValue) {
  // A cast would fail here too: 1 means cfCOLR, but ordinal 1 is cfBoth.
  switch (aValue) {
    case 1: return cfCOLR;
    case 2: return cfSVG;
    case 3: return cfSVGCPAL;
    case 4: return cfBoth;
    default: return cfNone;
  }
}

TTTFEIncludeHinting HintingOf(int32_t aValue) {
  // A missing key is read as 0 and so gives tsvNever, unlike options filled in code, which start
  // at tsvDefault.
  switch (aValue) {
    case 0: return tsvNever;
    case 1: return tsvAlways;
    default: return tsvDefault;
  }
}

void SetAutoCalc(TExportAutoCalcs& aAutoCalcs, TExportAutoCalc aValue, bool aOn) {
  if (aOn) {
    aAutoCalcs.Include(aValue);
  } else {
    aAutoCalcs.Exclude(aValue);
  }
}

}  // namespace

TIniFileTTFExportOptions::TIniFileTTFExportOptions(const TCustomIniFile& aSettings, TTextView aSection) {
  const TAbstractTTFExportOptions defaults;
  ExportVar = ExportVarOf(aSettings.ReadInteger(aSection, u"instances", 0));
  ExportAsCFF = aSettings.ReadInteger(aSection, u"outlinefmt", 0) == 1;
  // Out of range gives comDecomposeScaled, not the comNoChange of the base.
  ComponentAction = ByOrdinal(aSettings.ReadInteger(aSection, u"components", 2), comDecomposeAll, comDecomposeScaled);
  ContourAction = ByOrdinal(aSettings.ReadInteger(aSection, u"contours", 0), conRemoveOverlap, defaults.ContourAction);
  ColorFormat = ColorFormatOf(aSettings.ReadInteger(aSection, u"color", 0));
  IncludeGlyphNames = ByOrdinal(aSettings.ReadInteger(aSection, u"psnames", 0), gnsProduction, defaults.IncludeGlyphNames);
  IncludeHinting = HintingOf(aSettings.ReadInteger(aSection, u"hinting", 0));
  OpenContours = ByOrdinal(aSettings.ReadInteger(aSection, u"opencontours", 0), ocDoubleStroke, defaults.OpenContours);
  Folder = aSettings.ReadString(aSection, u"path", u"");
  ExistingFiles = ByOrdinal(aSettings.ReadInteger(aSection, u"files", 0), efaForceUnique, defaults.ExistingFiles);
  SetAutoCalc(AutoCalcs, eacModified, aSettings.ReadBool(u"options", u"automodified", true));
  SetAutoCalc(AutoCalcs, eacCharRanges, aSettings.ReadBool(u"options", u"autocharranges", true));
  SetAutoCalc(AutoCalcs, eacExtendedNames, aSettings.ReadBool(u"options", u"autocalcnaming", true));
  SetAutoCalc(AutoCalcs, eacFamilyNames, aSettings.ReadBool(u"options", u"autocalcnaming2", true));
  // Off when the key is missing, unlike the four above. When on, ProcessOutlinesForExport
  // recalculates the font's additional metrics.
  SetAutoCalc(AutoCalcs, eacMetrics, aSettings.ReadBool(u"options", u"autometrics", false));
  WOFFVersions = aSettings.ReadInteger(aSection, u"versions", 0);
}

}  // namespace glyphtide
