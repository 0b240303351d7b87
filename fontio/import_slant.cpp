/*
 * Copies the coordinate of each used 'slnt' axis into the italic angle of the primary masters;
 * other masters, and fonts without such an axis, stay unchanged.
 */
#include "fontio/import_slant.h"

#include "container/font_container.h"
#include "variations/font_masters.h"
#include "variations/variation_axes.h"

namespace glyphtide {

void ItalicAnglesFromSlantAxes(TFontContainer& aFont) {
  const TVariationAxes& axes = aFont.VariationAxes();
  TFontMasters& masters = aFont.FontMasters();
  for (int32_t m = 0; m < masters.Count(); ++m) {
    TFontMaster& master = masters[m];
    if (!master.IsPrimary()) continue;
    for (int32_t a = 0; a < axes.Count(); ++a) {
      const TVariationAxis& axis = axes[a];
      const int32_t location = axis.LocationIndex();
      if (!axis.axisUsed || axis.AxisTag != TTag("slnt")) continue;
      // A master may lack a coordinate for this axis, and then keeps its angle.
      if (location < 0 || location >= master.Coordinates().Count()) continue;
      // Both values count degrees counter-clockwise, so the sign stays.
      master.MetricsEx().SetItalicAngle(master.Coordinates()[location]);
    }
  }
}

}  // namespace glyphtide
