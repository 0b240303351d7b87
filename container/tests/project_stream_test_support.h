// A font for the project stream tests, the layout section's stand-in and
// little-endian access to stream bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "container/tests/container_test_support.h"
#include "fontdata/font_stream_helper.h"
#include "layout/model/feature_set.h"
#include "variations/project_stream_checks.h"

namespace glyphtide::testing {

// The layout model's project stream is not written by this code yet: the
// stand-in writes the version word of an empty set and reads it back.
inline void UseEmptyLayoutSection(TFontContainer& aFont) {
  aFont.ProjectLayoutSection.Save = [](const TFontContainer& aSender, TStream& aStream) {
    if (!aSender.FeatureSet().IsEmpty()) RaiseFontException(u"stand-in writes empty layouts only");
    WriteCardinal(aStream, 11);
  };
  aFont.ProjectLayoutSection.Load = [](TFontContainer&, TStream& aStream) {
    RequireStreamBytes(aStream, 4);
    if (ReadCardinal(aStream) != 11) throw EReadError(u"stand-in reads version 11 only");
  };
}

// A weight axis, Regular and Bold masters, two instances, a variable-font
// definition; A (square in both masters, SVG document), B using A, C
// unmapped; characters A, B and a second code point on A; gasp, tags,
// an unknown and a hinting table.
inline void FillProjectFont(TFontContainer& aFont) {
  EnsureFontData();
  TVariationAxis& axis = aFont.AddVariationAxis(-1, false);
  axis.InitByTag(TTag("wght"));
  axis.minValue = 100;
  axis.defaultValue = 400;
  axis.maxValue = 900;
  aFont.ForceDefaultInstance();
  TFontMaster& regular = *aFont.FontMasters().DefaultMaster();
  regular.SetName(u"Regular");
  regular.SetNote(u"default note");
  TFontMaster& bold = aFont.FontMasters().AddMaster();
  bold.SetCoordinates(TVarCoordinates({900}));
  bold.SetName(u"Bold");
  TVarInstance& heavy = aFont.AddVarInstance();
  heavy.Coordinates().Assign(TVarCoordinates({900}));
  heavy.StyleName().SetDefaultName(u"Bold");
  aFont.VariableFonts().Add().AddSubset().SetName(u"Weight");
  aFont.GlobalMetrics().SetUnitsPerEm(1000);
  aFont.BeginUpdate();
  for (const char16_t* name : {u"A", u"B", u"C"}) aFont.AddGlyph()->SetName(name);
  aFont.EndUpdate();
  TGlyphContainer& a = *aFont.Glyph(0);
  AddSquare(GiveLayers(a).Outline(), 10, 0, 500);
  AddSquare(a.Layers()->ForceMaster(bold, false).Outline(), 0, 0, 600);
  a.SetGlyphNote(u"note of A");
  a.SetExpressionRSB(u"=B");
  a.SetOTType(gotBase);
  a.SetAutoAttach(true);
  const char svg[] = "<svg/>";
  a.ColorSVGDocument().WriteBuffer(svg, sizeof svg - 1);
  SetMembers(GiveLayers(*aFont.Glyph(1)), {&a});
  aFont.AddCharacter(0x41, 0);
  aFont.AddCharacter(0x42, 1);
  aFont.AddCharacter(0x391, 0);
  aFont.GaspRanges().AddGaspRange(8, 2);
  aFont.GaspRanges().AddGaspRange(0xFFFF, 15);
  auto unknown = std::make_unique<TTableStream>(TTag("zzzz"));
  unknown->Stream().WriteBuffer("raw!bytes", 9);
  aFont.UnknownTables().push_back(std::move(unknown));
  auto prep = std::make_unique<TTableStream>(TTag("prep"));
  prep->Stream().WriteBuffer("\xB0\x01", 2);
  aFont.HintingTables().push_back(std::move(prep));
  UseEmptyLayoutSection(aFont);
}

inline std::vector<uint8_t> ProjectBytes(const TFontContainer& aFont) {
  TMemoryStream stream;
  aFont.SaveToProjectStreamEx(stream);
  return stream.Bytes();
}

inline int32_t Int32LEAt(const std::vector<uint8_t>& aBytes, size_t aOffset) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | aBytes.at(aOffset + static_cast<size_t>(i));
  return static_cast<int32_t>(value);
}

inline int32_t Int32BEAt(const std::vector<uint8_t>& aBytes, size_t aOffset) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = (value << 8) | aBytes.at(aOffset + static_cast<size_t>(i));
  return static_cast<int32_t>(value);
}

inline void SetInt32LEAt(std::vector<uint8_t>& aBytes, size_t aOffset, int32_t aValue) {
  for (int i = 0; i < 4; ++i) aBytes.at(aOffset + static_cast<size_t>(i)) = static_cast<uint8_t>(static_cast<uint32_t>(aValue) >> (8 * i));
}

inline void SetInt32BEAt(std::vector<uint8_t>& aBytes, size_t aOffset, int32_t aValue) {
  for (int i = 0; i < 4; ++i)
    aBytes.at(aOffset + static_cast<size_t>(i)) = static_cast<uint8_t>(static_cast<uint32_t>(aValue) >> (8 * (3 - i)));
}

}  // namespace glyphtide::testing
