/*
 * Checks how a font's list of glyph classes finds, names, creates, merges, cleans and streams its
 * classes. The fixture builds a 16-glyph font, and the tests work on the class list inside that
 * font's feature set, so glyph ids, glyph names and class names all refer to one small known font.
 * Helpers build a class first and hand it to the list afterwards, and the tests then use raw
 * pointers to what the list owns. Many expectations depend on list order and on whether a class is
 * a single-glyph class, because name searches pass those by while glyph searches look for them.
 * The undo and deletion tests need a fixed order: mark glyphs, compute the class flags, save, then
 * clean.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "container/font_container.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class_list.h"
#include "layout/tables/glyph_id_list.h"

namespace glyphtide {
namespace {

// Glyphs: .notdef, a, x, one, b, then zero..nine at 5..14, c at 15.
class GlyphClassList : public ::testing::Test {
 protected:
  void SetUp() override {
    // Glyph 3 ("one") and glyph 6 ("one.d") are both mapped to the character '1'. The digit-run
    // tests use ids 5 to 14, so they go through glyph 6, while glyph 3 serves as an ordinary glyph
    // with a longer name.
    const std::vector<std::pair<const char16_t*, int32_t>> glyphs = {
        {u".notdef", -1}, {u"a", 'a'}, {u"x", 'x'}, {u"one", '1'}, {u"b", 'b'}};
    const char16_t* digits[] = {u"zero", u"one.d", u"two", u"three", u"four",
                                u"five", u"six",   u"seven", u"eight", u"nine"};
    fFont.SetGlyphCount(16);
    for (int32_t i = 0; i < 5; ++i) Name(i, glyphs[i].first, glyphs[i].second);
    for (int32_t i = 0; i < 10; ++i) Name(5 + i, digits[i], '0' + i);
    // The blanks around this name are deliberate: a class name derived from glyph 15 must come out
    // as "_c", which shows that the glyph name is trimmed.
    Name(15, u" c\t", 'c');
  }
  void Name(int32_t aGlyph, const char16_t* aName, int32_t aCodePoint) {
    fFont.Items(aGlyph)->SetName(aName);
    // A negative code point means the glyph gets a name but no character, as for .notdef.
    if (aCodePoint >= 0) fFont.AddCharacter(aCodePoint, aGlyph);
  }
  TOpenTypeFeatureSet& Set() { return fFont.FeatureSet(); }
  TGlyphClassList& Classes() { return Set().GlyphClasses(); }
  // Builds a class and gives it to the list. AddGlyphClass only creates the object and leaves
  // ownership with the caller; the later Add puts it in the list. The raw pointer is taken before
  // the move and is good only while the list keeps the class.
  TGlyphClass* Add(TGlyphClassSource aSource, std::initializer_list<int32_t> aIds, const char16_t* aName = u"") {
    std::unique_ptr<TGlyphClass> glyphClass = Classes().AddGlyphClass(aSource, aName);
    for (const int32_t id : aIds) glyphClass->AddGlyphByID(id);
    TGlyphClass* result = glyphClass.get();
    Classes().Add(std::move(glyphClass));
    return result;
  }
  // Builds a class that stays outside the list, so a search by content can match only listed
  // classes and not the probe itself. The caller owns the result.
  std::unique_ptr<TGlyphClass> Loose(std::initializer_list<int32_t> aIds) {
    std::unique_ptr<TGlyphClass> glyphClass = Classes().AddGlyphClass(gcsFont, u"");
    for (const int32_t id : aIds) glyphClass->AddGlyphByID(id);
    return glyphClass;
  }
  TFontContainer fFont;
};

// Class 0 is reached by index -1 and by its exact name, but the case-insensitive search does not
// return it. That search therefore gives nullptr until a listed class called "Class0" exists.
TEST_F(GlyphClassList, Class0ByIndexAndNames) {
  TGlyphClass* class0 = Classes().Class0();
  EXPECT_EQ(class0->Name(), u"class0");
  EXPECT_EQ(class0->Id234(), -1);
  EXPECT_EQ(class0->Source(), gcsSystem);
  EXPECT_EQ(Classes().GetItem(-1), class0);
  EXPECT_EQ(Classes().GetClassByName(u"class0"), class0);
  EXPECT_EQ(Classes().GetClassByFullName(u"@class0"), class0);
  EXPECT_EQ(Classes().GetClassByNameCI(u"CLASS0"), nullptr);
  TGlyphClass* named = Add(gcsFont, {1}, u"Class0");
  EXPECT_EQ(Classes().GetClassByNameCI(u"CLASS0"), named);
  // With one listed class the valid indices are -1 and 0, so 1 and -2 are the nearest values
  // outside the range on either side.
  EXPECT_THROW(Classes().GetItem(1), Exception);
  EXPECT_THROW(Classes().GetItem(-2), Exception);
  EXPECT_EQ(Classes().Count(), 1);  // class 0 is no item
}

// The single-glyph class is added first under the same name, so a plain first-match search by name
// would return it. The name searches must pass over it and reach the later font class.
TEST_F(GlyphClassList, LookupsSkipSingleGlyphClassesByName) {
  TGlyphClass* single = Add(gcsSingle, {1}, u"caps");
  TGlyphClass* font = Add(gcsFont, {1, 4}, u"caps");
  EXPECT_EQ(Classes().GetClassByName(u"caps"), font);
  EXPECT_EQ(Classes().GetClassByFullName(u"@caps"), font);
  // A full name needs the leading "@"; without it the text is not taken as a class name here.
  EXPECT_EQ(Classes().GetClassByFullName(u"caps"), nullptr);
  TGlyphClass* found = nullptr;
  // Glyph 1 is in both classes, and the search by glyph returns the single-glyph one. Glyph 4 is
  // only in the two-glyph class, so FindByGlyphId below fails for it, while FindClassByGlyph
  // accepts a class of several glyphs.
  EXPECT_TRUE(Classes().FindByGlyph(fFont.Items(1), found));
  EXPECT_EQ(found, single);
  EXPECT_TRUE(Classes().FindByGlyphId(1, found));
  EXPECT_EQ(found, single);
  EXPECT_TRUE(Classes().FindByGlyphName(u"a", found));
  EXPECT_FALSE(Classes().FindByGlyphId(4, found));
  EXPECT_EQ(Classes().FindClassByGlyph(fFont.Items(4)), font);
  EXPECT_TRUE(Classes().FindByClass(*Loose({1, 4}), found));
  EXPECT_EQ(found, font);
  // Glyph order is part of the comparison: {4, 1} does not match the listed {1, 4}.
  EXPECT_FALSE(Classes().FindByClass(*Loose({4, 1}), found));
  // GetCount gives 3 for two added classes, so it cannot be swapped for Count, which leaves class
  // 0 out.
  EXPECT_EQ(Classes().GetCount(), 3);
  EXPECT_EQ(Classes().NonAutoCount(), 1);
}

// A class made for one glyph is named "_" plus the glyph's name, and asking again for the same
// glyph returns the same object instead of adding another.
TEST_F(GlyphClassList, SingleGlyphClassNames) {
  TGlyphClass* a = Classes().ForceByGlyph(fFont.Items(1));
  EXPECT_EQ(a->Name(), u"_a");
  EXPECT_TRUE(a->IsSingleClass());
  EXPECT_EQ(Classes().ForceByGlyph(fFont.Items(1)), a);
  // A single-glyph class never blocks a name; another kind does.
  EXPECT_EQ(Classes().ForceByGlyphId(1), a);
  // Occupies "_c" with a class of another kind, so the name derived from glyph 15 has to take the
  // suffix 1.
  Add(gcsFont, {4, 2}, u"_c");
  EXPECT_EQ(Classes().ForceByGlyphId(15)->Name(), u"_c1");  // trimmed glyph name " c\t"
  EXPECT_EQ(Classes().ForceByGlyphId(999)->Glyphs().First(), fFont.Items(0));  // invalid id: glyph 0
}

TEST_F(GlyphClassList, NamesBesideANonSingleClass) {
  Add(gcsFont, {2, 4}, u"_a");
  EXPECT_EQ(Classes().ForceByGlyph(fFont.Items(1))->Name(), u"_a1");
}

// Automatic names come either from the first glyph or from a running number. For context classes
// {2, 4} starts with x and gives "CG_" + "_x", whereas {3, 4} starts with the glyph "one" and gets
// the first free number, "CG_1". A taken glyph-based name gets a number appended, as {2, 1} shows
// with "CG__x1".
TEST_F(GlyphClassList, ContextAutoAndDigitNames) {
  struct TCase {
    std::vector<int32_t> Glyphs;
    const char16_t* Expected;
  };
  auto name = [&](const std::vector<int32_t>& aGlyphs, auto aNamer) {
    auto glyphClass = Classes().AddGlyphClass(gcsAuto, u"");
    for (int32_t id : aGlyphs) glyphClass->AddGlyphByID(id);
    TGlyphClass* raw = glyphClass.get();
    // The class joins the list unnamed and is named afterwards, so the naming call has to cope
    // with a class that is already a member. The raw pointer stays usable because the list now
    // owns the object.
    Classes().Add(std::move(glyphClass));
    aNamer(*raw);
    return raw->Name();
  };
  auto context = [&](TGlyphClass& c) { Classes().CreateUniqueContextClassName(c); };
  EXPECT_EQ(name({2, 4}, context), u"CG__x");
  EXPECT_EQ(name({3, 4}, context), u"CG_1");
  EXPECT_EQ(name({3, 2}, context), u"CG_2");
  EXPECT_EQ(name({2, 1}, context), u"CG__x1");
  auto autoName = [&](TGlyphClass& c) { Classes().CreateUniqueAutoClassName(c, u"ALT_"); };
  // The ten digits in order from zero to nine get a FIGS name, and the given prefix is ignored.
  // Swapping the first two breaks the run, so that class falls back to the prefix and a number,
  // "ALT_1".
  EXPECT_EQ(name({5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, autoName), u"FIGS1");
  EXPECT_EQ(name({5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, autoName), u"FIGS2");
  EXPECT_EQ(name({6, 5, 7, 8, 9, 10, 11, 12, 13, 14}, autoName), u"ALT_1");
  EXPECT_EQ(name({1}, autoName), u"ALT__a");
  // An empty class has no first glyph to be named after, so it takes the next free number after
  // "ALT_1".
  EXPECT_EQ(name({}, autoName), u"ALT_2");
}

// A class added under an automatic name gets the name that adding it and
// then naming it gives, and the name index finds it under that name.
TEST_F(GlyphClassList, AddingUnderAnAutoNameNamesAsAddingThenNaming) {
  // Repeated glyph lists are intended: the second {1} must become "KernClass_a1", since the class
  // added for the first {1} is still listed. {2, 4} and {4, 2} differ only in order and are named
  // after x and b.
  const std::vector<std::vector<int32_t>> cases = {
      {1}, {1}, {2, 4}, {4, 2}, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, {3}, {}, {}, {15}};
  const auto make = [&](const std::vector<int32_t>& aGlyphs) {
    std::unique_ptr<TGlyphClass> glyphClass = Classes().AddGlyphClass(gcsFont, u"");
    for (const int32_t id : aGlyphs) glyphClass->AddGlyphByID(id);
    return glyphClass;
  };
  std::vector<TText> names;
  for (const std::vector<int32_t>& glyphs : cases) {
    std::unique_ptr<TGlyphClass> twin = make(glyphs);
    TGlyphClass* twinRaw = twin.get();
    Classes().Add(std::move(twin));
    Classes().CreateUniqueAutoClassName(*twinRaw, u"KernClass");
    const TText expected = twinRaw->Name();
    // The twin must go before the real class is added. If it stayed, its name would be taken and
    // AddUniqueAutoNamed would have to pick the next one, so the two could not be compared.
    Classes().Delete(Classes().Count() - 1);
    TGlyphClass* added = Classes().AddUniqueAutoNamed(make(glyphs), u"KernClass");
    EXPECT_EQ(added->Name(), expected);
    EXPECT_EQ(Classes().Items(Classes().Count() - 1), added);
    EXPECT_EQ(Classes().GetClassByName(expected), added);
    names.push_back(expected);
  }
  EXPECT_EQ(names, (std::vector<TText>{u"KernClass_a", u"KernClass_a1", u"KernClass_x", u"KernClass_b", u"FIGS1",
                                       u"FIGS2", u"KernClass_one", u"KernClass1", u"KernClass2", u"KernClass_c"}));
}

// Each pair of flags has its own counter. Two classes named with (true, true) get 1 and 2 although
// their glyphs are the same, the counter for (true, false) stays at 0, and the first class named
// with (false, false) starts again at 1.
TEST_F(GlyphClassList, MarkAttachmentNamesKeepTheirCounter) {
  std::vector<TText> names;
  for (int i = 0; i < 2; ++i) {
    TGlyphClass* glyphClass = Add(gcsAuto, {3, 5});
    Classes().CreateUniqueM2XClassName(*glyphClass, true, true);
    names.push_back(glyphClass->Name());
  }
  EXPECT_EQ(names, (std::vector<TText>{u"M2B_B_1", u"M2B_B_2"}));
  EXPECT_EQ(Classes().M2XCounter(true, true), 2);
  EXPECT_EQ(Classes().M2XCounter(true, false), 0);
  TGlyphClass* mark = Add(gcsAuto, {3, 5});
  Classes().CreateUniqueM2XClassName(*mark, false, false);
  EXPECT_EQ(mark->Name(), u"M2M_M_1");
}

// The list takes its read-only state from the feature set. In that state classes are still
// created, but each naming path tried here yields "RO", so names are not unique and cannot serve
// as keys.
TEST_F(GlyphClassList, ReadOnlyNamesAreRO) {
  Set().SetIsReadOnly(true);
  EXPECT_TRUE(Classes().IsReadOnly());
  EXPECT_EQ(Classes().ForceByGlyph(fFont.Items(1))->Name(), u"RO");
  EXPECT_EQ(Classes().ForceByGlyphId(4)->Name(), u"RO");
  TGlyphClass* context = Add(gcsAuto, {2, 4});
  Classes().CreateUniqueContextClassName(*context);
  EXPECT_EQ(context->Name(), u"RO");
}

// The first holder of a name keeps it and later ones get a suffix, with their own letter case
// preserved. The third class becomes "CAPS_2" because "CAPS_1" would equal the second's new name
// "caps_1" when case is ignored. The single-glyph class is neither renamed nor counted as a clash.
TEST_F(GlyphClassList, ForceUniqueCIRenamesLaterClashes) {
  TGlyphClass* first = Add(gcsFont, {1}, u"Caps");
  TGlyphClass* second = Add(gcsFont, {2}, u"caps");
  TGlyphClass* third = Add(gcsFont, {4}, u"CAPS");
  TGlyphClass* single = Add(gcsSingle, {1}, u"cAPS");
  Classes().ForceUniqueCI();
  EXPECT_EQ(first->Name(), u"Caps");
  EXPECT_EQ(second->Name(), u"caps_1");
  EXPECT_EQ(third->Name(), u"CAPS_2");
  EXPECT_EQ(single->Name(), u"cAPS");
}

// The boolean results do not all mean the same. ForceByClass returns false when an existing class
// was used and nothing was added, while ForceFullByName returns true for an existing class and
// false only when the name leads nowhere.
TEST_F(GlyphClassList, ForceOperations) {
  TGlyphClass* existing = Add(gcsFont, {1, 4}, u"ab");
  TGlyphClass* result = nullptr;
  EXPECT_FALSE(Classes().ForceByClass(Loose({1, 4}), result));
  EXPECT_EQ(result, existing);
  EXPECT_EQ(Classes().Count(), 1);
  TGlyphIdList ids;
  ids.Add(4);
  ids.Add(1);
  // {4, 1} differs in order from the listed {1, 4}, so a second class is created.
  EXPECT_TRUE(Classes().ForceByGlyphIds(ids, result));
  EXPECT_EQ(Classes().Count(), 2);
  EXPECT_EQ(result->Source(), gcsFont);
  EXPECT_EQ(Classes().ForceByName(u"ab"), existing);
  // An unknown name makes ForceByName create a class, unlike ForceFullByName, which fails for
  // "@missing" below.
  TGlyphClass* made = Classes().ForceByName(u"new");
  EXPECT_EQ(made->Source(), gcsFont);
  EXPECT_EQ(made->Name(), u"new");
  EXPECT_TRUE(Classes().ForceByGlyphName(u"x", result));
  EXPECT_EQ(result->Name(), u"x");  // named exactly like the glyph
  EXPECT_TRUE(result->IsSingleClass());
  EXPECT_FALSE(Classes().ForceByGlyphName(u"missing", result));
  EXPECT_TRUE(Classes().ForceFullByName(u"@ab", result));
  EXPECT_EQ(result, existing);
  // Without "@" the text is read as a glyph name, so the result is a class holding glyph 4.
  EXPECT_TRUE(Classes().ForceFullByName(u"b", result));
  EXPECT_EQ(result->Glyphs().First(), fFont.Items(4));
  EXPECT_FALSE(Classes().ForceFullByName(u"@missing", result));
}

// Both lists hold a single-glyph "_a" and a class "caps". Merging appends the incoming "_a" as a
// third class, because single-glyph classes are not matched by name, but overwrites the existing
// "caps" in place: the pointer stays the same while its source changes from user to font and its
// glyphs from {4} to {2}.
TEST_F(GlyphClassList, MergeDoesNotMatchSingleClassesByName) {
  TFontContainer other;
  other.SetGlyphCount(16);
  TGlyphClassList& source = other.FeatureSet().GlyphClasses();
  auto single = std::make_unique<TGlyphClass>(&other.FeatureSet(), gcsSingle);
  single->AddGlyphByID(1);
  single->SetName(u"_a");
  source.Add(std::move(single));
  auto font = std::make_unique<TGlyphClass>(&other.FeatureSet(), gcsFont);
  font->AddGlyphByID(2);
  font->SetName(u"caps");
  source.Add(std::move(font));

  Classes().ForceByGlyph(fFont.Items(1));
  TGlyphClass* caps = Add(gcsUser, {4}, u"caps");
  Classes().Merge(source);
  ASSERT_EQ(Classes().Count(), 3);
  EXPECT_EQ(Classes().Items(2)->Name(), u"_a");
  EXPECT_TRUE(Classes().Items(2)->IsSingleClass());
  EXPECT_EQ(caps->Source(), gcsFont);
  EXPECT_EQ(caps->Glyphs().First(), fFont.Items(2));  // re-bound to this font
  // Ids are expected to equal list positions after a merge; sub-class references in the project
  // stream depend on such ids.
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Classes().Items(i)->Id234(), i);

  // Assign replaces the content instead of merging, so the count drops from 3 to the source's 2.
  Classes().Assign(source);
  ASSERT_EQ(Classes().Count(), 2);
  EXPECT_EQ(Classes().Items(1)->Name(), u"caps");
  EXPECT_EQ(Classes().Items(1)->Glyphs().First(), fFont.Items(2));
}

// Only classes with a reference are taken over, and a second call with the same source adds
// nothing. "idle" was never referenced and stays out.
TEST_F(GlyphClassList, AssignReferencedAppendsEachClassOnce) {
  TGlyphClass* used = Add(gcsFont, {1}, u"used");
  Add(gcsFont, {2}, u"idle");
  used->Reference();
  // The view shares its classes with the font's list, which still owns them, so it must not own
  // them too or they would be freed twice.
  TGlyphClassList view(&Set(), false);
  view.AssignReferenced(Classes());
  view.AssignReferenced(Classes());
  ASSERT_EQ(view.Count(), 1);
  EXPECT_EQ(view.Items(0), used);
  // This list starts out owning its objects; AssignByRef has to switch that off because the
  // classes belong to the other list.
  TGlyphClassList byRef(&Set(), true);
  byRef.AssignByRef(Classes());
  EXPECT_FALSE(byRef.OwnsObjects());
  EXPECT_EQ(byRef.Count(), 2);
}

// Cleaning removes classes nobody uses. A class survives when a lookup filters by it, when the
// attachment or filter lists hold it, or when it is a sub-class of a survivor.
TEST_F(GlyphClassList, CleanClassesKeepsReferencedAndGdefClasses) {
  // Rebuilds all six classes from nothing, since each cleaning run deletes some of them. The
  // numbers beside the classes are the indices used in the lines that link them.
  auto build = [&] {
    Classes().Clear();
    Set().AttachClasses().Clear();
    Set().FilterClasses().Clear();
    Set().Lookups().Clear();
    Add(gcsSingle, {1}, u"_a");        // 0 unreferenced single
    Add(gcsFont, {2, 4}, u"idle");     // 1 unreferenced
    Add(gcsFont, {4}, u"filter");      // 2 a lookup's mark filtering set
    Add(gcsFont, {1, 2}, u"attach");   // 3 GDEF attachment class
    Add(gcsFont, {2}, u"markset");     // 4 GDEF mark glyph set
    Add(gcsSingle, {3}, u"_one");      // 5 sub-class of the attachment class
    Classes().Items(3)->SubClasses().AddRef(Classes().Items(5));
    // "idle" refers to "_a" but is itself unreferenced, so this link does not save "_a" from being
    // freed. "_one" is kept by the same kind of link because its parent is in use.
    Classes().Items(1)->SubClasses().AddRef(Classes().Items(0));
    auto lookup = std::make_unique<TAbstractFeatureSetLookup>(&Set());
    lookup->SetFilterClass(Classes().Items(2));
    Set().Lookups().Add(std::move(lookup));
    Set().AttachClasses().AddRef(Classes().Items(3));
    Set().FilterClasses().AddRef(Classes().Items(4));
  };
  auto names = [&] {
    std::vector<TText> result;
    for (const TGlyphClass* c : Classes()) result.push_back(c->Name());
    return result;
  };
  build();
  // With this flag only unreferenced single-glyph classes go, so "idle" remains; the run without
  // flags below removes it as well.
  Classes().CleanClasses({gcfSingleOnly});
  EXPECT_EQ(names(), (std::vector<TText>{u"idle", u"filter", u"attach", u"markset", u"_one"}));
  EXPECT_EQ(Classes().Items(0)->SubClasses().Count(), 0);  // the freed class is no sub-class any more
  build();
  Classes().CleanClasses({});
  EXPECT_EQ(names(), (std::vector<TText>{u"filter", u"attach", u"markset", u"_one"}));
  EXPECT_EQ(Classes().GetItem(-1)->Name(), u"class0");
}

// Deleting marked content is separate from deleting unused content: "keep" has no reference
// either, yet it stays and only loses glyph 2. "gone" loses its only glyph and disappears from the
// list and from the sub-classes of "keep".
TEST_F(GlyphClassList, CleanClassesDeletesMarkedAndPendingGlyphs) {
  TGlyphClass* keep = Add(gcsFont, {1, 2}, u"keep");
  Add(gcsFont, {4}, u"gone");
  keep->SubClasses().AddRef(Classes().Items(1));
  fFont.Items(2)->MarkForDeletion();
  fFont.Items(4)->MarkForDeletion();
  // Turns the marks on glyphs into flags on classes. It has to run after the marking and before
  // the cleaning, which works from these flags.
  Classes().CalculateClassDeletionFlags();
  Classes().CleanClasses({gcfDeleteMarked});
  ASSERT_EQ(Classes().Count(), 1);
  EXPECT_EQ(keep->Glyphs().Count(), 1);
  EXPECT_EQ(keep->SubClasses().Count(), 0);
}

// Fast mode answers searches by glyph id from an index that is built on entry and kept up to date
// while classes are added or removed. Begin and End are counted, so only the outermost End leaves
// the mode.
TEST_F(GlyphClassList, FastGlyphIdModeNestsAndIndexes) {
  TGlyphClass* a = Classes().ForceByGlyphId(1);
  Classes().BeginFastGlyphId();
  EXPECT_TRUE(Classes().IsInFastGlyphId());
  EXPECT_EQ(Classes().ForceByGlyphId(1), a);  // from the rebuilt index
  TGlyphClass* b = Classes().ForceByGlyphId(4);
  EXPECT_EQ(Classes().ForceByGlyphId(4), b);
  // ForceByGlyph finds and enters the index by the glyph itself; a nested
  // bracket does not rebuild it.
  EXPECT_EQ(Classes().ForceByGlyph(fFont.Items(4)), b);
  TGlyphClass* x = Classes().ForceByGlyph(fFont.Items(2));
  Classes().BeginFastGlyphId();
  Classes().EndFastGlyphId();
  EXPECT_TRUE(Classes().IsInFastGlyphId());
  // The class was entered by glyph and is now found by id, which shows that both calls share one
  // index and that the inner End did not drop it.
  EXPECT_EQ(Classes().ForceByGlyphId(2), x);
  Classes().EndFastGlyphId();
  EXPECT_FALSE(Classes().IsInFastGlyphId());
  EXPECT_EQ(Classes().ForceByGlyphId(2), x);
  // With two classes of one glyph the linear search finds the first, the
  // index the last.
  TGlyphClass* x2 = Add(gcsSingle, {2});
  EXPECT_EQ(Classes().ForceByGlyphId(2), x);
  Classes().BeginFastGlyphId();
  EXPECT_EQ(Classes().ForceByGlyphId(2), x2);
  // A class removed inside the mode leaves the index.
  Classes().Remove(x2);
  // Only the glyph is checked, so the test leaves open whether the older class or a newly made one
  // is returned.
  EXPECT_EQ(Classes().ForceByGlyphId(2)->Glyphs().First(), fFont.Items(2));
  Classes().EndFastGlyphId();
}

// Glyph 70000 does not fit in 16 bits. Fast mode must still find such a class again instead of
// creating a second one, also after the index is rebuilt.
TEST_F(GlyphClassList, FastModeBeyondTheIndex) {
  TFontContainer large;
  large.SetGlyphCount(70001);
  large.Items(70000)->SetName(u"last");
  TGlyphClassList& classes = large.FeatureSet().GlyphClasses();
  classes.BeginFastGlyphId();
  TGlyphClass* last = classes.ForceByGlyphId(70000);
  EXPECT_EQ(last->Glyphs().First(), large.Items(70000));
  EXPECT_EQ(last->Name(), u"_last");
  EXPECT_EQ(classes.ForceByGlyphId(70000), last);
  // The font has ids 0 to 70000, so 70001 is the first invalid one and falls back to glyph 0.
  EXPECT_EQ(classes.ForceByGlyphId(70001)->Glyphs().First(), large.Items(0));
  classes.RebuildSingles();
  EXPECT_EQ(classes.ForceByGlyphId(70000), last);
  classes.EndFastGlyphId();
  // One class for glyph 70000 and one for glyph 0: the repeated requests added nothing.
  EXPECT_EQ(classes.Count(), 2);
}

// A single-glyph class without a glyph has no id to be indexed by, so entering fast mode throws.
// The mode must be off afterwards, because the caller will not reach a matching End.
TEST_F(GlyphClassList, RebuildOverAnEmptySingleClassRaises) {
  Add(gcsSingle, {});
  EXPECT_THROW(Classes().BeginFastGlyphId(), Exception);
  EXPECT_FALSE(Classes().IsInFastGlyphId());
}

// The name index answers as the linear search would, whatever happens to
// names, sources, order and membership.
TEST_F(GlyphClassList, NameIndexAgreesWithLinearSearch) {
  // A fixed seed lets a failing run be repeated, and the step number printed with a failure tells
  // where it happened.
  std::mt19937 random(7);
  // The names are few so that clashes are frequent. "class0" is among them because a listed class
  // of that name must not hide the real class 0, and the empty name is searched like the others.
  const TText names[] = {u"a", u"b", u"c", u"_a", u"class0", u""};
  auto pick = [&](size_t n) { return static_cast<int32_t>(random() % n); };
  // The reference answer, read from the live list each time: class 0 wins its own name,
  // single-glyph classes are skipped, and among equal names the first in list order counts. That
  // is why exchanging two classes can change the answer.
  auto linear = [&](TTextView aName) -> TGlyphClass* {
    if (aName == u"class0") return Classes().Class0();
    for (TGlyphClass* c : Classes())
      if (!c->IsSingleClass() && c->Name() == aName) return c;
    return nullptr;
  };
  for (int step = 0; step < 3000; ++step) {
    const int32_t count = Classes().Count();
    switch (pick(9)) {
      case 0:
        Add(pick(2) ? gcsFont : gcsSingle, {1}, names[pick(6)].c_str());
        break;
      case 1:
        // The count is tested first because pick takes a remainder, and a remainder by zero is
        // undefined.
        if (count > 0) Classes().Items(pick(count))->SetName(names[pick(6)]);
        break;
      case 2:
        if (count > 0) Classes().Items(pick(count))->SetSource(pick(2) ? gcsFont : gcsSingle);
        break;
      case 3:
        if (count > 1) Classes().Exchange(pick(count), pick(count));
        break;
      case 4:
        if (count > 0) Classes().Delete(pick(count));
        break;
      case 5:
        if (count > 0) Classes().CreateUniqueAutoClassName(*Classes().Items(pick(count)), names[pick(3)]);
        break;
      case 6:
        Classes().ForceByGlyphId(pick(16));
        break;
      case 7:
        Classes().AddUniqueAutoNamed(Loose({pick(16)}), names[pick(3)]);
        break;
      default:
        Classes().ForceByName(names[pick(6)]);
    }
    // Every name is checked after every step, and ASSERT stops at the first mismatch, so the
    // reported step is the one that broke the index.
    for (const TText& name : names) ASSERT_EQ(Classes().GetClassByName(name), linear(name)) << step;
  }
}

// The first class refers to the third, which comes later in the stream, and to class 0, which is
// not a list item. Reading must therefore resolve sub-class ids such as 2 and -1 only once the
// classes they name exist.
TEST_F(GlyphClassList, ProjectStreamRoundTripsIdForId) {
  Add(gcsFont, {1, 4}, u"ab");
  Add(gcsSingle, {2}, u"_x");
  Add(gcsUser, {5, 6, 7}, u"digits");
  Classes().Items(0)->SubClasses().AddRef(Classes().Items(2));
  Classes().Items(0)->SubClasses().AddRef(Classes().Class0());
  Classes().Items(2)->SubClasses().AddRef(Classes().Items(1));
  // Sub-classes are stored by id, so ids have to match list positions before saving.
  Classes().RebuildIds();
  TMemoryStream stream;
  Classes().SaveToProjectStream(stream);

  TFontContainer copy;
  copy.SetGlyphCount(16);
  TGlyphClassList& read = copy.FeatureSet().GlyphClasses();
  stream.SetPosition(0);
  read.LoadFromProjectStream(stream);
  // The reader must consume exactly what was written, or whatever follows in a larger stream would
  // be read from the wrong place.
  EXPECT_EQ(stream.Position(), stream.Size());
  ASSERT_EQ(read.Count(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    const TGlyphClass* mine = Classes().Items(i);
    const TGlyphClass* theirs = read.Items(i);
    EXPECT_EQ(theirs->Name(), mine->Name());
    EXPECT_EQ(theirs->Source(), mine->Source());
    ASSERT_EQ(theirs->Glyphs().Count(), mine->Glyphs().Count());
    for (int32_t g = 0; g < mine->Glyphs().Count(); ++g)
      EXPECT_EQ(theirs->Glyphs().Items(g)->GlyphIndex(), mine->Glyphs().Items(g)->GlyphIndex());
    ASSERT_EQ(theirs->SubClasses().Count(), mine->SubClasses().Count());
    for (int32_t s = 0; s < mine->SubClasses().Count(); ++s)
      EXPECT_EQ(theirs->SubClasses().Items(s)->Id234(), mine->SubClasses().Items(s)->Id234());
  }
  // Id -1 must lead to the class 0 of the list being read, not to that of the list that was saved.
  EXPECT_EQ(read.Items(0)->SubClasses().Items(1), read.Class0());
}

// Only automatic classes with exactly one glyph are converted. A user class with one glyph keeps
// its source, and so does an automatic class with two.
TEST_F(GlyphClassList, OldStreamsMakeOneGlyphClassesSingle) {
  TGlyphClass* automatic = Add(gcsAuto, {1});
  TGlyphClass* user = Add(gcsUser, {2});
  TGlyphClass* pair = Add(gcsAuto, {1, 2});
  Classes().UpgradeSingleClasses();
  EXPECT_TRUE(automatic->IsSingleClass());
  EXPECT_EQ(user->Source(), gcsUser);
  EXPECT_EQ(pair->Source(), gcsAuto);
}

TEST_F(GlyphClassList, UndoStreamRestoresClassesAndGlyphs) {
  Add(gcsFont, {1}, u"c0");
  Add(gcsFont, {2}, u"c1");
  Add(gcsFont, {4}, u"c2");
  Add(gcsFont, {3, 1}, u"c3");
  // Glyph 4 is all of "c2", so that whole class will go; glyph 3 is half of "c3", which will only
  // shrink. This gives one undo entry of each kind.
  fFont.Items(4)->MarkForDeletion();
  fFont.Items(3)->MarkForDeletion();
  Classes().CalculateClassDeletionFlags();
  TMemoryStream stream;
  // Must come before the cleaning, while the doomed class and glyphs are still there to be
  // recorded.
  Classes().SaveToUndoStream(stream);
  const std::vector<uint8_t> bytes = stream.Bytes();
  auto int32At = [&](size_t aOffset) {
    // Assembles a little-endian value. The top byte is widened to unsigned first, because shifting
    // a large byte by 24 could overflow a signed int.
    return static_cast<int32_t>(bytes[aOffset] | bytes[aOffset + 1] << 8 | bytes[aOffset + 2] << 16 |
                                static_cast<uint32_t>(bytes[aOffset + 3]) << 24);
  };
  // Count, kind 1 at 2 with the project record of c2, kind 2 at 3 with its undo record.
  TMemoryStream c2Record;
  Classes().Items(2)->SaveToProjectStreamTL14(c2Record);
  // Four bytes of count, then one byte of kind and four of position, then the record of "c2". Its
  // length is measured by saving that class on its own.
  const size_t second = 4 + 5 + c2Record.Bytes().size();
  ASSERT_GE(bytes.size(), second + 5);
  EXPECT_EQ(int32At(0), 2);
  EXPECT_EQ(bytes[4], 1);
  EXPECT_EQ(int32At(5), 2);
  EXPECT_EQ(bytes[second], 2);
  EXPECT_EQ(int32At(second + 1), 3);

  Classes().CleanClasses({gcfDeleteMarked});
  ASSERT_EQ(Classes().Count(), 3);
  EXPECT_EQ(Classes().Items(2)->Glyphs().Count(), 1);
  stream.SetPosition(0);
  // Positions are those from before the deletion. "c3" has moved to index 2, so "c2" must first be
  // inserted at 2, which pushes "c3" back to 3, where the second entry then restores its glyph.
  Classes().LoadFromUndoStream(stream);
  ASSERT_EQ(Classes().Count(), 4);
  EXPECT_EQ(Classes().Items(2)->Name(), u"c2");
  EXPECT_EQ(Classes().Items(3)->Glyphs().Count(), 2);
  EXPECT_EQ(Classes().Items(3)->Glyphs().First(), fFont.Items(3));
}

// Encodes values as little-endian 32-bit integers. Going through unsigned makes the shifts well
// defined for negative values, so -1 becomes four bytes of 0xFF.
std::vector<uint8_t> Int32s(std::initializer_list<int32_t> aValues) {
  std::vector<uint8_t> bytes;
  for (const int32_t value : aValues)
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
  return bytes;
}

// Each malformed stream must end in an Exception. A huge count such as 0x7FFFFFFF has to be
// refused that way and not end in a failed allocation.
TEST_F(GlyphClassList, HostileStreamsFailCleanly) {
  Add(gcsFont, {1}, u"c0");
  struct TCase {
    const char* What;
    std::vector<uint8_t> Bytes;
    bool Undo;
  };
  std::vector<uint8_t> kind3 = Int32s({1});
  kind3.push_back(3);
  const std::vector<uint8_t> position = Int32s({0});
  kind3.insert(kind3.end(), position.begin(), position.end());
  std::vector<uint8_t> pastEnd = Int32s({1});
  pastEnd.push_back(2);
  const std::vector<uint8_t> five = Int32s({5});
  pastEnd.insert(pastEnd.end(), five.begin(), five.end());
  std::vector<uint8_t> removedPastEnd = Int32s({1});
  removedPastEnd.push_back(1);
  removedPastEnd.insert(removedPastEnd.end(), five.begin(), five.end());
  const TCase cases[] = {
      {"class count -1", Int32s({-1}), false},
      {"class count past the bytes", Int32s({1000}), false},
      {"class glyph past the font", Int32s({1, 0, 0}), false},
      {"sub-class id equal to the count", [] {
         std::vector<uint8_t> b = Int32s({1, 0, 0});
         b.push_back(static_cast<uint8_t>(gcsFont));
         // The last value is the sub-class id. With one class the valid ids are -1 and 0, so 1 is
         // the first one out of range.
         const std::vector<uint8_t> rest = Int32s({0, 1, 1});
         b.insert(b.end(), rest.begin(), rest.end());
         return b;
       }(), false},
      {"undo count past the bytes", Int32s({0x7FFFFFFF}), true},
      {"undo kind 3", kind3, true},
      {"undo position past the end", pastEnd, true},
      {"undo insertion past the end", removedPastEnd, true},
  };
  for (const TCase& c : cases) {
    TMemoryStream stream(c.Bytes);
    if (c.Undo)
      EXPECT_THROW(Classes().LoadFromUndoStream(stream), Exception) << c.What;
    else
      EXPECT_THROW(Classes().LoadFromProjectStream(stream), Exception) << c.What;
  }
}

}  // namespace
}  // namespace glyphtide
