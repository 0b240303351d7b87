// The outline's kept counts of its own elements follow every way its
// elements and their points change.
#include <functional>

#include <gtest/gtest.h>

#include "foundation/streams.h"
#include "outline/outline_elements.h"
#include "outline/tests/outline_test_font.h"

namespace glyphtide {
namespace {

using TCounts = TOutlineBase::TOwnCounts;

// The points zigzag: three of them are (0,0), (10,10) and (20,0). They are added after AddPath has
// returned, which one of the cases below depends on.
TContour& AddCountedContour(TOutlineElements& aList, int32_t aPoints) {
  TContour& contour = aList.AddPath(bcQuadraticTTF)->Contour();
  for (int32_t i = 0; i < aPoints; ++i) contour.AddNewPointDouble(10.0 * i, (i % 2) * 10.0, true);
  return contour;
}

// The counts walked over the elements, nothing kept.
TCounts Walked(const TOutlineBase& aOutline) {
  return {aOutline.NumberOfPoints(), aOutline.NumberOfContours(), aOutline.NumberOfComponentsElements()};
}

// The counts are compared as this text, so a failing case prints all three numbers at once.
std::string Show(const TCounts& aCounts) {
  return std::to_string(aCounts.Points) + " points, " + std::to_string(aCounts.Contours) + " contours, " +
         std::to_string(aCounts.Components) + " components";
}

// A font with "dot" (one contour of 4 points), "ring" (two contours of 5
// and 6 points) and "glyph": contours of 3 and 4 points and a member dot.
struct TFixture {
  // Declared first because members are initialised in order of declaration, and the glyph
  // references below come from this font.
  testing::TTestFont fFont;
  testing::TTestGlyph& fDot = fFont.AddGlyph(u"dot");
  testing::TTestGlyph& fRing = fFont.AddGlyph(u"ring");
  testing::TTestGlyph& fGlyph = fFont.AddGlyph(u"glyph");
  TFixture() {
    AddCountedContour(fDot.fOutline.Elements(), 4);
    AddCountedContour(fRing.fOutline.Elements(), 5);
    AddCountedContour(fRing.fOutline.Elements(), 6);
    AddCountedContour(fGlyph.fOutline.Elements(), 3);
    AddCountedContour(fGlyph.fOutline.Elements(), 4);
    // The member adds one component but none of dot's 4 points: the glyph's own counts are 3 + 4 =
    // 7 points, 2 contours and 1 component.
    fGlyph.fOutline.Elements().AddComponent()->Component().BindGlyph(&fDot, fFont.GlyphIndexOf(&fDot));
  }
  TOutlineBase& Outline() { return fGlyph.fOutline; }
  // For elements 0 and 1 only; element 2 is the member and has no contour.
  TContour& ContourOf(int32_t aElement) { return Outline().Elements()[aElement]->AsPath()->Contour(); }
};

// Each case gets a fresh fixture, reads the counts once so that they are kept, makes its change,
// and then compares the kept counts with a walk over the elements.
TEST(OutlineOwnCounts, FollowEveryChangeOfElementsAndPoints) {
  struct TCase {
    const char* fName;
    std::function<void(TFixture&)> fChange;
    // Fills a contour after the list reported it: right only while nobody
    // reads the counts in between.
    bool fFillsAfterReporting = false;
  };
  const TCase cases[] = {
      {"a point added, then the outline told",
       [](TFixture& f) {
         // The edit goes straight to the contour, so the explicit Changed() is what tells the
         // outline that its counts are old.
         f.ContourOf(0).AddNewPointDouble(5, 5, false);
         f.Outline().Changed();
       }},
      {"a point deleted, then the element told",
       [](TFixture& f) {
         f.ContourOf(1).Delete(0);
         // Here the report starts at the element and has to reach the outline that keeps the
         // counts.
         f.Outline().Elements()[1]->Changed();
       }},
      {"a contour added and filled after the list reported it",
       [](TFixture& f) { AddCountedContour(f.Outline().Elements(), 7); }, true},
      {"an element deleted", [](TFixture& f) { f.Outline().Elements().Delete(0); }},
      {"an element extracted", [](TFixture& f) { f.Outline().Elements().Extract(2); }},
      {"the elements cleared", [](TFixture& f) { f.Outline().Elements().Clear(); }},
      {"the outline cleared", [](TFixture& f) { f.Outline().Clear(); }},
      {"a member added", [](TFixture& f) { f.Outline().Elements().AddComponent(); }},
      {"marked elements deleted",
       [](TFixture& f) {
         f.Outline().Elements()[1]->MarkForDeletion();
         f.Outline().Elements().DeleteMarkedElements();
       }},
      {"open contours deleted",
       [](TFixture& f) {
         // Opened first so that the deletion has a contour to remove.
         f.ContourOf(0).SetClosed(false);
         f.Outline().Elements().DeleteOpenContours();
       }},
      {"members decomposed", [](TFixture& f) { f.Outline().Decompose(); }},
      {"assigned", [](TFixture& f) { f.Outline().Assign(f.fRing.fOutline); }},
      {"copied", [](TFixture& f) { f.Outline().CopyFromEx(f.fRing.fOutline); }},
      {"a glyf record read",
       [](TFixture& f) {
         std::vector<uint8_t> record;
         // The source of the reading cases is ring, with 11 points, 2 contours and no member
         // against the glyph's 7, 2 and 1, so counts left over from before would show.
         f.fRing.fOutline.SaveToStreamTTF(record, false, false);
         const TFontReader glyf(record);
         f.Outline().LoadFromGlyfStream(glyf, 0, 0, static_cast<int64_t>(record.size()));
       }},
      {"the precise stream read",
       [](TFixture& f) {
         TMemoryStream stream;
         f.fRing.fOutline.PreciseSaveToStreamEx(stream);
         // Writing leaves the position at the end, so the stream is rewound before it is read.
         stream.SetPosition(0);
         f.Outline().PreciseLoadFromStreamEx(stream, 10);
       }},
      {"the universal stream read",
       [](TFixture& f) {
         TMemoryStream stream;
         f.fRing.fOutline.SaveToUniversalStream(stream);
         stream.SetPosition(0);
         f.Outline().LoadFromUniversalStream(stream, 1);
       }},
      {"the element stream read",
       [](TFixture& f) {
         TMemoryStream stream;
         f.fRing.fOutline.Elements().SaveToStreamEx(stream);
         stream.SetPosition(0);
         f.Outline().Elements().LoadFromStreamEx(stream);
       }},
      {"one path's record read",
       [](TFixture& f) {
         TMemoryStream stream;
         // A path of 6 points is read into the element that held 3, so the number of points
         // changes while the list keeps its elements.
         f.fRing.fOutline.Elements()[1]->SaveToStream(stream);
         stream.SetPosition(0);
         f.Outline().Elements()[0]->LoadFromStream(stream);
       }},
  };
  // Also with a listener that reads the counts on every report, as the
  // change report's passes might.
  for (const bool readOnReport : {false, true})
    for (const TCase& c : cases) {
      // The listener would read the counts while the new contour is still empty and keep 7 points
      // where the walk finds 14.
      if (readOnReport && c.fFillsAfterReporting) continue;
      TFixture fixture;
      // This read matters beyond the check: without kept counts, the later read would work them
      // out afresh and the test would prove nothing.
      const TCounts before = fixture.Outline().OwnCounts();
      ASSERT_EQ(Show(before), "7 points, 2 contours, 1 components");
      // The result is dropped on purpose. Reading here fills the kept counts in the middle of a
      // change, so a report sent before the change is complete would leave wrong numbers behind.
      if (readOnReport) fixture.Outline().OnChange = [](TOutlineBase& aOutline) { aOutline.OwnCounts(); };
      c.fChange(fixture);
      const TCounts walked = Walked(fixture.Outline());
      // A case without effect would pass even with old counts, so each one must move at least one
      // number.
      EXPECT_NE(Show(walked), Show(before)) << c.fName << ": the case changes nothing";
      EXPECT_EQ(Show(fixture.Outline().OwnCounts()), Show(walked)) << c.fName << (readOnReport ? ", read on reports" : "");
    }
}

}  // namespace
}  // namespace glyphtide
