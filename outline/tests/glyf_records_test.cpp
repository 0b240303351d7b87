// The glyf writer's choices, the reader's checks and hostile records.
#include <gtest/gtest.h>

#include <algorithm>

#include "fontdata/font_exception.h"
#include "fontdata/font_reader.h"
#include "fontdata/warning_collector.h"
#include "foundation/rounding.h"
#include "foundation/streams.h"
#include "outline/outline_base.h"
#include "outline/tests/outline_test_font.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using Bytes = std::vector<uint8_t>;

// Adds one closed-form test contour from (x, y, on-curve) triples, keeping fractions so that the
// writer has to round them.
void AddRecordContour(TOutlineBase& aOutline, std::initializer_list<std::tuple<double, double, bool>> aPoints) {
  TContour& contour = aOutline.Elements().AddPath(bcQuadraticTTF)->Contour();
  for (const auto& [x, y, on] : aPoints) contour.AddNewPointDouble(x, y, on);
}

// The two flags are in the opposite order to those of SaveToStreamTTF, where overlap comes first.
Bytes Write(const TOutlineBase& aOutline, bool aIncludeHinting = true, bool aHasOverlap = false) {
  Bytes record;
  aOutline.SaveToStreamTTF(record, aHasOverlap, aIncludeHinting);
  return record;
}

// Reads the record as glyph 7, the number the expected warnings quote. A negative aEnd means the
// end of the record.
void Read(TOutlineBase& aOutline, const Bytes& aRecord, int64_t aEnd = -1) {
  aOutline.LoadFromGlyfStream(TFontReader(aRecord), 7, 0, aEnd < 0 ? static_cast<int64_t>(aRecord.size()) : aEnd);
}

// Glyf words are big-endian. at() throws on an index past the end, so a record that is too short
// fails the test instead of reading stray memory.
uint16_t At16(const Bytes& aBytes, size_t aAt) { return static_cast<uint16_t>(aBytes.at(aAt) << 8 | aBytes.at(aAt + 1)); }

// The flags of a one-contour simple record without instructions start at 14.
constexpr size_t kFlagsOfOneContour = 14;

// A repeat byte holds at most 255, so one run covers 256 points: the flag itself and 255 repeats.
// The other 44 points need a second run with a repeat count of 43.
TEST(GlyfWriter, ThreeHundredEqualFlagsTakeTwoRuns) {
  TOutlineBase outline;
  TContour& contour = outline.Elements().AddPath(bcQuadraticTTF)->Contour();
  // Starting at x = 1 makes the first delta 1 like the rest, so all 300 flags are equal.
  for (int i = 1; i <= 300; ++i) contour.AddNewPoint(i, 0, true);
  const Bytes record = Write(outline);
  // On curve, x in one byte, x positive, and y unchanged. The writer adds 0x08 when a repeat count
  // follows.
  const uint8_t flag = 0x01 | 0x02 | 0x10 | 0x20;
  EXPECT_EQ(Bytes(record.begin() + kFlagsOfOneContour, record.begin() + kFlagsOfOneContour + 4),
            (Bytes{uint8_t(flag | 0x08), 255, uint8_t(flag | 0x08), 43}));
  EXPECT_EQ(record.size(), kFlagsOfOneContour + 4 + 300);  // one x byte per point, no y bytes
  TOutlineBase back;
  TWarningCapture warnings;
  Read(back, record);
  EXPECT_EQ(warnings.Count(), 0u);
  ASSERT_EQ(back.NumberOfPoints(), 300);
  // The last x is the sum of all 300 deltas, so one lost or doubled repeat would show here.
  EXPECT_EQ(back.Elements()[0]->AsPath()->Contour()[299]->Coordinate.X, 300);
}

// Deltas up to 255 in size take one byte with the sign in the flag, larger ones take a signed
// word, and a zero delta takes none.
TEST(GlyfWriter, DeltaSizesAndClamping) {
  struct TCase {
    std::vector<std::pair<double, bool>> fX;  // x, on-curve; y stays 0
    Bytes fFlags;
    size_t fXBytes;
  };
  const std::vector<TCase> cases = {
      {{{255, true}, {511, true}, {511, true}}, {0x33, 0x21, 0x31}, 3},  // 255: 1 byte, 256: 2, 0: none
      {{{0, true}, {-256, false}}, {0x31, 0x20}, 2},                    // different flags, no repeat; -256: 2 bytes
      {{{40000, true}}, {0x21}, 2},                                      // clamped to 32767, a word
  };
  for (const TCase& c : cases) {
    TOutlineBase outline;
    TContour& contour = outline.Elements().AddPath(bcQuadraticTTF)->Contour();
    for (const auto& [x, on] : c.fX) contour.AddNewPointDouble(x, 0, on);
    const Bytes record = Write(outline);
    EXPECT_EQ(Bytes(record.begin() + kFlagsOfOneContour, record.begin() + kFlagsOfOneContour + c.fFlags.size()), c.fFlags);
    // y stays 0 and adds no bytes, so the size is exactly the 14 leading bytes, the flags and the
    // x data.
    EXPECT_EQ(record.size(), kFlagsOfOneContour + c.fFlags.size() + c.fXBytes);
  }
  TOutlineBase far;
  AddRecordContour(far, {{40000, 0, true}});
  const Bytes record = Write(far);
  // With a single flag byte, the x word starts right after it.
  EXPECT_EQ(At16(record, kFlagsOfOneContour + 1), 32767);
  EXPECT_EQ(At16(record, 6), 32767);  // xMax clamped too
}

// Rounds to the nearest integer, with halves going to the even one, and then limits to the 16-bit
// range. So 2.5 gives 2, and 32767.5 rounds to 32768 and is cut to 32767. 0.49999999999999994
// catches rounding done by adding 0.5 and flooring, which would give 1, and 3e9 catches a
// conversion through a 32-bit integer.
TEST(GlyfWriter, CoordinatesRoundHalvesToEvenAndClamp) {
  struct TCase {
    double fValue;
    int32_t fExpected;
  };
  const std::vector<TCase> cases = {
      {0.5, 0},          {1.5, 2},          {2.5, 2},         {-0.5, 0},       {-1.5, -2},
      {-2.5, -2},        {0.49999999999999994, 0}, {-0.49999999999999994, 0}, {1e-300, 0},
      {2.5000000000000004, 3}, {32766.5, 32766}, {32767.4, 32767}, {32767.5, 32767}, {32767.9999999, 32767},
      {32768.5, 32767},  {-32767.5, -32768}, {-32768.4, -32768}, {-32768.5, -32768}, {-39999.5, -32768},
      {-32766.5, -32766}, {-32767.4, -32767}, {2147483000.0, 32767}, {3e9, 32767}, {-3e9, -32768},
  };
  for (const TCase& c : cases) {
    // Runs each value on either axis, with the other coordinate at 0.
    for (const bool onY : {false, true}) {
      TOutlineBase outline;
      AddRecordContour(outline, {{onY ? 0 : c.fValue, onY ? c.fValue : 0, true}});
      const Bytes record = Write(outline);
      // The box is the written point's: minimum at 2 (x) or 4 (y), maximum at 6 or 8.
      EXPECT_EQ(At16(record, onY ? 4 : 2), static_cast<uint16_t>(c.fExpected)) << c.fValue;
      EXPECT_EQ(At16(record, onY ? 8 : 6), static_cast<uint16_t>(c.fExpected)) << c.fValue;
      TOutlineBase back;
      Read(back, record);
      ASSERT_EQ(back.NumberOfPoints(), 1);
      const auto& point = back.Elements()[0]->AsPath()->Contour()[0]->Coordinate;
      EXPECT_EQ(onY ? point.Y : point.X, c.fExpected) << c.fValue;
      // The rule every other rounding of the font code follows.
      EXPECT_EQ(c.fExpected, std::clamp<int64_t>(RoundToInt64(c.fValue), -32768, 32767)) << c.fValue;
    }
  }
}

// The instruction length sits at 12 and the bytes follow at 14 and 15, which moves the first flag
// to 16.
TEST(GlyfWriter, InstructionsAndOverlap) {
  TOutlineBase outline;
  AddRecordContour(outline, {{0, 0, true}, {10, 0, true}, {10, 10, true}});
  outline.InstructionStream() = {0xB0, 0x01};
  // Leaving hinting out still writes the length word, as 0.
  EXPECT_EQ(At16(Write(outline, false), 12), 0);
  const Bytes hinted = Write(outline, true, true);
  EXPECT_EQ(At16(hinted, 12), 2);
  EXPECT_EQ(hinted[14], 0xB0);
  EXPECT_EQ(hinted[16] & 0x40, 0x40);  // OVERLAP_SIMPLE on the first flag
  TOutlineBase back;
  Read(back, hinted);
  EXPECT_EQ(back.InstructionStream(), (Bytes{0xB0, 0x01}));
}

// The stream must still be empty after the throw, so the writer has to check the whole outline
// before its first byte. A later check would leave half a record behind.
TEST(GlyfWriter, WhatGlyfDataCannotHoldRaisesBeforeWriting) {
  auto raises = [](const std::function<void(TOutlineBase&)>& aBuild) {
    TOutlineBase outline;
    aBuild(outline);
    TMemoryStream stream;
    EXPECT_THROW(outline.SaveToStreamTTF(stream, false, true, false), FontException);
    EXPECT_EQ(stream.Size(), 0);
  };
  // Both coordinates fit in 16 bits, but the delta between them does not.
  raises([](TOutlineBase& o) { AddRecordContour(o, {{-32768, 0, true}, {32767, 0, true}}); });  // a jump of 65535
  raises([](TOutlineBase& o) { AddRecordContour(o, {{0, 32767, true}, {0, -32768, true}}); });  // and one down
  // A member offset out of range raises, unlike a point coordinate, which is clamped.
  raises([](TOutlineBase& o) { o.Elements().AddComponent()->Component().offsetX = 40000; });
  raises([](TOutlineBase& o) { o.Elements().AddPath(bcCubicCFF)->Contour().AddNewPoint(0, 0, true); });
  raises([](TOutlineBase& o) {
    TContour& c = o.Elements().AddPath(bcQuadraticTTF)->Contour();
    c.AddNewPoint(0, 0, true);
    c.SetClosed(false);
  });
  // A contour without points has no end point index to write.
  raises([](TOutlineBase& o) { o.Elements().AddPath(bcQuadraticTTF); });
  // A record is either simple or composite, so a contour and a component cannot share one.
  raises([](TOutlineBase& o) {
    AddRecordContour(o, {{0, 0, true}});
    o.Elements().AddComponent();
  });
  // The last index, 65535, would still fit the end point word, yet 65536 points are one too many.
  // The reader refuses the same end point with an exception.
  raises([](TOutlineBase& o) {
    TContour& c = o.Elements().AddPath(bcQuadraticTTF)->Contour();
    for (int i = 0; i < 65536; ++i) c.AddNewPoint(i % 2, 0, true);
  });
  // The instruction length is a 16-bit word, so 65535 bytes is the most it can state.
  raises([](TOutlineBase& o) {
    AddRecordContour(o, {{0, 0, true}});
    o.InstructionStream().assign(65536, 0);
  });
}

// The writer picks the shortest form that holds the values. Flags, glyph and two byte arguments
// make 6 bytes; word arguments add 2, one common scale 2, separate x and y scales 4, and a full
// matrix 8. So 127 and -128 still fit in bytes, while 128 forces both arguments into words.
TEST(GlyfWriter, MemberArgumentsAndTransforms) {
  struct TCase {
    double fX, fY, fXScale, fYScale, fScale01;
    uint16_t fFlags;  // written without MORE_COMPONENTS
    size_t fSize;     // member record size
  };
  const std::vector<TCase> cases = {
      {127, -128, 1, 1, 0, 0x0002, 6},
      {128, 0, 1, 1, 0, 0x0003, 8},
      {0, 0, 0.5, 0.5, 0, 0x000A, 8},
      {0, 0, 0.5, 0.6, 0, 0x0042, 10},
      {0, 0, 1, 1, 0.2, 0x0082, 14},
      {0, 0, 1, 0.5, 0, 0x0042, 10},
  };
  for (const TCase& c : cases) {
    TOutlineBase outline;
    TCompositeMember& m = outline.Elements().AddComponent()->Component();
    m.GlyphIndexOrg = 3;
    m.offsetX = c.fX;
    m.offsetY = c.fY;
    m.xScale = c.fXScale;
    m.yScale = c.fYScale;
    m.scale01 = c.fScale01;
    const Bytes record = Write(outline);
    // The 10 bytes are the contour count and the box, which come before the members.
    ASSERT_EQ(record.size(), 10 + c.fSize);
    // The contour count -1, which marks a composite.
    EXPECT_EQ(At16(record, 0), 0xFFFF);
    EXPECT_EQ(At16(record, 10), c.fFlags) << c.fX << " " << c.fXScale << " " << c.fYScale;
    EXPECT_EQ(At16(record, 12), 3);
    TOutlineBase back;
    TWarningCapture warnings;
    Read(back, record);
    ASSERT_EQ(back.NumberOfComponentsElements(), 1);
    const TCompositeMember& r = back.Elements()[0]->AsComponent()->Component();
    EXPECT_EQ(r.offsetX, c.fX);
    EXPECT_EQ(r.offsetY, c.fY);
    // Scales are stored in steps of 1/16384, about 0.00006, so 0.6 and 0.2 come back slightly off.
    EXPECT_NEAR(r.xScale, c.fXScale, 1e-4);
    EXPECT_NEAR(r.yScale, c.fYScale, 1e-4);
    EXPECT_NEAR(r.scale01, c.fScale01, 1e-4);
  }
}

// A copied outline writes the members' flags as read: rounding, metrics
// and the offset-scaling choice (overlap is the writer's argument).
TEST(GlyfWriter, CopiedMembersKeepTheirFlags) {
  // The last value combines rounding, metrics and the unscaled-offset choice.
  for (const uint16_t flags : {0x0004, 0x0200, 0x0800, 0x1000, 0x1204}) {
    TOutlineBase outline;
    TCompositeMember& m = outline.Elements().AddComponent()->Component();
    m.GlyphIndexOrg = 3;
    m.offsetX = 5;
    const Bytes record = Write(outline);
    Bytes flagged = record;
    // The flags are set in the written bytes rather than on the member, so that they pass through
    // the reader, the copy and the writer in turn. The member's flag word is at 10, high byte
    // first.
    flagged[10] = static_cast<uint8_t>((At16(record, 10) | flags) >> 8);
    flagged[11] = static_cast<uint8_t>(At16(record, 10) | flags);
    TOutlineBase read, copy;
    TWarningCapture warnings;
    Read(read, flagged);
    copy.Elements().Assign(read.Elements());
    EXPECT_EQ(At16(Write(copy), 10), At16(flagged, 10)) << flags;
  }
}

// The first member takes 6 bytes from 10 and the second 8 bytes from 16. The instruction length
// follows at 24 and three bytes at 26, which makes 29 in all.
TEST(GlyfWriter, MatchedPointsWithoutAPlaceStayMatchedAndInstructionsFlagTheLastMember) {
  TOutlineBase outline;
  outline.Elements().AddComponent()->Component().GlyphIndexOrg = 1;
  TCompositeMember& matched = outline.Elements().AddComponent()->Component();
  matched.GlyphIndexOrg = 2;
  matched.AreXYValues = false;
  // 300 does not fit a byte, so both point numbers are written as words, the 4 included.
  matched.Match1 = 300;
  matched.Match2 = 4;
  outline.InstructionStream() = {0x01, 0x02, 0x03};
  const Bytes record = Write(outline);
  EXPECT_EQ(At16(record, 10), 0x0022);                  // offsets, MORE_COMPONENTS
  EXPECT_EQ(At16(record, 16), 0x0101);                  // words, not XY values, WE_HAVE_INSTRUCTIONS
  EXPECT_EQ(At16(record, 20), 300);
  EXPECT_EQ(At16(record, 22), 4);
  EXPECT_EQ(At16(record, 24), 3);
  EXPECT_EQ(record.size(), 29u);
  // The instruction flag goes away together with the data; otherwise a reader would take the bytes
  // after the member for a length.
  EXPECT_EQ(At16(Write(outline, false), 16), 0x0001);  // no instructions asked for
  TOutlineBase back;
  Read(back, record);
  const TCompositeMember& r = back.Elements()[1]->AsComponent()->Component();
  EXPECT_FALSE(r.AreXYValues);
  EXPECT_EQ(r.Match1, 300);
  EXPECT_EQ(back.InstructionStream(), (Bytes{1, 2, 3}));

  TMemoryStream woff;
  outline.SaveToStreamWoffComposite(woff);
  // The members alone, 6 and 8 bytes, without header or instructions, so the second one starts at
  // 6.
  ASSERT_EQ(woff.Size(), 14);
  EXPECT_EQ(At16(woff.Bytes(), 6), 0x0101);  // flagged, the bytes go elsewhere
}

// Builds one raw member. The flags are taken as given, and aRest must match them in argument and
// scale sizes.
Bytes Member(uint16_t aFlags, uint16_t aGlyph, Bytes aRest) {
  Bytes bytes{uint8_t(aFlags >> 8), uint8_t(aFlags), uint8_t(aGlyph >> 8), uint8_t(aGlyph)};
  bytes.insert(bytes.end(), aRest.begin(), aRest.end());
  return bytes;
}

// Puts a header with count -1 and the box (0, 0, 10, 10) before the parts. Callers set the
// more-members bit 0x0020 themselves, and a part may also be the raw instruction block after the
// last member.
Bytes Composite(std::initializer_list<Bytes> aMembers) {
  Bytes bytes{0xFF, 0xFF, 0, 0, 0, 0, 0, 10, 0, 10};
  for (const Bytes& m : aMembers) bytes.insert(bytes.end(), m.begin(), m.end());
  return bytes;
}

// Scales are signed words divided by 16384: 0x2000 is 0.5, 0x4000 is 1, 0xC000 is -1, and 0x0CCD
// is 3277 / 16384, about 0.2. A matrix is stored as xScale, scale01, scale10, yScale.
TEST(GlyfReader, ScalesAndRareTwoByTwo) {
  TOutlineBase outline;
  TWarningCapture warnings;
  Read(outline, Composite({Member(0x0008 | 0x0002 | 0x0020, 1, {5, 6, 0x20, 0x00}),           // scale 0.5
                           Member(0x0080 | 0x0002 | 0x0020, 2, {0, 0, 0, 0, 0x40, 0, 0xC0, 0, 0, 0}),  // (0, 1, -1, 0)
                           Member(0x0080 | 0x0002, 3, {0, 0, 0x20, 0, 0x0C, 0xCD, 0, 0, 0x40, 0})})); // (0.5, 0.2, 0, 1)
  ASSERT_EQ(outline.NumberOfComponentsElements(), 3);
  const TCompositeMember& scaled = outline.Elements()[0]->AsComponent()->Component();
  EXPECT_EQ(scaled.xScale, 0.5);
  EXPECT_EQ(scaled.yScale, 0.5);
  EXPECT_EQ(scaled.offsetX, 5);
  const TCompositeMember& rotated = outline.Elements()[1]->AsComponent()->Component();
  EXPECT_EQ(rotated.scale01, 1);
  EXPECT_EQ(rotated.scale10, -1);
  // The quarter turn passes quietly; only the skewed third member is reported, with its scale01
  // and scale10.
  ASSERT_EQ(warnings.Count(), 1u);
  EXPECT_EQ(testing::Show(warnings.Warnings()[0]), "Composite glyph member with rare scale (0.20, 0.00)");
}

// The count is a signed word, so 0xFFFE reads as -2. A count of 0 or below -1 gives a warning and
// an empty outline, not an exception.
TEST(GlyfReader, UnexpectedContourCountsWarn) {
  for (const auto& [count, text] : {std::pair<uint16_t, const char*>{0, "Unexpected number of contours 0 in glyph 7"},
                                    {0xFFFE, "Unexpected number of contours -2 in glyph 7"}}) {
    TOutlineBase outline;
    TWarningCapture warnings;
    Read(outline, {uint8_t(count >> 8), uint8_t(count), 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(outline.IsEmpty());
    ASSERT_EQ(warnings.Count(), 1u);
    EXPECT_EQ(testing::Show(warnings.Warnings()[0]), text);
  }
  TOutlineBase empty;
  TWarningCapture warnings;
  empty.LoadFromGlyfStream(TFontReader(), 3, 0, 0);  // an empty range: an empty outline, quietly
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(warnings.Count(), 0u);
}

// A triangle with two instruction bytes: 10 + 2 + 2 + 2 + 3 flags + 2 x + 2 y bytes.
Bytes Triangle() {
  // The x steps 0, 100 and -50 take 0, 1 and 1 bytes. The y steps 0, 0 and 300 take none, none and
  // a word.
  TOutlineBase outline;
  AddRecordContour(outline, {{0, 0, true}, {100, 0, true}, {50, 300, false}});
  outline.InstructionStream() = {0xB0, 0x01};
  return Write(outline);
}

// Cuts a simple and a composite record at every length short of the full one. The composite has
// word and byte arguments, a scale and trailing instructions, so cuts fall inside each of these.
// Length 0 is left out because an empty range is a valid empty glyph and gives no warning.
TEST(GlyfReader, EveryCutRecordWarnsAndLosesItsElements) {
  const std::vector<Bytes> records = {
      Triangle(), Composite({Member(0x0003 | 0x0020 | 0x0008, 1, {0, 5, 0, 6, 0x20, 0}),
                             Member(0x0002 | 0x0100, 2, {1, 2}), Bytes{0, 2, 0xB0, 0x01}})};
  for (const Bytes& full : records) {
    TOutlineBase whole;
    Read(whole, full);
    ASSERT_FALSE(whole.IsEmpty());
    for (size_t cut = 1; cut < full.size(); ++cut) {
      TOutlineBase outline;
      TWarningCapture warnings;
      Read(outline, Bytes(full.begin(), full.begin() + static_cast<long>(cut)));
      EXPECT_TRUE(outline.IsEmpty()) << cut;
      EXPECT_TRUE(warnings.Contains(u"Invalid outline data, as it exceeds boundary")) << cut;
      // The same bytes read with EndPos before the stream's end.
      TOutlineBase bounded;
      // The bytes past the cut are still there this time, so only the check against EndPos can
      // reject the record.
      Read(bounded, full, static_cast<int64_t>(cut));
      EXPECT_TRUE(bounded.IsEmpty()) << cut;
    }
  }
}

// The stream holds all 23 bytes and the bound is 22, so the record is read to its end before the
// overrun is noticed. The elements are then dropped, but the instructions already read stay. The
// warning gives the record's end and then the bound.
TEST(GlyfReader, RecordPastEndPosKeepsItsInstructions) {
  const Bytes full = Triangle();
  TOutlineBase outline;
  TWarningCapture warnings;
  Read(outline, full, static_cast<int64_t>(full.size()) - 1);
  EXPECT_TRUE(outline.IsEmpty());
  EXPECT_EQ(outline.InstructionStream(), (Bytes{0xB0, 0x01}));
  ASSERT_EQ(full.size(), 23u);
  EXPECT_TRUE(warnings.Contains(u"Invalid outline data, as it exceeds boundary 23, 22"));
}

// Each record breaks one rule and must end in a warning, not an exception. 0x31 is an on-curve
// point with both deltas zero, so such points need no coordinate bytes.
TEST(GlyfReader, HostileSimpleRecords) {
  struct TCase {
    const char* fName;
    Bytes fRecord;
    const char* fWarning;
    int32_t fPoints;
  };
  const std::vector<TCase> cases = {
      {"end points 5 then 3", {0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 3, 0, 0, 0x31, 0x31, 0x31, 0x31, 0x31, 0x31},
       "Contour end points do not increase in glyph 7", 0},
      {"repeat past the last point", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0x39, 9}, "Invalid repeat count", 2},
      {"instructions past EndPos", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x34, 1, 2}, "exceeds boundary", 0},
      {"32767 contours in 20 bytes", {0x7F, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4}, "exceeds boundary", 0},
      {"MORE_COMPONENTS on the last member", Composite({Member(0x0022, 1, {0, 0})}), "exceeds boundary", 0},
  };
  for (const TCase& c : cases) {
    TOutlineBase outline;
    TWarningCapture warnings;
    Read(outline, c.fRecord);
    EXPECT_TRUE(warnings.Contains(FromUtf8(c.fWarning))) << c.fName;
    EXPECT_EQ(outline.NumberOfPoints(), c.fPoints) << c.fName;
    EXPECT_EQ(outline.NumberOfComponentsElements(), 0) << c.fName;
  }
  TOutlineBase outline;
  // An end point of 65535 means 65536 points, which raises instead of warning.
  EXPECT_THROW(Read(outline, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0}), FontException);

  // EndPos past the stream: the record is read up to the stream's end.
  const Bytes full = Triangle();
  TWarningCapture warnings;
  outline.LoadFromGlyfStream(TFontReader(full), 7, 0, static_cast<int64_t>(full.size()) + 100);
  // Here the first number is EndPos and the second the stream's end. The record itself is whole,
  // so its three points survive.
  EXPECT_TRUE(warnings.Contains(u"Invalid outline data, as it exceeds boundary 123, 23"));
  EXPECT_EQ(outline.NumberOfPoints(), 3);
}

}  // namespace
}  // namespace glyphtide
