/*
 * Fills a CFF table from a font container and one of its layers, and checks beforehand whether the
 * glyph names fit the String INDEX. The constructor binds the layer and its metrics; Convert then
 * clears the table, adds a single font entry and fills in names, charset, widths, style flags,
 * metrics and matrix. Names come from the default instance and the global metrics, while the
 * bounding box and average width come from properties the caller has already calculated. The two
 * check functions raise an exception that advises saving as TrueType, and Convert does not call
 * them itself.
 */
#include "tables/cff/truetype_to_cff_converter.h"

#include <string>
#include <unordered_set>

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "fontdata/character_selection.h"
#include "fontdata/postscript_names.h"
#include "foundation/rounding.h"
#include "foundation/text.h"
#include "tables/cff/cff_font.h"
#include "tables/cff/cff_standard_strings.h"
#include "tables/cff/cff_strings.h"
#include "tables/cff/cff_table.h"
#include "tables/post_table.h"
#include "variations/base_layer_instance.h"
#include "variations/font_masters.h"
#include "variations/metrics_instance.h"
#include "variations/var_instance.h"

namespace glyphtide {

namespace {

constexpr int32_t kBoldWeightClass = 600;
constexpr uint32_t kSelectionBold = 1u << 5;
// Version, Copyright, FullName, FamilyName and Weight.
constexpr int32_t kTopDictStrings = 5;
// The String INDEX entries left for glyph names.
constexpr int32_t kCFFGlyphNameStrings = kCFFMaxStringID + 1 - kCFFStandardStringCount - kTopDictStrings;

// The family of name id 1: the style-map family, else the typographic one
// (an import keeps only what differs from the font name), else the font name.
TText FamilyName(TVarInstance& aInstance, const TGlobalMetrics& aGlobal) {
  // The order of the list is the order of preference; if all three names are empty, so is the
  // result.
  for (const TText& name : {aInstance.NameFontFamily().DefaultName(), aInstance.NameTypographicFamily().DefaultName(),
                            aGlobal.FontName().DefaultName()})
    if (!name.empty()) return name;
  return {};
}

}  // namespace

namespace {

[[noreturn]] void RaiseCFFGlyphNamesFull(int32_t aGlyphs, int64_t aNames) {
  RaiseFontExceptionFmt(
      u"The font's %d glyphs need at least %d glyph names in the CFF String INDEX, which holds %d: "
      u"CID-keyed CFF, which counts glyphs by number, is not written. Save the font as TrueType "
      u"(.ttf).",
      {aGlyphs, aNames, kCFFGlyphNameStrings});
}

}  // namespace

// Counts the distinct names that need their own String INDEX entry. Glyph 0 is skipped because a
// CFF charset does not store its name.
void CheckCFFGlyphNames(const TFontContainer& aFontContainer) {
  std::unordered_set<std::string> strings;
  for (int32_t i = 1; i < aFontContainer.Count(); ++i) {
    // The name is filtered before it is counted, as "a b(c)" and "abc" both end up as abc and
    // share one entry. Standard strings take no entry at all.
    std::string name = ToLatin1(FilterPostScriptName(aFontContainer.Items(i)->Name()));
    if (CFFStandardStringIndex(name) < 0) strings.insert(std::move(name));
  }
  const auto needed = static_cast<int64_t>(strings.size());
  if (needed > kCFFGlyphNameStrings) RaiseCFFGlyphNamesFull(aFontContainer.Count(), needed);
}

// A lower bound that needs no glyph names: it takes each glyph with characters to need a name of
// its own.
void CheckCFFCharacterGlyphs(const TFontContainer& aFontContainer) {
  int64_t withCharacters = 0;
  for (const TGlyphContainer* glyph : aFontContainer) withCharacters += glyph->CodePoints().Count() > 0;
  // Some of them may take standard strings.
  const int64_t needed = withCharacters - kCFFStandardStringCount;
  if (needed > kCFFGlyphNameStrings) RaiseCFFGlyphNamesFull(aFontContainer.Count(), needed);
}

TTrueTypeToCFFConverter::TTrueTypeToCFFConverter(TFontContainer& aFontContainer, const TBaseLayer& aLayer,
                                                 const TCalculatedProperties& aCalculatedProperties,
                                                 TTableCFF& aCFFTable)
    : fFontContainer(aFontContainer),
      fCalculatedProperties(aCalculatedProperties),
      fCFFTable(aCFFTable),
      fMetricsInstance(aFontContainer.FontMasters().MetricsNeeded(aLayer)) {
  fCFFTable.CFFFont().LayerInstance().SetLayer(const_cast<TBaseLayer&>(aLayer));
}

TTrueTypeToCFFConverter::~TTrueTypeToCFFConverter() = default;

void TTrueTypeToCFFConverter::Convert() {
  // Clearing comes first, so converting into a table already in use leaves one font entry, not
  // two.
  fCFFTable.Clear();
  TCFFFontEntry& entry = fCFFTable.CFFFont().AddEntry();
  entry.fFontContainer = &fFontContainer;
  TVarInstance& instance = fFontContainer.GetDefaultVarInstance();
  const TGlobalMetrics& global = fFontContainer.GlobalMetrics();

  entry.SetName(instance.NamePostScript().DefaultName());
  entry.fCopyright = global.NameCopyright().DefaultName();
  entry.fFullFontName = instance.NameFullFontName().DefaultName().substr(0, kCFFMaxFullNameLength);
  entry.fFamilyName = FamilyName(instance, global);
  entry.fVersion = global.FontRevision().ToFontVersionString();

  // Names are added in container order, which keeps the charset in step with the glyph indices.
  for (TGlyphContainer* glyph : fFontContainer) entry.CharSet().Add(glyph->Name());

  entry.fDefaultWidthX = kCFFExportDefaultWidthX;
  // Charstrings store a width as its difference from this value, so an average keeps the numbers
  // short: with 550, an advance of 600 is stored as 50, in one byte instead of two.
  entry.fNominalWidthX = fCalculatedProperties.AvgCharWidth;
  entry.fWeight = instance.StyleName().DefaultName();
  // Either sign is enough: a weight class of 600 or more, or the bold bit of the selection.
  entry.fForceBold = instance.WeightClass() >= kBoldWeightClass || (instance.Selection() & kSelectionBold) != 0;
  entry.fIsFixedPitch = FixedPitchOf(global, instance) != 0;
  const TVariationMetrics& metrics = fMetricsInstance->Metrics();
  entry.fItalicAngle = fMetricsInstance->MetricsEx().ItalicAngle();
  // Half the thickness moves the position from the line's upper edge to its middle, as CFF
  // expects.
  entry.fUnderlinePosition = metrics.UnderlinePosition() - metrics.UnderlineThickness() / 2;
  entry.fUnderlineThickness = metrics.UnderlineThickness();
  const TDoubleRect& box = fCalculatedProperties.BoundingBoxInfo.BoundingBox;
  entry.fFontBBox = TRect{RoundToInt(box.Left), RoundToInt(box.Top), RoundToInt(box.Right), RoundToInt(box.Bottom)};
  // A missing or negative size falls back to 1000, which also keeps the division below from
  // dividing by zero.
  const int32_t unitsPerEm = global.UnitsPerEm() > 0 ? global.UnitsPerEm() : 1000;
  // Only the two scale factors differ from the identity, so slant and offsets stay zero; 2048
  // units per em give 1 / 2048 in both.
  MatrixSetIdentity(entry.Matrix2);
  entry.Matrix2[0][0] = 1.0 / unitsPerEm;
  entry.Matrix2[1][1] = 1.0 / unitsPerEm;
}

}  // namespace glyphtide
