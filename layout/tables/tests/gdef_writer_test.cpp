/*
 * Builds small fonts in memory, lets their feature sets write a GDEF table and compares the result
 * both as 16-bit words and as fontTools reads it. The word comparisons pin down offsets and
 * sharing, which a parsed summary cannot show, while the summary confirms that an independent
 * reader accepts the table. The expected version follows from the content: 1.0 for the plain
 * tables, 1.2 with mark filtering sets and 1.3 with a caret that varies between masters. The last
 * test leaves out the writing and calls the step that builds the glyph class definition directly,
 * to see what happens when two glyphs share an id.
 */
#include <gtest/gtest.h>

#include <vector>

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "layout/anchors/glyph_anchors.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_reference_list.h"
#include "fontdata/font_stream.h"
#include "layout/tables/class_def.h"
#include "layout/tables/gdef_writer.h"
#include "layout/tables/tests/layout_writer_fixtures.h"
#include "variations/font_masters.h"

namespace glyphtide {
namespace {

using testing::WordsOf;

using testing::FontToolsSummary;
using testing::TLayoutTestFont;

// The two leading bytes shift the table within the stream, so offsets counted from the start of
// the stream instead of the table would come out 2 too large. They are cut off again before
// returning. The position check makes sure that the writer, after filling in offsets, leaves the
// stream at its end for whatever is written next.
std::vector<uint8_t> WriteGDEF(TOpenTypeFeatureSet& aSet) {
  TOpenTypeFeatureFontStream stream;
  WriteUInt16BE(stream, 0xABCD);  // the table starts behind other bytes
  aSet.SaveToFontGDEFStream(stream);
  EXPECT_EQ(stream.Position(), stream.Size());
  return {stream.Bytes().begin() + 2, stream.Bytes().end()};
}

TEST(GDEFWriter, NoClassesNoSetsGiveATwelveByteVersion10) {
  TLayoutTestFont font(5);
  font.Font().Glyph(3)->SetOTType(gotUnassigned);
  const std::vector<uint8_t> table = WriteGDEF(font.Set());
  // Major 1, minor 0 and four null offsets: six words, the twelve bytes of the header alone.
  EXPECT_EQ(WordsOf(table), (std::vector<uint32_t>{1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(FontToolsSummary(5, {{"GDEF", table}}), std::vector<std::string>{"GDEF version 0x00010000"});
}

TEST(GDEFWriter, MarkFilteringSetsOfAStaticFontGiveVersion12) {
  TLayoutTestFont font(5);
  font.Font().Glyph(1)->SetOTType(gotBase);
  font.Font().Glyph(2)->SetOTType(gotMark);
  font.Font().Glyph(3)->SetOTType(gotMark);
  font.Font().Glyph(4)->SetOTType(gotComponent);
  // The class lists its glyphs out of order and glyph 3 twice. A coverage must be sorted and free
  // of duplicates, so 2, 3 is expected in the table.
  font.Set().FilterClasses().AddRef(&font.AddClass({3, 2, 3}));
  const std::vector<uint8_t> table = WriteGDEF(font.Set());
  // Header 14; ClassDef format 1 (glyphs 1 to 4); the MarkGlyphSetsDef
  // right behind it with one 32-bit offset and a format-1 coverage.
  EXPECT_EQ(WordsOf(table), (std::vector<uint32_t>{1, 2, 14, 0, 0, 0, 14 + 14,  //
                                                  1, 1, 4, 1, 3, 3, 4,          //
                                                  1, 1, 0, 8, 1, 2, 2, 3}));
  const std::vector<std::string> expected = {"GDEF version 0x00010002", "glyphclass 1 1", "glyphclass 2 3",
                                             "glyphclass 3 3", "glyphclass 4 4", "markset 0 [2, 3]"};
  EXPECT_EQ(FontToolsSummary(5, {{"GDEF", table}}), expected);
}

TEST(GDEFWriter, CaretAnchorsGiveALigCaretListWithSharedLigGlyphs) {
  TLayoutTestFont font(5);
  font.Font().FontMasters().AddDefault();
  for (int32_t g = 0; g < 5; ++g) font.Font().Glyph(g)->SetOTType(gotUnassigned);
  TAnchorClass* caret = font.Set().AnchorClasses().CreateClass(u"caret");
  TGlyphAnchors& anchors = font.Set().Anchors();
  // Both glyphs get carets at indexes 0 and 2 with equal positions. The gap at index 1 has to be
  // filled so that the third caret keeps its place, and the equal contents allow one LigGlyph
  // table to serve both.
  for (const int32_t g : {2, 4}) {
    anchors.ForceAnchor(*font.Font().Glyph(g), caret, false, 0, nullptr).SetXCoord(100);
    anchors.ForceAnchor(*font.Font().Glyph(g), caret, false, 2, nullptr).SetXCoord(300);
  }
  const std::vector<uint8_t> table = WriteGDEF(font.Set());
  // Header 12, then the LigCaretList: coverage, two LigGlyph offsets to
  // one table of three carets, the middle one a placeholder at 0.
  const std::vector<uint32_t> words = WordsOf(table);
  ASSERT_GE(words.size(), 6u);
  EXPECT_EQ(words[4], 12u);
  const std::vector<std::string> expected = {"GDEF version 0x00010000", "ligcaret 2 [(1, 100), (1, 0), (1, 300)]",
                                             "ligcaret 4 [(1, 100), (1, 0), (1, 300)]"};
  EXPECT_EQ(FontToolsSummary(5, {{"GDEF", table}}), expected);
  // The LigCaretList starts at byte 12, which is word 6. Its words are the coverage offset, the
  // glyph count and one offset per glyph; the last two being equal proves the sharing.
  const std::vector<uint32_t> list(words.begin() + 6, words.end());
  ASSERT_GE(list.size(), 4u);
  EXPECT_EQ(list[1], 2u);
  EXPECT_EQ(list[2], list[3]);
}

TEST(GDEFWriter, AVaryingCaretGivesVersion13WithTheFontsStore) {
  TLayoutTestFont font(3);
  font.Font().AddVariationAxis(-1, false).InitByTag(TTag("wght"));
  TFontMaster& regular = font.Font().FontMasters().AddDefault();
  TFontMaster& bold = font.Font().FontMasters().AddMaster(TVarTuple{1.0});
  font.Font().FontMasters().RebuildIds();
  // With every glyph unassigned there is nothing to classify, which keeps the ClassDef offset in
  // word 2 at 0.
  for (int32_t g = 0; g < 3; ++g) font.Font().Glyph(g)->SetOTType(gotUnassigned);
  TAnchorClass* caret = font.Set().AnchorClasses().CreateClass(u"caret");
  TGlyphAnchors& anchors = font.Set().Anchors();
  // The first caret moves from 100 to 160, so it needs format 3 and a delta of 60. The second is
  // 300 in both masters and must stay a plain format 1 caret without a row in the store.
  anchors.ForceAnchor(*font.Font().Glyph(2), caret, false, 0, &regular).SetXCoord(100);
  anchors.ForceAnchor(*font.Font().Glyph(2), caret, false, 0, &bold).SetXCoord(160);
  anchors.ForceAnchor(*font.Font().Glyph(2), caret, false, 1, &regular).SetXCoord(300);
  anchors.ForceAnchor(*font.Font().Glyph(2), caret, false, 1, &bold).SetXCoord(300);
  const std::vector<uint8_t> table = WriteGDEF(font.Set());
  // Header 18: no ClassDef, the LigCaretList at 18, an empty
  // MarkGlyphSetsDef, the 32-bit store offset.
  const std::vector<uint32_t> words = WordsOf(table);
  ASSERT_GE(words.size(), 9u);
  EXPECT_EQ(std::vector<uint32_t>(words.begin(), words.begin() + 5), (std::vector<uint32_t>{1, 3, 0, 0, 18}));
  const uint32_t markSets = words[6];
  // The store offset is 32 bits wide, high word first. It points 4 bytes behind the mark sets
  // table, which here is just its format 1 and a count of 0.
  const uint32_t store = words[7] << 16 | words[8];
  EXPECT_EQ(store, markSets + 4);
  EXPECT_EQ(WordsOf({table.begin() + markSets, table.begin() + store}), (std::vector<uint32_t>{1, 0}));
  // In the format 3 caret, 32768 is 0x8000, the delta format that marks a VariationIndex; the two
  // zeros after it are the outer and inner index of the row holding 60.
  const std::vector<std::string> expected = {"GDEF version 0x00010003",
                                             "ligcaret 2 [(3, 100, 32768, 0, 0), (1, 300)]",
                                             "varstore 1 regions [[[60]]]"};
  EXPECT_EQ(FontToolsSummary(3, {{"GDEF", table}}), expected);
}

TEST(GDEFWriter, NoCaretClassNoLigCaretList) {
  TLayoutTestFont font(3);
  font.Font().FontMasters().AddDefault();
  for (int32_t g = 0; g < 3; ++g) font.Font().Glyph(g)->SetOTType(gotUnassigned);
  // The font does have an anchor, but its class is not named "caret", so the header stays as short
  // as for a font without anchors.
  TAnchorClass* other = font.Set().AnchorClasses().CreateClass(u"top");
  font.Set().Anchors().ForceAnchor(*font.Font().Glyph(1), other, false, 0, nullptr);
  EXPECT_EQ(WordsOf(WriteGDEF(font.Set())), (std::vector<uint32_t>{1, 0, 0, 0, 0, 0}));
}

TEST(GDEFWriter, GlyphsSharingAnIdMoveOrConflict) {
  struct TCase {
    TGlyphOpenTypeType fFirst;
    TGlyphOpenTypeType fSecond;
    int32_t fClass;  // of glyph id 1; 0: the conflict
  };
  // Between base and ligature the second glyph's class wins, in either order. A mark keeps class 3
  // against a later base or component, and equal types agree. A component followed by a base
  // cannot be settled and throws.
  const std::vector<TCase> cases = {
      {gotBase, gotLigature, 2}, {gotLigature, gotBase, 1}, {gotMark, gotBase, 3},
      {gotMark, gotComponent, 3}, {gotBase, gotBase, 1},    {gotComponent, gotBase, 0},
  };
  for (const TCase& c : cases) {
    TLayoutTestFont font(3);
    font.Font().Glyph(1)->SetOTType(c.fFirst);
    font.Font().Glyph(2)->SetOTType(c.fSecond);
    // Both glyph objects now claim id 1, so the builder meets that id twice.
    font.Font().Glyph(2)->SetGlyphIndex(1);
    TOTClassDef classDef;
    if (c.fClass == 0) {
      try {
        TGDEFOpenTypeFeatureSetWriter::BuildGlyphClassDef(font.Set(), classDef);
        ADD_FAILURE() << "no conflict";
      } catch (const Exception& e) {
        // The numbers in the message are GDEF classes: the base asks for class 1 while the
        // component already holds the id in class 4.
        EXPECT_EQ(e.Message(), u"Cannot add glyphid \"1\" to class \"1\" because it is already defined in class \"4\"");
      }
      continue;
    }
    TGDEFOpenTypeFeatureSetWriter::BuildGlyphClassDef(font.Set(), classDef);
    EXPECT_EQ(classDef.ClassOf(1), c.fClass) << int(c.fFirst) << "," << int(c.fSecond);
  }
}

}  // namespace
}  // namespace glyphtide
