// Drawing into path sinks, GLIF lines, element streams, member cycles and
// the list and outline operations built on them.
#include <clocale>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "fontdata/font_exception.h"
#include "fontdata/font_stream.h"
#include "fontdata/number_list.h"
#include "fontdata/project_stream_values.h"
#include "fontdata/warning_collector.h"
#include "foundation/streams.h"
#include "geometry/outline_contours.h"
#include "geometry/point_selection.h"
#include "outline/element_selection.h"
#include "outline/member_walk.h"
#include "outline/outline_path_sink.h"
#include "outline/tests/outline_test_font.h"
#include "testing/test_support.h"
#include "variations/font_masters.h"
#include "variations/variation_axes.h"

namespace glyphtide {
namespace {

// Records the calls as text: "M x y", "L x y", "Q cx cy x y", "C ...", "Z".
class TRecordingSink : public IOutlinePathSink {
 public:
  void MoveTo(const TPointF& p) override { Add("M", {p}); }
  void LineTo(const TPointF& p) override { Add("L", {p}); }
  void QuadCurveTo(const TPointF& c, const TPointF& e) override { Add("Q", {c, e}); }
  void CurveTo(const TPointF& c1, const TPointF& c2, const TPointF& e) override { Add("C", {c1, c2, e}); }
  void ClosePath() override { Add("Z", {}); }
  std::string fText;

 private:
  // Puts one space before each token except the first, so a test can compare a whole drawing with
  // one string. Coordinates are cut to integers, not rounded: 49.9 would be recorded as 49, so the
  // drawing cases use values that come out whole.
  void Add(const char* aKind, std::initializer_list<TPointF> aPoints) {
    if (!fText.empty()) fText += ' ';
    fText += aKind;
    for (const TPointF& p : aPoints) fText += ' ' + std::to_string(int(p.X)) + ',' + std::to_string(int(p.Y));
  }
};

// Appends a path and fills it with (x, y, on-curve) triples. The returned reference points into
// the element that the list holds, which lets a caller go on to SetClosed, but it must not be used
// after that element is deleted.
TContour& AddContour(TOutlineElements& aList, TBezierCurve aCurve,
                     std::initializer_list<std::tuple<double, double, bool>> aPoints) {
  TContour& contour = aList.AddPath(aCurve)->Contour();
  for (const auto& [x, y, on] : aPoints) contour.AddNewPointDouble(x, y, on);
  return contour;
}

TEST(OutlineElementsDrawing, PathSequences) {
  struct TCase {
    const char* fName;
    TBezierCurve fCurve;
    std::vector<std::tuple<double, double, bool>> fPoints;
    bool fOpen;
    TOpenContourMode fMode;
    std::string fClosed, fOpenText;
  };
  // Quadratic contours are walked backwards from the last stored point: (0,0), off (100,0),
  // (100,100) gives M 100,100 and then a curve back to 0,0. With no on-curve point the start is
  // the midpoint of the last and first points, so (0,100) and (0,0) give 0,50, and further
  // midpoints join the curves. Cubic contours are walked forwards, starting at the first point, or
  // at the last one if the first is off-curve. An open contour under ocmExclude is still sent to
  // the open sink, just as under ocmOpen.
  const std::vector<TCase> cases = {
      {"quadratic from its last point", bcQuadraticTTF, {{0, 0, true}, {100, 0, false}, {100, 100, true}}, false, ocmOpen,
       "M 100,100 Q 100,0 0,0 Z", ""},
      {"all off-curve quadratic", bcQuadraticTTF, {{0, 0, false}, {100, 0, false}, {100, 100, false}, {0, 100, false}},
       false, ocmOpen, "M 0,50 Q 0,100 50,100 Q 100,100 100,50 Q 100,0 50,0 Q 0,0 0,50 Z", ""},
      {"cubic from its first point", bcCubicCFF, {{0, 0, true}, {10, 50, false}, {90, 50, false}, {100, 0, true}}, false,
       ocmOpen, "M 0,0 C 10,50 90,50 100,0 Z", ""},
      {"cubic from its last point", bcCubicCFF, {{10, 50, false}, {90, 50, false}, {100, 0, true}, {0, 0, true}}, false,
       ocmOpen, "M 0,0 C 10,50 90,50 100,0 L 0,0 Z", ""},
      {"one point", bcQuadraticTTF, {{7, 8, true}}, false, ocmOpen, "M 7,8 L 7,8 Z", ""},
      {"open, drawn closed", bcQuadraticTTF, {{0, 0, true}, {50, 0, true}}, true, ocmClose, "M 50,0 L 0,0 Z", ""},
      {"open, drawn open", bcQuadraticTTF, {{0, 0, true}, {50, 0, true}}, true, ocmOpen, "", "M 50,0 L 0,0"},
      {"open, excluded", bcQuadraticTTF, {{0, 0, true}, {50, 0, true}}, true, ocmExclude, "", "M 50,0 L 0,0"},
  };
  for (const TCase& c : cases) {
    TOutlineBase outline;
    TContour& contour = outline.Elements().AddPath(c.fCurve)->Contour();
    for (const auto& [x, y, on] : c.fPoints) contour.AddNewPointDouble(x, y, on);
    contour.SetClosed(!c.fOpen);
    // Both sinks are compared in each case, so a contour that lands in the wrong one fails twice:
    // once as missing text and once as text where none is expected.
    TRecordingSink closed, open;
    TOutlineDrawOptions options;
    options.OpenContourMode = c.fMode;
    outline.AddToPath(closed, open, options, TCM::Identity());
    EXPECT_EQ(closed.fText, c.fClosed) << c.fName;
    EXPECT_EQ(open.fText, c.fOpenText) << c.fName;
  }
}

// The corners run (0,0), (0,size), (size,size), (size,0), which is clockwise with y pointing up.
// The tests for reversal, point matching and point numbers rely on this order and on the first
// corner lying at the origin.
testing::TTestGlyph& Square(testing::TTestFont& aFont, const char* aName, double aSize) {
  testing::TTestGlyph& glyph = aFont.AddGlyph(FromUtf8(aName));
  AddContour(glyph.fOutline.Elements(), bcQuadraticTTF, {{0, 0, true}, {0, aSize, true}, {aSize, aSize, true}, {aSize, 0, true}});
  return glyph;
}

// Binds the member directly and skips the refusal that AddGlyphMember makes, which is what lets
// the cycle test build glyphs that refer to themselves. The member must belong to the same font as
// the glyph, because its index is looked up there.
TCompositeMember& AddMember(testing::TTestGlyph& aGlyph, testing::TTestGlyph& aMember, double aX = 0, double aY = 0) {
  TCompositeMember& m = aGlyph.fOutline.Elements().AddComponent()->Component();
  m.BindGlyph(&aMember, aGlyph.fFont.GlyphIndexOf(&aMember));
  m.offsetX = aX;
  m.offsetY = aY;
  return m;
}

// "pair": two members of the 10-unit square "dot", the second 20 units right.
struct TPairOfDots {
  // Both are references into the font given to AddPairOfDots, so the pair must not be used once
  // that font is gone.
  testing::TTestGlyph& Dot;
  testing::TTestGlyph& Pair;
};
// The reference to the dot is still used after the second glyph is added, so this relies on the
// font not moving its glyphs when it grows.
TPairOfDots AddPairOfDots(testing::TTestFont& aFont) {
  testing::TTestGlyph& dot = Square(aFont, "dot", 10);
  testing::TTestGlyph& pair = aFont.AddGlyph(u"pair");
  AddMember(pair, dot);
  AddMember(pair, dot, 20, 0);
  return {dot, pair};
}

// The member offset applies before the outer matrix: the left edge is (0 + 100) * 2 = 200 and the
// right edge (10 + 100) * 2 = 220. OppositeDirection makes the corners come out in stored order,
// (0,10), (10,10), (10,0), (0,0), where a plain quadratic contour is walked backwards.
TEST(OutlineElementsDrawing, ComponentsDrawTheirGlyphTransformedAndReversed) {
  testing::TTestFont font;
  testing::TTestGlyph& dot = Square(font, "dot", 10);
  testing::TTestGlyph& glyph = font.AddGlyph(u"glyph");
  AddMember(glyph, dot, 100, 0).OppositeDirection = true;
  TRecordingSink closed, open;
  TCM scale;
  MatrixScale(scale, 2, 2);
  glyph.fOutline.AddToPath(closed, open, {}, scale);
  EXPECT_EQ(closed.fText, "M 200,20 L 220,20 L 220,0 L 200,0 Z");
}

TEST(OutlineElementsGlif, LinesParseWithGlifLibInAnyLocale) {
  testing::TTestFont font;
  testing::TTestGlyph& dot = Square(font, "a&b", 10);
  testing::TTestGlyph& glyph = font.AddGlyph(u"glyph");
  TOutlineElements& list = glyph.fOutline.Elements();
  // The two halves show the rounding rule for points: 10.5 is written as 10 and 11.5 as 12, so
  // ties go to the even number.
  AddContour(list, bcQuadraticTTF, {{0, 0, true}, {10.5, 0, false}, {11.5, 20, true}});
  AddContour(list, bcCubicCFF, {{0, 0, false}, {5, 5, true}, {6, 6, false}});
  AddContour(list, bcQuadraticTTF, {{1, 1, true}, {2, 2, true}}).SetClosed(false);
  // Offsets of 0.4 and 0.5 both round to 0, and a zero offset is left out, so this member is
  // written with its base name alone.
  TCompositeMember& plain = AddMember(glyph, dot, 0.4, 0.5);
  (void)plain;
  // Offsets are rounded like points, 1.5 becoming 2, while the scales keep up to 15 significant
  // digits. The value 0.000001 comes out as 1e-06, an exponent form that the reader has to accept
  // as well.
  TCompositeMember& scaled = AddMember(glyph, dot, 1.5, -3);
  scaled.xScale = 0.25;
  scaled.scale01 = 0.000001;
  scaled.yScale = 1.0 / 3;
  // Returns null where this locale is not installed. The test then still runs, but under the old
  // locale, so the decimal comma is not exercised on such a machine.
  const char* locale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  TStringList lines;
  for (int32_t i = 0; i < list.Count(); ++i) list[i]->ExportToUFO(lines);
  // The locale belongs to the whole process, so it is put back before anything else formats
  // numbers, including the tests that run later.
  if (locale) std::setlocale(LC_NUMERIC, "C");
  std::string text;
  for (int32_t i = 0; i < lines.Count(); ++i) text += testing::Show(lines[i]) + "\n";
  EXPECT_EQ(text,
            "    <contour>\n"
            "      <point x=\"0\" y=\"0\" type=\"line\"/>\n"
            "      <point x=\"10\" y=\"0\"/>\n"
            "      <point x=\"12\" y=\"20\" type=\"qcurve\"/>\n"
            "    </contour>\n"
            "    <contour>\n"
            "      <point x=\"0\" y=\"0\"/>\n"
            "      <point x=\"5\" y=\"5\" type=\"curve\"/>\n"
            "      <point x=\"6\" y=\"6\"/>\n"
            "    </contour>\n"
            "    <contour>\n"
            "      <point x=\"1\" y=\"1\" type=\"move\"/>\n"
            "      <point x=\"2\" y=\"2\" type=\"line\"/>\n"
            "    </contour>\n"
            "  <component base=\"a&amp;b\"/>\n"
            "  <component base=\"a&amp;b\" xScale=\"0.25\" xyScale=\"1e-06\" yScale=\"0.333333333333333\" xOffset=\"2\" yOffset=\"-3\"/>\n");
  // glifLib reads the lines back in a comma-decimal locale.
  const std::string script = R"(
import locale, sys
try:
    locale.setlocale(locale.LC_ALL, "de_DE.UTF-8")
except locale.Error:
    pass
from fontTools.pens.recordingPen import RecordingPointPen
from fontTools.ufoLib.glifLib import readGlyphFromString
class G: pass
pen = RecordingPointPen()
readGlyphFromString('<glyph name="glyph" format="2"><outline>' + sys.stdin.read() + '</outline></glyph>', G(), pen)
for op, args, kwargs in pen.value:
    print(op, *[repr(a) for a in args], kwargs.get("segmentType", ""))
)";
  testing::TempDir dir;
  const auto input = dir.path() / "lines.xml";
  std::ofstream(input) << text;
  std::string output;
  // The prelude points sys.stdin at the file with the exported lines, since the helper is given
  // just a script and a string for the output. If Python fails, its output becomes the failure
  // message.
  ASSERT_EQ(testing::RunPython("import sys\nsys.stdin = open('" + input.string() + "')\n" + script, output), 0) << output;
  // The tuple order is xScale, xyScale, yxScale, yScale, xOffset, yOffset. The export left out the
  // zero yxScale, and the reader fills it in as 0.
  EXPECT_NE(output.find("addComponent 'a&b' (0.25, 1e-06, 0, 0.333333333333333, 2, -3)"), std::string::npos) << output;
  EXPECT_NE(output.find("addPoint (1, 1) 'move'"), std::string::npos) << output;
  // The script prints one line per pen call: three contours give 3 beginPath, 3 endPath and 3 + 3
  // + 2 = 8 addPoint calls, and the two members give 2 more, 16 in all.
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 16) << output;
}

TEST(OutlineElementsStreams, PlainAndUniversalStreamsRoundTrip) {
  testing::TTestFont font;
  testing::TTestGlyph& dot = Square(font, "dot", 10);
  testing::TTestGlyph& glyph = font.AddGlyph(u"glyph");
  // A fractional coordinate, an open contour, a cubic curve type and a reversed member are values
  // that a careless format would round off or drop.
  AddContour(glyph.fOutline.Elements(), bcCubicCFF, {{0.25, 1, true}, {2, 3, false}}).SetClosed(false);
  AddMember(glyph, dot, 5, 6).OppositeDirection = true;
  glyph.fOutline.InstructionStream() = {9, 8};

  for (bool universal : {false, true}) {
    TMemoryStream stream;
    universal ? glyph.fOutline.SaveToUniversalStream(stream) : glyph.fOutline.PreciseSaveToStreamEx(stream);
    stream.SetPosition(0);
    // The copy is added to the same font, so the member read back can be bound to the same dot as
    // the member in the source.
    testing::TTestGlyph& copy = font.AddGlyph(universal ? u"u" : u"p");
    universal ? copy.fOutline.LoadFromUniversalStream(stream, 1.00005) : copy.fOutline.PreciseLoadFromStreamEx(stream, 10);
    // Ending exactly at the end of the stream shows that the reader took as many bytes as the
    // writer produced. A mismatch would shift whatever is stored behind this outline in a larger
    // stream.
    EXPECT_EQ(stream.Position(), stream.Size());
    ASSERT_EQ(copy.fOutline.Elements().Count(), 2);
    EXPECT_TRUE(copy.fOutline.Elements()[0]->IsEqual(*glyph.fOutline.Elements()[0]));
    // The closed flag, curve type and direction are checked separately, so the test does not
    // depend on IsEqual comparing them.
    EXPECT_FALSE(copy.fOutline.Elements()[0]->AsPath()->Contour().Closed());
    EXPECT_EQ(copy.fOutline.Elements()[0]->AsPath()->Contour().BezierCurve(), bcCubicCFF);
    EXPECT_TRUE(copy.fOutline.Elements()[1]->IsEqual(*glyph.fOutline.Elements()[1]));
    EXPECT_TRUE(copy.fOutline.Elements()[1]->AsComponent()->Component().OppositeDirection);
    EXPECT_EQ(copy.fOutline.InstructionStream(), (std::vector<uint8_t>{9, 8}));
  }

  TMemoryStream bad;
  // A count of one element followed by a type byte of 2, which the element reader refuses.
  WriteInteger(bad, 1);
  WriteByte(bad, 2);
  bad.SetPosition(0);
  try {
    glyph.fOutline.Elements().LoadFromStreamEx(bad);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(testing::Show(e.Message()), "Unexpected element type");
  }
  TMemoryStream huge;
  // The stream claims 2^30 elements and then ends. Loading must end in an exception and not in a
  // list of that size.
  WriteInteger(huge, 1 << 30);
  huge.SetPosition(0);
  EXPECT_THROW(glyph.fOutline.Elements().LoadFromStreamEx(huge), Exception);
}

TEST(OutlineElementsStreams, SingleElementRecords) {
  testing::TTestFont font;
  testing::TTestGlyph& dot = Square(font, "dot", 10);
  testing::TTestGlyph& glyph = font.AddGlyph(u"glyph");
  AddContour(glyph.fOutline.Elements(), bcQuadraticTTF, {{1, 2, true}, {3, 4, false}, {5, 0, true}});
  AddMember(glyph, dot, 5, 6);
  TOutlineElements& source = glyph.fOutline.Elements();
  testing::TTestGlyph& copy = font.AddGlyph(u"copy");
  TOutlineElements& target = copy.fOutline.Elements();
  AddContour(target, bcQuadraticTTF, {{0, 0, true}});

  // Index 0 is the path and index 1 the member. Each pass adds two elements to the target, which
  // starts with one, so the final count is 1 + 2 * 2 = 5.
  for (const int32_t index : {0, 1}) {
    TMemoryStream plain, universal;
    source.SaveElementToStream(plain, index);
    source.SaveElementToStreamUniversal(universal, index);
    plain.SetPosition(0);
    universal.SetPosition(0);
    // The plain record goes in front, the universal one at the end.
    const TOutlineElement* first = target.LoadElementFromStream(plain, 0);
    const TOutlineElement* last = target.LoadElementFromStreamUniversal(universal);
    EXPECT_EQ(plain.Position(), plain.Size()) << index;
    EXPECT_EQ(universal.Position(), universal.Size()) << index;
    // The loaders return the element that is now in the list, not a temporary one: the insert
    // position 0 puts the plain copy first, and the universal copy is appended.
    ASSERT_EQ(target[0], first);
    ASSERT_EQ(target[target.Count() - 1], last);
    EXPECT_TRUE(first->IsEqual(*source[index])) << index;
    EXPECT_TRUE(last->IsEqual(*source[index])) << index;
  }
  EXPECT_EQ(target.Count(), 5);

  TMemoryStream stream;
  // The source has two elements, so 2 is the first index past the end. Saving raises for it, and
  // below loading raises in the same way for an insert position far outside the list.
  EXPECT_THROW(source.SaveElementToStream(stream, 2), EListError);
  source.SaveElementToStream(stream, 0);
  stream.SetPosition(0);
  EXPECT_THROW(target.LoadElementFromStream(stream, 9), EListError);
  // A member whose glyph this font lacks is dropped.
  testing::TTestFont other;
  testing::TTestGlyph& stranger = other.AddGlyph(u"stranger");
  TMemoryStream member;
  source.SaveElementToStreamUniversal(member, 1);
  member.SetPosition(0);
  // A dropped member is reported as a null result without an exception, so a caller has to test
  // the pointer before using it.
  EXPECT_EQ(stranger.fOutline.Elements().LoadElementFromStreamUniversal(member), nullptr);
  EXPECT_EQ(stranger.fOutline.Elements().Count(), 0);
  TMemoryStream bad;
  WriteByte(bad, 2);
  bad.SetPosition(0);
  // The loader of a single record raises EReadError for an unknown type byte.
  EXPECT_THROW(target.LoadElementFromStreamUniversal(bad), EReadError);
}

TEST(OutlineElementsStreams, IndexStreamReorders) {
  TOutlineBase outline;
  TOutlineElements& list = outline.Elements();
  for (int i = 0; i < 3; ++i) AddContour(list, bcQuadraticTTF, {{double(i), 0, true}});
  int changes = 0;
  // Attached after the contours are added, so the count covers the reordering alone.
  list.OnChange = [&](TOutlineElements&) { ++changes; };
  TMemoryStream stream;
  // Each value is the new index of the element at that place, not the index to take from. The
  // contours with X = 0, 1, 2 go to places 2, 0 and 1, which leaves the order 1, 2, 0. Reading the
  // values the other way would give 2, 0, 1.
  for (int32_t v : {2, 0, 1}) WriteInteger(stream, v);
  stream.SetPosition(0);
  list.RestoreIndexesFromStream(stream);
  // The whole reordering is reported as one change, not as one per moved element.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(list[0]->AsPath()->Contour()[0]->Coordinate.X, 1);
  EXPECT_EQ(list[2]->AsPath()->Contour()[0]->Coordinate.X, 0);
}

// A, B and C have the glyph indexes 0, 1 and 2. A reaches itself through three members, so the
// number of paths multiplies with every level, and a walk held back by depth alone could still
// take very long. C supplies the real points that the walks must find in spite of the cycles.
TEST(OutlineElementsMembers, CyclesEndEveryWalk) {
  testing::TTestFont font;
  testing::TTestGlyph& a = font.AddGlyph(u"A");
  testing::TTestGlyph& b = font.AddGlyph(u"B");
  testing::TTestGlyph& c = Square(font, "C", 10);
  // A -> A twice, A -> B -> A, and a real contour through C.
  AddMember(a, a);
  AddMember(a, a);
  AddMember(a, b);
  AddMember(b, a);
  AddMember(b, c);
  TWarningCapture warnings;
  EXPECT_TRUE(a.fOutline.UsesGlyph(0));
  EXPECT_TRUE(b.fOutline.UsesGlyph(1));
  EXPECT_FALSE(c.fOutline.UsesGlyph(0));
  // The results are checked as bounds, since how many copies of C's square turn up depends on
  // where the walks cut the cycle. At least one copy, with its 4 points, has to be found.
  EXPECT_GE(a.fOutline.NumberOfCompositePoints(), 4);
  EXPECT_LE(a.fOutline.NumberOfComponentDepth(), kMaxMemberDepth + 1);
  EXPECT_TRUE(a.fOutline.HasOutlines());
  TOutlineContours contours;
  a.fOutline.ConvertToSimple(contours);
  EXPECT_GE(contours.Count(), 1);
  // The flattened members go into a separate list owned by the same outline, so A's own elements
  // are not altered while they are being walked.
  TOutlineElements flat(&a.fOutline);
  a.fOutline.Elements().AddFlattened(flat, TCM::Identity());
  EXPECT_GE(flat.Count(), 1);
  TRecordingSink closed, open;
  a.fOutline.AddToPath(closed, open, {}, TCM::Identity());
  EXPECT_FALSE(closed.fText.empty());
  const TDoubleRect box = a.fOutline.BoundingBox();
  // No member here has an offset or a scale, so all copies of the square coincide and the right
  // edge is 10 however often C is reached.
  EXPECT_EQ(box.Right, 10);
  EXPECT_FALSE(warnings.Warnings().empty());
  for (const TText& w : warnings.Warnings()) EXPECT_TRUE(w.find(u"refer to each other") != TText::npos);

  // Refusals: the owning glyph, and a glyph that already uses it.
  EXPECT_FALSE(c.fOutline.AddGlyphMember(&c));
  testing::TTestGlyph& d = font.AddGlyph(u"D");
  AddMember(d, c);
  EXPECT_FALSE(c.fOutline.AddGlyphMember(&d));
  EXPECT_EQ(c.fOutline.Elements().AddElement(*d.fOutline.Elements()[0]), nullptr);  // C into C
  // The same element is accepted by its own glyph: D may hold C a second time, as repeating a
  // member creates no cycle.
  EXPECT_NE(d.fOutline.Elements().AddElement(*d.fOutline.Elements()[0]), nullptr);
  EXPECT_EQ(c.fOutline.Elements().AddElement(*a.fOutline.Elements()[2]), nullptr);  // B, which uses C
}

// Numbers to follow: pair reaches from 0 to 20 + 10 = 30, and outer places it with scale 2 at 100,
// so the right edge is 30 * 2 + 100 = 160. Neither flattening nor the change to contours may move
// that edge.
TEST(OutlineElementsMembers, DecompositionFlatteningAndSupportedMembers) {
  testing::TTestFont font;
  auto [dot, pair] = AddPairOfDots(font);
  testing::TTestGlyph& outer = font.AddGlyph(u"outer");
  TCompositeMember& scaled = AddMember(outer, pair, 100, 0);
  scaled.xScale = scaled.yScale = 2;
  EXPECT_EQ(outer.fOutline.NumberOfComponentDepth(), 2);
  EXPECT_EQ(outer.fOutline.NumberOfCompositePoints(), 8);  // through pair, which has none of its own
  EXPECT_EQ(pair.fOutline.NumberOfCompositePoints(), 8);
  EXPECT_EQ(outer.fOutline.BoundingBox().Right, 160);

  // Gives the outline some hinting first, so that the later check for its absence means something.
  outer.fOutline.InstructionStream() = {1};
  outer.fOutline.FlattenComponents();
  ASSERT_EQ(outer.fOutline.Elements().Count(), 2);
  const TCompositeMember& second = outer.fOutline.Elements()[1]->AsComponent()->Component();
  EXPECT_EQ(second.Glyph(), &dot);
  // The second dot sits at 20 in pair, and pair's matrix takes it to 20 * 2 + 100 = 140, while the
  // scale of 2 passes on to the dot.
  EXPECT_EQ(second.offsetX, 140);
  EXPECT_EQ(second.xScale, 2);
  EXPECT_TRUE(outer.fOutline.ForceSupportedComponents());  // a scale of 2 cannot be F2Dot14
  EXPECT_EQ(outer.fOutline.GlyphType(), gtSimple);
  EXPECT_FALSE(outer.fOutline.HasHintingData());
  EXPECT_EQ(outer.fOutline.BoundingBox().Right, 160);

  // This outline stands outside any font, yet the copied member keeps its binding to the dot.
  TOutlineBase copy;
  copy.InstructionStream() = {7, 7, 7};
  pair.fOutline.InstructionStream() = {5};
  copy.CopyFromEx(pair.fOutline);
  EXPECT_EQ(copy.InstructionStream(), (std::vector<uint8_t>{5}));  // replaced, not appended
  EXPECT_EQ(copy.Elements()[0]->AsComponent()->Component().Glyph(), &dot);
}

// Flattening changes exactly the outlines whose members have members of
// their own, as the depth walk tells: "pair" holds two dots, "hybrid" a
// contour and a pair, "dots" two dots beside a contour.
TEST(OutlineElementsMembers, FlatteningOnlyWhereMembersNest) {
  struct Case {
    const char* name;
    std::vector<std::string> members;  // "" for an unbound member
    bool withContour;
  };
  const Case cases[] = {
      {"contours only", {}, true},       {"dots", {"dot", "dot"}, true},   {"an unbound member", {""}, false},
      {"a pair", {"pair"}, false},      {"hybrid", {"pair"}, true},        {"a pair beside a dot", {"dot", "pair"}, false},
  };
  for (const Case& c : cases) {
    testing::TTestFont font;
    auto [dot, pair] = AddPairOfDots(font);
    testing::TTestGlyph& outer = font.AddGlyph(u"outer");
    // One point at (1,2) is enough to make a contour that flattening has to leave alone.
    if (c.withContour) outer.fOutline.Elements().AddPath(bcQuadraticTTF)->Contour().AddNewPoint(1, 2, true);
    for (const std::string& name : c.members) {
      if (name.empty())
        outer.fOutline.Elements().AddComponent();
      else
        AddMember(outer, name == "dot" ? dot : pair, 5, 0);
    }
    // All values are taken before the flattening. The depth is the prediction: it is below 2 where
    // the members have no members of their own, and 2 where a pair is among them.
    const int32_t depth = outer.fOutline.NumberOfComponentDepth();
    const int32_t elements = outer.fOutline.Elements().Count();
    // Own points plus member points must not change. For "hybrid" that is 1 + 8 = 9 both when the
    // dots are reached through the pair and when they are direct members.
    const int32_t points = outer.fOutline.NumberOfCompositePoints() + outer.fOutline.NumberOfPoints();
    const uint64_t before = outer.fOutline.ChangeCount();
    outer.fOutline.FlattenComponents();
    // Checked in both directions: a nested outline must count a change, and one without nesting
    // must not, since flattening it has nothing to do.
    EXPECT_EQ(outer.fOutline.ChangeCount() != before, depth >= 2) << c.name;
    // A pair is replaced by its two dots, so an outline with one pair gains exactly one element:
    // "hybrid" goes from 2 to 3.
    EXPECT_EQ(outer.fOutline.Elements().Count() != elements, depth >= 2) << c.name;
    EXPECT_LE(outer.fOutline.NumberOfComponentDepth(), 1) << c.name;
    EXPECT_EQ(outer.fOutline.NumberOfCompositePoints() + outer.fOutline.NumberOfPoints(), points) << c.name;
  }
}

// The flattened elements belong to the outline's own list: they resolve
// names through it, report their changes to the outline, and the contour
// and member views show them.
TEST(OutlineElementsMembers, FlattenedElementsBelongToTheOutlinesList) {
  testing::TTestFont font;
  auto [dot, pair] = AddPairOfDots(font);
  testing::TTestGlyph& outer = font.AddGlyph(u"outer");
  outer.fOutline.Elements().AddPath(bcQuadraticTTF)->Contour().AddNewPoint(1, 2, true);
  AddMember(outer, pair, 100, 0);
  TOutlineElements& list = outer.fOutline.Elements();
  // Reading both views here lets them exist before the elements are replaced, so views that went
  // on showing the old elements would be noticed below.
  ASSERT_EQ(list.OutlineComponents().Count(), 1);  // views read before the flattening
  ASSERT_EQ(list.OutlineContours().size(), 1u);

  outer.fOutline.FlattenComponents();
  // The list object itself stays the same and its contents are exchanged, so a reference taken
  // before the flattening remains usable.
  EXPECT_EQ(&outer.fOutline.Elements(), &list);
  ASSERT_EQ(list.Count(), 3);
  ASSERT_EQ(list.OutlineContours().size(), 1u);
  EXPECT_EQ(list.OutlineContours()[0], &list[0]->AsPath()->Contour());
  ASSERT_EQ(list.OutlineComponents().Count(), 2);
  for (int32_t i = 0; i < list.Count(); ++i) EXPECT_EQ(list[i]->fParent, &list) << i;
  EXPECT_EQ(list[1]->AsComponent()->MemberGlyphName(), u"dot");
  EXPECT_EQ(list.OutlineComponents().Items(1), &list[2]->AsComponent()->Component());
  EXPECT_EQ(list.OutlineComponents().Items(1)->offsetX, 120);

  const uint64_t before = outer.fOutline.ChangeCount();
  // The second dot lies at 100 + 20 = 120 and is 10 wide, so the edge is 130. Asking for the box
  // before the move also makes sure that a remembered box would show up as wrong afterwards.
  EXPECT_EQ(outer.fOutline.BoundingBox().Right, 130);
  list[0]->MoveElement(200, 0);
  EXPECT_GT(outer.fOutline.ChangeCount(), before);
  // The contour's single point moved from x = 1 to 201, past the dots. The new edge appears only
  // if the element told the outline about its move.
  EXPECT_EQ(outer.fOutline.BoundingBox().Right, 201);
  list.Delete(0);
  EXPECT_TRUE(list.OutlineContours().empty());
  EXPECT_EQ(list.OutlineComponents().Count(), 2);
}

// A member with AreXYValues off is placed by laying its own point Match2 on point Match1 of the
// composite. Match1 = 2 is the first dot's corner (10,10) and Match2 = 0 the member's corner
// (0,0), which gives the offset (10,10). Where a point does not exist, the member stays as it is
// and a warning names both numbers.
TEST(OutlineElementsMembers, MatchedPointsThatDoNotExistStayMatched) {
  testing::TTestFont font;
  testing::TTestGlyph& dot = Square(font, "dot", 10);
  testing::TTestGlyph& glyph = font.AddGlyph(u"glyph");
  AddMember(glyph, dot, 0, 0);
  TCompositeMember& past = AddMember(glyph, dot);
  past.AreXYValues = false;
  past.Match1 = 40;  // the three members have 12 points
  TCompositeMember& found = AddMember(glyph, dot);
  found.AreXYValues = false;
  found.Match1 = 2;
  found.Match2 = 0;
  TWarningCapture warnings;
  glyph.fOutline.FixAllNotAreXYValues();
  EXPECT_FALSE(past.AreXYValues);
  EXPECT_EQ(past.offsetX, 0);
  EXPECT_TRUE(warnings.Contains(u"matched points 40, 0 that do not exist"));
  EXPECT_TRUE(found.AreXYValues);
  EXPECT_EQ(found.offsetX, 10);
  EXPECT_EQ(found.offsetY, 10);
}

TEST(OutlineElementsMembers, TransMatrixSoloActsAboutEachCorner) {
  TOutlineBase outline;
  AddContour(outline.Elements(), bcQuadraticTTF, {{10, 10, true}, {10, 20, true}, {20, 20, true}, {20, 10, true}});
  // The contour's own left bottom corner (10,10) stays fixed and its size doubles from 10 to 20,
  // so the far edges go to 30. Note that Top holds the smaller y in this box and Bottom the
  // larger.
  outline.DoTransformScalePerContour(2, 2, ckLeftBottom);
  const TDoubleRect box = outline.BoundingBox();
  EXPECT_EQ(box.Left, 10);
  EXPECT_EQ(box.Top, 10);
  EXPECT_EQ(box.Right, 30);
  EXPECT_EQ(box.Bottom, 30);
}

TEST(CompositeMember, Properties) {
  TCompositeMember m;
  EXPECT_TRUE(m.IdentityMatrix());
  EXPECT_FALSE(m.IsScaled());
  // The scale has a tolerance: a difference of 0.000009 from 1 still counts as unscaled, one of
  // 0.00002 does not.
  m.xScale = 1.000009;
  EXPECT_FALSE(m.IsScaled());
  m.xScale = 1.00002;
  EXPECT_TRUE(m.IsScaled());
  m.xScale = 1;
  // Offsets of half a unit either way still count as no movement, while 0.6 does not. The scale
  // was set back to 1 just before, so the offset alone decides.
  m.offsetX = 0.5;
  m.offsetY = -0.5;
  EXPECT_TRUE(m.IdentityMatrix());
  m.offsetX = 0.6;
  EXPECT_FALSE(m.IdentityMatrix());
  m.xScale = 2.0;
  EXPECT_TRUE(m.ScaleOutOfBounds());
  // F2Dot14 reaches up to 2 - 1/16384, about 1.99994, so 1.99993 fits and 2.0 does not.
  m.xScale = 1.99993;
  EXPECT_FALSE(m.ScaleOutOfBounds());
  // The limit applies to the rounded offset: 32767.4 becomes 32767, the largest signed 16-bit
  // value, and 32767.6 would become 32768.
  m.offsetX = 32767.4;
  EXPECT_FALSE(m.OutOfBounds());
  m.offsetX = 32767.6;
  EXPECT_TRUE(m.OutOfBounds());
  TCompositeMember t;
  t.xScale = t.yScale = 2;
  TCM shift;
  MatrixTranslate(shift, 10, 0);
  // The matrix acts after the member's own scale, so the offset becomes 10. Applied before it, the
  // shift would have been doubled to 20.
  t.TransMatrix(shift);
  EXPECT_EQ(t.offsetX, 10);
}

}  // namespace
}  // namespace glyphtide

namespace glyphtide {
namespace {

TEST(OutlineStreams, OlderPreciseForms) {
  // Generation 6, simple: count, box, plain contours, instructions.
  TContour contour(bcQuadraticTTF);
  contour.AddNewPoint(1, 2, true);
  contour.AddNewPoint(3, 4, false);
  TMemoryStream simple;
  WriteByte(simple, 1);
  WriteInt16BE(simple, 1);
  WriteDoubleRect(simple, {1, 2, 3, 4});
  contour.SaveToStream(simple);
  WriteUInt16BE(simple, 1);
  WriteByte(simple, 0x42);
  simple.SetPosition(0);
  TOutlineBase outline;
  // The generation number selects the layout to be read, so it has to match the way the stream was
  // written above.
  outline.PreciseLoadFromStreamEx(simple, 6);
  ASSERT_EQ(outline.NumberOfPoints(), 2);
  EXPECT_EQ(outline.InstructionStream(), (std::vector<uint8_t>{0x42}));

  TMemoryStream none;
  WriteByte(none, 1);
  WriteInt16BE(none, 0);
  none.SetPosition(0);
  try {
    // Reuses the outline that was just loaded with two points. After the failure it must be empty
    // and not keep the earlier contour.
    outline.PreciseLoadFromStreamEx(none, 6);
    ADD_FAILURE() << "no exception";
  } catch (const FontException& e) {
    EXPECT_EQ(testing::Show(e.Message()), "Simple Glyph with 0 number of contours");
  }
  EXPECT_TRUE(outline.IsEmpty());

  // Generation 8, composite: legacy member records, bound afterwards.
  testing::TTestFont font;
  font.AddGlyph(u"base");
  testing::TTestGlyph& glyph = font.AddGlyph(u"glyph");
  TMemoryStream composite;
  WriteByte(composite, 2);
  // A contour count of -1 marks the composite form, and the number of members follows after the
  // box.
  WriteInt16BE(composite, -1);
  WriteDoubleRect(composite, {});
  WriteUInt16BE(composite, 2);
  for (uint16_t index : {0, 9}) {  // 9: no such glyph, dropped
    WriteUInt16BE(composite, index);
    for (int b : {0, 0, 0, 1, 0}) WriteByte(composite, b);
    for (double v : {1.0, 1.0, 0.0, 0.0, 12.0, 0.0}) WriteDouble(composite, v);
    // 300 does not fit into one byte: a reader that narrowed it would give 44.
    WriteInt16BE(composite, 300);
    WriteInt16BE(composite, 2);
    for (int b : {0, 0, 0}) WriteByte(composite, b);
  }
  WriteUInt16BE(composite, 0);
  composite.SetPosition(0);
  glyph.fOutline.PreciseLoadFromStreamEx(composite, 8);
  ASSERT_EQ(glyph.fOutline.NumberOfComponentsElements(), 1);
  const TCompositeMember& m = glyph.fOutline.Elements()[0]->AsComponent()->Component();
  EXPECT_EQ(m.Match1, 300);  // kept whole
  EXPECT_FALSE(m.AreXYValues);
  EXPECT_TRUE(m.UseRound);
  EXPECT_EQ(m.offsetX, 12);
  EXPECT_EQ(m.Glyph(), &font[0]);
}

// Twice the signed area of a contour: negative for the clockwise squares.
double SignedArea(const TContour& aContour) {
  std::vector<TCoordinatePoint> points;
  for (const TTrueTypePoint* p : aContour) points.push_back(p->Coordinate);
  double area = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const TCoordinatePoint& p = points[i];
    const TCoordinatePoint& q = points[(i + 1) % points.size()];
    area += p.X * q.Y - q.X * p.Y;
  }
  return area;
}

// Keeps the order in which the selection holds its indexes, so a comparison with a vector checks
// that order too.
std::vector<int32_t> SelectedIndexes(const TElementSelection& aSelection) {
  std::vector<int32_t> indexes;
  for (int32_t i = 0; i < aSelection.Count(); ++i) indexes.push_back(aSelection[i]);
  return indexes;
}

// Clears first, so one selection can serve many cases, and returns it so that the call can stand
// directly in an argument list.
TElementSelection& Select(TElementSelection& aSelection, std::initializer_list<int32_t> aIndexes) {
  aSelection.Clear();
  for (int32_t i : aIndexes) aSelection.AddSelection(i);
  return aSelection;
}

// The kinds of the elements, "p" or "c" each.
std::string Kinds(const TOutlineElements& aList) {
  std::string kinds;
  for (int32_t i = 0; i < aList.Count(); ++i) kinds += aList[i]->AsPath() ? 'p' : 'c';
  return kinds;
}

TEST(OutlineElementsSelection, InfoUpdateAndDelete) {
  testing::TTestFont font;
  testing::TTestGlyph& dot = Square(font, "dot", 10);
  testing::TTestGlyph& glyph = Square(font, "glyph", 1);
  AddMember(glyph, dot);
  AddContour(glyph.fOutline.Elements(), bcQuadraticTTF, {{0, 0, true}, {3, 3, true}, {3, 0, true}});
  AddMember(glyph, dot, 5, 0);
  TOutlineElements& list = glyph.fOutline.Elements();
  ASSERT_EQ(Kinds(list), "pcpc");

  TElementSelection selection;
  struct TInfoCase { std::initializer_list<int32_t> fIndexes; int32_t fComponents, fContours; };
  // Indexes outside the list are skipped in the count: {9, -1, 2} yields just the path at 2.
  // DeleteElements is stricter and raises for them.
  for (const TInfoCase& c : {TInfoCase{{1, 0, 3}, 2, 1}, TInfoCase{{9, -1, 2}, 0, 1}, TInfoCase{{}, 0, 0}}) {
    const TElementSelectionInfo info = list.SelectionInfo(Select(selection, c.fIndexes));
    EXPECT_EQ(info.SelectedComponents, c.fComponents);
    EXPECT_EQ(info.SelectedContours, c.fContours);
  }

  // The old content {0} must vanish, because UpdateSelection rebuilds the selection from the marks
  // on the elements. The marks are set at 3 and then 2, but the indexes come back in list order.
  Select(selection, {0});
  list[3]->MarkSelected();
  list[2]->MarkSelected();
  list.UpdateSelection(selection);
  EXPECT_EQ(SelectedIndexes(selection), (std::vector<int32_t>{2, 3}));

  // An index outside the list raises before anything is deleted.
  EXPECT_THROW(list.DeleteElements(Select(selection, {1, 7})), EListError);
  EXPECT_EQ(list.Count(), 4);
  // Index 1 is valid and index 7 is not. A mark left behind on element 1 would make the next
  // DeleteMarkedElements remove it without anyone asking.
  for (int32_t i = 0; i < list.Count(); ++i)
    EXPECT_FALSE(list[i]->Flags.Contains(efMarkedForDeletion)) << "element " << i << " left marked";
  list.DeleteMarkedElements();
  EXPECT_EQ(Kinds(list), "pcpc") << "a later deletion of the marked elements finds none";
  // Both indexes refer to the list as it was before the call, in whatever order they are given.
  // Elements 1 and 2 remain, and the three points identify the triangle.
  list.DeleteElements(Select(selection, {3, 0}));
  EXPECT_EQ(Kinds(list), "cp");
  EXPECT_EQ(list[1]->AsPath()->Contour().Count(), 3);
  EXPECT_FALSE(list[0]->Flags.Contains(efMarkedForDeletion));
}

TEST(OutlineElementsSelection, DecomposeSelectedComponentsOneLevel) {
  testing::TTestFont font;
  testing::TTestGlyph& dot = Square(font, "dot", 10);
  testing::TTestGlyph& pair = font.AddGlyph(u"pair");
  AddMember(pair, dot);
  AddMember(pair, dot, 20, 0);
  testing::TTestGlyph& outer = Square(font, "outer", 1);
  TCompositeMember& scaled = AddMember(outer, pair, 100, 0);
  scaled.xScale = scaled.yScale = 2;
  AddMember(outer, dot, 5, 5).OppositeDirection = true;
  TOutlineElements& list = outer.fOutline.Elements();

  TElementSelection selection;
  // Each chosen component is replaced in place by the contents of its glyph, one level down: pair
  // yields two components and dot yields its contour, so "pcc" becomes "pccp". The new elements
  // come out marked as selected.
  list.DecomposeSelectedComponents(Select(selection, {1, 2, 0, 8}));  // the path and 8 are no components
  ASSERT_EQ(Kinds(list), "pccp");
  EXPECT_FALSE(list[0]->Selected());
  for (int32_t i = 1; i < 4; ++i) EXPECT_TRUE(list[i]->Selected()) << i;
  // pair's members, under pair's matrix: still components, bound to dot.
  for (const auto& [index, x] : {std::pair{1, 100.0}, std::pair{2, 140.0}}) {
    const TCompositeMember& m = list[index]->AsComponent()->Component();
    EXPECT_EQ(m.Glyph(), &dot);
    EXPECT_EQ(m.offsetX, x);
    EXPECT_EQ(m.xScale, 2);
  }
  // dot's square, moved and reversed.
  const TContour& square = list[3]->AsPath()->Contour();
  // Reversing the member flips the sign of the area, while the dot's own contour keeps its
  // direction, so the decomposition worked on a copy.
  EXPECT_GT(SignedArea(square), 0);
  EXPECT_LT(SignedArea(dot.fOutline.Elements()[0]->AsPath()->Contour()), 0);
  EXPECT_EQ(outer.fOutline.ElementVisualBoundingBox(3).Left, 5);
  EXPECT_EQ(outer.fOutline.ElementVisualBoundingBox(3).Right, 15);
  // The new marks live on the elements, and this call carries them over into the index list.
  list.UpdateSelection(selection);
  EXPECT_EQ(SelectedIndexes(selection), (std::vector<int32_t>{1, 2, 3}));
}

// A point by element and point index, by a point-selection item, and by its
// number over all paths.
TEST(OutlineElements, GetNodeThreeWays) {
  testing::TTestFont font;
  testing::TTestGlyph& dot = Square(font, "dot", 10);
  testing::TTestGlyph& glyph = Square(font, "glyph", 100);
  AddMember(glyph, dot);
  AddContour(glyph.fOutline.Elements(), bcQuadraticTTF, {{5, 5, true}, {5, 6, true}, {6, 6, true}});
  const TOutlineElements& elements = glyph.fOutline.Elements();
  struct Case {
    int32_t element, point;
    bool found;
    double x, y;
  };
  const Case cases[] = {{0, 0, true, 0, 0},  {0, 2, true, 100, 100}, {0, 4, false, 0, 0}, {0, -1, false, 0, 0},
                        {1, 0, false, 0, 0}, {2, 1, true, 5, 6},     {3, 0, false, 0, 0}, {-1, 0, false, 0, 0}};
  for (const Case& c : cases) {
    TTrueTypePoint* byIndex = nullptr;
    // A non-null junk value that must not be dereferenced. For a point that is not found the call
    // has to replace it with null, or the comparison with byIndex fails.
    TTrueTypePoint* byItem = reinterpret_cast<TTrueTypePoint*>(&font);  // cleared by the call
    EXPECT_EQ(elements.GetNode(c.element, c.point, byIndex), c.found) << c.element << "/" << c.point;
    EXPECT_EQ(elements.GetNode(TPointSelectionItem{c.element, c.point}, byItem), c.found)
        << c.element << "/" << c.point;
    EXPECT_EQ(byItem, byIndex);
    if (c.found) EXPECT_EQ(byItem->Coordinate, (TCoordinatePoint{c.x, c.y}));
  }
  TTrueTypePoint* numbered = nullptr;
  // Numbers run over the paths alone and pass over the component between them, so the triangle has
  // 4 to 6 and number 5 is its second point. A number past the end returns false, while a negative
  // one raises.
  ASSERT_TRUE(elements.GetNode(5, numbered)) << "points 0..3 of the square, then the triangle's";
  EXPECT_EQ(numbered->Coordinate, (TCoordinatePoint{5, 6}));
  EXPECT_FALSE(elements.GetNode(7, numbered));
  EXPECT_THROW(elements.GetNode(-1, numbered), EListError);
}

TEST(OutlineElementsSelection, DecomposeTheSelectionInPlace) {
  testing::TTestFont font;
  testing::TTestGlyph& dot = Square(font, "dot", 10);
  testing::TTestGlyph& pair = font.AddGlyph(u"pair");
  AddMember(pair, dot);
  AddMember(pair, dot, 20, 0);
  testing::TTestGlyph& outer = Square(font, "outer", 1);
  AddMember(outer, pair, 100, 0);
  AddMember(outer, dot, 5, 5);
  TElementSelection in, out;

  TOutlineElements converted(&outer.fOutline);
  // Here the selected member is resolved down to contours, through pair to its two dots, and the
  // unselected dot stays a component. The selection handed back holds the places of the new
  // contours in the converted list.
  outer.fOutline.ConvertToSimple(converted, Select(in, {1}), out);
  EXPECT_EQ(Kinds(converted), "pppc");
  EXPECT_EQ(Kinds(outer.fOutline.Elements()), "pcc");  // the source stays
  EXPECT_EQ(SelectedIndexes(out), (std::vector<int32_t>{1, 2}));

  int32_t changes = 0;
  outer.fOutline.OnChange = [&](TOutlineBase&) { ++changes; };
  // A value that no call here would produce, so it is plain to see that an empty selection leaves
  // the output alone.
  Select(out, {7});
  outer.fOutline.Decompose(Select(in, {}), out);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(SelectedIndexes(out), (std::vector<int32_t>{7}));

  // The input order does not matter: pair becomes the contours at 1 and 2, and the dot the one at
  // 3.
  outer.fOutline.Decompose(Select(in, {2, 1}), out);
  EXPECT_EQ(Kinds(outer.fOutline.Elements()), "pppp");
  EXPECT_EQ(SelectedIndexes(out), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_GT(changes, 0);
  EXPECT_EQ(outer.fOutline.BoundingBox().Right, 130);
  EXPECT_EQ(outer.fOutline.ElementVisualBoundingBox(3).Left, 5);
}

TEST(OutlineElementsSelection, MembersPendingDeletion) {
  TVariationAxes axes;
  TFontMasters masters(axes);
  TFontMaster* regular = &masters.AddDefault();
  TFontMaster* bold = &masters.AddMaster();
  testing::TTestFont font;
  testing::TTestGlyph& kept = Square(font, "kept", 10);
  testing::TTestGlyph& going = Square(font, "going", 4);
  // The two glyphs share the regular master, and their lists differ in order and length, so the
  // results show whose masters were collected and whether a shared one is counted twice.
  kept.fMasters = {regular};
  going.fMasters = {bold, regular};
  testing::TTestGlyph& glyph = font.AddGlyph(u"glyph");
  AddMember(glyph, kept);
  AddMember(glyph, going, 50, 0);
  TOutlineBase& outline = glyph.fOutline;

  TFontMasterReferenceList found;
  EXPECT_FALSE(outline.HasComponentsMarkedForDeletion());
  EXPECT_FALSE(outline.NeedsSimplification(found, false));
  EXPECT_EQ(found.Count(), 0);
  // With true the members count although no deletion is pending. The two glyphs list three masters
  // between them, and the shared one appears once, which leaves 2.
  EXPECT_TRUE(outline.NeedsSimplification(found, true));
  EXPECT_EQ(found.Count(), 2);

  going.fDeletePending = true;
  EXPECT_TRUE(outline.HasComponentsMarkedForDeletion());
  // Emptied so that the count below belongs to the next call alone. With false just the masters of
  // the glyph awaiting deletion are gathered, in that glyph's own order.
  found.Clear();
  EXPECT_TRUE(outline.NeedsSimplification(found, false));
  ASSERT_EQ(found.Count(), 2);
  EXPECT_EQ(found.Items(0), bold);
  EXPECT_EQ(found.Items(1), regular);

  // Turns the members whose glyph is awaiting deletion into contours and leaves the others bound.
  // The contour keeps the member's offset of 50, so the drawing does not change when the glyph
  // goes.
  outline.DecomposeComponentsMarkedForDeletion();
  EXPECT_EQ(Kinds(outline.Elements()), "cp");
  EXPECT_EQ(outline.Elements()[0]->AsComponent()->Component().Glyph(), &kept);
  EXPECT_EQ(outline.ElementVisualBoundingBox(1).Left, 50);
  EXPECT_FALSE(outline.HasComponentsMarkedForDeletion());
}

TEST(OutlineElementsSelection, MemberChangesAndMarks) {
  testing::TTestFont font;
  testing::TTestGlyph& a = Square(font, "a", 10);
  testing::TTestGlyph& b = Square(font, "b", 10);
  testing::TTestGlyph& glyph = font.AddGlyph(u"glyph");
  AddMember(glyph, a);
  AddMember(glyph, b);
  int32_t changes = 0;
  // Set after both members are added. From here on only the two queries run, so the changes
  // counted at the end come from asking, once a member glyph reports something.
  glyph.fOutline.OnChange = [&](TOutlineBase&) { ++changes; };
  EXPECT_FALSE(glyph.fOutline.HasMemberChanges());
  EXPECT_FALSE(glyph.fOutline.ContainsMarkedComponent());
  EXPECT_EQ(changes, 0);
  // The flags are set on the second member's glyph, so the queries have to look beyond the first
  // member.
  b.fMemberChanges = true;
  b.fUsedBy = true;
  EXPECT_TRUE(glyph.fOutline.HasMemberChanges());
  EXPECT_TRUE(glyph.fOutline.ContainsMarkedComponent());
  EXPECT_GT(changes, 0);
  // A free-standing outline has no member glyphs to ask.
  TOutlineBase alone;
  alone.Elements().AddComponent();
  EXPECT_FALSE(alone.HasMemberChanges());
  EXPECT_FALSE(alone.ContainsMarkedComponent());
}

}  // namespace
}  // namespace glyphtide
