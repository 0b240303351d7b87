/*
 * Covers the set of selected glyph indexes and the font description list. Selections go in one by
 * one or from a stream, and the tests read them back as a sorted list without duplicates. The font
 * list is filled item by item through setters, some of which trim their text, and is then reduced
 * to one item for each distinct face.
 */
#include "fontdata/selected_glyph_list.h"

#include <vector>

#include "fontdata/general_font_info.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

std::vector<int32_t> SelectedItems(const TSelectedGlyphList& aList) { return aList.IntegerList().Values(); }

TEST(SelectedGlyphList, SelectingKeepsSortedSet) {
  TSelectedGlyphList list;
  for (int32_t index : {5, 2, 9}) list.SetSelected(index, true);
  EXPECT_EQ(SelectedItems(list), (std::vector<int32_t>{2, 5, 9}));
  list.SetSelected(5, true);
  EXPECT_EQ(list.Count(), 3);
  list.SetSelected(5, false);
  EXPECT_FALSE(list.GetSelected(5));
  EXPECT_TRUE(list.GetSelected(9));
  list.SetSelected(7, false);  // absent: nothing happens
  EXPECT_EQ(SelectedItems(list), (std::vector<int32_t>{2, 9}));
  list.SelectSingleGlyph(4);
  EXPECT_EQ(SelectedItems(list), (std::vector<int32_t>{4}));
  // One item is left, so index 1 is just past the end and raises.
  EXPECT_THROW(list.Items(1), EListError);
}

TEST(SelectedGlyphList, UnsortedLoadIsSortedOnFirstUse) {
  TIntegerList unsorted{30, 4, 17, 8};
  TMemoryStream stream;
  unsorted.SaveToStream(stream);
  stream.SetPosition(0);
  TSelectedGlyphList list;
  list.LoadFromStream(stream);
  // These lookups come before anything else touches the loaded list, so the first must already
  // cope with the order 30, 4, 17, 8.
  for (int32_t index : {30, 4, 17, 8}) EXPECT_TRUE(list.GetSelected(index)) << index;
  EXPECT_FALSE(list.GetSelected(5));
  EXPECT_EQ(SelectedItems(list), (std::vector<int32_t>{4, 8, 17, 30}));

  TSelectedGlyphList copy;
  copy.Assign(list);
  copy.SetSelected(1, true);
  EXPECT_EQ(SelectedItems(copy), (std::vector<int32_t>{1, 4, 8, 17, 30}));
  TMemoryStream saved;
  copy.SaveToStream(saved);
  // A four-byte count, then four bytes for each of the five indexes.
  EXPECT_EQ(saved.Size(), 4 + 5 * 4);
}

// Excluding an index that is not selected, here 8, has no effect. DeleteLast removes from the high
// end, and a count above the list's size empties it.
TEST(SelectedGlyphList, ExcludeAndDeleteLast) {
  TSelectedGlyphList list;
  for (int32_t index : {1, 2, 3, 4, 5}) list.SetSelected(index, true);
  TSelectedGlyphList other;
  other.SetSelected(2, true);
  other.SetSelected(4, true);
  other.SetSelected(8, true);
  list.Exclude(other);
  EXPECT_EQ(SelectedItems(list), (std::vector<int32_t>{1, 3, 5}));
  list.DeleteLast(1);
  EXPECT_EQ(SelectedItems(list), (std::vector<int32_t>{1, 3}));
  list.DeleteLast(10);
  EXPECT_EQ(list.Count(), 0);
}

TEST(GeneralFontInfo, TrimmedSetters) {
  TGeneralFontInfoItem item;
  item.SetFontStyle(u"  Bold ");
  item.SetFontFamilyName(u" Family ");
  item.SetFullFontName(u" Full ");
  item.SetFullFontNameKnownByWindows(u" Windows ");
  item.SetPreferredFontFamilyName(u" Pref ");
  item.SetPreferredFontStyle(u" Style ");
  item.SetFontNameForRegistry(u" Reg ");
  item.SetCopyright(u" (c) ");
  EXPECT_EQ(item.FontStyle(), u"Bold");
  EXPECT_EQ(item.FontFamilyName(), u" Family ");
  EXPECT_EQ(item.FullFontName(), u"Full");
  EXPECT_EQ(item.FullFontNameKnownByWindows(), u" Windows ");
  EXPECT_EQ(item.PreferredFontFamilyName(), u"Pref");
  EXPECT_EQ(item.PreferredFontStyle(), u"Style");
  EXPECT_EQ(item.FontNameForRegistry(), u"Reg");
  EXPECT_EQ(item.Copyright(), u" (c) ");
  EXPECT_FALSE(item.Selected);
  EXPECT_EQ(item.FVFontType, fdtUnknown);
}

// Faces are equal when family, weight and italic all match. The third repeats the first and the
// sixth repeats the second; neither pair is adjacent, so comparing neighbours would not be enough.
TEST(GeneralFontInfo, RemoveFNTDuplicatesKeepsFirstOfEachFace) {
  struct Face {
    const char16_t* family;
    uint16_t weight;
    uint8_t italic;
  };
  const Face faces[] = {{u"A", 400, 0}, {u"B", 400, 0}, {u"A", 400, 0}, {u"A", 700, 0}, {u"A", 400, 1}, {u"B", 400, 0}};
  TGeneralFontInfoList list;
  for (const Face& face : faces) {
    TGeneralFontInfoItem& item = list.Add();
    item.SetFontFamilyName(face.family);
    item.Weight = face.weight;
    item.Italic = face.italic;
    item.SetCopyright(IntToText(list.Count()));
  }
  list.RemoveFNTDuplicates();
  std::vector<TText> kept;
  for (int32_t i = 0; i < list.Count(); ++i) kept.push_back(list.GetGeneralFontInfo(i).Copyright());
  EXPECT_EQ(kept, (std::vector<TText>{u"1", u"2", u"4", u"5"}));
}

}  // namespace
}  // namespace glyphtide
