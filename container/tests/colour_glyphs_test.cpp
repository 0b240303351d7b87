// Colour layers, palettes and the layers written as SVG documents.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "container/tests/layers_test_support.h"
#include "container/tests/project_stream_test_support.h"
#include "fontdata/project_stream_values.h"
#include "foundation/object_list.h"
#include "outline/drawing/canvas_bitmap.h"
#include "variations/project_stream_checks.h"

namespace glyphtide {
namespace {

using testing::AddSquare;
using testing::TLayersFont;

// Palette entries in layer order, bottom layer first, so one comparison checks both the order and
// the renumbering of the layers.
std::vector<int32_t> Entries(const TColorGlyphs& aLayers) {
  std::vector<int32_t> entries;
  for (int32_t i = 0; i < aLayers.Count(); ++i) entries.push_back(aLayers.GetItem(i).PaletteEntryIndex);
  return entries;
}

std::string Svg(const TGlyphContainer& aGlyph) {
  const std::vector<uint8_t>& bytes = aGlyph.ColorSVGDocument().Bytes();
  return std::string(bytes.begin(), bytes.end());
}

TEST(FontPalette, ClosestColoursAndColourLookups) {
  TFontPalette palette;
  AddDefaultColors(palette);
  ASSERT_EQ(palette.Count(), 19);
  // Each colour is paired with the index of the nearest default entry. Opaque blue has no exact
  // match, since entry 14 is 0xFF0040FF, so the search has to settle for the closest one.
  struct {
    TAlphaColor Color;
    int32_t Entry;
  } cases[] = {{0xFF0000FF, 14}, {0xFFFFFFFF, 3}, {0x00000000, 0}, {0xFF7F7F7F, 1}};
  for (const auto& c : cases) EXPECT_EQ(palette.FindClosestColor(c.Color), c.Entry) << std::hex << c.Color;
  // 0x20 lies 0x10 away from both blues, 0x10 and 0x30. On a tie the lower index wins, and an
  // empty palette answers 0 instead of failing.
  TFontPalette ties;
  ties.Add(0xFF000010);
  ties.Add(0xFF000030);
  EXPECT_EQ(ties.FindClosestColor(0xFF000020), 0);
  EXPECT_EQ(TFontPalette().FindClosestColor(0xFF123456), 0);

  // The foreground entry is not a position in the list: it reads ForegroundColor and stays valid
  // whatever the count. With 19 colours the last real index is 18, so 19 is invalid and reads as
  // opaque black.
  palette.ForegroundColor = 0xFF112233;
  EXPECT_EQ(palette.GetColor(kForegroundPaletteEntry), 0xFF112233u);
  EXPECT_EQ(palette.GetColor(19), 0xFF000000u);
  EXPECT_EQ(palette.GetColor(4), 0xFFFF0000u);
  EXPECT_TRUE(palette.ValidIndex(kForegroundPaletteEntry));
  EXPECT_FALSE(palette.ValidIndex(19));
}

TEST(FontPalette, StreamFormsAndHostileCounts) {
  TPalettesList palettes;
  TFontPalette& first = palettes.Add();
  first.Add(0x80FF0000);
  first.ForegroundColor = 0xFF010203;
  // The second palette stays empty, so the round trip also covers a count of zero.
  palettes.Add();
  TMemoryStream stream;
  palettes.SaveToStream(stream);
  stream.SetPosition(0);
  TPalettesList back;
  back.LoadFromStream(stream, kPaletteStreamVersion);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Items(0).GetColor(0), 0x80FF0000u);
  EXPECT_EQ(back.Items(0).ForegroundColor, 0xFF010203u);
  EXPECT_EQ(back.Items(1).Count(), 0);
  TMemoryStream again;
  back.SaveToStream(again);
  // Saving what was loaded must give the same bytes, which also covers fields that the checks
  // above do not read.
  EXPECT_EQ(again.Bytes(), stream.Bytes());

  // The older form: big-endian, special colours as 00BBGGRR.
  TMemoryStream older(std::vector<uint8_t>{0, 1, 0, 1, 0, 0, 0, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF});
  // Version 19 selects the older layout. The special colour 00 00 00 FF has red in its last byte
  // and loads as 0xFFFF0000, while the palette entry FF 00 00 FF is already in ARGB order and
  // loads as 0xFF0000FF.
  back.LoadFromStream(older, 19);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.Items(0).ForegroundColor, 0xFFFF0000u);
  EXPECT_EQ(back.Items(0).GetColor(0), 0xFF0000FFu);

  // Counts past the bytes: nothing allocated, the list kept.
  TMemoryStream huge;
  WriteUInt16BE(huge, 1);
  // The stream is 20 bytes long but announces 0x7FFFFFFF colours, so the count has to be checked
  // against the remaining bytes before memory is reserved.
  WriteInteger(huge, 0x7FFFFFFF);
  huge.SetSize(20);
  huge.SetPosition(0);
  EXPECT_THROW(back.LoadFromStream(huge, kPaletteStreamVersion), EReadError);
  TMemoryStream many;
  WriteUInt16BE(many, 0xFFFF);
  many.SetPosition(0);
  EXPECT_THROW(back.LoadFromStream(many, kPaletteStreamVersion), EReadError);
  // The single palette from the older stream is still there: a load that throws must not leave the
  // list cleared or half filled.
  EXPECT_EQ(back.Count(), 1);
}

// Members are initialised in the order written, before the constructor body, so base, red and blue
// get glyph indexes 0, 1 and 2. The red square covers 0..100 and the blue one 50..150 on both
// axes, so they overlap in 50..100.
struct TColourFont : TLayersFont {
  TGlyphContainer& base = Glyph(u"base");
  TGlyphContainer& red = Glyph(u"red");
  TGlyphContainer& blue = Glyph(u"blue");
  TColourFont() {
    AddSquare(Main(red).Outline(), 0, 0, 100);
    AddSquare(Main(blue).Outline(), 50, 50, 100);
    font.InitPalette();
  }
};

TEST(ColourGlyphs, ContainerPaletteOperations) {
  TFontContainer empty;
  // The foreground entry needs no palette, whereas entry 0 does.
  EXPECT_TRUE(empty.ValidPaletteId(kForegroundPaletteEntry));
  EXPECT_FALSE(empty.ValidPaletteId(0));
  EXPECT_THROW(empty.InitPaletteIndexes(), EObjectListError);

  TColourFont f;
  EXPECT_EQ(f.font.Palettes().Count(), 1);
  EXPECT_EQ(f.font.ColorPaletteEntryIndex(), 14);
  // No layer uses the red glyph yet, so the answer equals the font's current entry, 14. Once red
  // is a layer with entry 1, the same call gives 1.
  EXPECT_EQ(f.font.GetBestColorIndex(f.red.GlyphIndex()), 14);
  f.font.AddColorLayer(f.base.GlyphIndex(), f.red.GlyphIndex(), 1);
  f.font.AddColorLayer(f.base.GlyphIndex(), f.blue.GlyphIndex(), 2);
  f.font.AddColorLayer(f.base.GlyphIndex(), f.blue.GlyphIndex(), kForegroundPaletteEntry);
  // The font has three glyphs, so index 99 is refused and no layer is added.
  EXPECT_THROW(f.font.AddColorLayer(f.base.GlyphIndex(), 99, 1), Exception);
  EXPECT_EQ(f.font.GetBestColorIndex(f.red.GlyphIndex()), 1);

  f.font.InsertPalette(1);
  // The new palette is filled from the first, giving both 19 colours before the insertion that
  // follows.
  f.font.Palettes().Items(1).Assign(f.font.Palettes().Items(0));
  f.font.InsertPaletteColor(2, 0xFF445566);
  // Inserting at 2 moves entries from 2 upwards by one: 1 stays, 2 becomes 3, and the foreground
  // entry is left alone because it is no position in the palette. The colour goes into the second
  // palette as well.
  EXPECT_EQ(Entries(f.base.ColorGlyphs()), (std::vector<int32_t>{1, 3, kForegroundPaletteEntry}));
  EXPECT_EQ(f.font.Palettes().Items(1).Count(), 20);
  EXPECT_EQ(f.font.Palettes().Items(1).GetColor(2), 0xFF445566u);

  f.base.ColorGlyphs().Insert(2, f.red, 2);  // 1, 3, 2, 0xFFFF
  f.font.DeletePaletteColor(2);
  // Deleting entry 2 turns 3 into 2. The layer that used the deleted entry keeps the number 2 and
  // so shows the colour that moved into its place.
  EXPECT_EQ(Entries(f.base.ColorGlyphs()), (std::vector<int32_t>{1, 2, 2, kForegroundPaletteEntry}));
  EXPECT_EQ(f.font.Palettes().Items(0).Count(), 19);
  // An index past the palette throws before any layer is renumbered, as the unchanged entries
  // below show.
  EXPECT_THROW(f.font.DeletePaletteColor(40), EObjectListError);
  EXPECT_EQ(Entries(f.base.ColorGlyphs()), (std::vector<int32_t>{1, 2, 2, kForegroundPaletteEntry}));

  std::vector<TGlyphContainer*> users{&f.red};
  // The result tells whether the list has glyphs in it after the call, not whether this call found
  // one. No layer uses entry 7, so callers must clear the list first to get an answer about the
  // colour.
  EXPECT_TRUE(f.font.ColorInUse(7, users));  // the list was not empty
  EXPECT_EQ(users.size(), 1u);
  users.clear();
  EXPECT_TRUE(f.font.ColorInUse(2, users));
  EXPECT_EQ(users, (std::vector<TGlyphContainer*>{&f.base}));

  EXPECT_EQ(f.base.ModeNormalized(gdmColorIfAvailable), gdmColorCOLR);
  f.base.ColorSVGDocument().WriteBuffer("<svg/>", 6);
  // Layers take precedence over an SVG document when a glyph has both. The document is chosen only
  // after the layers are cleared.
  EXPECT_EQ(f.base.ModeNormalized(gdmColorIfAvailable), gdmColorCOLR);
  f.base.ClearColorGlyphs();
  EXPECT_EQ(f.base.ModeNormalized(gdmColorIfAvailable), gdmColorSVG);
  EXPECT_TRUE(f.base.HasColor());
  f.base.ClearColor();
  EXPECT_FALSE(f.base.HasColor());
}

TEST(ColourGlyphs, LayerListEditsAndTheirIndexErrors) {
  TColourFont f;
  TColorGlyphs& layers = f.base.ColorGlyphs();
  // Clears the states left by building the font, so the flag checked below can come only from Add.
  f.base.ResetStates();
  layers.Add(f.red, 4);
  EXPECT_TRUE(f.base.States().Contains(gsPropertyChanged));
  layers.Add(f.blue, 5);
  // Red with entry 4 and blue with entry 5 change places, giving 5, 4. Setting the entry at
  // position 1 to 6 then gives 5, 6.
  layers.ChangeGlyphOrder(0, 1);
  EXPECT_EQ(layers.GetItem(0).Glyph, &f.blue);
  layers.SetPaletteEntryIndex(1, 6);
  EXPECT_EQ(Entries(layers), (std::vector<int32_t>{5, 6}));
  EXPECT_THROW(layers.Delete(2), EObjectListError);
  EXPECT_THROW(layers.Insert(3, f.red, 0), EObjectListError);
  EXPECT_THROW(layers.GetItem(-1), EObjectListError);
  EXPECT_TRUE(layers.Contains(f.red));
  EXPECT_FALSE(layers.Contains(f.base));
  // The box is the union of the layer glyphs: red's 0..100 and blue's 50..150 give 0..150.
  const TDoubleRect box = layers.GetBoundingBox(*f.regular);
  EXPECT_EQ(box.Left, 0);
  EXPECT_EQ(box.Right, 150);

  // Marking alone leaves the layer list as it is; the call on the font then drops layers whose
  // glyph is marked.
  f.red.MarkForDeletion();
  f.font.RemoveDeletedGlyphsFromColor();
  ASSERT_EQ(layers.Count(), 1);
  EXPECT_EQ(layers.GetItem(0).Glyph, &f.blue);
}

TEST(ColourGlyphs, LayersAsSvgDocuments) {
  TColourFont f;
  f.font.AddColorLayer(f.base.GlyphIndex(), f.red.GlyphIndex(), 4);
  // Alpha 0x80 is 128 of 255, which is the fill-opacity 0.50196078 expected in the document.
  f.font.Palettes().Items(0).Items(5).Color = 0x80FF7B00;
  f.font.AddColorLayer(f.base.GlyphIndex(), f.blue.GlyphIndex(), 5);
  TGlyphContainer& text = f.Glyph(u"text");
  f.font.AddColorLayer(text.GlyphIndex(), f.red.GlyphIndex(), kForegroundPaletteEntry);
  TGlyphContainer& kept = f.Glyph(u"kept");
  f.font.AddColorLayer(kept.GlyphIndex(), f.red.GlyphIndex(), 4);
  // This glyph has both a layer and a document of its own, to show that the font's conversion
  // keeps an existing document.
  kept.ColorSVGDocument().WriteBuffer("<svg id='own'/>", 15);

  // German number format uses a decimal comma, which would break the SVG numbers if the writer
  // followed the locale. If the locale is not installed, setlocale returns null and changes
  // nothing, so the reset is then skipped.
  const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  f.font.ConvertCOLRtoSVG(false, false);
  const std::string plain = Svg(f.base);
  f.base.ConvertCOLRtoSVG(true, true, 31, 0);
  const std::string cpal = Svg(f.base);
  if (previous) std::setlocale(LC_NUMERIC, "C");

  // Font outlines have y pointing up and SVG has it pointing down, hence the flip around the
  // layers.
  EXPECT_EQ(plain.rfind("<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\"><g transform=\"scale(1,-1)\">\r\n", 0), 0u)
      << plain;
  EXPECT_NE(plain.find(" fill=\"#FF0000\"/>\r\n"), std::string::npos) << plain;
  EXPECT_NE(plain.find(" fill=\"#FF7B00\" fill-opacity=\"0.50196078\"/>\r\n"), std::string::npos) << plain;
  EXPECT_EQ(plain.substr(plain.size() - 12), "</g></svg>\r\n");
  // The second conversion strokes the outline instead of filling it and names the palette entry as
  // a CSS variable, with the palette's own colour as fallback.
  EXPECT_NE(cpal.find(" fill=\"none\" stroke=\"var(--color4, #FF0000)\" stroke-width=\"31\" stroke-linecap=\"round\""
                      " stroke-linejoin=\"round\"/>"),
            std::string::npos)
      << cpal;
  const std::string current = Svg(text);
  // The foreground entry has no fixed colour, so it becomes currentColor and carries no opacity.
  EXPECT_NE(current.find("fill=\"currentColor\"/>"), std::string::npos) << current;
  EXPECT_EQ(current.find("opacity"), std::string::npos);
  EXPECT_EQ(Svg(kept), "<svg id='own'/>");
  EXPECT_TRUE(Svg(f.red).empty());
}

TEST(ColourGlyphs, LayersDrawInTheirPaletteColours) {
  TColourFont f;
  f.font.AddColorLayer(f.base.GlyphIndex(), f.red.GlyphIndex(), 4);
  f.font.AddColorLayer(f.base.GlyphIndex(), f.blue.GlyphIndex(), 14);
  TOutlineDrawOptions options;
  options.GlyphDrawMode = gdmColorIfAvailable;
  options.GlyphOutlineMode = gomFMX_Winding;
  options.FillOutline = true;
  options.FillBackground = true;
  options.BackgroundColor = 0xFFFFFFFF;
  // At scale 0.1 from origin (0, 20), with y flipped, red covers pixels 0..10 across and 10..20
  // down, and blue covers 5..15 on both axes. Pixel (12, 8) is therefore inside blue, and (18, 2)
  // is outside both.
  TOutlinePositionScaleTransformData at;
  at.Origin = {0, 20};
  at.Scale = 0.1;
  at.Layer = f.regular;
  TCanvasBitmap bitmap(20, 20);
  TLayersFont::Main(f.base).DrawOnBitmap(bitmap.Canvas(), options, at);
  EXPECT_EQ(bitmap.Pixel(2, 18), 0xFFFF0000u);   // red alone
  EXPECT_EQ(bitmap.Pixel(12, 8), 0xFF0040FFu);   // blue on top
  EXPECT_EQ(bitmap.Pixel(18, 2), 0xFFFFFFFFu);   // background once
  options.PaletteIndex = 1;                      // no such palette: nothing drawn
  TCanvasBitmap none(20, 20);
  TLayersFont::Main(f.base).DrawOnBitmap(none.Canvas(), options, at);
  EXPECT_NE(none.Pixel(2, 18), 0xFFFF0000u);
}

// Palettes, indexes and layers survive the project stream and copies; a
// layer naming a missing glyph or an invalid entry is skipped.
TEST(ColourGlyphs, ProjectStreamAndCopiesKeepPalettesAndLayers) {
  TColourFont f;
  testing::UseEmptyLayoutSection(f.font);
  f.font.AddColorLayer(f.base.GlyphIndex(), f.red.GlyphIndex(), 4);
  f.font.AddColorLayer(f.base.GlyphIndex(), f.blue.GlyphIndex(), kForegroundPaletteEntry);
  f.font.AddColorLayer(f.red.GlyphIndex(), f.base.GlyphIndex(), 30);  // past the palette
  f.font.InsertPalette(1).Add(0xFF102030);
  // A value other than the default shows the difference below: loading a project resets the index
  // to 0, while AssignTL14 copies it.
  f.font.SetColorPaletteIndex(1);
  const std::vector<uint8_t> bytes = testing::ProjectBytes(f.font);

  TFontContainer loaded;
  testing::UseEmptyLayoutSection(loaded);
  TMemoryStream stream(bytes);
  loaded.LoadFromProjectStreamEx(stream);
  ASSERT_EQ(loaded.Palettes().Count(), 2);
  EXPECT_EQ(loaded.Palettes().Items(1).GetColor(0), 0xFF102030u);
  EXPECT_EQ(loaded.ColorPaletteIndex(), 0);  // reset on loading
  const TColorGlyphs& layers = loaded.Items(0)->ColorGlyphs();
  ASSERT_EQ(layers.Count(), 2);
  // The layer must point at the loaded font's own glyph and not at the one it was saved from. The
  // same holds for the copy further down.
  EXPECT_EQ(layers.GetItem(0).Glyph, loaded.Items(1));
  EXPECT_EQ(Entries(layers), (std::vector<int32_t>{4, kForegroundPaletteEntry}));
  // Red's single layer used entry 30 of a palette of 19 colours, so it was dropped on loading.
  EXPECT_EQ(loaded.Items(1)->ColorGlyphs().Count(), 0);
  EXPECT_EQ(testing::ProjectBytes(loaded), testing::ProjectBytes(loaded));

  TFontContainer copy;
  copy.AssignTL14(f.font);
  EXPECT_EQ(copy.Palettes().Count(), 2);
  EXPECT_EQ(copy.ColorPaletteIndex(), 1);
  ASSERT_EQ(copy.Items(0)->ColorGlyphs().Count(), 2);
  EXPECT_EQ(copy.Items(0)->ColorGlyphs().GetItem(1).Glyph, copy.Items(2));

  // The undo form: a pair naming glyph -1 or past the font is skipped.
  TMemoryStream undo;
  // The stream holds, for each glyph in turn, a layer count followed by that many pairs of glyph
  // index and entry. Glyph 0 gets three pairs and the others a zero count; only the pair (2, 5)
  // names a glyph of this font.
  for (int32_t glyph = 0; glyph < loaded.Count(); ++glyph) {
    WriteInteger(undo, glyph == 0 ? 3 : 0);
    if (glyph != 0) continue;
    for (const auto& [index, entry] : {std::pair{-1, 4}, std::pair{7, 4}, std::pair{2, 5}}) {
      WriteInteger(undo, index);
      WriteInteger(undo, entry);
    }
  }
  undo.SetPosition(0);
  loaded.LoadGlyphColorFromStream(undo, loaded.Count());
  ASSERT_EQ(loaded.Items(0)->ColorGlyphs().Count(), 1);
  EXPECT_EQ(loaded.Items(0)->ColorGlyphs().GetItem(0).Glyph, loaded.Items(2));
  TMemoryStream hostile;
  // A negative layer count is a read error, not an empty list.
  WriteInteger(hostile, -1);
  hostile.SetPosition(0);
  EXPECT_THROW(loaded.LoadGlyphColorFromStream(hostile, 1), EReadError);
}

}  // namespace
}  // namespace glyphtide
