// The options' defaults and their ini form.
#include "fontio/export_options.h"

#include <gtest/gtest.h>

#include <functional>

#include "foundation/ini_file.h"

namespace glyphtide {
namespace {

// Puts aText into a memory ini file and reads the options of aSection from it. The ini file ends
// with this call, so what a test checks afterwards is what the constructor stored in the options'
// fields.
TIniFileTTFExportOptions FromIni(TTextView aText, TTextView aSection = u"options.ttf") {
  TMemIniFile ini;
  ini.SetText(aText);
  return TIniFileTTFExportOptions(ini, aSection);
}

// Plain construction reads no ini, and its defaults differ from the ini's: hinting is tsvDefault
// here but tsvNever from an empty ini, components are comNoChange instead of comDecomposeScaled,
// and AutoCalcs is empty instead of holding four members.
TEST(ExportOptions, DefaultsWithoutSettings) {
  const TCustomTTFExportOptions options;
  EXPECT_EQ(options.FileExtension(), u".ttf");
  EXPECT_TRUE(options.ExcludeLegacyFontData);
  EXPECT_EQ(options.ExportOption, eoAll);
  EXPECT_EQ(options.ExportVar, evVariable);
  EXPECT_EQ(options.IncludeHinting, tsvDefault);
  EXPECT_EQ(options.ComponentAction, comNoChange);
  EXPECT_TRUE(options.AutoCalcs.Empty());
  EXPECT_EQ(options.WOFFVersions, 0);
  TCustomTTFExportOptions cff;
  cff.ExportAsCFF = true;
  EXPECT_EQ(cff.FileExtension(), u".otf");
}

// The text lacks even the section header, so each field checked here shows what a missing key
// gives.
TEST(ExportOptions, EmptySectionGivesTheIniDefaults) {
  const TIniFileTTFExportOptions options = FromIni(u"");
  EXPECT_EQ(options.ExportVar, evVariable);
  EXPECT_FALSE(options.ExportAsCFF);
  EXPECT_EQ(options.ComponentAction, comDecomposeScaled);
  EXPECT_EQ(options.IncludeHinting, tsvNever);
  EXPECT_EQ(options.ColorFormat, cfNone);
  EXPECT_EQ(options.AutoCalcs, (TExportAutoCalcs{eacModified, eacCharRanges, eacFamilyNames, eacExtendedNames}));
  EXPECT_TRUE(options.ExcludeLegacyFontData);
  EXPECT_EQ(options.ExportOption, eoAll);
}

// Each case is one ini line and a check of the field it sets. The line must work under
// [options.ttf] and must not leak in from [options.woff].
TEST(ExportOptions, KeysMapToFields) {
  struct Case {
    const char16_t* ini;
    std::function<bool(const TIniFileTTFExportOptions&)> check;
  };
  using O = const TIniFileTTFExportOptions&;
  // A number out of range need not give the same as a missing key: hinting=7 gives tsvDefault,
  // while no hinting key at all gives tsvNever.
  const std::vector<Case> cases = {
      {u"hinting=2", [](O o) { return o.IncludeHinting == tsvDefault; }},
      {u"hinting=1", [](O o) { return o.IncludeHinting == tsvAlways; }},
      {u"hinting=7", [](O o) { return o.IncludeHinting == tsvDefault; }},
      {u"color=4", [](O o) { return o.ColorFormat == cfBoth; }},
      {u"color=5", [](O o) { return o.ColorFormat == cfNone; }},
      {u"color=3", [](O o) { return o.ColorFormat == cfSVGCPAL; }},
      {u"outlinefmt=2", [](O o) { return !o.ExportAsCFF; }},
      {u"outlinefmt=1", [](O o) { return o.ExportAsCFF && o.FileExtension() == u".otf"; }},
      {u"instances=1", [](O o) { return o.ExportVar == evAllMasters; }},
      {u"instances=3", [](O o) { return o.ExportVar == evSingleInstance; }},
      {u"instances=4", [](O o) { return o.ExportVar == evFromAxisValues; }},
      {u"instances=9", [](O o) { return o.ExportVar == evVariable; }},
      {u"components=4", [](O o) { return o.ComponentAction == comDecomposeAll; }},
      {u"components=0", [](O o) { return o.ComponentAction == comNoChange; }},
      {u"psnames=2", [](O o) { return o.IncludeGlyphNames == gnsProduction; }},
      {u"opencontours=3", [](O o) { return o.OpenContours == ocDoubleStroke; }},
      {u"contours=1", [](O o) { return o.ContourAction == conRemoveOverlap; }},
      {u"files=3", [](O o) { return o.ExistingFiles == efaForceUnique; }},
      {u"path=/tmp/out", [](O o) { return o.Folder == u"/tmp/out"; }},
      {u"versions=2", [](O o) { return o.WOFFVersions == 2; }},
      // Ordinals outside their enumeration give the field's default.
      {u"components=5", [](O o) { return o.ComponentAction == comDecomposeScaled; }},
      {u"components=-1", [](O o) { return o.ComponentAction == comDecomposeScaled; }},
      {u"psnames=3", [](O o) { return o.IncludeGlyphNames == gnsNone; }},
      {u"opencontours=4", [](O o) { return o.OpenContours == ocClose; }},
      {u"contours=2", [](O o) { return o.ContourAction == conNoChange; }},
      {u"files=4", [](O o) { return o.ExistingFiles == efaRenameExisting; }},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.check(FromIni(TText(u"[options.ttf]\n") + c.ini))) << ToUtf8(c.ini);
    // Another section does not count (for values other than the defaults).
    if (!c.check(FromIni(u""))) {
      // Runs only where an empty ini fails the check. For instances=9 the expected evVariable is
      // also the value without any key, so the check would hold under the wrong section too and
      // prove nothing.
      EXPECT_FALSE(c.check(FromIni(TText(u"[options.woff]\n") + c.ini))) << ToUtf8(c.ini);
    }
  }
}

// These keys are read from the shared [options] section, whichever section the caller names.
// Starting from the four defaults, autocalcnaming=0 takes out eacExtendedNames and
// autocalcnaming2=0 takes out eacFamilyNames, so the numbering of the keys does not follow the
// names of the members.
TEST(ExportOptions, NamingKeysCrossOver) {
  const TIniFileTTFExportOptions options =
      FromIni(u"[options]\nautocalcnaming=0\nautomodified=0\nautometrics=1\n[options.woff]\n", u"options.woff");
  // Modified and ExtendedNames are switched off and Metrics is added, which leaves CharRanges and
  // FamilyNames from the defaults.
  EXPECT_EQ(options.AutoCalcs, (TExportAutoCalcs{eacCharRanges, eacFamilyNames, eacMetrics}));
  const TIniFileTTFExportOptions second = FromIni(u"[options]\nautocalcnaming2=0\nautocharranges=0\n");
  EXPECT_EQ(second.AutoCalcs, (TExportAutoCalcs{eacModified, eacExtendedNames}));
}

}  // namespace
}  // namespace glyphtide
