/*
 * Checks how contours are written out, as SVG path text and in two binary forms, and how the
 * binary forms are read back. The stream tests write to memory, go back to position 0, since
 * writing leaves the position at the end, and load into a contour with other content, so that
 * leftovers would show. The project form takes a version number that decides how the closed byte
 * is used; the plain form has none and a smaller point count. A load that fails has to leave its
 * target as it was.
 */
#include "fontdata/font_stream.h"
#include "fontdata/project_stream_values.h"
#include "foundation/streams.h"
#include "geometry/outline_contours.h"
#include "geometry/tests/geometry_test_support.h"

namespace glyphtide {
namespace {

using testing::Coordinates;
using testing::MakeContour;
using testing::Show;

TEST(ContourPath, PathTexts) {
  struct Case {
    const char* name;
    TBezierCurve kind;
    std::vector<testing::PointSpec> points;
    bool closed;
    const char16_t* path;
  };
  // Coordinates after the first point are offsets from the start of their segment, and a repeated
  // command letter is left out. With the implied point at (50, 100), the second curve's control
  // (100, 100) and end (100, 0) become 50 0 and 50 -100. Points are rounded before they are
  // subtracted: (0.4, 0.6) and (10.6, 0.4) become (0, 1) and (11, 0), giving 11 and -1, where the
  // raw distance of 10.2 would give 10. Halves go to the even number, so 2.5 gives 2 and 3.5 gives
  // 4.
  const Case cases[] = {
      {"quadratic and closing line",
       bcQuadraticTTF,
       {{0, 0, true}, {100, 200, false}, {200, 0, true}},
       true,
       u"M0 0q100 200 200 0l-200 0 z"},
      {"lines share one letter",
       bcQuadraticTTF,
       {{0, 0, true}, {0, 10, true}, {10, 10, true}, {10, 0, true}},
       true,
       u"M0 0l0 10 10 0 0-10-10 0 z"},
      {"open contour",
       bcQuadraticTTF,
       {{0, 0, true}, {0, 10, true}, {10, 10, true}, {10, 0, true}},
       false,
       u"M0 0l0 10 10 0 0-10"},
      {"one point", bcQuadraticTTF, {{5, -7, true}}, true, u"M5-7 z"},
      {"half to even", bcQuadraticTTF, {{2.5, 3.5, true}, {4.5, 3.5, true}}, false, u"M2 4l2 0"},
      {"cubic",
       bcCubicCFF,
       {{0, 0, true}, {0, 50, false}, {50, 100, false}, {100, 100, true}},
       true,
       u"M0 0c0 50 50 100 100 100l-100-100 z"},
      {"implied on-curve points",
       bcQuadraticTTF,
       {{0, 0, true}, {0, 100, false}, {100, 100, false}, {100, 0, true}},
       true,
       u"M0 0q0 100 50 100 50 0 50-100l-100 0 z"},
      {"offsets of rounded points", bcQuadraticTTF, {{0.4, 0.6, true}, {10.6, 0.4, true}}, false, u"M0 1l11-1"},
  };
  for (const Case& c : cases) {
    TContour contour(c.kind);
    for (const auto& p : c.points) contour.AddNewPointDouble(p.X, p.Y, p.OnCurve);
    contour.SetClosed(c.closed);
    EXPECT_EQ(Show(contour.ToPath(false)), Show(c.path)) << c.name;
    // The single-line form writes the same text.
    EXPECT_EQ(Show(contour.ToPath(true)), Show(c.path)) << c.name;
  }
  EXPECT_EQ(TContour(bcQuadraticTTF).ToPath(false), u"");
}

TEST(ContourPath, OutlinePathElement) {
  TOutlineContours outline;
  outline.Add(MakeContour(bcQuadraticTTF, {{0, 0, true}, {0, 10, true}, {10, 0, true}}));
  // The empty contour between the others must leave no trace in the text, not even a second space.
  // The last contour is open, so its part ends without a z.
  outline.Add(std::make_unique<TContour>(bcQuadraticTTF));
  outline.Add(MakeContour(bcQuadraticTTF, {{20, 0, true}, {20, 5, true}}, false));
  EXPECT_EQ(Show(outline.ToPath(false, u"")), "<path d=\"M0 0l0 10 10-10-10 0 z M20 0l0 5\" />");
  EXPECT_EQ(Show(outline.ToPath(false, u"fill=\"red\"")),
            "<path d=\"M0 0l0 10 10-10-10 0 z M20 0l0 5\" fill=\"red\"/>");
  EXPECT_EQ(Show(TOutlineContours().ToPath(false, u"")), "<path d=\"\" />");
}

// An open cubic contour with fractions, a negative and a large value, unlike the closed quadratic
// ones it is loaded into. The flag is there to show that flags do not reach the stream. Each call
// builds a new contour, so a fresh one can serve as the reference.
std::unique_ptr<TContour> Sample() {
  auto contour =
      MakeContour(bcCubicCFF, {{0.25, -1.5, true}, {1e6, 3, false}, {-7, 2.125, false}, {4, 4, true}}, false);
  contour->Items(0)->Flags = {ttpfSelected};
  return contour;
}

TEST(ContourStreams, ProjectFormRoundTrip) {
  const auto contour = Sample();
  TMemoryStream stream;
  contour->SaveToProjectStream(stream);
  // Kind, closed byte and a 32-bit count, then 18 bytes a point: a 16-bit on-curve value and two
  // doubles, 79 bytes together.
  EXPECT_EQ(stream.Size(), 2 + 1 + 4 + 4 * 18);
  // Curve kind 1 and the count big-endian, the closed byte between them.
  EXPECT_EQ(std::vector<uint8_t>(stream.Bytes().begin(), stream.Bytes().begin() + 9),
            (std::vector<uint8_t>{0, 1, 0, 0, 0, 0, 4, 0, 1}));
  stream.SetPosition(0);
  TContour loaded(bcQuadraticTTF);
  // This point has to be gone after loading, which replaces the points and does not append to
  // them.
  loaded.AddNewPoint(9, 9, true);
  loaded.LoadFromProjectStream(stream, 3);
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_EQ(loaded.BezierCurve(), bcCubicCFF);
  EXPECT_FALSE(loaded.Closed());
  EXPECT_EQ(Coordinates(loaded), Coordinates(*contour));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(loaded.Items(i)->OnCurve, contour->Items(i)->OnCurve);
    EXPECT_TRUE(loaded.Items(i)->Flags.Empty());  // flags are not stored
  }
}

TEST(ContourStreams, PlainFormRoundTrip) {
  const auto contour = Sample();
  TMemoryStream stream;
  contour->SaveToStream(stream);
  // The count takes 16 bits here and the on-curve value one byte, stored after the coordinates
  // instead of before them, so a point needs 17 bytes. The two forms cannot be read by each
  // other's loader.
  EXPECT_EQ(stream.Size(), 2 + 1 + 2 + 4 * 17);
  EXPECT_EQ(std::vector<uint8_t>(stream.Bytes().begin(), stream.Bytes().begin() + 5),
            (std::vector<uint8_t>{0, 1, 0, 0, 4}));
  EXPECT_EQ(stream.Bytes()[5 + 16], 1);  // the on-curve byte after X and Y
  stream.SetPosition(0);
  TContour loaded(bcQuadraticTTF);
  loaded.LoadFromStream(stream);
  EXPECT_EQ(loaded.BezierCurve(), bcCubicCFF);
  EXPECT_FALSE(loaded.Closed());
  EXPECT_EQ(Coordinates(loaded), Coordinates(*contour));
  EXPECT_TRUE(loaded.Equals(*contour));
}

TEST(ContourStreams, ProjectVersionTwoKeepsTheClosedFlag) {
  const auto open = Sample();
  TMemoryStream stream;
  open->SaveToProjectStream(stream);
  stream.SetPosition(0);
  TContour fresh(bcQuadraticTTF);
  // Under version 2 the closed byte is read but not applied. The stream says open and the contour
  // stays closed; below, the stream says closed and the contour stays open. The correct count
  // shows that the byte is still stepped over.
  fresh.LoadFromProjectStream(stream, 2);
  EXPECT_TRUE(fresh.Closed());
  EXPECT_EQ(fresh.Count(), 4);
  stream.SetPosition(0);
  TContour openTarget(bcQuadraticTTF);
  openTarget.SetClosed(false);
  const auto closed = MakeContour(bcQuadraticTTF, {{0, 0, true}});
  TMemoryStream closedStream;
  closed->SaveToProjectStream(closedStream);
  closedStream.SetPosition(0);
  openTarget.LoadFromProjectStream(closedStream, 2);
  EXPECT_FALSE(openTarget.Closed());
}

TEST(ContourStreams, ProjectOnCurveValuesOtherThanOneReadAsOffCurve) {
  TMemoryStream stream;
  WriteUInt16BE(stream, 0);
  WriteByte(stream, 1);
  WriteUInt32BE(stream, 3);
  // A test for nonzero would wrongly accept 2, and one that looked at a single byte could take
  // 256, stored as 1 and 0, for a 1.
  for (const int flag : {1, 2, 256}) {
    WriteUInt16BE(stream, flag);
    WriteDouble(stream, flag);
    WriteDouble(stream, 0);
  }
  stream.SetPosition(0);
  TContour contour(bcCubicCFF);
  contour.LoadFromProjectStream(stream, 3);
  ASSERT_EQ(contour.Count(), 3);
  EXPECT_EQ(contour.BezierCurve(), bcQuadraticTTF);
  EXPECT_TRUE(contour.Items(0)->OnCurve);
  EXPECT_FALSE(contour.Items(1)->OnCurve);
  EXPECT_FALSE(contour.Items(2)->OnCurve);
}

TEST(ContourStreams, ProjectCountOfZeroOrLessMeansNoPoints) {
  // The count is taken as signed, so 0x80000000 and 0xFFFFFFFF are negative (the latter is -1).
  // They are not errors: the load succeeds and clears the points that Sample put there.
  for (const uint32_t count : {0u, 0x80000000u, 0xFFFFFFFFu}) {
    TMemoryStream stream;
    WriteUInt16BE(stream, 1);
    WriteByte(stream, 0);
    WriteUInt32BE(stream, count);
    stream.SetPosition(0);
    auto contour = Sample();
    contour->LoadFromProjectStream(stream, 3);
    EXPECT_TRUE(contour->IsEmpty());
    EXPECT_FALSE(contour->Closed());
  }
}

TEST(ContourStreams, DamagedStreamsFailWithoutChangingTheContour) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool project;
  };
  // The counts promise more than the bytes that follow: 0x7FFFFFFF points with two bytes left, two
  // points with fewer than the 36 bytes they need, 65535 points with three bytes. The case with
  // the unknown kind 2 has a complete header and a count of 0, so the kind alone must make it
  // fail.
  const Case cases[] = {
      {"huge project count", {0, 0, 1, 0x7F, 0xFF, 0xFF, 0xFF, 0, 1}, true},
      {"project count beyond the data",
       {0, 0, 1, 0, 0, 0, 2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       true},
      {"plain count beyond the data", {0, 1, 1, 0xFF, 0xFF, 1, 2, 3}, false},
      {"project header cut short", {0, 0, 1, 0}, true},
      {"plain header cut short", {0, 0, 1}, false},
      {"unknown curve kind", {0, 2, 1, 0, 0}, false},
  };
  for (const Case& c : cases) {
    TMemoryStream stream(c.bytes);
    const auto contour = Sample();
    if (c.project)
      EXPECT_THROW(contour->LoadFromProjectStream(stream, 3), EReadError) << c.name;
    else
      EXPECT_THROW(contour->LoadFromStream(stream), EReadError) << c.name;
    // A loader that cleared the contour or set its kind before finding the damage would fail here.
    EXPECT_TRUE(contour->Equals(*Sample())) << c.name;
    EXPECT_FALSE(contour->Closed()) << c.name;
  }
}

TEST(ContourStreams, PlainFormHoldsAtMost65535Points) {
  TContour contour(bcQuadraticTTF);
  // Fills the contour to 65535 points, the most a 16-bit count can express.
  for (int i = 0; i < 65535; ++i) contour.AddNewPoint(i, 0, true);
  TMemoryStream stream;
  contour.SaveToStream(stream);
  EXPECT_EQ(stream.Size(), 5 + 65535 * 17);
  stream.SetPosition(0);
  TContour loaded(bcQuadraticTTF);
  loaded.LoadFromStream(stream);
  EXPECT_EQ(loaded.Count(), 65535);

  contour.AddNewPoint(0, 1, true);
  TMemoryStream tooMany;
  // The count has to be checked before the header is written, or the caller would be left with
  // part of a contour in the stream.
  EXPECT_THROW(contour.SaveToStream(tooMany), Exception);
  EXPECT_EQ(tooMany.Size(), 0);  // nothing written
  // The project form keeps the full count.
  TMemoryStream project;
  // Its 32-bit count has room for the 65536th point.
  contour.SaveToProjectStream(project);
  project.SetPosition(0);
  loaded.LoadFromProjectStream(project, 3);
  EXPECT_EQ(loaded.Count(), 65536);
}

}  // namespace
}  // namespace glyphtide
