// The name table: platforms, then each name id from the font-wide metrics
// or the default instance, empty entries dropped.
#include "container/font_container.h"
#include "fontdata/name_table.h"
#include "fontio/open_type_exporter.h"
#include "layout/model/feature.h"
#include "layout/model/feature_params.h"
#include "layout/model/feature_set.h"

namespace glyphtide {

namespace {

// aList without its empty entries.
void NonEmpty(const TSingleNameList& aList, TSingleNameList& aResult) {
  // Empties are cleared from a copy, so the font's own list keeps them.
  aResult.Assign(aList);
  aResult.ClearEmpty();
}

}  // namespace

// The table is handed to fFontTables first and filled through the reference after that. It must be
// built before BuildVariableTables, which looks up "name" to add the axis and instance names.
void TOpenTypeExporter::BuildNameTable() {
  TFontContainer& font = *fFontContainer;
  TGlobalMetrics& g = font.GlobalMetrics();
  TVarInstance& v = font.GetDefaultVarInstance();
  auto table = std::make_unique<TTableName>();
  TTableName& name = *table;
  fFontTables->Add(std::move(table));
  name.Clear();
  if (!fOptions.ExcludeLegacyFontData) name.AddPlatform(1, 0);
  name.AddPlatform(3, font.IsSymbol() ? 0 : 1);
  // A list left with no entries writes no record at all, so an id without text is absent and not
  // blank.
  auto add = [&name](const TSingleNameList& aList, uint16_t aNameID) {
    TSingleNameList names;
    NonEmpty(aList, names);
    if (names.Count() > 0) name.FromSingleNameList(names, aNameID);
  };
  TSingleNameList family;
  NonEmpty(v.NameFontFamily(), family);
  TSingleNameList typographicFamily;
  NonEmpty(v.NameTypographicFamily(), typographicFamily);
  TSingleNameList subfamily;
  NonEmpty(v.NameFontSubfamily(), subfamily);
  TSingleNameList typographicSubfamily;
  NonEmpty(v.NameTypographicSubfamily(), typographicSubfamily);

  add(g.NameCopyright(), 0);
  // Id 1 falls back to the typographic family when there is no plain one, and id 16 is written
  // only when it would say something else. "Foo Light" with typographic "Foo" gives both ids;
  // "Foo" twice, or a typographic "Foo" alone, gives id 1 only.
  add(family.Count() > 0 ? family : typographicFamily, 1);
  if (family.Count() > 0 && !family.Same(typographicFamily)) add(typographicFamily, 16);
  // The same rule for the style: "Regular" with typographic "Light" gives ids 2 and 17, "Light"
  // alone in the typographic list gives id 2 only.
  add(subfamily.Count() > 0 ? subfamily : typographicSubfamily, 2);
  if (subfamily.Count() > 0 && !subfamily.Same(typographicSubfamily)) add(typographicSubfamily, 17);
  add(v.NameUniqueFontID(), 3);
  add(v.NameFullFontName(), 4);
  add(v.NameVersion(), 5);
  add(v.NamePostScript(), 6);
  add(g.NameTrademark(), 7);
  add(g.NameVendor(), 8);
  add(g.NameDesigner(), 9);
  add(g.NameDescription(), 10);
  add(g.NameVendorURL(), 11);
  add(g.NameDesignerURL(), 12);
  add(g.NameLicense(), 13);
  add(g.NameLicenseURL(), 14);
  add(v.NameCompatibleFull(), 18);
  add(g.NameSample(), 19);
  add(v.NamePostScriptCIDFindfontName(), 20);
  add(v.NameWWSFamily(), 21);
  add(v.NameWWSSubfamily(), 22);
  add(g.NamePaletteBackgroundLight(), 23);
  add(g.NamePaletteBackgroundDark(), 24);
  // Id 25 is the prefix for the PostScript names of a variable font's instances, so other fonts go
  // without it.
  if (font.IsVariable()) add(g.NameVarPostScriptPrefix(), 25);
  CheckAbort();
  font.FeatureSet().FeatureParams().AddToName(name.NameList(), font.FeatureSet().Features());
}

}  // namespace glyphtide
