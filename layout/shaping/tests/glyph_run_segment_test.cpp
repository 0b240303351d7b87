/*
 * Checks the segment's walks over its records: which glyphs a lookup passes over, which earlier
 * glyph a mark attaches to, which records belong to a match, and which positional forms apply to a
 * letter. Most tests build a Latin segment from glyph names through the fixture, and the form
 * tests let the run split real text. Records are addressed by index, and -1 is the answer when a
 * search finds nothing. The sequence marks and the run index are state kept in the segment, so
 * those tests depend on the order of their calls.
 */
#include "layout/shaping/glyph_run_segment.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "layout/model/glyph_class.h"
#include "layout/shaping/glyph_run.h"
#include "layout/shaping/tests/shaping_test_font.h"

namespace glyphtide {
namespace {

using testing::StandardFont;

class SegmentTest : public ::testing::Test {
 protected:
  // Adds a new segment to the shared run at each call, so a test can hold several. Going by glyph
  // name lets a segment contain glyphs such as f_i and comp in whatever order the test needs.
  TGlyphRunSegment& Glyphs(std::initializer_list<const char16_t*> aNames) {
    TGlyphRunSegment& segment = fRun->AddSegment(TOpenTypeScriptTag(OTSignature("latn")), bcLeftToRight,
                                                 StandardFont().Layer());
    for (const char16_t* name : aNames) {
      TGlyphContainer* glyph = StandardFont().Glyph(name);
      segment.AddGlyphPositioning(std::make_unique<TGlyphPositioning>(&segment, glyph, StandardFont().Layer(),
                                                                      nullptr, glyph->FirstCodePoint()));
    }
    return segment;
  }
  std::unique_ptr<TGlyphRun> fRun = StandardFont().NewRun();
};

TEST_F(SegmentTest, SkipRules) {
  TGlyphRunSegment& s = Glyphs({u"a", u"f_i", u"acutecomb", u"gravecomb", u"comp"});
  TGlyphClass filter(&StandardFont().Font().FeatureSet(), gcsUser);
  filter.AddUniqueByGlyph(StandardFont().Glyph(u"acutecomb"));
  struct TCase {
    uint16_t fFlags;
    bool fFilter;
    std::vector<bool> fSkipped;
  };
  // Flags 2, 4 and 8 skip bases, ligatures and marks, and 14 is their sum. The filter touches
  // marks only: with flags 0 it skips gravecomb, which is not in the class, and leaves a, f_i and
  // comp alone. Flag 8 wins over the filter, so acutecomb is skipped there although the class
  // holds it.
  for (const TCase& c : {TCase{0, false, {false, false, false, false, false}},
                         TCase{2, false, {true, false, false, false, false}},
                         TCase{4, false, {false, true, false, false, false}},
                         TCase{8, false, {false, false, true, true, false}},
                         TCase{0, true, {false, false, false, true, false}},
                         TCase{8, true, {false, false, true, true, false}},
                         TCase{14, true, {true, true, true, true, false}}}) {
    for (int32_t i = 0; i < s.Count(); ++i)
      EXPECT_EQ(s.IgnoreGlyph(i, c.fFlags, c.fFilter ? &filter : nullptr), c.fSkipped[size_t(i)])
          << "flags " << c.fFlags << " filter " << c.fFilter << " index " << i;
  }
  // From index 1 the marks at 2 and 3 are passed over, which leads to comp at 4; the way back from
  // 4 ends at 1.
  EXPECT_EQ(s.GetNextCompGlyph(1, 8, nullptr), 4);
  EXPECT_EQ(s.GetPrevCompGlyph(4, 8, nullptr), 1);
  EXPECT_EQ(s.GetNextCompGlyph(2, 0, &filter), 4);
}

TEST_F(SegmentTest, PrecedingBaseGlyphByAttachmentKind) {
  TGlyphRunSegment& s = Glyphs({u"a", u"acutecomb", u"gravecomb", u"f_i", u"comp", u"acutecomb"});
  struct TCase {
    int32_t fIndex;
    int32_t fKind;
    int32_t fExpected;
  };
  // Kind 4 accepts only a mark: from 2 it gives the mark at 1, from 1 it meets the base and gives
  // -1. Kind 3 passes the mark at 1 and reaches a at 0. Kind 6 finds f_i from 4 but rejects a from
  // 2. Kind 7 takes the nearest glyph that is no mark, and kind 5 from 3 takes the mark just
  // before it.
  for (const TCase& c : {TCase{1, 4, -1}, TCase{2, 4, 1}, TCase{2, 3, 0}, TCase{2, 6, -1}, TCase{4, 6, 3},
                         TCase{4, 7, 3}, TCase{5, 7, 4}, TCase{2, 7, 0}, TCase{0, 3, -1}, TCase{3, 5, 2}}) {
    EXPECT_EQ(s.GetPrecedingBaseGlyph(c.fIndex, 0, nullptr, c.fKind), c.fExpected)
        << "index " << c.fIndex << " kind " << c.fKind;
  }
  // With marks skipped, mark-to-mark finds the base and answers -1.
  EXPECT_EQ(s.GetPrecedingBaseGlyph(2, 8, nullptr, 4), -1);
  EXPECT_EQ(s.GetBaseGlyph(2, 0, nullptr), 0);
  // The answer is -1 although f_i stands at 3, as comp at 4 comes between. The start index itself
  // counts, so asking from 3 gives 3.
  EXPECT_EQ(s.GetLigatureGlyph(5, 0, nullptr), -1);
  EXPECT_EQ(s.GetLigatureGlyph(3, 0, nullptr), 3);
  EXPECT_EQ(s.GetMarkGlyph(2, 8, nullptr), 0);
}

TEST_F(SegmentTest, SequenceMarksAndInputCounts) {
  TGlyphRunSegment& s = Glyphs({u"a", u"b", u"c"});
  // New records are in sequence from the start, so without the reset the marks set below would
  // make no difference.
  s.ResetSequence();
  EXPECT_EQ(s.SequenceIndex(0), -1);
  s.InSequence(2);
  s.InSequence(0);
  // Sequence numbers follow the position in the segment, not the order of marking: 2 was marked
  // before 0, yet 0 comes first.
  EXPECT_EQ(s.SequenceIndex(0), 0);
  EXPECT_EQ(s.SequenceIndex(1), 2);
  EXPECT_EQ(s.SequenceIndex(2), -1);
  // Without an operate range a count of 5 passes even with three records, and only the range of 2
  // set below gives an upper limit.
  EXPECT_TRUE(s.ValidInputCount(5));
  EXPECT_FALSE(s.ValidInputCount(0));
  s.SetOperateRangeLength(2);
  EXPECT_TRUE(s.OperateRangeActive());
  EXPECT_TRUE(s.ValidInputCount(2));
  EXPECT_FALSE(s.ValidInputCount(3));
  EXPECT_TRUE(s.ValidInputCountExact(2));
  EXPECT_FALSE(s.ValidInputCountExact(1));
}

// Records inserted while a match is known are in sequence, as new records
// are; records taken out leave it; a record moved keeps its mark. The
// answers are those of a walk over the whole segment.
TEST_F(SegmentTest, SequenceMarksFollowRecordsThatComeAndGo) {
  TGlyphRunSegment& s = Glyphs({u"a", u"b", u"c", u"a", u"b", u"c"});
  // The plain answer to compare with: seen grows only at marked records, because the test on
  // InSequence comes first. A sequence of -1 matches nothing.
  const auto walked = [&](int32_t aSequence) {
    int32_t seen = 0;
    for (int32_t i = 0; i < s.Count(); ++i)
      if (s.Record(i).InSequence && seen++ == aSequence) return i;
    return -1;
  };
  const auto expectWalked = [&](const char* aStep) {
    // Goes one step past both ends, so the answers for impossible sequence numbers are compared as
    // well.
    for (int32_t k = -1; k <= s.Count(); ++k) EXPECT_EQ(s.SequenceIndex(k), walked(k)) << aStep << ", sequence " << k;
  };
  s.ResetSequence();
  s.InSequence(1);
  s.InSequence(4);
  s.InSequence(4);  // marked twice, counted once
  expectWalked("marked");
  EXPECT_EQ(s.SequenceIndex(1), 4);
  // The marks at 1 and 4 move to 2 and 5, and the new record at 0 makes three.
  s.InsertSubGlyph(0, StandardFont().Glyph(u"c"), nullptr);  // a new record is in sequence
  expectWalked("inserted in front");
  EXPECT_EQ(s.SequenceIndex(0), 0);
  s.DeleteRecord(2);  // the first marked b
  expectWalked("marked record deleted");
  // Extracting hands the record over to the caller. The remaining mark is then at 3 of five
  // records, and putting the record back at Count() appends it at 5, which makes it sequence 1.
  std::unique_ptr<TGlyphPositioning> moved = s.ExtractRecord(0);  // the new record, moved to the end
  s.InsertGlyphPositioning(s.Count(), std::move(moved));
  expectWalked("moved to the end");
  EXPECT_EQ(s.SequenceIndex(1), s.Count() - 1);
  s.ResetSequence();
  expectWalked("reset");
  EXPECT_EQ(s.SequenceIndex(0), -1);
}

TEST_F(SegmentTest, IndexNearFindsRecordsOnEitherSideOfTheHint) {
  TGlyphRunSegment& s = Glyphs({u"a", u"b", u"c", u"a"});
  // The glyph a is at 0 and at 3, so the search has to compare records and not glyphs. Hints of -5
  // and 9 lie outside the segment and must still work.
  for (int32_t i = 0; i < s.Count(); ++i)
    for (const int32_t hint : {-5, 0, 1, 2, 3, 9}) EXPECT_EQ(s.IndexNear(&s.Record(i), hint), i) << i << " from " << hint;
  // The reference s is used after this call, so adding a segment must not move the earlier ones.
  TGlyphRunSegment& other = Glyphs({u"a"});
  EXPECT_EQ(s.IndexNear(&other.Record(0), 2), -1);
}

TEST_F(SegmentTest, RunIndexMovesOnlyForwards) {
  TGlyphRunSegment& s = Glyphs({u"a", u"b", u"c"});
  // Run mode 1 goes backwards: the reset starts at the last record, 2, and the next step goes down
  // to 1.
  s.SetRunMode(1);
  s.ResetRunIndex();
  EXPECT_EQ(s.RunIndex(), 2);
  s.NextRunIndex();
  EXPECT_EQ(s.RunIndex(), 1);
  s.SetRunMode(0);
  s.AdvanceRunIndex(1);
  EXPECT_EQ(s.DebugData().Count(), 0);
  s.AdvanceRunIndex(2);
  EXPECT_EQ(s.RunIndex(), 2);
  // Going back to 0 is refused: the index stays at 2 and one warning is added to the debug data.
  s.AdvanceRunIndex(0);
  EXPECT_EQ(s.RunIndex(), 2);
  ASSERT_EQ(s.DebugData().Count(), 1);
  EXPECT_EQ(s.DebugData().Child(0).DisplayName(), u"Warning: Illegal run index update!");
}

TEST_F(SegmentTest, WordPositionFormsInLatin) {
  fRun->AddString(u"ab cd", StandardFont().Layer());
  TGlyphRunSegment& s = fRun->Segment(0);
  const char* tags[] = {"init", "medi", "fina", "isol"};
  // One row for each tag, one column for each record of a, b, space, c, d. Two-letter words have
  // no middle letter, so medi stays empty, and the space takes no form.
  const std::vector<std::vector<bool>> expected = {{true, false, false, true, false},
                                                   {false, false, false, false, false},
                                                   {false, true, false, false, true},
                                                   {false, false, false, false, false}};
  for (size_t t = 0; t < 4; ++t) {
    // Packs the first letter into the lowest byte, so init becomes 0x74696E69. The cast to uint8_t
    // keeps a negative char from spreading its sign into the higher bytes.
    const uint32_t tag = TOpenTypeTagValue(uint32_t(uint8_t(tags[t][0])) | uint32_t(uint8_t(tags[t][1])) << 8 |
                                           uint32_t(uint8_t(tags[t][2])) << 16 | uint32_t(uint8_t(tags[t][3])) << 24)
                             .Signature;
    for (int32_t i = 0; i < s.Count(); ++i) EXPECT_EQ(s.DoProcess(tag, i), expected[t][size_t(i)]) << tags[t] << i;
  }
  EXPECT_TRUE(s.DoProcess(OTSignature("liga"), 2));
}

TEST_F(SegmentTest, JoiningFormsInArabic) {
  // alef beh fatha beh alef beh space beh space: R D T D R D U D U.
  fRun->AddString(u"\u0627\u0628\u064E\u0628\u0627\u0628 \u0628 ", StandardFont().Layer());
  TGlyphRunSegment& s = fRun->Segment(0);
  fRun->Prepare(0);
  ASSERT_EQ(s.BidiClass(), bcArabicLetter);
  // The values are 1 isolated, 2 initial, 3 medial, 4 final and 0 for the transparent fatha. The
  // beh at 1 joins across the fatha to the beh at 3, which joins on to the alef at 4. Alef does
  // not join forwards, so the beh at 5 stands alone before the space.
  const std::vector<int32_t> forms = {1, 2, 0, 3, 4, 1, 1, 1, 1};
  for (int32_t i = 0; i < s.Count(); ++i) EXPECT_EQ(s.GetJoiningForm(i), forms[size_t(i)]) << i;
  EXPECT_TRUE(s.DoProcess(OTSignature("init"), 1));
  EXPECT_FALSE(s.DoProcess(OTSignature("medi"), 1));
  EXPECT_TRUE(s.DoProcess(OTSignature("fina"), 4));
  EXPECT_TRUE(s.DoProcess(OTSignature("medi"), 3));
  EXPECT_TRUE(s.DoProcess(OTSignature("isol"), 7));
  EXPECT_FALSE(s.DoProcess(OTSignature("isol"), 2));
}

TEST_F(SegmentTest, NonLatinLeftToRightTakesPartInEveryForm) {
  TGlyphRunSegment& s = fRun->AddSegment(TOpenTypeScriptTag(OTSignature("grek")), bcLeftToRight,
                                         StandardFont().Layer());
  TGlyphContainer* glyph = StandardFont().Glyph(u"a");
  s.AddGlyphPositioning(std::make_unique<TGlyphPositioning>(&s, glyph, StandardFont().Layer(), nullptr, 'a'));
  // A single Latin letter would get neither form, but for this script the segment does not work
  // out word positions and lets both tags through.
  EXPECT_TRUE(s.DoProcess(OTSignature("medi"), 0));
  EXPECT_TRUE(s.DoProcess(OTSignature("init"), 0));
}

}  // namespace
}  // namespace glyphtide
