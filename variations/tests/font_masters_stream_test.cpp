// Project and undo streams of the master list, their older versions and
// damaged streams.
#include "testing/test_support.h"
#include "variations/font_masters.h"
#include "variations/tests/variation_test_support.h"

namespace glyphtide {
namespace {

using testing::AddAxis;
using testing::Show;
using testing::Tuple;

// The ranges matter to the expected numbers: (0.5, -0.5) stands for wght 400 + 0.5 * 500 = 650 and
// wdth 100 - 0.5 * 50 = 75.
void FillAxes(TVariationAxes& aAxes) {
  AddAxis(aAxes, {"wght", 100, 400, 900, {}});
  AddAxis(aAxes, {"wdth", 50, 100, 200, {}});
}

// Two masters of one stream version written by hand: a primary default
// master at (0, 0) and an intermediate one at (0.5, -0.5).
std::vector<uint8_t> MasterStream(int32_t aVersion) {
  // Each version adds to the one before: 2 the note, 3 the extended metrics, 4 tuples as doubles
  // and 5 the stored coordinates.
  TMemoryStream s;
  WriteInteger(s, aVersion);
  WriteInteger(s, 2);
  const auto master = [&](const char16_t* aName, bool aPrimary, double aWeight, double aWidth) {
    WriteString(s, aName);
    WriteBoolean(s, aPrimary);
    WriteInteger(s, 2);
    for (double v : {aWeight, aWidth}) {
      // Older streams hold the tuple as F2Dot14. Both 0.5 and -0.5 are exact in that format, so
      // the same expectations hold for every version.
      if (aVersion >= 4) {
        WriteDouble(s, v);
      } else {
        WriteF2Dot14(s, v);
      }
    }
    if (aVersion >= 5) {
      WriteInteger(s, 2);
      // The weight formula covers only the upper side of the axis, which is enough as both masters
      // have a weight of 0 or more.
      WriteSingle(s, static_cast<float>(400 + 500 * aWeight));
      WriteSingle(s, static_cast<float>(aWidth < 0 ? 100 + 50 * aWidth : 100 + 100 * aWidth));
    }
    WriteBoolean(s, aPrimary);  // default flag
    WriteBoolean(s, true);
    WriteBoolean(s, false);
    WriteCardinal(s, 0xFF123456u);
    // Only a primary master carries metrics and a note, so the record of the intermediate one ends
    // here.
    if (!aPrimary) return;
    // The metrics are a count followed by tag and value pairs; a metric whose tag is not listed
    // loads as zero.
    WriteInteger(s, 2);
    WriteTag(s, "hasc");
    WriteInteger(s, 780);
    WriteTag(s, "hcrs");
    WriteInteger(s, 1);
    if (aVersion >= 3) {
      for (int32_t v : {700, -200, 90}) WriteInteger(s, v);
      WriteDouble(s, -12.5);
    }
    if (aVersion >= 2) WriteString(s, u"a note");
  };
  master(u"Regular", true, 0, 0);
  master(u"Semi", false, 0.5, -0.5);
  return s.Bytes();
}

TEST(FontMastersStream, OlderVersionsLoad) {
  for (int32_t version = 1; version <= 5; ++version) {
    TVariationAxes axes;
    FillAxes(axes);
    TFontMasters masters(axes);
    TMemoryStream stream(MasterStream(version));
    masters.LoadFromProjectStream(stream);
    // Nothing may be left over, which would show a field read with the wrong size or skipped for
    // this version.
    EXPECT_EQ(stream.Remaining(), 0) << version;
    ASSERT_EQ(masters.Count(), 2) << version;
    const TFontMaster& regular = masters.Items(0);
    const TFontMaster& semi = masters.Items(1);
    EXPECT_EQ(masters.DefaultMaster(), &regular);
    EXPECT_EQ(Show(semi.Name()), "Semi");
    EXPECT_EQ(semi.LayerType(), ltIntermediateMaster);
    EXPECT_EQ(semi.ItemIndex(), 1);
    EXPECT_NEAR(semi.Tuple()[1], -0.5, 1e-9) << version;
    // Streams before version 5 hold no coordinates, so 650 and 75 must then be worked out from the
    // tuple and the axis ranges.
    EXPECT_FLOAT_EQ(semi.Coordinates()[0], 650) << version;
    EXPECT_FLOAT_EQ(semi.Coordinates()[1], 75) << version;
    EXPECT_TRUE(semi.Visible());
    EXPECT_EQ(semi.Color(), 0xFF123456u);
    EXPECT_EQ(regular.Metrics().TypoAscender(), 780);
    EXPECT_EQ(regular.Metrics().VertCaretSlopeRise(), 0) << "not in the block";
    EXPECT_EQ(regular.MetricsEx().Ascender(), version >= 3 ? 700 : 0) << version;
    EXPECT_EQ(regular.MetricsEx().ItalicAngle(), version >= 3 ? -12.5 : 0) << version;
    EXPECT_EQ(Show(regular.Note()), version >= 2 ? "a note" : "") << version;
  }
}

TEST(FontMastersStream, Version5RoundTrips) {
  TVariationAxes axes;
  FillAxes(axes);
  TFontMasters masters(axes);
  TMemoryStream original(MasterStream(5));
  masters.LoadFromProjectStream(original);
  // 123.25 and 190 are exact as floats, so the values can be compared without a tolerance after
  // the round trip.
  masters.Items(1).SetCoordinates(testing::Coordinates({123.25f, 190}));
  TMemoryStream saved;
  masters.SaveToProjectStream(saved);
  // Saving leaves the position at the end of the stream, so it must be rewound before loading.
  saved.SetPosition(0);
  TFontMasters loaded(axes);
  loaded.LoadFromProjectStream(saved);
  TMemoryStream again;
  loaded.SaveToProjectStream(again);
  EXPECT_EQ(again.Bytes(), saved.Bytes());
  EXPECT_EQ(loaded.Items(1).Coordinates().Values(), (std::vector<float>{123.25f, 190}));
  EXPECT_EQ(loaded.DefaultMaster(), &loaded.Items(0));
}

// Each stream must raise EReadError and leave the list exactly as it was before the load.
TEST(FontMastersStream, HostileStreamsRaiseAndChangeNothing) {
  std::vector<std::vector<uint8_t>> streams;
  // Only 12 bytes follow the count, so neither a negative nor a huge number of masters can be met
  // by the stream.
  for (int32_t count : {-1, 0x7FFFFFFF}) {
    TMemoryStream s;
    WriteInteger(s, 5);
    WriteInteger(s, count);
    for (int i = 0; i < 12; ++i) WriteByte(s, 0);
    streams.push_back(s.Bytes());
  }
  {
    TMemoryStream s;  // a name longer than the stream
    WriteInteger(s, 5);
    WriteInteger(s, 1);
    // Taken as the length of the name, 1000 goes far beyond the 30 bytes that follow.
    WriteInteger(s, 1000);
    for (int i = 0; i < 30; ++i) WriteByte(s, 0);
    streams.push_back(s.Bytes());
  }
  {
    TMemoryStream s;  // a tuple for three axes
    WriteInteger(s, 4);
    WriteInteger(s, 1);
    WriteString(s, u"X");
    WriteBoolean(s, false);
    WriteInteger(s, 3);
    for (int i = 0; i < 3; ++i) WriteDouble(s, 0);
    // Three flags of one byte and a four-byte colour complete the record, so the stream is long
    // enough and only the axis count is wrong: the list has two axes, not three.
    for (int i = 0; i < 7; ++i) WriteByte(s, 0);
    streams.push_back(s.Bytes());
  }
  const std::vector<uint8_t> good = MasterStream(5);
  // The first cut falls one byte after the version and the master count, so each of these streams
  // breaks off inside the master records.
  for (size_t cut = 9; cut < good.size(); cut += 11) streams.emplace_back(good.begin(), good.begin() + cut);
  for (const auto& bytes : streams) {
    TVariationAxes axes;
    FillAxes(axes);
    TFontMasters masters(axes);
    TFontMaster& regular = masters.AddDefault();
    TMemoryStream stream(bytes);
    EXPECT_THROW(masters.LoadFromProjectStream(stream), EReadError) << bytes.size();
    EXPECT_EQ(masters.Count(), 1);
    // Comparing addresses shows that the same master object is still there, not just an equal one.
    EXPECT_EQ(masters.DefaultMaster(), &regular);
  }
}

TEST(FontMastersStream, UndoSnapshots) {
  TVariationAxes axes;
  FillAxes(axes);
  TFontMasters masters(axes);
  TFontMaster& regular = masters.AddDefault();
  TFontMaster& other = masters.AddMaster();
  TMemoryStream snapshot;
  // An axis snapshot holds for each master in list order the number of axes and then its tuple as
  // doubles.
  WriteInteger(snapshot, 2);
  WriteDouble(snapshot, 0.5);
  WriteDouble(snapshot, 0);
  WriteInteger(snapshot, 2);
  WriteDouble(snapshot, 1.5);
  WriteDouble(snapshot, -1);
  snapshot.SetPosition(0);
  masters.LoadFromUndoStreamAxis(snapshot);
  EXPECT_FLOAT_EQ(regular.Coordinates()[0], 650);
  // The tuple keeps 1.5 although it lies outside the axis, and only the coordinate is clamped.
  // This lets the snapshot be saved again byte for byte.
  EXPECT_EQ(other.Tuple()[0], 1.5);
  EXPECT_FLOAT_EQ(other.Coordinates()[0], 900) << "clamped to the maximum";
  EXPECT_FLOAT_EQ(other.Coordinates()[1], 50);
  TMemoryStream saved;
  masters.SaveToUndoStreamAxis(saved);
  EXPECT_EQ(saved.Bytes(), snapshot.Bytes());

  // Dropping four bytes cuts the last double in half while the tuple of the first master is still
  // complete.
  TMemoryStream truncated(std::vector<uint8_t>(snapshot.Bytes().begin(), snapshot.Bytes().end() - 4));
  EXPECT_THROW(masters.LoadFromUndoStreamAxis(truncated), EReadError);
  EXPECT_EQ(other.Tuple()[0], 1.5);
  EXPECT_EQ(regular.Tuple()[0], 0.5) << "nothing changed";

  regular.Metrics().SetCapHeight(700);
  regular.SetName(u"Book");
  TMemoryStream one;
  // The undo stream of a single master also carries its name and metrics, and another master can
  // load it.
  regular.SaveToUndoStream(one);
  one.SetPosition(0);
  other.LoadFromUndoStream(one);
  EXPECT_EQ(Show(other.Name()), "Book");
  EXPECT_EQ(other.Metrics().CapHeight(), 700);
  TMemoryStream shortOne(std::vector<uint8_t>(one.Bytes().begin(), one.Bytes().end() - 1));
  // The new name differs from the "Book" in the stream, so a load that set the name before failing
  // would be noticed.
  regular.SetName(u"Kept");
  EXPECT_THROW(regular.LoadFromUndoStream(shortOne), EReadError);
  EXPECT_EQ(Show(regular.Name()), "Kept");
}

}  // namespace
}  // namespace glyphtide
