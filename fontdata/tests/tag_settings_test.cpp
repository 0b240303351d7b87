/*
 * Covers colour tags and the colour arithmetic behind them. A settings object owns the list of
 * tags with colour and description; a tag object points to such a list and holds either nothing,
 * an index into it or a colour of its own. The tests follow change notifications, stream bytes and
 * the lookup that names a new tag after a nearby known colour. The last three tests call the
 * colour functions directly, where channel order and alpha matter.
 */
#include "fontdata/tag_settings.h"

#include <vector>

#include "fontdata/color_functions.h"
#include "fontdata/project_stream_values.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::Show;

TEST(TagSettings, DefaultAndPaletteTags) {
  TTagSettings tags;
  ASSERT_EQ(tags.Count(), 5);
  EXPECT_EQ(tags.Get(0).fTagColor, 0xFFFF6666u);
  EXPECT_EQ(Show(tags.Get(4).fTagDescription), "Workspace");
  EXPECT_EQ(tags.Get(3).DefaultIndex(), 3);
  // Positions are not stored in the tags until RebuildIds runs; before that the index reads -1.
  EXPECT_EQ(tags.Get(0).fItemIndex, -1);
  tags.RebuildIds();
  EXPECT_EQ(tags.Get(4).fItemIndex, 4);
  tags.InitGlyphs();
  ASSERT_EQ(tags.Count(), 12);
  EXPECT_EQ(Show(tags.Get(11).fTagDescription), "Dark Gray");
  EXPECT_EQ(tags.Get(11).DefaultIndex(), -1);
  EXPECT_EQ(tags.TagColor(7), 0xFF335CE6u);
  // 12 is one past the last tag. An invalid index gives colour 0, which is fully transparent,
  // instead of an error.
  EXPECT_EQ(tags.TagColor(12), 0u);
  EXPECT_EQ(tags.TagColor(-1), 0u);
  EXPECT_FALSE(tags.ValidIndex(12));
}

TEST(TagSettings, ForceColorReusesOrNamesNewTags) {
  TTagSettings tags;
  int changes = 0;
  // Adding tags through ForceColor stays silent, so the counter is still 0 when the copy below
  // starts to use it.
  tags.OnChange = [&](TTagSettings&) { ++changes; };
  // The colour is already that of tag 0, so its index comes back and nothing is added.
  EXPECT_EQ(tags.ForceColor(0xFFFF6666), 0);
  EXPECT_EQ(tags.Count(), 5);
  // With no name nearby, the description is made from the new tag's index.
  EXPECT_EQ(tags.ForceColor(0xFF123456), 5);  // near no named colour
  EXPECT_EQ(Show(tags.Get(5).fTagDescription), "Tag 5");
  EXPECT_EQ(tags.ForceColor(0xFFF7FF00), 6);
  EXPECT_EQ(Show(tags.Get(6).fTagDescription), "Yellow");
  // Within 32 of "Red", "Orchid" and "Rose": the last of them in the table names it.
  EXPECT_EQ(tags.ForceColor(0xFFFF99B2), 7);
  EXPECT_EQ(Show(tags.Get(7).fTagDescription), "Rose");
  EXPECT_EQ(changes, 0);

  TTagSettings copy;
  copy.OnChange = [&](TTagSettings&) { ++changes; };
  copy.Assign(tags);
  EXPECT_EQ(copy.Count(), 8);
  // Assigning eight tags notifies once, not once per tag.
  EXPECT_EQ(changes, 1);
}

TEST(TagSettings, StreamFormAndUnknownVersion) {
  TTagSettings tags;
  tags.AddTag().fTagColor = 0x80FF0000;
  TMemoryStream stream;
  tags.SaveToStream(stream);
  // The stream starts with version 1 and count 6, then the first colour 0xFFFF6666, all with the
  // low byte first.
  EXPECT_EQ(Bytes(stream.Bytes().begin(), stream.Bytes().begin() + 12),
            (Bytes{1, 0, 0, 0, 6, 0, 0, 0, 0x66, 0x66, 0xFF, 0xFF}));
  stream.SetPosition(0);
  TTagSettings back;
  back.Clear();
  back.LoadFromStream(stream);
  ASSERT_EQ(back.Count(), 6);
  EXPECT_EQ(back.Get(5).fTagColor, 0x80FF0000u);
  EXPECT_EQ(back.Get(2).fTagDescription, u"Completed");

  TMemoryStream version2;
  WriteCardinal(version2, 2);
  WriteInteger(version2, 1);
  version2.SetPosition(0);
  // An unknown version raises nothing but leaves the list empty, so the six tags loaded before are
  // gone.
  back.LoadFromStream(version2);
  EXPECT_EQ(back.Count(), 0);

  TMemoryStream huge;
  WriteCardinal(huge, 1);
  WriteInteger(huge, 100000000);
  huge.SetPosition(0);
  EXPECT_THROW(back.LoadFromStream(huge), EReadError);
}

TEST(TagObject, TypesColoursAndIndexes) {
  TTagSettings tags;
  TTagObject tag(&tags);
  int changes = 0;
  tag.OnChange = [&](TTagObject&) { ++changes; };
  EXPECT_FALSE(tag.Available());
  EXPECT_EQ(tag.TagIndex(), -1);
  // Going from no tag to index 2 changes type and data, and each of them notifies; setting the
  // same index again does not.
  tag.SetTagIndex(2);
  EXPECT_EQ(tag.TagType(), ttIndex);
  EXPECT_EQ(tag.TagColor(), 0xFF99FF9Au);
  EXPECT_TRUE(tag.Available());
  EXPECT_EQ(changes, 2);  // type and data
  tag.SetTagIndex(2);
  EXPECT_EQ(changes, 2);
  // Only the type is reset. The data keeps the old 2, so code has to check the type, or use
  // TagIndex, before trusting it.
  tag.SetTagIndex(-1);
  EXPECT_EQ(tag.TagType(), ttNone);
  EXPECT_EQ(tag.TagData(), 2u);
  EXPECT_EQ(tag.TagIndex(), -1);
  EXPECT_EQ(tag.TagColor(), 0u);
  // The five default tags end at index 4; the tag accepts 9 but reports itself as not available.
  tag.SetTagIndex(9);  // no such tag
  EXPECT_FALSE(tag.Available());
  tag.SetTagColor(0xFF010203);
  EXPECT_EQ(tag.TagType(), ttCustom);
  EXPECT_EQ(tag.TagColor(), 0xFF010203u);
  EXPECT_EQ(tag.TagIndex(), -1);
}

TEST(TagObject, EqualityAssignAndStream) {
  TTagSettings tags;
  TTagObject a(&tags);
  TTagObject b(&tags);
  EXPECT_TRUE(a.EqualsEx(b));
  a.SetTagColor(0xFF112233);
  b.SetTagColor(0xFF112233);
  EXPECT_FALSE(a.EqualsEx(b));  // custom tags never match
  a.SetTagIndex(1);
  b.SetTagIndex(1);
  EXPECT_TRUE(a.EqualsEx(b));
  b.SetTagIndex(3);
  EXPECT_FALSE(a.EqualsEx(b));

  int changes = 0;
  b.OnChange = [&](TTagObject&) { ++changes; };
  // Both tags are indexes and only the data differs, so this notifies once; the second Assign
  // finds nothing to change.
  b.Assign(a);
  EXPECT_EQ(changes, 1);
  b.Assign(a);
  EXPECT_EQ(changes, 1);

  TMemoryStream stream;
  a.SaveToStream(stream);
  // Two bytes hold the type, 2 for an index, and four hold the data, here index 1, low byte first.
  EXPECT_EQ(stream.Bytes(), (Bytes{2, 0, 1, 0, 0, 0}));
  stream.SetPosition(0);
  TTagObject c(&tags);
  c.LoadFromStream(stream);
  EXPECT_TRUE(c.EqualsEx(a));
  TMemoryStream unknown(Bytes{7, 0, 5, 0, 0, 0});
  // Type 7 is unknown and loads as no tag, replacing the index that c held.
  c.LoadFromStream(unknown);
  EXPECT_EQ(c.TagType(), ttNone);
}

TEST(ColorFunctions, BytesSwapsAndBrightness) {
  // Two channel orders are in use: these getters take red from the lowest byte, while alpha
  // colours keep blue there.
  EXPECT_EQ(ColorRed(0x00332211), 0x11);
  EXPECT_EQ(ColorGreen(0x00332211), 0x22);
  EXPECT_EQ(ColorBlue(0x00332211), 0x33);
  // Red and blue trade places and the alpha byte is cleared.
  EXPECT_EQ(SwapRedBlue(0xFF112233), 0x00332211u);
  uint8_t b2, b1, b0, b3;
  // The alpha output comes last in the argument list, after blue.
  ColorToARGBBytes(0x80112233, b2, b1, b0, b3);
  EXPECT_EQ((std::vector<int>{b3, b2, b1, b0}), (std::vector<int>{0x80, 0x11, 0x22, 0x33}));
  // Channels are clamped one by one: 0xF0 + 32 = 272 stops at 255, and 0xF0 - 250 stops at 0. The
  // top byte is left as it is.
  EXPECT_EQ(AdjustColorBrightness(0x00F0F0F0, 32), 0x00FFFFFFu);
  EXPECT_EQ(AdjustColorBrightness(0x00F0F0F0, -250), 0x00000000u);
  EXPECT_EQ(AdjustColorBrightness(0x7F102030, 16), 0x7F203040u);
  // A fully transparent colour counts as white, whatever its channels.
  EXPECT_EQ(AlphaColorBrightness(0x00000000), 255);
  EXPECT_EQ(AlphaColorBrightness(0xFF000000), 1);
  EXPECT_EQ(AlphaColorBrightness(0xFFFFFFFF), 255);
  // 255 * 82 / 256 is 81 in integers, so the result is 174. The division by 256 is also why opaque
  // black gives 1 and not 0.
  EXPECT_EQ(AlphaColorBrightness(0xFF00FF00), 255 - (255 * (255 - 173)) / 256);
  // Plain Euclidean distance: the channels differ by 3 and 4, giving 5.
  EXPECT_DOUBLE_EQ(ColorDistance(0x000000, 0x030400), 5.0);
  EXPECT_DOUBLE_EQ(ColorDistance(0xFF000000, 0x00000000), 0.0);  // alpha is not measured
}

TEST(ColorFunctions, ResolveAndConvert) {
  EXPECT_EQ(ColorToAlphaColor(0x00332211), 0xFF112233u);
  EXPECT_EQ(ColorToAlphaColorWithAlpha(0x00332211, 0x40), 0x40112233u);
  EXPECT_EQ(ResolveColor(0x00ABCDEF), 0x00ABCDEF);
  // A top byte of 0xFF marks a system colour index instead of channels; an index without an entry
  // resolves to 0.
  const TColor windowColor = static_cast<TColor>(0xFF000005);
  EXPECT_EQ(ResolveColor(windowColor), 0x00FFFFFF);
  EXPECT_EQ(ResolveColor(static_cast<TColor>(0xFF0000FE)), 0);
}

TEST(ColorFunctions, NearestColorNames) {
  struct Case {
    TAlphaColor color;
    const char* name;
  };
  // The last case has alpha 0 and still gets its name, since only the channels are compared.
  const Case cases[] = {
      {0xFFFF9999, "Red"}, {0xFF9A99FF, "Blue"},   {0xFF404040, "Dark Gray"}, {0xFF804020, ""},
      {0xFFFF6666, ""},    {0xFF8017C9, "Purple"}, {0xFF99CCFF, "Cyan"},      {0x00FF9999, "Red"},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(NearestColorName(c.color)), c.name) << std::hex << c.color;
}

}  // namespace
}  // namespace glyphtide
