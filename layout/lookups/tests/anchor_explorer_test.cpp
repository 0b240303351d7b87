// The explorer entries of single adjustment and of the mark and cursive
// subtables: which items a glyph or a class reaches, and their texts.
#include <gtest/gtest.h>

#include "layout/lookups/gpos_cursive_lookup.h"
#include "layout/lookups/gpos_mark_lookup.h"
#include "layout/lookups/gpos_single_explorer.h"
#include "layout/lookups/gpos_single_lookup.h"
#include "layout/lookups/tests/anchor_lookup_test_font.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"
#include "variations/font_masters.h"

namespace glyphtide {
namespace {

using testing::TAnchorLookupFont;

// Adds a new class on each call, even when an equal one exists; the test of single items relies on
// this. The returned pointer is taken before the list becomes the owner.
TGlyphClass* NamedClass(TAnchorLookupFont& aFont, const char16_t* aName, std::initializer_list<int32_t> aGlyphs) {
  std::unique_ptr<TGlyphClass> made = aFont.Set().GlyphClasses().AddGlyphClass(gcsUser, aName);
  for (const int32_t id : aGlyphs) made->AddGlyphByID(id);
  TGlyphClass* result = made.get();
  aFont.Set().GlyphClasses().Add(std::move(made));
  return result;
}

std::vector<TText> Texts(const TOTLFExplorerGroup& aGroup) {
  std::vector<TText> out;
  for (int32_t i = 0; i < aGroup.Count(); ++i) out.push_back(aGroup.Items(i).DisplayName());
  return out;
}

// Appends an item with one value at the default master. aClass may be null, which gives an item
// without a class.
TGPOSSingleItem* AddSingle(TAnchorLookupFont& aFont, TGlyphClass* aClass, int16_t aXAdvance) {
  auto& sub = dynamic_cast<TGPOSSingleLookupSub&>(aFont.Sub());
  auto item = std::make_unique<TGPOSSingleItem>(&aFont.Set(), aClass);
  item->Layers().AddMaster(*aFont.font.FontMasters().DefaultMaster()).Value().SetXAdvance(aXAdvance);
  TGPOSSingleItem* result = item.get();
  sub.Items().Add(std::move(item));
  return result;
}

// A glyph reaches the items whose class contains it, while a class reaches only the items that
// refer to that very class object. Both searches add their entries to the same group.
TEST(AnchorExplorer, SingleItemsAnEntryForTheGlyphAnotherForTheClass) {
  TAnchorLookupFont f(8, 1);
  TGlyphClass* ab = NamedClass(f, u"ab", {1, 2});
  TGPOSSingleItem* first = AddSingle(f, ab, 10);
  TGPOSSingleItem* second = AddSingle(f, f.Set().GlyphClasses().ForceByGlyphId(2), -5);
  AddSingle(f, nullptr, 7);  // a class gone: never shown, never a fault
  struct TCase {
    int32_t Glyph;  // -1: none
    TGlyphClass* GlyphClass;
    std::vector<TGPOSSingleItem*> Items;
  };
  // Glyph 2 is in ab and also has a class of its own, so it reaches both items in list order.
  // Glyph 1 asked for together with ab gives the first item twice, once through the glyph and once
  // through the class.
  const std::vector<TCase> cases = {
      {1, nullptr, {first}},
      {2, nullptr, {first, second}},
      {3, nullptr, {}},
      {-1, ab, {first}},
      {-1, NamedClass(f, u"ab2", {1, 2}), {}},  // an equal class is not the class
      {1, ab, {first, first}},
      {-1, nullptr, {}},
  };
  auto& sub = dynamic_cast<TGPOSSingleLookupSub&>(f.Sub());
  for (const TCase& c : cases) {
    TOTLFExplorerGroup group(u"g");
    sub.BuildExplorer(group, c.Glyph >= 0 ? f.font.Glyph(c.Glyph) : nullptr, c.GlyphClass);
    std::vector<TGPOSSingleItem*> items;
    for (int32_t i = 0; i < group.Count(); ++i) {
      auto* entry = dynamic_cast<TOTLFExplorerGPOSSingle*>(&group.Items(i));
      // Stops the test here, before a null entry would be used in the next lines.
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->Parent(), &group);
      items.push_back(entry->GPOSSingle());
    }
    EXPECT_EQ(items, c.Items) << c.Glyph;
  }
  TOTLFExplorerGroup group(u"g");
  sub.BuildExplorer(group, f.font.Glyph(2), nullptr);
  // A class of several glyphs shows its name behind an @, a class of one glyph just the glyph
  // name.
  EXPECT_EQ(Texts(group), (std::vector<TText>{u"@ab - " + ExplorerValueText(first->Layers()),
                                              u"g2 - " + ExplorerValueText(second->Layers())}));
  // The expected texts above come from ExplorerValueText too, so this checks separately that the
  // advance of 10 really appears.
  EXPECT_NE(Texts(group)[0].find(u"10"), TText::npos);
}

// The two sides of an entry, with null where a side is not filled. Equality compares the pointers,
// so an equal class in another object does not count as a match.
struct TSideEntry {
  TGlyphClass* First;
  TGlyphClass* Second;
  TGlyphContainer* FirstGlyph;
  TGlyphContainer* SecondGlyph;
  bool operator==(const TSideEntry&) const = default;
};

std::vector<TSideEntry> Entries(const TOTLFExplorerGroup& aGroup) {
  std::vector<TSideEntry> out;
  for (int32_t i = 0; i < aGroup.Count(); ++i) {
    // The cast to a reference throws on an entry of another kind, which fails the test instead of
    // skipping the entry.
    const auto& entry = dynamic_cast<const TOTLFExplorerGPOSXXX&>(aGroup.Items(i));
    out.push_back({entry.GlyphClassFirst(), entry.GlyphClassSecond(), entry.GlyphFirst(), entry.GlyphSecond()});
  }
  return out;
}

TEST(AnchorExplorer, MarkAndCursiveSubtablesListBaseClassesThenMarkClasses) {
  for (const int32_t type : {3, 4, 5, 6}) {
    // A new font for each type, so classes and references from the previous round cannot add
    // entries.
    TAnchorLookupFont f(8, type);
    auto& sub = dynamic_cast<TGPOSXXXLookupSub&>(f.Sub());
    TGlyphClass* bases = NamedClass(f, u"bases", {1, 2});
    TGlyphClass* more = NamedClass(f, u"more", {2, 3});
    TGlyphClass* marks = NamedClass(f, u"marks", {2, 5});
    sub.Bases().AddRef(bases);
    sub.Bases().AddRef(more);
    sub.Marks().AddRef(marks);
    TGlyphContainer* g2 = f.font.Glyph(2);
    TGlyphContainer* g5 = f.font.Glyph(5);
    struct TCase {
      TGlyphContainer* Glyph;
      TGlyphClass* GlyphClass;
      std::vector<TSideEntry> Expected;
    };
    // Base matches fill the first side and mark matches the second. Asking for glyph 5 together
    // with marks gives two equal entries, since glyph and class are searched separately and the
    // class entry carries the glyph as well. With no glyph given, both glyph fields stay null.
    const std::vector<TCase> cases = {
        // Glyph 2 is on both sides: both base classes, then the mark class.
        {g2, nullptr, {{bases, nullptr, g2, nullptr}, {more, nullptr, g2, nullptr}, {nullptr, marks, nullptr, g2}}},
        {g5, nullptr, {{nullptr, marks, nullptr, g5}}},
        {f.font.Glyph(7), nullptr, {}},
        {nullptr, more, {{more, nullptr, nullptr, nullptr}}},
        {nullptr, marks, {{nullptr, marks, nullptr, nullptr}}},
        {g5, marks, {{nullptr, marks, nullptr, g5}, {nullptr, marks, nullptr, g5}}},
        {nullptr, nullptr, {}},
    };
    for (const TCase& c : cases) {
      TOTLFExplorerGroup group(u"g");
      sub.BuildExplorer(group, c.Glyph, c.GlyphClass);
      EXPECT_EQ(Entries(group), c.Expected) << type;
      for (int32_t i = 0; i < group.Count(); ++i) EXPECT_EQ(group.Items(i).Parent(), &group);
    }
    TOTLFExplorerGroup group(u"g");
    sub.BuildExplorer(group, g2, nullptr);
    // The side an entry does not fill is shown as three dots, so base classes stand on the left
    // and mark classes on the right.
    EXPECT_EQ(Texts(group), (std::vector<TText>{u"@bases - ...", u"@more - ...", u"... - @marks"})) << type;
  }
}

}  // namespace
}  // namespace glyphtide
