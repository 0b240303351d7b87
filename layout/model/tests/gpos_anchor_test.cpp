/*
 * Builds GPOS anchors, anchor lists, anchor classes and per-master anchor layers in memory and
 * checks how they are edited, rounded, saved, loaded and interpolated. The plain tests work on
 * single anchors or lists and mostly compare a list through its text from Describe. The
 * AnchorLayers fixture adds a font with two masters, so that layer lists bound to its feature set
 * can be matched to masters and interpolated between them. Where a stream is written and then read
 * back, it is rewound with SetPosition(0) in between, because both directions share one position.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "container/font_container.h"
#include "fontdata/font_reader.h"
#include "fontdata/number_list.h"
#include "fontdata/stream_bytes.h"
#include "layout/model/anchor_class.h"
#include "layout/model/anchor_layer_interpolator.h"
#include "layout/model/anchor_layers.h"
#include "layout/model/feature_set.h"
#include "testing/test_support.h"
#include "variations/font_master_reference_list.h"
#include "variations/font_masters.h"

namespace glyphtide {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::Show;

// "R(x,y)" for a real anchor, "P" for a placeholder.
std::string Describe(const TOTGPOSAnchorList& aList) {
  std::string text;
  for (const TOTGPOSAnchor* anchor : aList) {
    // The separator is added once there is text, so an empty list gives an empty string.
    if (!text.empty()) text += " ";
    // A placeholder may still store coordinates, but they do not show here; a test that cares
    // about them has to read XCoord or YCoord itself.
    text += anchor->IsNULL() ? "P" : "R(" + std::to_string(anchor->XCoord()) + "," + std::to_string(anchor->YCoord()) + ")";
  }
  return text;
}

// Replaces the list's contents with one entry for each (real, x) pair. Y is not set, so the
// expected texts show it as 0.
void Fill(TOTGPOSAnchorList& aList, const std::vector<std::pair<bool, int16_t>>& aAnchors) {
  aList.Clear();
  for (const auto& [real, x] : aAnchors) {
    // An index equal to the count extends the list by exactly one entry.
    TOTGPOSAnchor& anchor = aList.ForceAnchor(aList.Count());
    anchor.SetXCoord(x);
    anchor.SetIsNULL(!real);
  }
}

// An anchor's index carries meaning, so no operation here shifts entries: forcing index 3 fills 0
// to 2 with placeholders, and deleting turns an entry into a placeholder in its place.
TEST(GPOSAnchor, ForceDeleteFindAndCompact) {
  TOTGPOSAnchorList list;
  list.ForceAnchor(3).SetXCoord(30);
  EXPECT_EQ(Describe(list), "P P P R(30,0)");
  EXPECT_THROW(list.ForceAnchor(-1), EObjectListError);
  list.ForceAnchor(1).SetYCoord(11);
  list.DeleteAnchor(1);
  TOTGPOSAnchor* found = nullptr;
  // A false result has two forms: an index inside the list still hands out its placeholder, while
  // an index past the end sets the pointer to null.
  EXPECT_FALSE(list.ValidAnchor(1, found));
  EXPECT_EQ(found, list.Items(1));  // the placeholder itself
  EXPECT_EQ(list.FindAnchor(1), list.Items(1));
  EXPECT_FALSE(list.ValidAnchor(9, found));
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(list.ForceAnchor(1).YCoord(), 11);  // back with its coordinates
  struct TCase { std::vector<std::pair<bool, int16_t>> fAnchors; const char* fCompacted; };
  // Compact trims placeholders at the end only. In the first case the last two go, but the one at
  // index 1 stays, or the anchor at index 2 would move.
  const TCase cases[] = {
      {{{true, 1}, {false, 0}, {true, 3}, {false, 0}, {false, 0}}, "R(1,0) P R(3,0)"},
      {{{false, 0}, {false, 0}, {false, 0}}, ""},
      {{{true, 5}}, "R(5,0)"},
  };
  for (const TCase& c : cases) {
    Fill(list, c.fAnchors);
    list.Compact();
    EXPECT_EQ(Describe(list), c.fCompacted);
  }
}

TEST(GPOSAnchor, FlagsLockingAndMatching) {
  TOTGPOSAnchor anchor;
  anchor.SetXCoord(10);
  anchor.AutoAttached();
  anchor.Lock(true);
  // A locked anchor ignores the move without raising.
  anchor.Move(5.0, 5.0);
  EXPECT_EQ(anchor.XCoord(), 10);
  // Clearing is selective: the lock goes, while the flag value 8 remains. The moves below take
  // effect because the lock is gone.
  anchor.ClearInternalFlags();
  EXPECT_EQ(anchor.Flags(), 8);
  EXPECT_FALSE(anchor.Locked());
  anchor.Move(TPoint{3, -4});
  EXPECT_EQ(anchor.XCoord(), 13);
  EXPECT_EQ(anchor.YCoord(), -4);
  anchor.Move(-0.5, 1.5);  // halves to even: 12.5 and -2.5
  // 13 - 0.5 = 12.5 becomes 12 and -4 + 1.5 = -2.5 becomes -2; rounding halves away from zero
  // would give 13 and -3.
  EXPECT_EQ(anchor.XCoord(), 12);
  EXPECT_EQ(anchor.YCoord(), -2);

  TOTGPOSAnchorList list;
  list.ForceAnchor(0).Assign(anchor);
  // Set again on the list's own anchor, since Assign does not carry flags over. The mark outlives
  // ClearInternalFlags, and RemoveInheritedAnchors then turns the anchor into a placeholder
  // without removing the entry.
  list.Items(0)->AutoAttached();
  list.ClearInternalFlags();
  list.RemoveInheritedAnchors();
  EXPECT_TRUE(list.Items(0)->IsNULL());

  TOTGPOSAnchor placeholder;
  placeholder.SetIsNULL(true);
  TOTGPOSAnchor other;
  other.SetIsNULL(true);
  other.SetXCoord(99);
  TOTGPOSAnchor real;
  // Two placeholders match whatever coordinates they store, here 0 and 99, but a placeholder does
  // not match a real anchor.
  EXPECT_TRUE(placeholder.Matches(&other));
  EXPECT_FALSE(placeholder.Matches(&real));
  EXPECT_FALSE(real.Matches(nullptr));
  EXPECT_FALSE(TOTGPOSAnchor::IsValid(nullptr));

  // Copies lose the flags.
  TOTGPOSAnchorList source;
  source.ForceAnchor(0).Lock(true);
  TOTGPOSAnchorList copy;
  copy.Assign(source);
  EXPECT_FALSE(copy.Items(0)->Locked());
  // Matching ignores flags too: the source is locked and the copy is not.
  EXPECT_TRUE(copy.Matches(&source));
}

TEST(AnchorClass, NamesKindsAndValidNames) {
  TAnchorClass first;
  TAnchorClass second;
  // A generated name is "Anchor_" (7 characters) and 8 hexadecimal digits. The length is asserted
  // because the digits from position 7 on are parsed below.
  ASSERT_EQ(first.Name().size(), 15u);
  EXPECT_EQ(Show(first.Name()).substr(0, 7), "Anchor_");
  EXPECT_NE(first.Name(), second.Name());
  // Consecutive numbers from the process's counter, not addresses.
  EXPECT_EQ(std::stoul(Show(second.Name()).substr(7), nullptr, 16),
            std::stoul(Show(first.Name()).substr(7), nullptr, 16) + 1);
  EXPECT_EQ(first.TypeName(false), u"Base");
  EXPECT_EQ(first.TypeName(true), u"Mark");
  TAnchorClassCursive cursive;
  EXPECT_TRUE(cursive.IsCursive());
  EXPECT_EQ(cursive.Name(), u"Cursive");
  // A cursive class has a fixed name and the id -1 instead of a generated name.
  EXPECT_EQ(cursive.Id(), -1);
  EXPECT_EQ(cursive.TypeName(true), u"Entry");
  EXPECT_EQ(cursive.TypeName(false), u"Exit");
  first.SetName(u"Top (1)");
  // The space and the parentheses are dropped, while letters and digits stay.
  first.ForceValidName();
  EXPECT_EQ(first.Name(), u"Top1");
}

TEST(GPOSAnchor, StreamForms) {
  TOTGPOSAnchor anchor;
  anchor.SetXCoord(-3);
  anchor.SetYCoord(700);
  TMemoryStream table;
  anchor.SaveToStream(table);
  // Big-endian format 1 table: the format word, then 0xFFFD for -3 and 0x02BC for 700 (2 * 256 +
  // 188).
  EXPECT_EQ(table.Bytes(), (Bytes{0, 1, 0xFF, 0xFD, 0x02, 0xBC}));
  TMemoryStream project;
  anchor.SaveToStreamProject(project);
  EXPECT_EQ(project.Size(), 7);
  TMemoryStream tl14;
  anchor.SetIsNULL(true);
  anchor.SaveToStreamTL14(tl14);
  // One placeholder byte and two 4-byte floats. The coordinates are written for a placeholder as
  // well, so they survive the round trip below.
  ASSERT_EQ(tl14.Size(), 9);
  EXPECT_EQ(tl14.Bytes()[0], 1);
  tl14.SetPosition(0);
  TOTGPOSAnchor back;
  back.LoadFromStreamTL14(tl14);
  EXPECT_TRUE(back.IsNULL());
  EXPECT_EQ(back.XCoord(), -3);
  EXPECT_EQ(back.YCoord(), 700);

  // The internal reader: format 2 skips its anchor point, format 3 reads as 1.
  TMemoryStream formats(Bytes{0, 2, 0, 5, 0, 6, 0, 9, 0, 3, 0, 7, 0, 8});
  // The first record takes 8 bytes and the second 6. If the anchor point were not skipped, the
  // second read would start at offset 6 and take 9 as its format.
  back.LoadFromStreamInternal(formats);
  EXPECT_EQ(back.XCoord(), 5);
  back.LoadFromStreamInternal(formats);
  EXPECT_EQ(back.XCoord(), 7);
  EXPECT_EQ(formats.Position(), 14);

  // Lists: TL14 appends, the project form clears, the legacy forms read.
  TOTGPOSAnchorList list;
  list.ForceAnchor(1).SetXCoord(4);
  TMemoryStream listStream;
  list.SaveToStreamTL14(listStream);
  listStream.SetPosition(0);
  // Loading into the list that was saved doubles it, which shows that this form does not clear
  // first.
  list.LoadFromStreamTL14(listStream);
  EXPECT_EQ(Describe(list), "P R(4,0) P R(4,0)");
  TMemoryStream projectList;
  list.SaveToStream(projectList);
  projectList.SetPosition(0);
  TOTGPOSAnchorList read;
  // A leftover anchor, which would make the lists differ if the project form appended.
  read.ForceAnchor(0);
  read.LoadFromStream(projectList);
  EXPECT_TRUE(read.Matches(&list));
  // A little-endian count of 2, then two big-endian format 1 anchors of 6 bytes each. This form
  // replaces the four entries read before.
  TMemoryStream legacy(Bytes{2, 0, 0, 0, 0, 1, 0, 1, 0, 2, 0, 1, 0, 3, 0, 4});
  read.LoadFromStreamLegacyV2(legacy);
  EXPECT_EQ(Describe(read), "R(1,2) R(3,4)");
  // The oldest form has no count: it is one bare anchor table, added to what the list holds.
  TMemoryStream one(Bytes{0, 1, 0, 9, 0, 9});
  read.LoadFromStreamLegacyV1(one);
  EXPECT_EQ(Describe(read), "R(1,2) R(3,4) R(9,9)");
}

TEST(GPOSAnchor, HostileStreamsFailCleanly) {
  // Writes the TL14 form of a real anchor: a zero byte, then both floats as little-endian bit
  // patterns, so that NaN and infinity reach the loader unchanged.
  const auto floats = [](float aX, float aY) {
    TMemoryStream stream;
    stream_bytes::WriteLittleEndian<1>(stream, 0);
    stream_bytes::WriteLittleEndian<4>(stream, std::bit_cast<uint32_t>(aX));
    stream_bytes::WriteLittleEndian<4>(stream, std::bit_cast<uint32_t>(aY));
    stream.SetPosition(0);
    return stream;
  };
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f, -3e9f}) {
    // X is good and y is bad, so the check below would catch a loader that stores x before it has
    // validated y.
    TMemoryStream stream = floats(1.0f, bad);
    TOTGPOSAnchor anchor;
    anchor.SetXCoord(5);
    EXPECT_THROW(anchor.LoadFromStreamTL14(stream), EFeatureSetException) << bad;
    EXPECT_EQ(anchor.XCoord(), 5);  // unchanged
  }
  TMemoryStream rounded = floats(2.5f, -1.5f);
  TOTGPOSAnchor anchor;
  anchor.LoadFromStreamTL14(rounded);
  EXPECT_EQ(anchor.XCoord(), 2);
  EXPECT_EQ(anchor.YCoord(), -2);

  // Read as signed, the first count is -1. A count of 3 needs 27 bytes where 16 follow, and the
  // list must stay empty even though the first 9-byte anchor would fit.
  for (uint32_t count : {0xFFFFFFFFu, 0x7FFFFFFFu, 3u}) {
    TMemoryStream stream;
    stream_bytes::WriteLittleEndian<4>(stream, count);
    for (int i = 0; i < 16; ++i) stream_bytes::WriteLittleEndian<1>(stream, 0);
    stream.SetPosition(0);
    TOTGPOSAnchorList list;
    EXPECT_THROW(list.LoadFromStreamTL14(stream), EFeatureSetException) << count;
    EXPECT_TRUE(list.Empty());
  }
  TMemoryStream cut(Bytes{0, 2, 0, 1});
  TOTGPOSAnchor cutAnchor;
  EXPECT_THROW(cutAnchor.LoadFromStreamInternal(cut), EFeatureSetException);
  const Bytes format2 = {0, 2, 0, 1, 0, 2};  // format 2 without its anchor point
  TFontReader reader(format2);
  // The same kind of damage is reported differently here: the stream loader raises, while the
  // table reader returns false and leaves its TFontReader failed.
  EXPECT_FALSE(cutAnchor.ReadAnchorTable(reader));
  EXPECT_TRUE(reader.Failed());
}

class AnchorLayers : public ::testing::Test {
 protected:
  void SetUp() override {
    fDefault = &fFont.FontMasters().AddDefault();
    fBold = &fFont.FontMasters().AddMaster(TVarTuple{1.0});
  }
  TVarAnchorLayers& NewLayers(TFontContainer& aFont) {
    fLists.push_back(std::make_unique<TVarAnchorLayers>(&aFont.FeatureSet()));
    return *fLists.back();
  }
  // Declared before fLists, so the layer lists built on this font's feature set are destroyed
  // while it still exists.
  TFontContainer fFont;
  TFontMaster* fDefault = nullptr;
  TFontMaster* fBold = nullptr;
  // The lists are held by pointer, so a reference returned by NewLayers stays valid when a later
  // call grows this vector.
  std::vector<std::unique_ptr<TVarAnchorLayers>> fLists;
};

// An anchor index a master lacks (a placeholder there) gets a (0, 0) delta:
// between the masters it stays where the default layer has it.
TEST_F(AnchorLayers, AMissingAnchorDoesNotMove) {
  TVarAnchorLayers& layers = NewLayers(fFont);
  TOTGPOSAnchorList& regular = layers.ForceMaster(*fDefault, false).Anchors();
  regular.ForceAnchor(0).SetXCoord(100);
  regular.ForceAnchor(1).SetYCoord(50);
  TOTGPOSAnchorList& bold = layers.ForceMaster(*fBold, false).Anchors();
  bold.ForceAnchor(0).SetXCoord(141);
  bold.ForceAnchor(1).SetYCoord(90);
  // The deleted anchor keeps its y of 90 behind the placeholder; using it would give 50 + 0.5 * 40
  // = 70 instead of 50.
  bold.DeleteAnchor(1);
  TLayerInterpolated between(TVarTuple{0.5});
  EXPECT_EQ(Describe(layers.InstanceNeededEx(between)->Layer().Anchors()), "R(120,0) R(0,50)") << "100 + 20.5 rounds to 120";
}

TEST_F(AnchorLayers, InstancesAndInterpolation) {
  TVarAnchorLayers& layers = NewLayers(fFont);
  layers.ForceMaster(*fDefault, false).Anchors().ForceAnchor(0).SetXCoord(100);
  // With true, the new layer is filled by interpolation. The default layer is the only source, so
  // its 100 is taken.
  EXPECT_EQ(Describe(layers.ForceMaster(*fBold, true).Anchors()), "R(100,0)");
  // The bold layer holds only a placeholder now: its instance is interpolated.
  layers.FindByLayer(fBold)->Anchors().DeleteAnchor(0);
  const auto instance = layers.InstanceNeededEx(*fBold);
  EXPECT_TRUE(instance->OwnsLayer());
  EXPECT_EQ(Describe(instance->Layer().Anchors()), "R(100,0)");
  // Unlike the instance above, this writes into the bold layer itself, so Items(0) is a real
  // anchor again when its x is set below.
  EXPECT_EQ(Describe(layers.Reinterpolate(*fBold).Anchors()), "R(100,0)");
  // A master whose own anchor differs keeps it; between the masters it is interpolated.
  layers.FindByLayer(fBold)->Anchors().Items(0)->SetXCoord(140);
  EXPECT_EQ(Describe(layers.Reinterpolate(*fBold).Anchors()), "R(140,0)");
  TLayerInterpolated between(TVarTuple{0.5});
  EXPECT_EQ(Describe(layers.InstanceNeededEx(between)->Layer().Anchors()), "R(120,0)");
  EXPECT_FALSE(layers.FindByLayer(fBold)->Ignore());
  // Without a layer list to draw on, an instance holds an empty layer.
  const TVarAnchorLayerInstance empty(between);
  EXPECT_TRUE(empty.Layer().Anchors().Empty());
}

TEST_F(AnchorLayers, LigatureComponentsAndComparisons) {
  TVarAnchorLayers& mark = NewLayers(fFont);
  mark.ForceMaster(*fDefault, false).Anchors().ForceAnchor(0).SetXCoord(7);
  TVarAnchorLayers& ligature = NewLayers(fFont);
  ligature.AssignToComponent(mark, 0);
  TVarAnchorLayers& second = NewLayers(fFont);
  second.ForceMaster(*fBold, false).Anchors().ForceAnchor(0).SetXCoord(9);
  // The component index becomes the anchor index in the ligature. Bold had no layer there, so one
  // is made with placeholders at 0 and 1, while the default layer is left as it was.
  ligature.AssignToComponent(second, 2);
  EXPECT_EQ(Describe(ligature.FindByLayer(fDefault)->Anchors()), "R(7,0)");
  EXPECT_EQ(Describe(ligature.FindByLayer(fBold)->Anchors()), "P P R(9,0)");
  // The longest layer decides: one entry in the default layer, three in the bold one.
  EXPECT_EQ(ligature.MaxComponents(), 3);
  EXPECT_TRUE(ligature.ContainsAnchor(2));
  EXPECT_FALSE(ligature.ContainsAnchor(1));
  EXPECT_TRUE(second.MatchesComponent(ligature, 2));
  EXPECT_FALSE(mark.MatchesComponent(ligature, 2));  // the default master differs
  EXPECT_FALSE(ligature.MatchesComponent(ligature, 0));  // holds several components

  TFontMasterReferenceList masters;
  ligature.CollectMasters(masters);
  EXPECT_EQ(masters.Count(), 2);
  TVarAnchorLayers& other = NewLayers(fFont);
  other.ForceMaster(*fBold, false).Anchors().ForceAnchor(0).SetXCoord(7);
  EXPECT_TRUE(other.SameEx(mark));  // the masters are not compared
  mark.FindByLayer(fDefault)->Anchors().DeleteAnchor(0);
  // Deleting leaves a placeholder in the layer; Compact trims it, and the list then counts as
  // null.
  mark.Compact();
  EXPECT_TRUE(mark.IsNull());
}

TEST_F(AnchorLayers, CopiesByMasterPositionAndStreams) {
  TVarAnchorLayers& source = NewLayers(fFont);
  // Bold goes first, so the layer order differs from the master order. The copy and the stream
  // must both keep that layer order.
  source.ForceMaster(*fBold, false).Anchors().ForceAnchor(1).SetYCoord(-5);
  source.ForceMaster(*fDefault, false).Anchors().ForceAnchor(0).SetXCoord(3);
  TFontContainer other;
  other.FontMasters().AddDefault().SetName(u"A");
  other.FontMasters().AddMaster(TVarTuple{1.0}).SetName(u"B");
  TVarAnchorLayers& copy = NewLayers(other);
  copy.Assign(source);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(&copy.First()->Master(), &other.FontMasters()[1]);
  EXPECT_EQ(Describe(copy.First()->Anchors()), "P R(0,-5)");

  TMemoryStream stream;
  source.SaveToProjectStream(stream);
  stream.SetPosition(0);
  TVarAnchorLayers& read = NewLayers(fFont);
  read.LoadFromStreamTL14(stream);
  EXPECT_TRUE(read.SameEx(source));
  EXPECT_EQ(&read.First()->Master(), fBold);

  // Hostile: a layer count past the bytes, master -1 and the master count.
  TMemoryStream huge;
  stream_bytes::WriteLittleEndian<4>(huge, 0x7FFFFFFF);
  for (int i = 0; i < 16; ++i) stream_bytes::WriteLittleEndian<1>(huge, 0);
  huge.SetPosition(0);
  EXPECT_THROW(read.LoadFromStreamTL14(huge), EFeatureSetException);
  // The font has masters 0 and 1, so -1 and 2 lie just outside on either side. The rest of the
  // layer is well formed, with an anchor count of 0.
  for (uint32_t index : {0xFFFFFFFFu, 2u}) {
    TMemoryStream bad;
    stream_bytes::WriteLittleEndian<4>(bad, 1);
    stream_bytes::WriteLittleEndian<4>(bad, index);
    stream_bytes::WriteLittleEndian<4>(bad, 0);
    bad.SetPosition(0);
    EXPECT_THROW(read.LoadFromStreamTL14(bad), EListError) << index;
    // The two layers loaded earlier are gone as well, so a failed load does not leave the former
    // contents.
    EXPECT_TRUE(read.IsNull());
  }
}

}  // namespace
}  // namespace glyphtide
