// Glyph variations over real glyph layers: gvar records read and written,
// the inference of untouched points, the saved point sets and the outline
// interpolator with its regions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "container/glyph_layers.h"
#include "container/glyph_variation_layers.h"
#include "container/tests/layers_test_support.h"
#include "fontdata/font_exception.h"
#include "fontdata/font_reader.h"
#include "fontdata/warning_collector.h"
#include "geometry/contour.h"
#include "outline/outline_elements.h"
#include "testing/test_support.h"
#include "variations/glyph_layer_outline_interpolator.h"
#include "variations/tuple_variation_headers.h"
#include "variations/var_tuples.h"

namespace glyphtide {
namespace {

using TBytes = std::vector<uint8_t>;
using testing::AddSquare;
using testing::TLayersFont;

// Turns each pair of digits into one byte, so the records below can be split into string pieces by
// field: "0001" "000E" gives 00 01 00 0E. A single digit left at the end is ignored.
TBytes FromHex(const std::string& aHex) {
  TBytes bytes;
  for (size_t i = 0; i + 1 < aHex.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(aHex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Adds all points as one contour, in the given order. That order matters, since point numbers in a
// record and entries in a delta list refer to it.
void AddPolygon(TOutlineBase& aOutline, const std::vector<TCoordinatePoint>& aPoints) {
  TContour& contour = aOutline.Elements().AddPath(bcQuadraticTTF)->Contour();
  for (const TCoordinatePoint& p : aPoints) contour.AddNewPointDouble(p.X, p.Y, true);
  aOutline.Changed();
}

// The contours are joined in outline order, so index k here is point k of the glyph and entry k of
// its deltas.
std::vector<TCoordinatePoint> Points(TOutlineBase& aOutline) {
  std::vector<TCoordinatePoint> result;
  for (const TContour* contour : aOutline.Elements().OutlineContours())
    for (const TTrueTypePoint* p : *contour) result.push_back(p->Coordinate);
  return result;
}

// Contains the phantom entries too, so a square of 4 points gives 8 values.
std::vector<TCoordinatePoint> DeltasOf(const TTupleVariationHeader& aHeader) {
  std::vector<TCoordinatePoint> result;
  for (const TVarDelta& d : aHeader.Deltas().Values()) result.push_back(d.Delta());
  return result;
}

// The sizes are compared first, which keeps the index valid in both lists. The points themselves
// are compared by their own IsEqual.
bool SamePoints(const std::vector<TCoordinatePoint>& a, const std::vector<TCoordinatePoint>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!a[i].IsEqual(b[i])) return false;
  return true;
}

std::string Show(const std::vector<TCoordinatePoint>& aPoints) {
  std::string result;
  for (const TCoordinatePoint& p : aPoints) result += "(" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")";
  return result;
}

// A glyph "a" of one 4-point square (0,0)..(100,100) on the default master.
struct TSquareGlyph {
  // The members are initialised in the order they are declared and each needs the one before it:
  // the font, its glyph, then the layers wrapped for variations.
  TLayersFont f{true};
  TGlyphContainer& glyph = f.Glyph(u"a");
  TGlyphVariationLayers layers{*glyph.Layers()};
  // The square runs (0,0), (0,100), (100,100), (100,0). With the four phantom points after it, a
  // full delta list has 8 entries.
  TSquareGlyph() { AddSquare(TLayersFont::Main(glyph).Outline(), 0, 0, 100); }
};

// The reader covers exactly the bytes of one record, and aShared supplies the peaks that headers
// name by index.
void Load(TTupleVariationHeaders& aHeaders, const TBytes& aRecord, const TVarTuples& aShared) {
  TFontReader reader(aRecord);
  aHeaders.LoadFromStream(reader, aShared);
}

// --- reading

TEST(GlyphVariationRecord, ReadsEmbeddedPeakAndIntermediateRegion) {
  // The 14 bytes before the data are 4 for the record, 4 for the header and three 2-byte tuples;
  // 0x2000 / 16384 gives the peak 0.5. The 7 data bytes are the point list 01 00 00, then one run
  // of X and one of Y.
  TSquareGlyph g;
  TTupleVariationHeaders headers(&g.layers);
  // One header, 0x8000|0x4000|0x2000: peak 0.5, start 0, end 1; point 0
  // moved by (5, 7).
  Load(headers, FromHex("0001000E" "0007E000" "2000" "0000" "4000" "010000" "0005" "0007"), TVarTuples());
  ASSERT_EQ(headers.Count(), 1);
  const TTupleVariationHeader& h = headers[0];
  EXPECT_DOUBLE_EQ(h.PeakTuple()[0], 0.5);
  EXPECT_DOUBLE_EQ(h.StartTuple()[0], 0);
  EXPECT_DOUBLE_EQ(h.EndTuple()[0], 1);
  // One explicit point moves its whole contour; phantom entries stay.
  ASSERT_EQ(h.Deltas().Count(), 8);
  for (int32_t i = 0; i < 4; ++i) EXPECT_TRUE(h.Deltas()[i].Delta().IsEqual({5, 7})) << i;
  for (int32_t i = 4; i < 8; ++i) EXPECT_FALSE(h.Deltas()[i].Available()) << i;
}

TEST(GlyphVariationRecord, ImpliedRegionsAndSharedPoints) {
  TSquareGlyph g;
  TTupleVariationHeaders headers(&g.layers);
  // The position in this list is the index used by the record: 0 is -1 and 1 is 0.75. The first
  // header names index 1 and the second index 0.
  TVarTuples shared;
  shared.Force(TVarTuple{-1.0});
  shared.Force(TVarTuple{0.75});
  // Two headers on shared tuples 1 and 0 with shared point numbers "every
  // entry"; deltas of 8 entries each.
  Load(headers,
       FromHex("8002000C" "00120001" "000A0000" "00" "070102030405060708" "07000000000000000A" "07FFFFFFFFFFFFFFFF"
               "87"),
       shared);
  // Neither header stores a start or an end, so the region runs between zero and the peak: 0 to
  // 0.75 for the first and -1 to 0 for the second.
  ASSERT_EQ(headers.Count(), 2);
  EXPECT_DOUBLE_EQ(headers[0].StartTuple()[0], 0);
  EXPECT_DOUBLE_EQ(headers[0].EndTuple()[0], 0.75);
  EXPECT_DOUBLE_EQ(headers[1].StartTuple()[0], -1);
  EXPECT_DOUBLE_EQ(headers[1].EndTuple()[0], 0);
  EXPECT_TRUE(headers[0].Deltas()[7].Delta().IsEqual({8, 10}));
  // The second header's Y deltas are the single byte 87, a run of eight zeros, while its X run
  // holds eight times -1.
  EXPECT_TRUE(headers[1].Deltas()[3].Delta().IsEqual({-1, 0}));
}

TEST(GlyphVariationRecord, HostileRecordsFailNamingTheGlyph) {
  // A record and the glyph it is read for. The number of axes sets the length of an embedded
  // tuple, and the points plus four phantom points set the number of entries.
  struct TCase {
    const char* what;
    std::string hex;
    int32_t axes = 1;
    int32_t points = 4;  // of the glyph's one contour
  };
  // Each record breaks one rule of the format. In the last run case, for example, the count is 1
  // but the run holds four steps 0, 1, 1, 10, which reach entry 12 of a glyph with 8. In the
  // 64-axis case the peak needs 128 bytes and 20 are there.
  const TCase cases[] = {
      {"tupleVariationCount 0x0FFF in 8 bytes", "0FFF000800000000"},
      {"dataOffset past the record", "00010040" "00048000" "0000"},
      {"a 64-axis embedded peak cut short", "00010008" "00048000" "0000000000000000000000000000000000000000", 64},
      {"a shared index at the shared count", "00010008" "00040001" "000000"},
      {"point count 0x7FFF with one run byte", "00010008" "00062000" "FFFF7F"},
      {"deltas for 32,767 entries in 3 bytes", "00010008" "00062000" "00" "BFBFBF", 1, 32763},
      {"point sums past the entry count", "00010008" "00062000" "02010509" "83"},
      {"a last run past the count naming an entry beyond the glyph", "00010008" "00082000" "01" "030001010A" "87"},
      {"no point numbers at all", "00010008" "00020000" "83" "83"},
      {"a record header cut short", "0001"},
  };
  for (const TCase& c : cases) {
    TLayersFont f(true);
    // The font starts with one axis, so the loop adds the rest. The numbers run from 101, which
    // keeps each tag at four characters.
    for (int32_t a = 1; a < c.axes; ++a) {
      const std::string tag = "x" + std::to_string(100 + a);
      f.font.VariationAxes().AddVariationAxis().InitByTag(tag.c_str());
    }
    TGlyphContainer& glyph = f.Glyph(u"a");
    std::vector<TCoordinatePoint> points;
    for (int32_t i = 0; i < c.points; ++i) points.push_back({static_cast<double>(i), static_cast<double>(i % 7)});
    AddPolygon(TLayersFont::Main(glyph).Outline(), points);
    TGlyphVariationLayers layers(*glyph.Layers());
    TTupleVariationHeaders headers(&layers);
    TVarTuples shared;
    // With a single shared tuple only index 0 exists, which makes index 1 the first one out of
    // range.
    shared.Force(TVarTuple{1.0});
    const TBytes bytes = FromHex(c.hex);
    // Only FontException is expected; another exception type would not be caught here and would
    // fail the test.
    try {
      Load(headers, bytes, shared);
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const FontException& e) {
      // The message has to carry both the index and the name of the glyph.
      EXPECT_NE(e.Message().find(u"glyph 0 (a)"), TText::npos) << c.what << ": " << testing::Show(e.Message());
    }
  }
}

// --- inference and applying

TEST(GlyphVariationRecord, InterpolateDeltaRules) {
  // a and b are the coordinates of the two reference points, da and db their deltas, and c is the
  // coordinate of the point whose delta is inferred.
  struct TCase {
    const char* what;
    double a, b, c, da, db, result;
  };
  // Outside the references the nearer one's delta is taken unchanged, fraction included, as 3.25
  // shows. Between them the result is proportional and rounded, with halves going to the even
  // number: 5 / 10 * 5 = 2.5 gives 2 and 5 / 10 * 7 = 3.5 gives 4.
  const TCase cases[] = {
      {"equal references, equal deltas", 5, 5, 7, 3, 3, 3},
      {"equal references, unequal deltas", 5, 5, 7, 3, 4, 0},
      {"below both: the lower reference's delta", 0, 10, -5, 3.25, 7, 3.25},
      {"above both: the upper reference's delta", 0, 10, 15, 3, 7.5, 7.5},
      {"below both, references reversed", 10, 0, -5, 3, 7, 7},
      {"halfway 2.5 rounds to 2", 0, 10, 5, 0, 5, 2},
      {"halfway 3.5 rounds to 4", 0, 10, 5, 0, 7, 4},
      {"a quarter of the way", 0, 100, 25, 0, 40, 10},
  };
  for (const TCase& c : cases) EXPECT_DOUBLE_EQ(InterpolateDelta(c.a, c.b, c.c, c.da, c.db), c.result) << c.what;
}

TEST(GlyphVariationRecord, InferenceBetweenTwoExplicitPoints) {
  TLayersFont f(true);
  TGlyphContainer& glyph = f.Glyph(u"a");
  // (0,0) (50,0) (100,0) (100,100) (0,100): points 0 and 2 named.
  AddPolygon(TLayersFont::Main(glyph).Outline(), {{0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}});
  TGlyphVariationLayers layers(*glyph.Layers());
  TTupleVariationHeaders headers(&layers);
  // The 10 data bytes are the count 02, a run with points 0 and 2, then the X deltas 4 and 8 and
  // the Y deltas 0 and 0. The middle point gets 4 + 50 / 100 * 4 = 6.
  Load(headers, FromHex("0001000A" "000AA000" "4000" "02" "010002" "010408" "010000"), TVarTuples());
  ASSERT_EQ(headers.Count(), 1);
  // X between 4 and 8 at the middle; points 3 and 4 lie beyond on X and
  // between the two equal Y references with equal deltas (0).
  EXPECT_TRUE(SamePoints(DeltasOf(headers[0]), {{4, 0}, {6, 0}, {8, 0}, {8, 0}, {4, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}))
      << Show(DeltasOf(headers[0]));
}

TEST(GlyphVariationRecord, InterpolateFromDeltasAppliesScaledDeltas) {
  // The region runs from 0 to 1 with its peak at 1, so the location 0.5 applies half of each
  // delta: (10, 20) moves the square by (5, 10).
  TSquareGlyph g;
  TTupleVariationHeaders headers(&g.layers);
  // Every entry: the square's points move by (10, 20), the advance by 30.
  Load(headers, FromHex("0001000E" "0013E000" "4000" "0000" "4000" "00" "070A0A0A0A001E0000" "071414141400000000"),
       TVarTuples());
  TGlyphLayerVariationView at(std::make_unique<TGlyphLayerInterpolated>(*g.glyph.Layers(), TVarTuple{0.5}));
  // Taken from the default layer, so the check states the change in the advance and not a fixed
  // number.
  const double advance = g.glyph.Layers()->DefaultMetrics()->ValueAW();
  ASSERT_TRUE(headers.InterpolateFromDeltas(at, false));
  EXPECT_TRUE(SamePoints(Points(at.Outline()), {{5, 10}, {5, 110}, {105, 110}, {105, 10}})) << Show(Points(at.Outline()));
  // The advance comes from entry 5, the phantom point after the four outline points and the left
  // origin: 30 * 0.5 = 15.
  EXPECT_DOUBLE_EQ(at.Metrics().ValueAW(), advance + 15);
}

// --- writing

TEST(GlyphVariationRecord, NeedsIntermediateRegion) {
  // A region is implied when it runs from min(peak, 0) to max(peak, 0) on each axis, and then
  // start and end need not be stored.
  struct TCase {
    const char* what;
    TVarTuple start, peak, end;
    bool needed;
  };
  // Peak 0.5 implies the end 0.5, so an end of 1 has to be stored; peak -0.5 implies the start
  // -0.5, so a start of -1 has to be stored as well.
  const TCase cases[] = {
      {"peak 0.5 with end 0.5", TVarTuple{0.0}, TVarTuple{0.5}, TVarTuple{0.5}, false},
      {"peak 0.5 with end 1", TVarTuple{0.0}, TVarTuple{0.5}, TVarTuple{1.0}, true},
      {"negative peak implied", TVarTuple{-1.0, 0.0}, TVarTuple{-1.0, 0.0}, TVarTuple{0.0, 0.0}, false},
      {"negative peak with a start beyond", TVarTuple{-1.0}, TVarTuple{-0.5}, TVarTuple{0.0}, true},
  };
  for (const TCase& c : cases) {
    // The answer depends on the three tuples alone, so the header needs neither a glyph nor a
    // master here.
    const TTupleVariationHeader header(nullptr, c.start, c.peak, c.end, nullptr);
    EXPECT_EQ(header.NeedsIntermediateRegion(), c.needed) << c.what;
  }
}

// Builds a header on one axis with the implied region: peak -1 gives -1 to 0 and peak 0.5 gives 0
// to 0.5. The caller passes one delta for each point and then four for the phantom points.
std::unique_ptr<TTupleVariationHeader> HeaderWith(IVariationGlyph* aLayers, double aPeak,
                                                  const std::vector<TCoordinatePoint>& aDeltas) {
  auto header = std::make_unique<TTupleVariationHeader>(aLayers, TVarTuple{std::min(aPeak, 0.0)}, TVarTuple{aPeak},
                                                        TVarTuple{std::max(aPeak, 0.0)}, nullptr);
  for (const TCoordinatePoint& d : aDeltas) header->Deltas().AddDelta(d.X, d.Y);
  return header;
}

// Both arguments can change: headers that move nothing are removed from aHeaders, and new peaks
// are added to aShared.
TBytes Save(TTupleVariationHeaders& aHeaders, TVarTuples& aShared) {
  TMemoryStream stream;
  aHeaders.SaveToStream(stream, aShared);
  return stream.Bytes();
}

TEST(GlyphVariationRecord, AllEmptyHeadersWriteNothing) {
  TSquareGlyph g;
  TTupleVariationHeaders headers(&g.layers);
  // Eight default points stand for the 4 points of the square and its 4 phantom points, none of
  // them moving.
  headers.Add(HeaderWith(&g.layers, 1, std::vector<TCoordinatePoint>(8)));
  headers.Add(HeaderWith(&g.layers, 0.5, std::vector<TCoordinatePoint>(8)));
  TVarTuples shared;
  // Not even the record's own 4-byte header is written. The lists show the same result: no header
  // is left, and no peak was shared for one that was dropped.
  EXPECT_TRUE(Save(headers, shared).empty());
  EXPECT_EQ(headers.Count(), 0);
  EXPECT_EQ(shared.Count(), 0);
}

TEST(GlyphVariationRecord, WrittenRecordReadsBack) {
  TSquareGlyph g;
  TTupleVariationHeaders headers(&g.layers);
  headers.Add(HeaderWith(&g.layers, 1, {{10, 0}, {10, 5}, {-3, 5}, {-3, 0}, {0, 0}, {7, 0}, {0, 0}, {0, 0}}));
  auto intermediate = HeaderWith(&g.layers, 0.5, {{4, 4}, {4, 4}, {4, 4}, {4, 4}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
  // Widening the end from 0.5 to 1 makes the region differ from the implied one, so its start and
  // end must go through the record too.
  intermediate->EndTuple().SetItem(0, 1);
  headers.Add(std::move(intermediate));
  TVarTuples shared;
  const TBytes bytes = Save(headers, shared);
  ASSERT_FALSE(bytes.empty());
  // The peaks 1 and 0.5 both went into the shared list, which the reader below needs to resolve
  // their indices.
  EXPECT_EQ(shared.Count(), 2);
  TTupleVariationHeaders read(&g.layers);
  Load(read, bytes, shared);
  ASSERT_EQ(read.Count(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    // EqualsEx and the deltas compare the content; the data size compares what the reader took
    // from the record with what the save computed.
    EXPECT_TRUE(read[i].EqualsEx(headers[i])) << i;
    EXPECT_TRUE(SamePoints(DeltasOf(read[i]), DeltasOf(headers[i]))) << i << Show(DeltasOf(read[i]));
    EXPECT_EQ(read[i].VariationDataSize(), headers[i].VariationDataSize()) << i;
  }
}

TEST(GlyphVariationRecord, LimitsRaiseWithNothingWritten) {
  struct TCase {
    const char* what;
    TCoordinatePoint delta;
    const char16_t* field;
  };
  // An int16 holds -32768 to 32767, so 40000 is well outside and -32769 is the first value below
  // the range. Each case expects its axis and value in the message.
  const TCase cases[] = {
      {"an X delta past int16", {40000, 0}, u"X delta 40000"},
      {"a Y delta past int16", {0, -32769}, u"Y delta -32769"},
  };
  for (const TCase& c : cases) {
    TSquareGlyph g;
    TTupleVariationHeaders headers(&g.layers);
    headers.Add(HeaderWith(&g.layers, 1, {c.delta, {1, 1}, {2, 2}, {3, 3}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}));
    TVarTuples shared;
    // The list starts with one tuple other than the header's peak 1, so a peak left behind by the
    // failed save would show as a count of 2.
    shared.Force(TVarTuple{-1.0});
    TMemoryStream stream;
    try {
      headers.SaveToStream(stream, shared);
      ADD_FAILURE() << c.what;
    } catch (const FontException& e) {
      EXPECT_NE(e.Message().find(c.field), TText::npos) << testing::Show(e.Message());
      EXPECT_NE(e.Message().find(u"glyph 0 (a)"), TText::npos) << testing::Show(e.Message());
    }
    // A failed save must leave both outputs as they were, even though the limit concerns only one
    // delta of the glyph.
    EXPECT_EQ(stream.Size(), 0) << c.what;
    EXPECT_EQ(shared.Count(), 1) << c.what;
  }
}

TEST(GlyphVariationRecord, MoreEntriesThanACountHoldsRaise) {
  TLayersFont f(true);
  TGlyphContainer& glyph = f.Glyph(u"big");
  std::vector<TCoordinatePoint> points;
  // 32764 points and 4 phantom points make 32768 entries, one more than the 32767 that a 15-bit
  // point count can hold.
  for (int32_t i = 0; i < 32764; ++i) points.push_back({static_cast<double>(i % 1000), static_cast<double>(i / 1000)});
  AddPolygon(TLayersFont::Main(glyph).Outline(), points);
  TGlyphVariationLayers layers(*glyph.Layers());
  TTupleVariationHeaders headers(&layers);
  std::vector<TCoordinatePoint> deltas;
  // The X deltas cycle through 1 to 5, so each entry moves, the phantom ones included.
  for (int32_t i = 0; i < 32768; ++i) deltas.push_back({static_cast<double>(i % 5 + 1), 0});
  headers.Add(HeaderWith(&layers, 1, deltas));
  TVarTuples shared;
  TMemoryStream stream;
  try {
    headers.SaveToStream(stream, shared);
    ADD_FAILURE() << "no failure";
  } catch (const FontException& e) {
    EXPECT_NE(e.Message().find(u"32768 entries"), TText::npos) << testing::Show(e.Message());
    EXPECT_NE(e.Message().find(u"glyph 0 (big)"), TText::npos) << testing::Show(e.Message());
  }
  // The error has to come before the first byte is written.
  EXPECT_EQ(stream.Size(), 0);
}

TEST(GlyphVariationRecord, TooManySharedTuplesWritesNothing) {
  TSquareGlyph g;
  TTupleVariationHeaders headers(&g.layers);
  // The peak 0.123 is not in the list filled below, so saving this header has to add a tuple.
  headers.Add(HeaderWith(&g.layers, 0.123, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}));
  TVarTuples shared;
  // The values step by 1 / 8192 from -1 up to about -0.5002. That is two units of 1 / 16384, so
  // they stay distinct, and none is positive like the new peak.
  for (int32_t i = 0; i < 4095; ++i) shared.Force(TVarTuple{-1.0 + i / 8192.0});
  TMemoryStream stream;
  try {
    headers.SaveToStream(stream, shared);
    ADD_FAILURE() << "no failure";
  } catch (const FontException& e) {
    EXPECT_NE(e.Message().find(u"Too many shared tuples."), TText::npos) << testing::Show(e.Message());
  }
  EXPECT_EQ(stream.Size(), 0);
  // The new peak must not stay in the list after the failure.
  EXPECT_EQ(shared.Count(), 4095);
}

// --- saved point numbers

TEST(GlyphVariationPoints, SpansLeaveOutInnerPoints) {
  // On X, point 1 lies halfway between points 0 and 2 and its delta 5 is halfway between 0 and 10,
  // so it can be inferred. Point 3 has the same X but the delta 3, so it must be named.
  TLayersFont f(true);
  TGlyphContainer& glyph = f.Glyph(u"a");
  AddPolygon(TLayersFont::Main(glyph).Outline(), {{0, 0}, {10, 0}, {20, 0}, {10, 20}});
  TGlyphVariationLayers layers(*glyph.Layers());
  auto header = HeaderWith(&layers, 1, {{0, 0}, {5, 0}, {10, 0}, {3, 7}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
  // The candidates are filled by PrepareForSave, so it has to run before they are read. Here they
  // are every entry, the contour's full point list, and the list without inferable points.
  header->PrepareForSave();
  EXPECT_TRUE(header->Candidate(0).UseAll());
  EXPECT_EQ(header->Candidate(1).Values(), (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(header->Candidate(2).Values(), (std::vector<int32_t>{0, 2, 3}));
  // Equal deltas on a contour: its first point alone; no active entry: none.
  auto same = HeaderWith(&layers, 1, {{4, 4}, {4, 4}, {4, 4}, {4, 4}, {0, 0}, {0, 9}, {0, 0}, {0, 0}});
  // Entry 5 is a phantom point, which is not inferred from the contour, so it is named on its own
  // beside point 0. The phantom entries that do not move are left out.
  same->PrepareForSave();
  EXPECT_EQ(same->Candidate(1).Values(), (std::vector<int32_t>{0, 5}));
  EXPECT_EQ(same->Candidate(2).Values(), (std::vector<int32_t>{0, 5}));
  auto none = HeaderWith(&layers, 1, std::vector<TCoordinatePoint>(8));
  none->PrepareForSave();
  // With no active entry the header counts as empty, the state in which a save drops it.
  EXPECT_TRUE(none->IsEmpty());
}

TEST(GlyphVariationPoints, EqualTotalsPreferEveryEntry) {
  TLayersFont f(true);
  TGlyphContainer& glyph = f.Glyph(u"a");
  AddPolygon(TLayersFont::Main(glyph).Outline(), {{0, 0}});
  TGlyphVariationLayers layers(*glyph.Layers());
  // Every entry: 1 + 3 + 3 bytes; point 0 alone: 3 + 2 + 2 bytes.
  auto header = HeaderWith(&layers, 1, {{5, 5}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
  header->PrepareForSave();
  // Naming every entry costs 00 for the points and, on each axis, 00 05 for the value and 83 for
  // four zeros. Naming point 0 costs 01 00 00 and then 00 05 on each axis. Both come to 7 bytes.
  EXPECT_EQ(header->TotalSizeMin(), 7);
  // On equal size the form without a point list wins.
  EXPECT_TRUE(header->PrivatePointNumbers().UseAll());
}

TEST(GlyphVariationPoints, SharedEveryEntryIsTheByteZero) {
  TSquareGlyph g;
  TTupleVariationHeaders headers(&g.layers);
  // All eight entries move in both headers, and both can use the same "every entry" list, which is
  // then stored once for the record.
  headers.Add(HeaderWith(&g.layers, 1, {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 1}, {2, 3}, {4, 5}, {6, 7}}));
  headers.Add(HeaderWith(&g.layers, -1, {{2, 2}, {4, 4}, {6, 6}, {8, 8}, {1, 1}, {3, 3}, {5, 5}, {7, 7}}));
  TVarTuples shared;
  const TBytes bytes = Save(headers, shared);
  // 0x8002, dataOffset 12, two 4-byte header records, then the shared byte 00.
  ASSERT_GE(bytes.size(), 13u);
  // The high bit of the first byte says that shared point numbers follow the headers; the second
  // byte gives the two headers.
  EXPECT_EQ(bytes[0], 0x80);
  EXPECT_EQ(bytes[1], 0x02);
  // 4 bytes for the record and 2 * 4 for the headers. The offset stays at 12 because both peaks
  // are in the shared list and both regions are implied, so no tuple is embedded.
  EXPECT_EQ(bytes[3], 12);
  EXPECT_EQ(bytes[12], 0x00);
  // The list is shared, so neither header may store one of its own.
  EXPECT_FALSE(headers[0].HasPrivatePointNumbers());
  EXPECT_FALSE(headers[1].HasPrivatePointNumbers());
  TTupleVariationHeaders read(&g.layers);
  Load(read, bytes, shared);
  // The second header is checked because its data starts where the first one's ends, so a wrong
  // size in the first would spoil it.
  EXPECT_TRUE(SamePoints(DeltasOf(read[1]), DeltasOf(headers[1])));
}

}  // namespace
}  // namespace glyphtide
