// The store's project, undo and interchange streams: byte layouts, scaled
// reading, and damaged blocks that must fail before the store changes.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "container/glyph_container.h"
#include "fontdata/stream_bytes.h"
#include "layout/anchors/tests/anchor_test_font.h"

namespace glyphtide {
namespace {

using testing::TAnchorTestFont;

// The cast to unsigned comes first so that the shifts take a negative value's two's complement
// bytes, lowest first: -20 gives EC FF FF FF.
std::vector<uint8_t> Le32(int32_t aValue) {
  const auto v = static_cast<uint32_t>(aValue);
  return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

// The bit pattern is carried over unchanged, not converted to an integer: 10.0f is 0x41200000 and
// so becomes 00 00 20 41.
std::vector<uint8_t> Float(float aValue) { return Le32(static_cast<int32_t>(std::bit_cast<uint32_t>(aValue))); }

// Parts are laid end to end in the order given. A braced part such as {1} is a single raw byte,
// which is how the tests write the flag bytes between the 32-bit fields.
std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> aParts) {
  std::vector<uint8_t> bytes;
  for (const auto& part : aParts) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

// The stream gets its own copy, so one block can feed several streams, as the scaled reading test
// does.
TMemoryStream AnchorStreamOf(const std::vector<uint8_t>& aBytes) { return TMemoryStream(std::vector<uint8_t>(aBytes)); }

TEST(GlyphAnchorStreams, AnEmptyStoreIsFourZeroBytes) {
  TAnchorTestFont f(1);
  TMemoryStream project;
  f.Store().SaveToProjectStream(project);
  EXPECT_EQ(project.Bytes(), Le32(0));
  TMemoryStream undo;
  f.Store().SaveToUndoStream(undo);
  EXPECT_EQ(undo.Bytes(), Le32(0));
  // Writing leaves the position behind the count, so a stream that was just saved has to be
  // rewound before it is read back.
  EXPECT_EQ(undo.Position(), 4);
}

// Pins the project layout byte by byte, then reads the expected bytes, not the saved stream, into
// a second font. Writer and reader are thus both held to the same layout.
TEST(GlyphAnchorStreams, AnEntryAnchorInTheProjectBlock) {
  TAnchorTestFont f(3);
  TOTGPOSAnchor& entry = f.Store().ForceEntry(f.Glyph(2), nullptr);
  entry.SetXCoord(10);
  entry.SetYCoord(-20);
  TMemoryStream stream;
  f.Store().SaveToProjectStream(stream);
  // In order: one container, glyph 2, one set, class id -1 for the shared entry/exit class, mark
  // byte 1 for the entry side, one layer, master 0, one anchor, its leading byte, then X and Y as
  // 32-bit floats.
  const std::vector<uint8_t> expected =
      Join({Le32(1), Le32(2), Le32(1), Le32(-1), {1}, Le32(1), Le32(0), Le32(1), {0}, Float(10), Float(-20)});
  EXPECT_EQ(stream.Bytes(), expected);

  TAnchorTestFont read(3);
  TMemoryStream in = AnchorStreamOf(expected);
  read.Store().LoadFromStreamTL14(in);
  const TOTGPOSAnchor* found = read.Store().FindEntry(&read.Glyph(2), nullptr);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->XCoord(), 10);
  EXPECT_EQ(found->YCoord(), -20);
  // Entry and exit anchors share the class id and differ only in the mark byte. A reader that
  // ignored that byte would hand the anchor back here.
  EXPECT_EQ(read.Store().FindExit(&read.Glyph(2), nullptr), nullptr);
}

TEST(GlyphAnchorStreams, TheOneLayerInterchangeBlockNamesNoCursiveClass) {
  TAnchorTestFont f(1);
  TOTGPOSAnchor& entry = f.Store().ForceEntry(f.Glyph(0), nullptr);
  entry.SetXCoord(10);
  entry.SetYCoord(-20);
  TMemoryStream stream;
  f.Store().SaveToUniversalStreamInstance(stream, f.Glyph(0), f.Default());
  // One set, then the byte 1 for cursive, after which no name follows; mark byte 1, one anchor,
  // byte 1 for a real anchor, and the coordinates as 32-bit integers where the project block has
  // floats.
  EXPECT_EQ(stream.Bytes(), Join({Le32(1), {1}, {1}, Le32(1), {1}, Le32(10), Le32(-20)}));
}

TEST(GlyphAnchorStreams, ScaledReadsRoundHalfToEvenAndClamp) {
  // One named set: the length 3 counts UTF-16 units, so six bytes follow. Of the four anchors the
  // third is a placeholder, a lone 0 byte without coordinates.
  const std::vector<uint8_t> block = Join({Le32(1), {0}, Le32(3), {'t', 0, 'o', 0, 'p', 0}, {0}, Le32(4), {1},
                                           Le32(3), Le32(5), {1}, Le32(-3), Le32(32767), {0}, {1}, Le32(-32768),
                                           Le32(0)});
  TAnchorTestFont f(1);
  TAnchorClass* top = f.Classes().CreateClass(u"top");
  f.Set(0, top, false, 5, 1, 1);  // replaced: the block holds this layer
  TMemoryStream stream = AnchorStreamOf(block);
  f.Store().LoadFromUniversalStreamInstance(stream, f.Glyph(0), 0.5, nullptr);
  const TOTGPOSAnchorList* list = f.Store().FindBaseAnchors(&f.Glyph(0), top, nullptr);
  ASSERT_NE(list, nullptr);
  // The replaced list reached component 5 and so held six entries. Four shows that the old list
  // was not merged with the new one.
  ASSERT_EQ(list->Count(), 4);
  EXPECT_EQ(list->Items(0)->XCoord(), 2);  // 1.5
  EXPECT_EQ(list->Items(0)->YCoord(), 2);  // 2.5
  EXPECT_EQ(list->Items(1)->XCoord(), -2);  // -1.5
  EXPECT_EQ(list->Items(1)->YCoord(), 16384);  // 16383.5
  EXPECT_TRUE(list->Items(2)->IsNULL());
  EXPECT_EQ(list->Items(3)->XCoord(), -16384);

  TAnchorTestFont g(1);
  TMemoryStream again = AnchorStreamOf(block);
  // At scale 4 the extremes leave the 16-bit range: 32767 becomes 131068 and -32768 becomes
  // -131072, and each must stop at its limit instead of wrapping. This font starts without the
  // class, so the read has to make it from its name.
  g.Store().LoadFromUniversalStreamInstance(again, g.Glyph(0), 4.0, nullptr);
  const TOTGPOSAnchorList* scaled = g.Store().FindBaseAnchors(&g.Glyph(0), g.Classes().FindClass(u"top"), nullptr);
  ASSERT_NE(scaled, nullptr);
  EXPECT_EQ(scaled->Items(1)->YCoord(), 32767);
  EXPECT_EQ(scaled->Items(3)->XCoord(), -32768);
}

TEST(GlyphAnchorStreams, AllMastersInterchangeRoundTripsAndAnEmptyBlockClears) {
  TAnchorTestFont f(2);
  TAnchorClass* top = f.Classes().CreateClass(u"top");
  f.Set(0, top, false, 1, 30, -40);
  f.Store().ForceExit(f.Glyph(0), nullptr).SetXCoord(7);
  TMemoryStream stream;
  f.Store().SaveToUniversalStream(stream, f.Glyph(0));

  TAnchorTestFont g(2);
  stream.SetPosition(0);
  // The anchors of glyph 0 are read into glyph 1: the target comes from the argument. The
  // placeholder at component 0 must survive the trip, or the anchor at component 1 would move
  // down.
  g.Store().LoadFromUniversalStream(stream, g.Glyph(1));
  TAnchorClass* made = g.Classes().FindClass(u"top");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(g.Store().FindAnchor(&g.Glyph(1), made, false, 0, nullptr)->IsNULL());
  EXPECT_EQ(g.Store().FindAnchor(&g.Glyph(1), made, false, 1, nullptr)->YCoord(), -40);
  EXPECT_EQ(g.Store().FindExit(&g.Glyph(1), nullptr)->XCoord(), 7);

  TMemoryStream empty = AnchorStreamOf(Le32(0));
  // A count of zero is a valid block that means no anchors, so the glyph loses its container and
  // does not keep its old sets.
  g.Store().LoadFromUniversalStream(empty, g.Glyph(1));
  EXPECT_EQ(g.Store().ByGlyph(&g.Glyph(1)), nullptr);
}

TEST(GlyphAnchorStreams, UndoBlocksRestoreDeletedGlyphsAndMasters) {
  TAnchorTestFont f(3);
  TAnchorClass* top = f.Classes().CreateClass(u"top");
  f.Set(1, top, false, 0, 4, 4);
  f.Set(2, top, true, 0, 5, 5);
  f.Glyph(1).MarkForDeletion();
  TMemoryStream undo;
  // The save must precede the deletion, since DeleteMarkedGlyphs drops the container of glyph 1
  // and nothing would be left to write.
  f.Store().SaveToUndoStream(undo);
  f.Store().DeleteMarkedGlyphs();
  EXPECT_EQ(f.Store().ByGlyph(&f.Glyph(1)), nullptr);
  undo.SetPosition(0);
  f.Store().LoadFromUndoStream(undo);
  EXPECT_EQ(f.Store().FindAnchor(&f.Glyph(1), top, false, 0, nullptr)->XCoord(), 4);
  // Glyph 1 is back and glyph 2, which never left, has not gained a second container.
  EXPECT_EQ(f.Store().Count(), 2);

  TMemoryStream masters;
  f.Store().SaveToUndoStreamMasters(masters);
  // No master is marked for deletion in this test, so the block is the bare count.
  EXPECT_EQ(masters.Bytes(), Le32(0));
  EXPECT_EQ(masters.Position(), 4);
}

// Each block is valid but for one field; reading it raises and leaves the
// store holding exactly what it held.
TEST(GlyphAnchorStreams, DamagedBlocksFailBeforeTheStoreChanges) {
  // A whole set with one layer and one anchor. With class 0 and master 0 it is valid in the test
  // font, so a case fails only for the value it varies.
  const auto set = [](int32_t aClassId, int32_t aMaster) {
    return Join({Le32(aClassId), {0}, Le32(1), Le32(aMaster), Le32(1), {0}, Float(1), Float(2)});
  };
  const auto container = [&set](int32_t aGlyph, int32_t aClassId, int32_t aMaster) {
    return Join({Le32(aGlyph), Le32(1), set(aClassId, aMaster)});
  };
  struct TCase {
    const char* What;
    std::vector<uint8_t> Bytes;
  };
  // The font has three glyphs, one class and one master, so 3, 1 and 1 are the first indexes past
  // the end. The class case uses -2 because -1 is the valid entry/exit id. Where two containers
  // are announced the first is good, so a loader that stored containers as it read them would
  // already have changed glyph 0 when the second one fails.
  const TCase cases[] = {
      {"count -1", Le32(-1)},
      {"count 0x7FFFFFFF", Le32(0x7FFFFFFF)},
      {"glyph -2", Join({Le32(2), container(0, 0, 0), container(-2, 0, 0)})},
      {"glyph = count", Join({Le32(2), container(0, 0, 0), container(3, 0, 0)})},
      {"class -2", Join({Le32(2), container(0, 0, 0), container(1, -2, 0)})},
      {"class = count", Join({Le32(2), container(0, 0, 0), container(1, 1, 0)})},
      {"master -2", Join({Le32(2), container(0, 0, 0), container(1, 0, -2)})},
      {"master = count", Join({Le32(2), container(0, 0, 0), container(1, 0, 1)})},
      {"set count 0x7FFFFFFF", Join({Le32(1), Le32(0), Le32(0x7FFFFFFF)})},
      {"cut", Join({Le32(2), container(0, 0, 0), {1, 0}})},
  };
  for (const TCase& c : cases) {
    for (const bool undo : {false, true}) {
      TAnchorTestFont f(3);
      TAnchorClass* top = f.Classes().CreateClass(u"top");
      f.Set(2, top, false, 0, 9, 9);
      TMemoryStream stream = AnchorStreamOf(c.Bytes);
      if (undo)
        EXPECT_THROW(f.Store().LoadFromUndoStream(stream), Exception) << c.What;
      else
        EXPECT_THROW(f.Store().LoadFromStreamTL14(stream), Exception) << c.What;
      // A count of 2 would mean that the good container for glyph 0 was stored before the damage
      // was met.
      EXPECT_EQ(f.Store().Count(), 1) << c.What;
      EXPECT_EQ(f.Store().FindAnchor(&f.Glyph(2), top, false, 0, nullptr)->XCoord(), 9) << c.What;
    }
  }
}

TEST(GlyphAnchorStreams, DamagedInterchangeBlocksLeaveTheGlyphsAnchors) {
  const std::vector<std::vector<uint8_t>> instance = {
      Le32(-1),
      Le32(0x7FFFFFFF),
      Join({Le32(1), {0}, Le32(-1)}),                                // name length -1
      Join({Le32(1), {0}, Le32(0x7FFFFFFF)}),                        // name longer than the block
      Join({Le32(1), {1}, {0}, Le32(1), {1}, Le32(40000), Le32(0)}),  // int32 outside 16 bits
      Join({Le32(1), {1}, {0}, Le32(2), {1}, Le32(1), Le32(0)}),      // second anchor missing
  };
  for (size_t i = 0; i < std::size(instance); ++i) {
    const std::vector<uint8_t>& bytes = instance[i];
    TAnchorTestFont f(1);
    f.Store().ForceExit(f.Glyph(0), nullptr).SetXCoord(3);
    TMemoryStream stream = AnchorStreamOf(bytes);
    EXPECT_THROW(f.Store().LoadFromUniversalStreamInstance(stream, f.Glyph(0), 1.0, nullptr), Exception);
    EXPECT_EQ(f.Store().FindExit(&f.Glyph(0), nullptr)->XCoord(), 3);
    // A failed read must not leave a new class behind either.
    EXPECT_EQ(f.Classes().Count(), 0);
    // The set head is the same in the all-masters form.
    if (i >= 4) continue;
    // The failed read has moved the position into the block, so the second reader needs a rewind
    // to meet the same damage.
    stream.SetPosition(0);
    EXPECT_THROW(f.Store().LoadFromUniversalStream(stream, f.Glyph(0)), Exception);
    EXPECT_EQ(f.Store().FindExit(&f.Glyph(0), nullptr)->XCoord(), 3);
  }
}

}  // namespace
}  // namespace glyphtide
