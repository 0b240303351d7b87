// A font of numbered glyphs "g0" ... with one default master, its feature
// set's glyph anchors and anchor classes.
#pragma once

#include <cstdint>

#include "container/font_container.h"
#include "layout/anchors/glyph_anchors.h"
#include "layout/model/feature_set.h"
#include "variations/font_masters.h"

namespace glyphtide::testing {

struct TAnchorTestFont {
  TFontContainer font;

  explicit TAnchorTestFont(int32_t aGlyphs) {
    font.SetGlyphCount(aGlyphs);
    for (int32_t i = 0; i < aGlyphs; ++i) font.Items(i)->SetName(u"g" + IntToText(i));
    font.FontMasters().AddDefault();
  }

  TGlyphAnchors& Store() { return font.FeatureSet().Anchors(); }
  TAnchorClassList& Classes() { return font.FeatureSet().AnchorClasses(); }
  TGlyphContainer& Glyph(int32_t aIndex) { return *font.Glyph(aIndex); }
  TFontMaster& Default() { return *font.FontMasters().DefaultMaster(); }
  // The anchor made real at the default master.
  TOTGPOSAnchor& Set(int32_t aGlyph, TAnchorClass* aClass, bool aMark, int32_t aComponent, int16_t aX, int16_t aY) {
    TOTGPOSAnchor& anchor = Store().ForceAnchor(Glyph(aGlyph), aClass, aMark, aComponent, nullptr);
    anchor.SetXCoord(aX);
    anchor.SetYCoord(aY);
    return anchor;
  }
};

}  // namespace glyphtide::testing
