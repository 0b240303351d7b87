/*
 * Saves parts of a project font to memory streams, changes or removes them, and loads them back
 * the way an undo step would. The streams hold only the changed part, not the font, so loading
 * depends on the glyphs, masters and axes they refer to still being present. Several cases feed a
 * shortened or inconsistent stream and check both the exception and what the font looks like
 * afterwards. Where the font must stay untouched, the loader has to read and check everything
 * before it changes anything.
 */
#include <gtest/gtest.h>

#include "container/tests/project_stream_test_support.h"

namespace glyphtide {
namespace {

using testing::FillProjectFont;
using testing::Int32BEAt;

TEST(UndoStreams, CharactersOfMarkedGlyphsAreKeptLastFirstAndMappedAgain) {
  TFontContainer font;
  FillProjectFont(font);
  TMemoryStream stream;
  font.BeginUpdate();
  // Only characters of glyphs in this state are saved. Both codepoints of glyph 0 qualify, while
  // the mappings of other glyphs stay out of the stream.
  font.Glyph(0)->DoStateChange({gsStoreDataForUndo}, {});
  font.SaveCharactersMarkedForDeletion(stream);
  font.EndUpdate(false);
  const std::vector<uint8_t>& bytes = stream.Bytes();
  // The layout is a 32-bit count followed by one codepoint and one glyph index per character, all
  // big-endian: 4 + 2 * 8 = 20 bytes. The later codepoint 0x391 comes before 0x41.
  ASSERT_EQ(bytes.size(), 4u + 2 * 8);
  EXPECT_EQ(Int32BEAt(bytes, 0), 2);
  EXPECT_EQ(Int32BEAt(bytes, 4), 0x391);
  EXPECT_EQ(Int32BEAt(bytes, 8), 0);
  EXPECT_EQ(Int32BEAt(bytes, 12), 0x41);
  EXPECT_EQ(Int32BEAt(bytes, 16), 0);

  TFontContainer other;
  FillProjectFont(other);
  other.Characters().Clear();
  stream.SetPosition(0);
  other.LoadChararactersUndo(stream);
  EXPECT_EQ(other.GlyphIndexByCodepoint(0x391), 0);
  EXPECT_EQ(other.GlyphIndexByCodepoint(0x41), 0);
  EXPECT_EQ(other.Characters().Count(), 2);
}

TEST(UndoStreams, ABadCharacterPairMapsNothing) {
  TFontContainer font;
  FillProjectFont(font);
  font.Characters().Clear();
  TMemoryStream stream;
  WriteInt32BE(stream, 2);
  // The font has glyphs 0 to 2, so the first pair is valid and the second is not. A count of zero
  // afterwards shows that all pairs are checked before the first one is mapped.
  for (int32_t value : {0x61, 2, 0x62, 3}) WriteInt32BE(stream, value);
  stream.SetPosition(0);
  EXPECT_THROW(font.LoadChararactersUndo(stream), EArgumentOutOfRangeException);
  EXPECT_EQ(font.Characters().Count(), 0);
}

TEST(UndoStreams, GlyphNamesComeBackInListOrder) {
  TFontContainer font;
  FillProjectFont(font);
  TMemoryStream stream;
  font.SaveGlyphNamesToStream(stream);
  // Overwrites every name, so the checks below can succeed only with names taken from the stream.
  for (int32_t i = 0; i < font.Count(); ++i) font.Glyph(i)->SetName(u"renamed");
  stream.SetPosition(0);
  font.LoadGlyphNamesFromStream(stream);
  EXPECT_EQ(font.Glyph(0)->Name(), u"A");
  EXPECT_EQ(font.Glyph(1)->Name(), u"B");
  EXPECT_EQ(font.Glyph(2)->Name(), u"C");

  // A stream short of the last name changes no name.
  std::vector<uint8_t> cut = stream.Bytes();
  // One byte less damages only the last name, yet the first glyph must keep its name too: names
  // are assigned only once all of them have been read.
  cut.resize(cut.size() - 1);
  for (int32_t i = 0; i < font.Count(); ++i) font.Glyph(i)->SetName(u"renamed");
  TMemoryStream shortStream(cut);
  EXPECT_THROW(font.LoadGlyphNamesFromStream(shortStream), Exception);
  EXPECT_EQ(font.Glyph(0)->Name(), u"renamed");
}

TEST(UndoStreams, GlyphOrderGoesIntoTheReorderIndexes) {
  TFontContainer font;
  FillProjectFont(font);
  TMemoryStream saved;
  font.SaveGlyphOrderToStream(saved);
  // One 32-bit value per glyph, 3 * 4 bytes, without a count in front. Unlike the character stream
  // these values are little-endian.
  EXPECT_EQ(saved.Bytes().size(), 12u);
  EXPECT_EQ(testing::Int32LEAt(saved.Bytes(), 8), 2);

  TMemoryStream stream;
  // The value at place i goes to glyph i as its reorder index; no glyph is moved by the load.
  for (int32_t value : {2, 0, 1}) WriteInteger(stream, value);
  stream.SetPosition(0);
  font.RestoreGlyphOrderFromStream(stream);
  EXPECT_EQ(font.Glyph(0)->GlyphReorderIndex(), 2);
  EXPECT_EQ(font.Glyph(1)->GlyphReorderIndex(), 0);
  EXPECT_EQ(font.Glyph(2)->GlyphReorderIndex(), 1);
  EXPECT_EQ(font.Glyph(0)->Name(), u"A");  // the order itself stays

  // Eight bytes hold two of the three values needed, so the load fails and the last glyph keeps
  // the index from the earlier load.
  TMemoryStream shortStream(std::vector<uint8_t>(8));
  EXPECT_THROW(font.RestoreGlyphOrderFromStream(shortStream), EReadError);
  EXPECT_EQ(font.Glyph(2)->GlyphReorderIndex(), 1);
}

TEST(UndoStreams, TheLayersOfAMasterAboutToGoComeBack) {
  TFontContainer font;
  FillProjectFont(font);
  TFontMaster& bold = font.FontMasters()[1];
  // The mark selects which master's layers are saved, so it has to be set before the stream is
  // written.
  bold.MarkForDeletion();
  TMemoryStream stream;
  font.SaveToUndoStreamMasters(stream);
  TGlyphLayers& layers = *font.Glyph(0)->Layers();
  ASSERT_EQ(layers.Count(), 2);
  // Removes only the glyph's layer. The master itself stays in the font, and the restored layer is
  // tied to it again.
  layers.DeleteMaster(bold);
  ASSERT_EQ(layers.Count(), 1);
  stream.SetPosition(0);
  font.LoadFromUndoStreamMasters(stream);
  ASSERT_EQ(layers.Count(), 2);
  EXPECT_TRUE(layers.MasterIsNotEmpty(bold));
  // Reading to the exact end shows that saving and loading agree on the layout; further undo data
  // could follow in the same stream.
  EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(UndoStreams, AxisSnapshotsRestoreTheStatValuesOfADeletedAxis) {
  TFontContainer font;
  FillProjectFont(font);
  TStatAxisValues& values = font.StyleAttributes().StatAxisValues;
  for (double w : {300.0, 700.0}) {
    TStatAxisValue& value = values.AddStatAxisValue();
    value.format = 1;
    value.AddAxisValue(&font.VariationAxes().Items(0), w);
  }
  font.VariationAxes().Items(0).MarkForDeletion();
  TMemoryStream stream;
  font.SaveToUndoStreamAxis(stream);
  // Both values use axis 0 and so disappear with it. The axis is merely marked and still exists,
  // which lets the restored values point to it.
  values.DeleteVariationAxis(0);
  ASSERT_EQ(values.Count(), 0);
  stream.SetPosition(0);
  font.LoadFromUndoStreamAxis(stream);
  EXPECT_EQ(stream.Position(), stream.Size());
  ASSERT_EQ(values.Count(), 2);
  EXPECT_DOUBLE_EQ(values[1].axisCombinations.Items(0).value, 700);

  std::vector<uint8_t> bytes = stream.Bytes();
  // The cut falls inside the saved data, so the load must raise instead of accepting a partial
  // snapshot.
  bytes.resize(bytes.size() - 6);
  TMemoryStream cut(bytes);
  EXPECT_THROW(font.LoadFromUndoStreamAxis(cut), Exception);
}

TEST(UndoStreams, SvgDocumentsComeBackForTheGivenGlyphCount) {
  TFontContainer font;
  FillProjectFont(font);
  // A copy, since the glyph's own document is cleared below and is needed for comparison.
  const std::vector<uint8_t> document = font.Glyph(0)->ColorSVGDocument().Bytes();
  TMemoryStream stream;
  font.SaveGlyphColorSVGToStream(stream);
  font.Glyph(0)->ColorSVGDocument().Clear();
  stream.SetPosition(0);
  // The caller supplies the count, so one document is read although the stream was saved for three
  // glyphs. A count of 4 exceeds the font's glyphs and is refused.
  font.LoadGlyphColorSVGFromStream(stream, 1);
  EXPECT_EQ(font.Glyph(0)->ColorSVGDocument().Bytes(), document);
  stream.SetPosition(0);
  EXPECT_THROW(font.LoadGlyphColorSVGFromStream(stream, 4), EArgumentOutOfRangeException);

  // A size beyond the stream reads nothing.
  TMemoryStream hostile;
  // Only the size is written, with no data after it. The load must fail on that mismatch and leave
  // the document that glyph 0 already has.
  WriteUInt32BE(hostile, 0x7FFFFFFF);
  hostile.SetPosition(0);
  EXPECT_THROW(font.LoadGlyphColorSVGFromStream(hostile, 1), EReadError);
  EXPECT_EQ(font.Glyph(0)->ColorSVGDocument().Bytes(), document);
}

TEST(AssignOtherFields, CalculatedClassesCopyByIndexUntilTheSourceEnds) {
  TFontContainer source;
  FillProjectFont(source);
  const TGlyphOpenTypeType classes[] = {gotBase, gotMark, gotLigature};
  for (int32_t i = 0; i < 3; ++i) source.Glyph(i)->SetOTTypeCalc(classes[i]);

  TFontContainer target;
  FillProjectFont(target);
  // The target now has four glyphs and the source three. Indexes 0 to 2 are copied before index 3
  // raises, and those copies remain; the fourth glyph keeps gotUnassigned.
  target.AddGlyph();
  EXPECT_THROW(target.AssignOtherFields(source), EArgumentOutOfRangeException);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(target.Glyph(i)->OTTypeCalc(), classes[i]) << i;
  EXPECT_EQ(target.Glyph(3)->OTTypeCalc(), gotUnassigned);
}

}  // namespace
}  // namespace glyphtide
