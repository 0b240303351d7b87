/*
 * Converts between weight or width classes and percentages, PANOSE weights and style names, using
 * fixed tables and no state.
 */
#include "fontdata/os2_classes.h"

namespace glyphtide {

int32_t WidthPercentToWidthClass(double aPercent) {
  // Each bound lies midway between two neighbouring percentages of WidthClassToWidthPercent, such
  // as 175 between 150 and 200. The comparison is strict, so exactly 175 gives class 8; 100 first
  // exceeds 93.75 at i = 4 and gives 5.
  constexpr double cLowerBounds[] = {175, 137.5, 118.75, 106.25, 93.75, 81.25, 68.75, 56.25};
  for (int32_t i = 0; i < 8; ++i) {
    if (aPercent > cLowerBounds[i]) return 9 - i;
  }
  return 1;
}

double WidthClassToWidthPercent(int32_t aClass) {
  switch (aClass) {
    case 1:
      return 50;
    case 2:
      return 62.5;
    case 3:
      return 75;
    case 4:
      return 87.5;
    case 6:
      return 112.5;
    case 7:
      return 125;
    case 8:
      return 150;
    case 9:
      return 200;
    default:
      return 100;
  }
}

int32_t WeightClassToPanoseWeight(int32_t aWeight) {
  if (aWeight >= 950) return 11;
  // The limit and the result rise together, one step per 100: 400 passes 150, 250 and 350, then
  // stops at 450 with 5. A weight of 850 passes all limits and gets 10.
  for (int32_t limit = 150, panose = 2; limit <= 850; limit += 100, ++panose) {
    if (aWeight < limit) return panose;
  }
  return 10;
}

TText WeightClassToStyleName(int32_t aWeight) {
  switch (aWeight) {
    case 100:
      return u"Thin";
    case 200:
      return u"ExtraLight";
    case 300:
      return u"Light";
    case 500:
      return u"Medium";
    case 600:
      return u"Semibold";
    case 700:
      return u"Bold";
    case 800:
      return u"ExtraBold";
    case 900:
      return u"Black";
    case 950:
      return u"ExtraBlack";
    case 1000:
      return u"Heavy";
    default:
      return u"Regular";
  }
}

}  // namespace glyphtide
