#include "tables/cff/truetype_to_cff_converter.h"

#include "container/font_container.h"
#include "foundation/rounding.h"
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

// The family of name id 1: the style-map family, else the typographic one
// (an import keeps only what differs from the font name), else the font name.
TText FamilyName(TVarInstance& aInstance, const TGlobalMetrics& aGlobal) {
  for (const TText& name : {aInstance.NameFontFamily().DefaultName(), aInstance.NameTypographicFamily().DefaultName(),
                            aGlobal.FontName().DefaultName()})
    if (!name.empty()) return name;
  return {};
}

}  // namespace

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

  for (TGlyphContainer* glyph : fFontContainer) entry.CharSet().Add(glyph->Name());

  entry.fDefaultWidthX = kCFFExportDefaultWidthX;
  entry.fNominalWidthX = fCalculatedProperties.AvgCharWidth;
  entry.fWeight = instance.StyleName().DefaultName();
  entry.fForceBold = instance.WeightClass() >= kBoldWeightClass || (instance.Selection() & kSelectionBold) != 0;
  entry.fIsFixedPitch = FixedPitchOf(global, instance) != 0;
  const TVariationMetrics& metrics = fMetricsInstance->Metrics();
  entry.fItalicAngle = fMetricsInstance->MetricsEx().ItalicAngle();
  entry.fUnderlinePosition = metrics.UnderlinePosition() - metrics.UnderlineThickness() / 2;
  entry.fUnderlineThickness = metrics.UnderlineThickness();
  const TDoubleRect& box = fCalculatedProperties.BoundingBoxInfo.BoundingBox;
  entry.fFontBBox = TRect{RoundToInt(box.Left), RoundToInt(box.Top), RoundToInt(box.Right), RoundToInt(box.Bottom)};
  const int32_t unitsPerEm = global.UnitsPerEm() > 0 ? global.UnitsPerEm() : 1000;
  MatrixSetIdentity(entry.Matrix2);
  entry.Matrix2[0][0] = 1.0 / unitsPerEm;
  entry.Matrix2[1][1] = 1.0 / unitsPerEm;
}

}  // namespace glyphtide
