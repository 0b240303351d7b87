// Records that move one glyph's data between fonts: the glyph data record
// (name, note, tag, class, expressions, code points, colour; the reader
// applies the groups its flags select) and the exchange record (the glyph
// at one design-space layer, with its anchors there). Offsets count from
// the record's first byte.
#pragma once

#include "container/glyph_container.h"
#include "fontdata/font_enums.h"

namespace glyphtide {

class TBaseLayer;
class TFontMaster;

// The colour layers in the exchange form: uint16BE count, then per layer
// the layer glyph's name (textBE) and its uint32BE palette entry. More than
// 65,535 layers, or a name too long for its field, raise before anything
// is written.
void SaveColorDataToStreamCB(const TGlyphContainer& aGlyph, TStream& aStream);

// Every group is written. Reading checks the record's size and offsets
// (inside the record, after the header, in writing order) and reads each
// group within the record; damage raises EReadError with the glyph
// unchanged. The stream is left at the record's end.
void SaveGlyphDataToStream(const TGlyphContainer& aGlyph, TStream& aStream);
void LoadGlyphDataFromStream(TGlyphContainer& aGlyph, TStream& aStream, TGlyphPropertyFlags aGlyphPropertyFlags,
                             TMetricsPropertyFlags aMetricsPropertyFlags,
                             TCharacterPropertyFlag aCharacterPropertyFlag);

// The glyph's instance at aBaseLayer and its anchors there; the stream is
// left at its end.
void SaveInstanceToUniversalStream(TGlyphContainer& aGlyph, TStream& aStream, const TBaseLayer& aBaseLayer);
// Into the layer of master aBaseLayer (made without interpolation when
// missing); the anchors with gpAnchors. The stream is left where the last
// block read ended.
void LoadInstanceFromUniversalStream(TGlyphContainer& aGlyph, TStream& aStream, TFontMaster& aBaseLayer, bool aSameFont,
                                     double aScale, TGlyphPropertyFlags aGlyphPropertyFlags,
                                     TMetricsPropertyFlags aMetricsPropertyFlags);

}  // namespace glyphtide
