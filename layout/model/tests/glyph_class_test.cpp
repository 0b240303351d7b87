/*
 * Exercises a single glyph class without putting it into the font's class list: duplicates,
 * containment, the primary glyph, glyph flags and stream records. Each test builds its classes
 * over a font of three glyphs named A, B and C and owns them itself. The record tests save first
 * and then change or reload the class, since a record describes the state at the moment of saving.
 */
#include <gtest/gtest.h>

#include "container/font_container.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"

namespace glyphtide {
namespace {

class GlyphClass : public ::testing::Test {
 protected:
  void SetUp() override {
    fFont.SetGlyphCount(3);
    const char16_t* names[] = {u"A", u"B", u"C"};
    for (int i = 0; i < 3; ++i) fFont.Items(i)->SetName(names[i]);
  }
  // The class is tied to the font's feature set, which turns ids into glyphs, but ownership stays
  // with the test.
  std::unique_ptr<TGlyphClass> Make(std::initializer_list<int32_t> aIds) {
    auto glyphClass = std::make_unique<TGlyphClass>(&fFont.FeatureSet(), gcsUser);
    for (int32_t id : aIds) glyphClass->AddGlyphByID(id);
    return glyphClass;
  }
  TFontContainer fFont;
};

// The check reports the name of the repeated glyph through its argument. Removing duplicates keeps
// the first occurrence and the order, so A, B, A becomes A, B.
TEST_F(GlyphClass, UniquenessAndDupes) {
  auto aba = Make({0, 1, 0});
  TText info;
  EXPECT_FALSE(aba->GetIsUnique(info));
  EXPECT_EQ(info, u"A");
  aba->RemoveDupes();
  ASSERT_EQ(aba->Glyphs().Count(), 2);
  EXPECT_EQ(aba->Glyphs().Items(0)->Name(), u"A");
  EXPECT_EQ(aba->Glyphs().Items(1)->Name(), u"B");
  EXPECT_TRUE(aba->GetIsUnique(info));
}

TEST_F(GlyphClass, InvalidIdStandsForGlyph0AndContains) {
  // Id -1 is not dropped but becomes glyph 0, so this class holds A and B.
  auto ab = Make({-1, 1});
  EXPECT_EQ(ab->PrimaryGlyphIndex(), 0);
  EXPECT_TRUE(ab->Contains(*Make({1})));
  EXPECT_FALSE(ab->Contains(*Make({2})));
  EXPECT_TRUE(ab->Contains(*Make({2, 2})));  // twice in the other class counts as contained
  EXPECT_TRUE(ab->OverlapsWith(*Make({2, 1})));
  EXPECT_FALSE(ab->OverlapsWith(*Make({2})));
  // An empty class reports -1 as its primary index, but asking for the glyph itself throws, so
  // callers must check for emptiness first.
  EXPECT_EQ(Make({})->PrimaryGlyphIndex(), -1);
  EXPECT_THROW(Make({})->PrimaryGlyph(), Exception);
}

TEST_F(GlyphClass, UndoRecordRestoresPendingGlyphs) {
  auto abc = Make({0, 1, 2});
  fFont.Items(0)->MarkForDeletion();
  fFont.Items(2)->MarkForDeletion();
  TMemoryStream stream;
  abc->SaveToUndoStream(stream);
  // A count of 2, then a position and a glyph index for each pending glyph: (0, 0) for A and (2,
  // 2) for C, all as little-endian 32-bit values.
  const std::vector<uint8_t> expected = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0};
  EXPECT_EQ(stream.Bytes(), expected);
  abc->CalculateClassDeletionFlags();
  EXPECT_TRUE(abc->Flags().Contains(kgfHasGlyphsDeleting));
  // B is not pending, so the class only counts as losing glyphs and not as deleted itself.
  EXPECT_FALSE(abc->Flags().Contains(kgfMarkedForDeletion));
  abc->DeletePendingGlyphs();
  ASSERT_EQ(abc->Glyphs().Count(), 1);
  stream.SetPosition(0);
  // Only B is left. Inserting A at 0 and then C at 2 rebuilds A, B, C; the positions work because
  // they are applied in ascending order.
  abc->LoadFromUndoStream(stream);
  ASSERT_EQ(abc->Glyphs().Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(abc->Glyphs().Items(i)->GlyphIndex(), i);
}

TEST_F(GlyphClass, HostileRecordsFailClearly) {
  // Each record breaks one limit of a one-glyph class in a three-glyph font: a count the stream
  // cannot hold, position 9, and glyph index 7.
  const std::vector<std::vector<uint8_t>> undo = {
      {0xFF, 0xFF, 0xFF, 0x7F},                     // count past the bytes
      {1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0},         // position past the class
      {1, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0},         // glyph index past the font
  };
  for (const auto& bytes : undo) {
    TMemoryStream stream(bytes);
    auto glyphClass = Make({1});
    EXPECT_THROW(glyphClass->LoadFromUndoStream(stream), Exception);
  }
  auto glyphClass = Make({1, 2});
  TMemoryStream project;
  glyphClass->SaveToProjectStreamTL14(project);
  project.SetPosition(0);
  TGlyphClass back(&fFont.FeatureSet(), gcsUndefined);
  // The TL13 reader takes the record written by the TL14 writer, and the source comes back from
  // the stream, replacing the undefined one given here.
  back.LoadFromProjectStreamTL13(project);
  EXPECT_TRUE(back.Matches(*glyphClass));
  EXPECT_EQ(back.Source(), gcsUser);
  std::vector<uint8_t> truncated = project.Bytes();
  truncated.resize(truncated.size() - 3);
  truncated[truncated.size() - 6] = 0xFF;  // glyph count larger than the bytes left
  TMemoryStream bad(truncated);
  TGlyphClass badClass(&fFont.FeatureSet(), gcsUndefined);
  EXPECT_THROW(badClass.LoadFromProjectStreamTL13(bad), Exception);
}

TEST_F(GlyphClass, MarkGlyphFlagsClampsTheCount) {
  auto ab = Make({0, 1});
  // The result is the number of glyphs newly flagged. A request for 10 stops at the two glyphs
  // present, and the second call returns 0 because both already carry the flag.
  EXPECT_EQ(ab->MarkGlyphFlags(gfOTLFGSUB, 10), 2);
  EXPECT_EQ(ab->MarkGlyphFlagsAll(gfOTLFGSUB), 0);
}

}  // namespace
}  // namespace glyphtide
