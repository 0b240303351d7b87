/*
 * Exercises the base object of a feature set and the lists that hold such objects: numbering,
 * ownership, assignment errors, saving and reference counts. The fixture supplies one font and its
 * feature set; objects are built against that set and moved into a list. An owning list frees its
 * items, while reference lists and by-reference views only point at them, so the owner has to
 * outlive those. Ids change only on an explicit renumbering, so tests that read or save them
 * renumber the owner first.
 */
#include <gtest/gtest.h>

#include "container/font_container.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lists.h"
#include "fontdata/stream_bytes.h"

namespace glyphtide {
namespace {

class TTestClass : public TAbstractFeatureSetObject {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TTestClass)
  using TAbstractFeatureSetObject::TAbstractFeatureSetObject;
};

class TTestLookup : public TAbstractFeatureSetObject {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TTestLookup)
  using TAbstractFeatureSetObject::TAbstractFeatureSetObject;
};

// Counts its frees, to show which lists own their items.
class TCountedClass : public TTestClass {
 public:
  TCountedClass(TOpenTypeFeatureSet* aSet, int& aFreed) : TTestClass(aSet), fFreed(aFreed) {}
  ~TCountedClass() override { ++fFreed; }

 private:
  // The counter must be declared before the lists in a test, since items still write to it while a
  // list is being destroyed.
  int& fFreed;
};

struct FeatureSetObjects : ::testing::Test {
  TFontContainer font;
  // Members are built in declaration order, so this has to stay below font, whose set it points
  // to.
  TOpenTypeFeatureSet* set = &font.FeatureSet();

  std::unique_ptr<TTestClass> Named(const char16_t* aName) {
    auto object = std::make_unique<TTestClass>(set);
    object->SetName(aName);
    return object;
  }
};

TEST_F(FeatureSetObjects, IdsAreListPositionsAfterRenumbering) {
  TFeatureSetObjectList<TTestClass> list(set, true);
  for (const char16_t* name : {u"a", u"b", u"c"}) list.Add(Named(name));
  list.RebuildIds();
  EXPECT_EQ(list[0]->Id234(), 0);
  EXPECT_EQ(list[1]->Id234(), 1);
  EXPECT_EQ(list[2]->Id234(), 2);
  list.Delete(0);
  EXPECT_EQ(list[0]->Id234(), 1);  // stale until the next renumbering
  EXPECT_EQ(list[1]->Id234(), 2);
  list.RebuildIds();
  EXPECT_EQ(list[0]->Id234(), 0);
  EXPECT_EQ(list[1]->Id234(), 1);
}

TEST_F(FeatureSetObjects, ReferenceListsKeepTheOwnersIdsAndSaveThem) {
  TFeatureSetObjectList<TTestClass> owner(set, true);
  for (const char16_t* name : {u"a", u"b", u"c"}) owner.Add(Named(name));
  owner.RebuildIds();
  TFeatureSetReferenceList<TTestClass> refs(set);
  refs.AddRef(owner[2]);
  refs.AddRef(owner[2]);
  // AddRef takes the same object twice, while AddUnique skips one that is already listed, so the
  // count stays at 2.
  refs.AddUnique(owner[2]);
  EXPECT_EQ(refs.Count(), 2);
  // The object stands at position 0 in this list but at 2 in its owner; renumbering here must not
  // overwrite the owner's id.
  refs.RebuildIds();
  EXPECT_EQ(owner[2]->Id234(), 2);

  TMemoryStream stream;
  refs.SaveToProjectStream(stream);
  stream.SetPosition(0);
  // The stream holds the count, 2, and then the owner's id, 2, for both entries, in four
  // little-endian bytes apiece.
  EXPECT_EQ(stream_bytes::ReadLittleEndian<4>(stream), 2u);
  EXPECT_EQ(stream_bytes::ReadLittleEndian<4>(stream), 2u);
  EXPECT_EQ(stream_bytes::ReadLittleEndian<4>(stream), 2u);

  EXPECT_TRUE(refs.RemoveAll(owner[2]));
  EXPECT_EQ(refs.Count(), 0);
  EXPECT_FALSE(refs.RemoveAll(owner[1]));
  EXPECT_EQ(owner.Count(), 3);  // removing a reference frees nothing
}

TEST_F(FeatureSetObjects, AViewOfAnotherListFreesNothing) {
  int freed = 0;
  TFeatureSetObjectList<TTestClass> owner(set, true);
  owner.Add(std::make_unique<TCountedClass>(set, freed));
  owner.Add(std::make_unique<TCountedClass>(set, freed));
  {
    TFeatureSetObjectList<TTestClass> view(set, true);
    view.Add(std::make_unique<TCountedClass>(set, freed));
    // The view was built as an owner. Taking items by reference frees its old item and turns
    // ownership off, so the Clear below leaves both of owner's items alive.
    view.AssignItemsByRef(owner);
    EXPECT_EQ(freed, 1);  // its own old item
    EXPECT_EQ(view.Count(), 2);
    view.Clear();
  }
  EXPECT_EQ(freed, 1);
  owner.Clear();
  EXPECT_EQ(freed, 3);
}

TEST_F(FeatureSetObjects, AssignByRefChecksInOrderAndChangesNothing) {
  TTestClass target(set);
  target.SetName(u"target");
  target.SetComment(u"kept");
  TTestLookup lookup(set);
  TFontContainer other;
  TTestClass foreign(&other.FeatureSet());
  foreign.SetName(u"foreign");

  struct TCase {
    const TAbstractFeatureSetObject* source;
    const char16_t* message;
  };
  // lookup belongs to the same set, so only its class can be refused; foreign has the right class,
  // so only its set can be.
  const TCase cases[] = {
      {nullptr, u"Cannot assign \"nil\" to \"TTestClass\""},
      {&lookup, u"Cannot assign \"TTestLookup\" to \"TTestClass\""},
      {&foreign,
       u"Cannot assign \"TTestClass\" by reference to \"TTestClass\" because they are not part of the same featureset!"},
  };
  for (const TCase& c : cases) {
    try {
      target.AssignByRef(c.source);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    // target is reused for the next case, and a name copied before the checks had finished would
    // show here.
    EXPECT_EQ(target.Name(), u"target");
    EXPECT_EQ(target.Comment(), u"kept");
  }

  TTestClass same(set);
  same.SetName(u"same");
  target.AssignByRef(&same);
  EXPECT_EQ(target.Name(), u"same");
  target.Assign(&foreign);  // plain copies may cross sets
  EXPECT_EQ(target.Name(), u"foreign");
  EXPECT_THROW(target.Assign(nullptr), Exception);
}

TEST_F(FeatureSetObjects, HeaderRoundTripsNameAndComment) {
  TTestClass source(set);
  source.SetName(u"kern \u00e9");
  source.SetComment(u"note");
  TMemoryStream stream;
  source.SaveToProjectStreamTL14(stream);
  // Four bytes precede each text, which takes two bytes per UTF-16 unit: 4 + 12 for the name and 4
  // + 8 for the comment, 28 in all.
  EXPECT_EQ(stream.Size(), 4 + 2 * 6 + 4 + 2 * 4);
  stream.SetPosition(0);
  TTestClass copy(set);
  copy.LoadFromProjectStreamTL13(stream);
  EXPECT_EQ(copy.Name(), source.Name());
  EXPECT_EQ(copy.Comment(), u"note");
}

TEST_F(FeatureSetObjects, ForceValidNameKeepsPostScriptCharacters) {
  TTestClass object(set);
  object.SetName(u"Small (caps) 2/x");
  object.ForceValidName();
  // Spaces, parentheses and the slash go, letters and digits stay. A name of nothing but spaces
  // becomes empty and gets no substitute.
  EXPECT_EQ(object.Name(), u"Smallcaps2x");
  object.SetName(u"   ");
  object.ForceValidName();
  EXPECT_EQ(object.Name(), u"");
}

TEST_F(FeatureSetObjects, CountingPassStartsFromZero) {
  TFeatureSetObjectList<TTestClass> list(set, true);
  list.Add(Named(u"a"));
  list.ReferenceItems();
  // A pass adds to the counts already there, so two passes give 2 until ClearReferences resets
  // them.
  list.ReferenceItems();
  EXPECT_EQ(list[0]->RefCount(), 2);
  list.ClearReferences();
  EXPECT_EQ(list[0]->RefCount(), 0);
}

}  // namespace
}  // namespace glyphtide
