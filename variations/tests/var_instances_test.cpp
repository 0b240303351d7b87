// Named instances: names, look-ups by coordinates, axis mappings, sorting,
// selection and the project stream with its older versions.
#include "fontdata/name_table_model.h"
#include "testing/test_support.h"
#include "variations/tests/variation_test_support.h"
#include "variations/var_instances.h"

namespace glyphtide {
namespace {

using testing::AddAxis;
using testing::Coordinates;
using testing::Show;

// Two axes, weight at index 0 and width at index 1; the coordinates in these tests follow that
// order. No instance exists at the start.
struct InstanceFont {
  InstanceFont() {
    AddAxis(axes, {"wght", 100, 400, 900, {}});
    AddAxis(axes, {"wdth", 50, 100, 200, {}});
  }
  // Tests hold on to the returned reference while they add more instances and later compare
  // addresses, so they rely on an instance staying where it is when the list grows.
  TVarInstance& Add(float aWeight, float aWidth) {
    TVarInstance& instance = instances.AddInstance();
    instance.Coordinates().Assign(Coordinates({aWeight, aWidth}));
    return instance;
  }
  TVariationAxes axes;
  // Must be declared after `axes`, since members are initialized in order of declaration and this
  // one is built from the other. At that moment the axes are still empty; the constructor body
  // fills them afterwards.
  TVarInstances instances{axes};
};

// An id of -1 means that no name id has been given yet. An instance is left out of the font until
// its include flag is set.
TEST(VarInstances, NewInstance) {
  InstanceFont font;
  const TVarInstance& instance = font.instances.AddInstance();
  EXPECT_EQ(instance.WeightClass(), 400);
  EXPECT_EQ(instance.WidthClass(), 5);
  EXPECT_EQ(instance.SubfamilyNameID, -1);
  EXPECT_EQ(instance.PostScriptNameID, -1);
  EXPECT_FALSE(instance.Include());
  EXPECT_EQ(font.instances.Dummy().WeightClass(), 400);
}

// One included instance with a fitting id is enough: 6 and 300 together give true because of 300.
// The ids 6 and 65535 do not count, while -1 does. In the last case 300 belongs to an instance
// that is not included, so the answer is false.
TEST(VarInstances, IncludesPostScriptNames) {
  struct Case {
    std::vector<std::pair<bool, int32_t>> instances;  // included, PostScript name id
    bool expected;
  };
  const Case cases[] = {{{}, false},
                        {{{true, 6}, {true, 65535}}, false},
                        {{{true, 6}, {true, 300}}, true},
                        {{{true, -1}}, true},
                        {{{false, 300}, {true, 65535}}, false}};
  for (const Case& c : cases) {
    InstanceFont font;
    for (auto [include, id] : c.instances) {
      TVarInstance& instance = font.instances.AddInstance();
      instance.SetInclude(include);
      instance.PostScriptNameID = id;
    }
    EXPECT_EQ(font.instances.IncludesPostScriptNames(), c.expected);
  }
}

TEST(VarInstances, NamesAreRegisteredAndImported) {
  InstanceFont font;
  TVarInstance& bold = font.Add(700, 100);
  bold.SetInclude(true);
  bold.StyleName().ForceName(u"Bold");
  TVarInstance& light = font.Add(300, 100);
  light.SetInclude(true);
  light.StyleName().ForceName(u"Light");
  light.NamePostScript().ForceName(u"Test-Light");
  TVarInstance& skipped = font.Add(500, 100);
  TNameList names;
  // Ids are handed out here, so the look-ups by id below depend on this call. New ids start at
  // 256, as the name table reserves the lower ones. Since `light` has a PostScript name and `bold`
  // has none, `bold` gets the marker id; `skipped` is not included and keeps -1.
  font.instances.AddToName(names);
  EXPECT_EQ(bold.PostScriptNameID, kNoPostScriptNameID);
  EXPECT_GE(bold.SubfamilyNameID, 256);
  EXPECT_GE(light.PostScriptNameID, 256);
  EXPECT_NE(light.PostScriptNameID, light.SubfamilyNameID);
  EXPECT_EQ(skipped.SubfamilyNameID, -1);
  // A name record finds its instance through the id assigned above and adds a further language to
  // the name. An id that no instance holds returns false.
  EXPECT_TRUE(font.instances.ProcessNaming(1031, light.SubfamilyNameID, u"Leicht"));
  EXPECT_EQ(Show(light.StyleName().NameByLanguage(1031)), "Leicht");
  EXPECT_FALSE(font.instances.ProcessNaming(1031, 9999, u"x"));
  EXPECT_EQ(font.instances.FindBySubfamilyName(u"Light"), &light);
  EXPECT_EQ(font.instances.FindBySubfamilyName(u"light"), nullptr);
}

// A location matches when its values are off by about 0.00005, but not when one is off by 0.001.
// The look-up exists in two forms, one that fills a pointer and one that returns the position or
// -1.
TEST(VarInstances, CoordinatesMatchWithinTolerance) {
  InstanceFont font;
  font.Add(400, 100);
  TVarInstance& bold = font.Add(700, 100);
  TVarInstance* found = nullptr;
  EXPECT_TRUE(font.instances.FindByCoordinates(Coordinates({700.00005f, 100.00005f}), found));
  EXPECT_EQ(found, &bold);
  EXPECT_EQ(font.instances.FindByCoordinates(Coordinates({700.001f, 100})), -1);
  // One value for two axes is no match, even though the value it has agrees with `bold`.
  EXPECT_EQ(font.instances.FindByCoordinates(Coordinates({700})), -1);
  // An existing instance at the location is returned, so the count stays at 2. The call adds an
  // instance, with the coordinates set, when none is found.
  EXPECT_EQ(&font.instances.ForceInstance(Coordinates({700, 100})), &bold);
  EXPECT_EQ(font.instances.Count(), 2);
  TVarInstance& made = font.instances.ForceInstance(Coordinates({900, 50}));
  EXPECT_EQ(font.instances.Count(), 3);
  EXPECT_FLOAT_EQ(made.Coordinates()[1], 50);
  // The found instance moves to the front and the others shift by one without changing their
  // order: 400, 700, 900 becomes 900, 400, 700. A location without an instance leaves the list as
  // it is.
  font.instances.SetFirst(Coordinates({900, 50}));
  EXPECT_EQ(&font.instances[0], &made);
  EXPECT_EQ(&font.instances[2], &bold);
  font.instances.SetFirst(Coordinates({1, 1}));
  EXPECT_EQ(&font.instances[0], &made);
}

// Builds axis maps from pairs of class value and coordinate. In the first block each pair maps a
// value to itself, 400 to 400 and 700 to 700, so no map is kept.
TEST(VarInstances, ForceAxisMappings) {
  {
    InstanceFont font;
    font.Add(400, 100).SetWeightClass(400);
    font.Add(700, 100).SetWeightClass(700);
    font.instances.ForceAxisMappings();
    EXPECT_TRUE(font.axes[0].AxisValueMaps.Empty()) << "an identity map is dropped";
    EXPECT_TRUE(font.axes[1].AxisValueMaps.Empty());
  }
  {
    InstanceFont font;
    font.Add(700, 100).SetWeightClass(700);
    font.Add(380, 100).SetWeightClass(400);
    // The weight class was not set here and is still 400, so this instance adds the pair 400 to
    // 400 beside 400 to 380 from the one before. Width class 3 stands for 75 percent, which gives
    // 75 to 80 on the width axis.
    TVarInstance& condensed = font.Add(400, 80);
    condensed.SetWidthClass(3);
    font.instances.ForceAxisMappings();
    // The pairs come out in ascending order although 700 was added first. Two entries with the
    // same first value are both kept, but a repeated pair, such as 100 to 100 on the width axis,
    // appears once.
    EXPECT_EQ(testing::MapsOf(font.axes[0]), (std::vector<std::pair<double, double>>{{400, 380}, {400, 400}, {700, 700}}));
    EXPECT_EQ(testing::MapsOf(font.axes[1]), (std::vector<std::pair<double, double>>{{75, 80}, {100, 100}}));
    font.axes[0].AxisValueMaps.Clear();
    // A map that the instances could not produce: had the second call rebuilt it, there would be
    // three entries again.
    font.axes[0].AddMap(1, 2);
    font.instances.ForceAxisMappings();
    EXPECT_EQ(font.axes[0].AxisValueMaps.Count(), 1) << "mapped axes are left alone";
  }
}

// Weight decides first and width second, so 400/100 comes before 400/150. `b` and `c` have equal
// locations and must stay in the order they were added.
TEST(VarInstances, SortByTagsIsStableAndChecksCounts) {
  InstanceFont font;
  TVarInstance& b = font.Add(700, 100);
  TVarInstance& a = font.Add(400, 150);
  TVarInstance& c = font.Add(700, 100);
  TVarInstance& d = font.Add(400, 100);
  font.instances.SortByTags();
  EXPECT_EQ(&font.instances[0], &d);
  EXPECT_EQ(&font.instances[1], &a);
  EXPECT_EQ(&font.instances[2], &b);
  EXPECT_EQ(&font.instances[3], &c);
  // This instance has one coordinate for two axes. Its 100 would sort to the front, so finding `d`
  // still in first place shows that the counts are checked before anything moves.
  font.instances.AddInstance().Coordinates().Assign(Coordinates({100}));
  EXPECT_THROW(font.instances.SortByTags(), EArgumentOutOfRangeException);
  EXPECT_EQ(&font.instances[0], &d);
}

TEST(VarInstances, AxisEditsSelectionAndCombined) {
  InstanceFont font;
  TVarInstance& bold = font.Add(700, 100);
  // The main class sits in the high byte and the subclass in the low byte: 8 * 256 + 1 is 0x0801
  // and splits into 8 and 1 further down.
  bold.SetFamilyClass(8 * 256 + 1);
  TVarInstance& black = font.Add(900, 100);
  black.SetFamilyClass(8 * 256 + 1);
  // The new coordinate is 0 until someone sets it, whatever the range of the axis.
  font.instances.AddVariationAxis(1);
  EXPECT_EQ(bold.Coordinates().Values(), (std::vector<float>{700, 0, 100}));
  // The second argument is the position after the move. With three coordinates 2 is the last valid
  // one, so 3 raises.
  font.instances.MoveVariationAxis(0, 2);
  EXPECT_EQ(bold.Coordinates().Values(), (std::vector<float>{0, 100, 700}));
  EXPECT_THROW(font.instances.MoveVariationAxis(0, 3), EArgumentOutOfRangeException);
  font.instances.DeleteVariationAxis(0);
  EXPECT_EQ(bold.Coordinates().Values(), (std::vector<float>{100, 700}));

  // Without a selection the values are marked as none, yet there is still one location entry per
  // axis, so a caller may index by axis.
  TCombinedInstanceProperties none = font.instances.CalcCombinedProperties();
  EXPECT_EQ(none.fWeightClass.fCombined, cpNone);
  EXPECT_EQ(none.fAxesLocation.size(), 2u);
  TIntegerList selection({0, 1});
  // With false the list of positions is applied to the instances; with true the list is filled
  // from them. After the edits above, coordinate 0 is the width, 100 in both, and coordinate 1 is
  // the weight, 700 against 900.
  font.instances.SyncSelection(selection, false);
  const TCombinedInstanceProperties both = font.instances.CalcCombinedProperties();
  EXPECT_EQ(both.fAxesLocation[0].fCombined, cpSame);
  EXPECT_EQ(both.fAxesLocation[1].fCombined, cpMultiple);
  EXPECT_EQ(both.fFamilyClass.fCombined, cpSame);
  EXPECT_EQ(both.fFamilyClass.fMain.fValue, 8);
  EXPECT_EQ(both.fFamilyClass.fSub.fValue, 1);
  EXPECT_EQ(both.fPanose.fCombined, cpSame);
  // Removes `bold`, so only `black` may be used from here on. It moves to position 0 and stays
  // selected, which is why the list read back holds 0 and not 1.
  font.instances.DeleteInstance(0);
  TIntegerList back;
  font.instances.SyncSelection(back, true);
  EXPECT_EQ(back.Values(), (std::vector<int32_t>{0}));
  EXPECT_EQ(font.instances.SingleSelected(), &black);
  // Position 4 does not exist in a list of one. Positions have to be checked before the old
  // selection is cleared.
  selection = TIntegerList({4});
  EXPECT_THROW(font.instances.SyncSelection(selection, false), EArgumentOutOfRangeException);
  EXPECT_TRUE(black.Selected()) << "a bad position changes no selection";
}

// Gives the fields values that differ from those of a new instance, so that a field lost on the
// way through a stream shows up. The style bits are not set here; the round trip test sets them
// itself.
void FillInstance(TVarInstance& aInstance) {
  aInstance.flags = 0x0102;
  aInstance.Coordinates().Assign(Coordinates({700, 87.5f}));
  aInstance.SetInclude(true);
  aInstance.StyleName().ForceName(u"Bold");
  aInstance.StyleName().ForceName(1031, u"Fett");
  aInstance.NamePostScript().ForceName(u"Test-Bold");
  aInstance.NameTypographicFamily().ForceName(u"Test");
  aInstance.NameTypographicSubfamily().ForceName(u"Bold Condensed");
  aInstance.NameFontFamily().ForceName(u"Test Bold");
  aInstance.NameWWSSubfamily().ForceName(u"Bold");
  aInstance.SetWeightClass(700);
  aInstance.SetWidthClass(4);
  TPanose panose;
  panose.Weight = 8;
  aInstance.SetPanose(panose);
  aInstance.SetFamilyClass(0x0801);
}

TEST(VarInstancesStream, Version5RoundTripsAndVersion6ReadsAsVersion5) {
  InstanceFont font;
  FillInstance(font.instances.AddInstance());
  font.instances[0].SetSelection(0x221);
  font.Add(400, 100);
  TMemoryStream stream;
  font.instances.SaveToProjectStream(stream);
  // The version is stored with its low byte first. The loop below relies on this when it changes
  // the version by patching byte 0.
  ASSERT_EQ(stream.Bytes()[0], 5);
  for (int32_t version : {5, 6}) {
    std::vector<uint8_t> bytes = stream.Bytes();
    bytes[0] = static_cast<uint8_t>(version);
    TMemoryStream input(bytes);
    TVarInstances loaded(font.axes);
    // An instance that must be gone after loading; if records were appended, the count would be 3.
    loaded.AddInstance();
    loaded.LoadFromProjectStream(input);
    EXPECT_EQ(input.Remaining(), 0);
    ASSERT_EQ(loaded.Count(), 2) << "loading replaces the list";
    EXPECT_EQ(loaded[0].Selection(), 0x221u);
    EXPECT_EQ(loaded[1].Selection(), 0u);
    TMemoryStream again;
    loaded.SaveToProjectStream(again);
    // Saving writes version 5 whichever of the two was read, so the bytes are compared with the
    // original stream in both passes.
    EXPECT_EQ(again.Bytes(), stream.Bytes()) << version;
    EXPECT_EQ(loaded[1].ItemIndex(), 1);
    EXPECT_EQ(loaded[0].SubfamilyNameID, -1) << "ids are not streamed";
  }
  // Version 4 ends with the records: the style bits after them stay unread.
  std::vector<uint8_t> bytes = stream.Bytes();
  bytes[0] = 4;
  TMemoryStream input(bytes);
  TVarInstances loaded(font.axes);
  loaded.LoadFromProjectStream(input);
  // The style bits take 4 bytes for each of the 2 instances, which makes 8.
  EXPECT_EQ(input.Remaining(), 8);
  EXPECT_EQ(loaded[0].Selection(), 0u);
}

// The record is written by hand, field by field, so the order of the writes is the layout under
// test. After the coordinates come the names at once, with no include byte between them.
TEST(VarInstancesStream, Version3LacksTheIncludeByteAndTypographicNames) {
  TMemoryStream s;
  WriteInteger(s, 3);
  WriteInteger(s, 1);
  WriteUInt16BE(s, 7);
  WriteInteger(s, 2);
  WriteSingle(s, 700);
  WriteSingle(s, 100);
  // Each name has its own text, so a reader that skips or adds one would put a wrong text in a
  // later field. Each is a list of one entry: count, language, string.
  for (const char16_t* name : {u"Bold", u"Test-Bold", u"Family", u"Sub", u"Unique", u"Full", u"Version", u"Compat",
                               u"CID", u"WWS", u"WWSSub"}) {
    WriteInteger(s, 1);
    WriteInteger(s, 1033);
    WriteString(s, name);
  }
  WriteInteger(s, 600);
  WriteInteger(s, 3);
  // Each byte equals its position, so the tenth one, read as XHeight, must be 9.
  for (int i = 0; i < 10; ++i) WriteByte(s, i);
  WriteInteger(s, 0x0305);
  s.SetPosition(0);
  InstanceFont font;
  font.instances.LoadFromProjectStream(s);
  EXPECT_EQ(s.Remaining(), 0);
  ASSERT_EQ(font.instances.Count(), 1);
  TVarInstance& instance = font.instances[0];
  // The stream says nothing about inclusion, so the instance keeps the value of a new one.
  EXPECT_FALSE(instance.Include());
  EXPECT_EQ(instance.flags, 7);
  EXPECT_EQ(Show(instance.NamePostScript().DefaultName()), "Test-Bold");
  EXPECT_TRUE(instance.NameTypographicFamily().DefaultName().empty());
  EXPECT_EQ(Show(instance.NameFontFamily().DefaultName()), "Family");
  EXPECT_EQ(Show(instance.NameCompatibleFull().DefaultName()), "Compat");
  EXPECT_EQ(Show(instance.NameWWSSubfamily().DefaultName()), "WWSSub");
  EXPECT_EQ(instance.WeightClass(), 600);
  EXPECT_EQ(instance.WidthClass(), 3);
  EXPECT_EQ(instance.Panose().XHeight, 9);
  EXPECT_EQ(instance.FamilyClass(), 0x0305);
}

TEST(VarInstancesStream, HostileStreamsRaiseAndChangeNothing) {
  InstanceFont source;
  FillInstance(source.instances.AddInstance());
  TMemoryStream good;
  source.instances.SaveToProjectStream(good);
  std::vector<std::vector<uint8_t>> streams;
  // A negative count and a huge one, each followed by a few zero bytes. Both must end in a read
  // error and not in an attempt to build that many records.
  for (int32_t count : {-1, 0x7FFFFFFF}) {
    TMemoryStream s;
    WriteInteger(s, 4);
    WriteInteger(s, count);
    for (int i = 0; i < 12; ++i) WriteByte(s, 0);
    streams.push_back(s.Bytes());
  }
  // Version and count take 8 bytes, so the shortest cut still promises one instance and ends just
  // inside its record. The step of 13 lets the other cuts fall into different fields.
  for (size_t cut = 9; cut < good.Bytes().size(); cut += 13) {
    streams.emplace_back(good.Bytes().begin(), good.Bytes().begin() + static_cast<std::ptrdiff_t>(cut));
  }
  for (const auto& bytes : streams) {
    InstanceFont font;
    // An instance already in the list shows that a failed load does not leave it emptied or half
    // replaced.
    font.Add(400, 100);
    TMemoryStream stream(bytes);
    EXPECT_THROW(font.instances.LoadFromProjectStream(stream), EReadError) << bytes.size();
    ASSERT_EQ(font.instances.Count(), 1);
    EXPECT_FLOAT_EQ(font.instances[0].Coordinates()[0], 400);
  }
}

// Apart from the number of coordinates the record is complete, so the mismatch is the one thing
// that can raise the error.
TEST(VarInstancesStream, ALocationThatDoesNotFitTheAxesRaises) {
  TMemoryStream s;
  WriteInteger(s, 4);
  WriteInteger(s, 1);
  WriteUInt16BE(s, 0);
  WriteInteger(s, 1);  // one coordinate for two axes
  WriteSingle(s, 400);
  WriteInteger(s, 0);
  WriteInteger(s, 0);
  WriteBoolean(s, true);
  // Two typographic names, nine further names, then weight and width class. A name without entries
  // is just a count of 0, so plain integers will do for all of them.
  for (int i = 0; i < 2 + 9 + 2; ++i) WriteInteger(s, 0);
  for (int i = 0; i < 10; ++i) WriteByte(s, 0);
  WriteInteger(s, 0);
  s.SetPosition(0);
  InstanceFont font;
  font.Add(700, 75).StyleName().SetDefaultName(u"Bold Condensed");
  font.Add(300, 100);
  try {
    font.instances.LoadFromProjectStream(s);
    FAIL() << "no error";
  } catch (const EReadError& e) {
    EXPECT_EQ(Show(e.Message()), "Instance location has 1 values for 2 axes");
  }
  // The record is read to its end before the location is refused, yet nothing of it reaches the
  // list.
  EXPECT_EQ(s.Remaining(), 0);
  ASSERT_EQ(font.instances.Count(), 2) << "the list is unchanged";
  EXPECT_EQ(Show(font.instances.Items(0).StyleName().DefaultName()), "Bold Condensed");
  EXPECT_TRUE(font.instances.Items(0).Coordinates().Equals(Coordinates({700, 75})));
  EXPECT_TRUE(font.instances.Items(1).Coordinates().Equals(Coordinates({300, 100})));
}

TEST(VarInstancesStream, UndoRecordOfTheCoordinates) {
  InstanceFont font;
  TVarInstance& a = font.Add(400, 100);
  TVarInstance& b = font.Add(700, 50);
  TMemoryStream saved;
  font.instances.SaveToUndoStreamAxis(saved);
  a.Coordinates().Assign(Coordinates({1}));
  b.Coordinates().Assign(Coordinates({2}));
  // Cuts into the last value of `b`, while the record of `a` is still whole. `a` must nevertheless
  // keep its 1: values are applied after everything has been read.
  TMemoryStream truncated(std::vector<uint8_t>(saved.Bytes().begin(), saved.Bytes().end() - 2));
  EXPECT_THROW(font.instances.LoadFromUndoStreamAxis(truncated), EReadError);
  EXPECT_EQ(a.Coordinates().Values(), (std::vector<float>{1}));
  // Saving left the position at the end, so the stream has to be rewound. Loading also restores
  // the number of coordinates, from one back to two.
  saved.SetPosition(0);
  font.instances.LoadFromUndoStreamAxis(saved);
  EXPECT_EQ(b.Coordinates().Values(), (std::vector<float>{700, 50}));
}

}  // namespace
}  // namespace glyphtide
