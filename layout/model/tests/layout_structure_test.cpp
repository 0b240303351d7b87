/*
 * Exercises the layout model of one font: glyph-class, lookup and feature reference lists,
 * features, and scripts with their language systems. A fixture builds a twelve-glyph font, and the
 * tests fill its feature set, then check ordering, matching, naming and deletion. Several tests
 * write records to a memory stream, rewind it, read it back and compare pointers, so a reloaded
 * list must resolve to the very objects of the set. The records refer to objects by id, which is
 * why those tests call RebuildIds before saving. Damaged records with wrong counts, ids, positions
 * or sizes must end in an exception.
 */
#include <gtest/gtest.h>

#include <vector>

#include "container/font_container.h"
#include "fontdata/stream_bytes.h"
#include "layout/model/feature.h"
#include "layout/model/feature_ex_list.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/script.h"

namespace glyphtide {
namespace {

// The parameter type accepts a literal of exactly four characters plus the terminator, so a tag of
// the wrong length does not compile. Shorter tags have to be padded by the caller, as in "TRK "
// with its trailing space.
TOpenTypeFeatureTagRec StructureFeature(const char (&aTag)[5]) { return TOpenTypeFeatureTagRec(OTSignature(aTag)); }
TOpenTypeScriptTag StructureScript(const char (&aTag)[5]) { return TOpenTypeScriptTag(OTSignature(aTag)); }
TOpenTypeLanguageTag StructureLanguage(const char (&aTag)[5]) { return TOpenTypeLanguageTag(OTSignature(aTag)); }

// Smallest concrete lookup: it adds nothing to the abstract base but a fixed type code, enough for
// tests that order, reference and store lookups without looking inside them.
template <TLookupTypeKind kCode>
class TPlainLookup : public TAbstractFeatureSetLookup {
 public:
  using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;
  TLookupTypeKind GetLookupType() const override { return kCode; }
};

class LayoutStructure : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The registry maps a class name to a factory. Registration happens once for the whole suite,
    // before the first test, and covers the two type codes that the tests pass to AddLookup: 2 and
    // 11.
    TLookupClassRegistry::Register(u"TGPOSPairLookup",
                                   [](TOpenTypeFeatureSet* s) { return std::make_unique<TPlainLookup<2>>(s); });
    TLookupClassRegistry::Register(u"TGSUBSingleLookup",
                                   [](TOpenTypeFeatureSet* s) { return std::make_unique<TPlainLookup<11>>(s); });
  }
  // Runs before each test on a new fixture object, so no glyph, class or feature carries over from
  // one test to the next. Glyph ids 0 to 11 match the positions in the name table; the count, the
  // table and the loop bound must change together.
  void SetUp() override {
    fFont.SetGlyphCount(12);
    const char16_t* names[] = {u".notdef", u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j", u"k"};
    for (int32_t i = 0; i < 12; ++i) fFont.Items(i)->SetName(names[i]);
  }
  TOpenTypeFeatureSet& Set() { return fFont.FeatureSet(); }
  TAbstractFeatureSetLookup* AddLookup(const char16_t* aName, TLookupTypeKind aType = 2) {
    TAbstractFeatureSetLookup* lookup = Set().AddLookup(aType);
    lookup->SetName(aName);
    return lookup;
  }
  // AddGlyphClass hands back a class that is not yet in the set's list; Add takes it over. The raw
  // pointer is fetched before the move because the unique_ptr is null afterwards. Glyphs keep the
  // order of the id list, which matters to the equality tests.
  TGlyphClass* AddClass(TGlyphClassSource aSource, std::initializer_list<int32_t> aIds, const char16_t* aName) {
    std::unique_ptr<TGlyphClass> glyphClass = Set().GlyphClasses().AddGlyphClass(aSource, aName);
    for (int32_t id : aIds) glyphClass->AddGlyphByID(id);
    TGlyphClass* result = glyphClass.get();
    Set().GlyphClasses().Add(std::move(glyphClass));
    return result;
  }
  std::vector<TText> FeatureNames() {
    std::vector<TText> names;
    for (const TOpenTypeFeature* feature : Set().Features()) names.push_back(feature->Name());
    return names;
  }
  TFontContainer fFont;
};

// Class reference lists.

TEST_F(LayoutStructure, ClassReferenceFlags) {
  TGlyphClassReferenceList list(&Set());
  // With no classes at all the "full" flag is already set: it means that no referenced class
  // survives deletion, which holds trivially for an empty list.
  EXPECT_EQ(list.Flags(), TGlyphClassFlags({kgfMarkedForDeletionFull}));
  TGlyphClass* marked = AddClass(gcsFont, {1}, u"m");
  TGlyphClass* pending = AddClass(gcsFont, {1, 2}, u"p");
  // Marking glyph 1 covers all of the class {1} but just half of {1, 2}. The class flags are
  // computed, not live, so CalculateClassDeletionFlags has to run after the marking and before the
  // list is asked.
  fFont.Items(1)->MarkForDeletion();
  Set().GlyphClasses().CalculateClassDeletionFlags();
  list.AddRef(marked);
  EXPECT_EQ(list.Flags(), TGlyphClassFlags({kgfMarkedForDeletion, kgfHasGlyphsDeleting, kgfMarkedForDeletionFull}));
  list.AddRef(pending);
  // The second class keeps glyph 2, so the "full" flag drops out while the other two stay.
  // DeleteMarkedGlyphs then removes the reference to the first class and keeps the one that still
  // has a surviving glyph.
  EXPECT_EQ(list.Flags(), TGlyphClassFlags({kgfMarkedForDeletion, kgfHasGlyphsDeleting}));
  EXPECT_TRUE(list.Deleting());
  list.DeleteMarkedGlyphs();
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0), pending);
}

// Class 0 is the implicit remainder: at index 0 a glyph belongs to it when neither another class
// in the list nor the extra list passed in holds that glyph. At any other index tested here,
// membership is looked up in the class itself.
TEST_F(LayoutStructure, ClassZeroMembership) {
  TGlyphClass* class0 = Set().GlyphClasses().Class0();
  TGlyphClass* ab = AddClass(gcsFont, {1, 2}, u"ab");
  TGlyphClass* c = AddClass(gcsFont, {3}, u"c");
  TGlyphClassReferenceList list(&Set());
  list.AddRef(class0);
  list.AddRef(ab);
  TGlyphClassReferenceList includes(&Set());
  includes.AddRef(c);
  EXPECT_FALSE(list.ClassContainsGlyph(0, &includes, fFont.Items(2)));  // another class holds it
  EXPECT_FALSE(list.ClassContainsGlyph(0, &includes, fFont.Items(3)));  // the included list holds it
  EXPECT_TRUE(list.ClassContainsGlyph(0, &includes, fFont.Items(4)));   // no class holds it
  EXPECT_TRUE(list.ClassContainsGlyph(1, &includes, fFont.Items(2)));
  EXPECT_FALSE(list.ContainsGlyph(fFont.Items(4)));  // class 0 never counts
  EXPECT_EQ(list.FindClassByGlyph(fFont.Items(1)), ab);
}

TEST_F(LayoutStructure, ClassReferenceEqualityAndDescriptions) {
  TGlyphClass* caps = AddClass(gcsFont, {1, 2}, u"caps");
  TGlyphClass* a = Set().GlyphClasses().ForceByGlyph(fFont.Items(1));
  TGlyphClassReferenceList list(&Set());
  list.AddRef(a);
  list.AddRef(caps);
  EXPECT_EQ(list.Description(), u"a @caps");
  EXPECT_EQ(list.DescriptionRev(), u"@caps a");
  // These classes stay owned by the test and never enter the set's class list; the reference lists
  // merely point to them.
  auto same = Set().GlyphClasses().AddGlyphClass(gcsFont, u"");
  same->AddGlyphByID(1);
  same->AddGlyphByID(2);
  // AddUnique compares glyph sequences, not pointers or names. The class {1, 2} equals caps, so
  // the existing index 1 comes back and nothing is added. The class {2, 1} has the same glyphs in
  // another order, counts as new and is appended at index 2.
  EXPECT_EQ(list.AddUnique(same.get()), 1);
  auto reversed = Set().GlyphClasses().AddGlyphClass(gcsFont, u"");
  reversed->AddGlyphByID(2);
  reversed->AddGlyphByID(1);
  EXPECT_EQ(list.AddUnique(reversed.get()), 2);
  // Glyphs are counted per class without merging: 1 for a, 2 for caps and 2 for the reversed class
  // make 5.
  EXPECT_EQ(list.GetTotalGlyphCount(), 5);
  EXPECT_EQ(list.FirstGlyphIndex(), 1);
  auto flat = Set().GlyphClasses().AddGlyphClass(gcsFont, u"");
  // With true, repeated glyphs are dropped, which leaves glyphs 1 and 2. The call with false adds
  // all 5 entries to what the class already holds, because the target is not cleared first: 2 + 5
  // = 7.
  list.GetFlatClass(*flat, true);
  EXPECT_EQ(flat->Glyphs().Count(), 2);
  list.GetFlatClass(*flat, false);
  EXPECT_EQ(flat->Glyphs().Count(), 7);
  TGlyphClassReferenceList other(&Set());
  other.AddRef(a);
  other.AddRef(same.get());
  other.AddRef(reversed.get());
  // The middle entries are different objects with different names but equal glyphs, so the lists
  // match. Once the third entry is deleted the lengths differ and they no longer do.
  EXPECT_TRUE(list.Matches(other));
  other.Delete(2);
  EXPECT_FALSE(list.Matches(other));
  TGlyphClassReferenceList empty(&Set());
  EXPECT_THROW(empty.FirstGlyph(), Exception);
}

TEST_F(LayoutStructure, PairAdjustmentClassOrder) {
  TGlyphClass* seven = AddClass(gcsFont, {7}, u"seven");
  TGlyphClass* three = AddClass(gcsFont, {3}, u"three");
  TGlyphClass* five = AddClass(gcsFont, {5, 8, 9, 10}, u"five");
  TGlyphClassReferenceList list(&Set());
  for (TGlyphClass* c : {seven, three, five}) list.AddRef(c);
  // Larger classes come first, so the four-glyph class leads. The two single-glyph classes tie on
  // size and follow their glyphs, 3 before 7, although seven was added first.
  list.Sort4PairAdjustmentFormat2();
  EXPECT_EQ(list.Values(), (std::vector<TGlyphClass*>{five, three, seven}));
  TGlyphClass* empty = AddClass(gcsFont, {}, u"empty");
  list.InsertRef(1, empty);
  list.Sort4PairAdjustmentFormat2();  // an empty class is accepted
  EXPECT_EQ(list.Count(), 4);
  // Sorting by name needs a first glyph from every class, so an empty class raises an exception
  // here, while the pair adjustment sort accepts it. It has to be removed before the next sort.
  EXPECT_THROW(list.SortByGlyphName(), Exception);
  list.Remove(empty);
  list.SortByGlyphName();  // e, f, c
  // The first glyphs are 3, 5 and 7, named c, e and g, which gives this order.
  EXPECT_EQ(list.Values(), (std::vector<TGlyphClass*>{three, five, seven}));
}

TEST_F(LayoutStructure, ClassReferenceStreams) {
  TGlyphClass* a = AddClass(gcsFont, {1}, u"a");
  TGlyphClass* b = AddClass(gcsFont, {2}, u"b");
  // The streams store class ids, so ids must be current before saving. Class 0 is put between two
  // ordinary classes to show that it survives the round trip at its own position.
  Set().RebuildIds();
  TGlyphClassReferenceList list(&Set());
  list.AddRef(b);
  list.AddRef(Set().GlyphClasses().Class0());
  list.AddRef(a);
  TMemoryStream project;
  list.SaveToProjectStream(project);
  TGlyphClassReferenceList read(&Set());
  project.SetPosition(0);
  read.LoadFromProjectStream(project);
  EXPECT_EQ(read.Values(), list.Values());

  fFont.Items(2)->MarkForDeletion();
  Set().GlyphClasses().CalculateClassDeletionFlags();
  TMemoryStream undo;
  // The undo record has to be written while the marked class is still referenced. Deletion then
  // drops b, taking the list from 3 entries to 2, and loading the record puts b back at its former
  // position, so the original order returns.
  list.SaveToUndoStream(undo);
  list.DeleteMarkedGlyphs();
  EXPECT_EQ(list.Count(), 2);
  undo.SetPosition(0);
  list.LoadFromUndoStream(undo);
  EXPECT_EQ(list.Values(), read.Values());

  struct TCase {
    std::vector<int32_t> Values;
    bool Undo;
  };
  // A project record is a count followed by class ids; an undo record is a count followed by pairs
  // of position and class id. With two classes in the set the valid ordinary ids are 0 and 1, so 2
  // is the first one too high. The last case announces a huge count with no data behind it.
  const TCase hostile[] = {
      {{1, 2}, false},            // id equal to the count
      {{1, -2}, false},
      {{-1}, false},
      {{1, 5, 0}, true},          // position past the end
      {{1, 0, 2}, true},          // class id equal to the count
      {{1, 0, -2}, true},
      {{0x7FFFFFFF}, true},
  };
  for (const TCase& c : hostile) {
    TMemoryStream stream;
    // The cast keeps the bit pattern, so -2 is written as FE FF FF FF and reaches the reader as a
    // negative number again.
    for (int32_t value : c.Values) stream_bytes::WriteLittleEndian<4>(stream, static_cast<uint32_t>(value));
    stream.SetPosition(0);
    TGlyphClassReferenceList target(&Set());
    if (c.Undo)
      EXPECT_THROW(target.LoadFromUndoStream(stream), Exception);
    else
      EXPECT_THROW(target.LoadFromProjectStream(stream), Exception);
  }
}

// Lookup and feature reference lists.

TEST_F(LayoutStructure, LookupReferenceOrderAndStreams) {
  TAbstractFeatureSetLookup* first = AddLookup(u"first");
  TAbstractFeatureSetLookup* second = AddLookup(u"second", 11);
  TAbstractFeatureSetLookup* third = AddLookup(u"third");
  // This lookup is bound to the set but is not in its lookup list. It is declared before the
  // reference list and therefore outlives it.
  TPlainLookup<2> stranger(&Set());
  Set().RebuildIds();
  TFeatureSetLookupReferenceList list(&Set());
  // The cast gives the braced list a single element type; with a TPlainLookup pointer among base
  // pointers its type could not be deduced.
  for (TAbstractFeatureSetLookup* l : {third, first, static_cast<TAbstractFeatureSetLookup*>(&stranger), second})
    list.AddRef(l);
  list.ForceFeatureLookupOrder(Set().Lookups());
  // Lookups follow their position in the set's list, and one that is not found there sorts ahead
  // of all the others.
  EXPECT_EQ(list.Values(), (std::vector<TAbstractFeatureSetLookup*>{&stranger, first, second, third}));
  list.Remove(&stranger);
  list.SortByType();
  // Type 2 comes before type 11, and the two lookups of type 2 keep their relative order.
  EXPECT_EQ(list.Values(), (std::vector<TAbstractFeatureSetLookup*>{first, third, second}));
  EXPECT_TRUE(list.ContainsLookupType(ltGPOS));
  EXPECT_TRUE(list.ContainsLookupType(ltGSUB));
  EXPECT_EQ(list.FindByName(u"third"), third);

  TMemoryStream stream;
  list.SaveToProjectStream(stream);
  TFeatureSetLookupReferenceList read(&Set());
  stream.SetPosition(0);
  read.LoadFromProjectStream(stream);
  EXPECT_EQ(read.Values(), list.Values());

  TMemoryStream bad;
  // One reference with index 3, while the set's three lookups have indexes 0 to 2. The try block
  // is used instead of EXPECT_THROW because the message, including the offending index, is checked
  // too.
  for (int32_t value : {1, 3}) stream_bytes::WriteLittleEndian<4>(bad, static_cast<uint32_t>(value));
  bad.SetPosition(0);
  try {
    read.LoadFromProjectStream(bad);
    ADD_FAILURE() << "no error";
  } catch (const EFeatureSetException& e) {
    EXPECT_EQ(TText(e.Message()), u"Lookup index out of bounds (3)");
  }
}

TEST_F(LayoutStructure, FeatureReferenceIdEqualToTheCount) {
  Set().AddFeature(StructureFeature("kern"), false);
  TMemoryStream bad;
  // The set holds one feature, whose id is 0, so id 1 is the lowest value that must be refused.
  for (int32_t value : {1, 1}) stream_bytes::WriteLittleEndian<4>(bad, static_cast<uint32_t>(value));
  bad.SetPosition(0);
  TOpenTypeFeatureReferenceList list(&Set());
  try {
    list.LoadFromProjectStream(bad);
    ADD_FAILURE() << "no error";
  } catch (const EFeatureSetException& e) {
    EXPECT_EQ(TText(e.Message()), u"Kerning feature index out of bounds (1)");
  }
}

// Features.

TEST_F(LayoutStructure, PrettyAndUniqueFeatureNames) {
  Set().AddFeature(StructureFeature("liga"), false);
  Set().AddFeature(StructureFeature("liga"), false);
  Set().AddFeature(StructureFeature("kern"), false)->SetName(u"Kern");
  // With false, a name that is already set is kept; with true it is replaced by the one derived
  // from the tag, so "Kern" becomes "Kerning". A number is appended where several features share a
  // tag, and a lone feature gets none.
  Set().Features().CreatePrettyNames(false);
  EXPECT_EQ(FeatureNames(), (std::vector<TText>{u"StandardLigatures1", u"StandardLigatures2", u"Kern"}));
  Set().Features().CreatePrettyNames(true);
  EXPECT_EQ(FeatureNames(), (std::vector<TText>{u"StandardLigatures1", u"StandardLigatures2", u"Kerning"}));

  Set().Features().Clear();
  Set().AddFeature(StructureFeature("ss01"), false);
  Set().AddFeature(StructureFeature("ss01"), false);
  Set().AddFeature(StructureFeature("liga"), false);
  Set().Features().CreatePrettyNames(false);
  // The base name already ends in a digit, so an underscore separates the counter:
  // "StylisticSet1_1" rather than "StylisticSet11", which would read as set 11.
  EXPECT_EQ(FeatureNames(), (std::vector<TText>{u"StylisticSet1_1", u"StylisticSet1_2", u"StandardLigatures"}));

  Set().Features().Clear();
  Set().AddFeature(StructureFeature("kern"), false)->SetName(u"kern");
  TOpenTypeFeature* kern = Set().AddFeature(StructureFeature("kern"), false);
  kern->SetName(u"Kern");
  // Uniqueness ignores case: "kern" and "Kern" collide. ForceUniqueName does not extend the old
  // name but starts from the one derived from the tag and adds a number. A name made of blanks
  // alone never passes as unique.
  EXPECT_FALSE(Set().Features().HasUniqueName(kern));
  Set().Features().ForceUniqueName(kern);
  EXPECT_EQ(kern->Name(), u"Kerning1");
  EXPECT_TRUE(Set().Features().HasUniqueName(kern));
  kern->SetName(u"  \t");
  EXPECT_FALSE(Set().Features().HasUniqueName(kern));
}

TEST_F(LayoutStructure, FeatureSortsAndMatching) {
  for (const char16_t* name : {u"liga10", u"liga2", u"Liga2"}) Set().AddFeature(StructureFeature("liga"), false)->SetName(name);
  Set().Features().SortByNaturalName();
  // Digit runs compare as numbers, so 2 comes before 10, where a plain text comparison would put
  // "liga10" first. Names equal but for case have the capital first.
  EXPECT_EQ(FeatureNames(), (std::vector<TText>{u"Liga2", u"liga2", u"liga10"}));
  Set().Features().Clear();
  for (const TOpenTypeFeatureTagRec tag : {StructureFeature("liga"), StructureFeature("DFLT"), StructureFeature("kern"), StructureFeature("Kern")})
    Set().AddFeature(tag, false);
  Set().Features().SortByTag();
  std::vector<std::string> tags;
  for (const TOpenTypeFeature* f : Set().Features()) tags.push_back(f->Tag().ToAnsiString());
  // Tags sort by character code, so capitals precede small letters and "Kern" and "kern" stay
  // distinct.
  EXPECT_EQ(tags, (std::vector<std::string>{"DFLT", "Kern", "kern", "liga"}));

  TAbstractFeatureSetLookup* a = AddLookup(u"A");
  TAbstractFeatureSetLookup* b = AddLookup(u"B");
  TOpenTypeFeature aa(&Set(), StructureFeature("kern"));
  aa.Lookups().AddRef(a);
  aa.Lookups().AddRef(a);
  TOpenTypeFeature ab(&Set(), StructureFeature("kern"));
  ab.Lookups().AddRef(a);
  ab.Lookups().AddRef(b);
  TOpenTypeFeature justA(&Set(), StructureFeature("kern"));
  justA.Lookups().AddRef(a);
  // Matching needs equal lookup counts and then looks for each own lookup in the other feature, so
  // it is not symmetric. {A, A} matches {A, B} because A is found twice; the reverse fails because
  // B is not in {A, A}; {A} fails on the count.
  EXPECT_TRUE(aa.Matches(ab));
  EXPECT_FALSE(justA.Matches(ab));
  EXPECT_FALSE(ab.Matches(aa));
}

TEST_F(LayoutStructure, FeatureDisplayNames) {
  TOpenTypeFeature* kern = Set().AddFeature(StructureFeature("kern"), false);
  EXPECT_EQ(kern->DisplayName(), u"Kerning (kern)");
  kern->SetName(u"Kerning");
  // The extended name carries a warning until the feature has been referenced; Reference() is what
  // removes it. The plain display name falls back to the name derived from the tag when none is
  // set.
  EXPECT_EQ(kern->DisplayNameEx(), u"Kerning (kern) <- not used!");
  kern->Reference();
  EXPECT_EQ(kern->DisplayNameEx(), u"Kerning (kern)");
}

TEST_F(LayoutStructure, FeatureRecordsRoundTripAndRefuseHostileSizes) {
  TAbstractFeatureSetLookup* a = AddLookup(u"A");
  TAbstractFeatureSetLookup* b = AddLookup(u"B");
  TOpenTypeFeature* feature = Set().AddFeature(StructureFeature("ss02"), false);
  feature->SetName(u"Set two");
  feature->SetComment(u"note");
  // The lookups are added against their order in the set, so the check after loading proves that
  // the stored order is kept and not rebuilt from the set.
  feature->Lookups().AddRef(b);
  feature->Lookups().AddRef(a);
  const uint8_t params[] = {0, 0, 0, 7};
  feature->FeatureParams().WriteBuffer(params, 4);
  Set().AddFeature(StructureFeature("kern"), false);
  Set().RebuildIds();
  TMemoryStream stream;
  Set().Features().SaveToProjectStream(stream);

  TOpenTypeFeatureList read(&Set(), true);
  stream.SetPosition(0);
  read.LoadFromProjectStream(stream);
  // The reader must consume exactly what was written; a leftover or an overrun would shift
  // whatever follows in a larger stream.
  EXPECT_EQ(stream.Position(), stream.Size());
  ASSERT_EQ(read.Count(), 2);
  const TOpenTypeFeature* copy = read.Items(0);
  EXPECT_EQ(copy->Name(), u"Set two");
  EXPECT_EQ(copy->Comment(), u"note");
  EXPECT_EQ(copy->Tag(), StructureFeature("ss02"));
  EXPECT_EQ(copy->Lookups().Values(), (std::vector<TAbstractFeatureSetLookup*>{b, a}));
  EXPECT_EQ(copy->FeatureParams().Bytes(), std::vector<uint8_t>(params, params + 4));

  // The parameter size is big-endian; 0xFFFFFFFF cannot fit.
  TMemoryStream single;
  feature->SaveToProjectStreamTL14(single);
  std::vector<uint8_t> bytes = single.Bytes();
  // The record ends with the parameter block: a four-byte size and the four parameter bytes. The
  // size field therefore starts 8 bytes before the end.
  const size_t sizeAt = bytes.size() - 8;
  for (int i = 0; i < 4; ++i) bytes[sizeAt + i] = 0xFF;
  TMemoryStream hostile(bytes);
  TOpenTypeFeature target(&Set(), StructureFeature("kern"));
  EXPECT_THROW(target.LoadFromProjectStreamTL13(hostile), EFeatureSetException);
  bytes[sizeAt] = 0;
  bytes[sizeAt + 1] = 0;
  bytes[sizeAt + 2] = 0;
  bytes[sizeAt + 3] = 5;  // one byte more than follows
  TMemoryStream cut(bytes);
  EXPECT_THROW(target.LoadFromProjectStreamTL13(cut), EFeatureSetException);
  // Read as a signed number, these four bytes are a feature count of -1.
  TMemoryStream negative(std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_THROW(read.LoadFromProjectStream(negative), EFeatureSetException);
}

// An entry points to the lookup list of its feature rather than copying it. The target can be
// redirected to another feature, and ResetTargetLookups clears the target feature and points back
// to the entry's own lookups.
TEST_F(LayoutStructure, ExtendedFeatureList) {
  TAbstractFeatureSetLookup* a = AddLookup(u"A");
  TOpenTypeFeature* kern = Set().AddFeature(StructureFeature("kern"), false);
  TOpenTypeFeature* liga = Set().AddFeature(StructureFeature("liga"), false);
  kern->Lookups().AddRef(a);
  TOpenTypeFeatureReferenceList features(&Set());
  features.AddRef(kern);
  features.AddRef(liga);
  TOpenTypeFeatureExList list(&Set());
  list.Build(features);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.FindByFeature(liga), 1);
  EXPECT_EQ(list.FindByFeature(nullptr), -1);
  EXPECT_EQ(list.Items(0)->TargetLookups, &kern->Lookups());
  list.Items(0)->TargetFeature = liga;
  list.Items(0)->TargetLookups = &liga->Lookups();
  list.ResetTargetLookups();
  EXPECT_EQ(list.Items(0)->TargetFeature, nullptr);
  EXPECT_EQ(list.Items(0)->TargetLookups, &kern->Lookups());
}

// Scripts and language systems.

TEST_F(LayoutStructure, ScriptsAndLanguageSystems) {
  TOpenTypeFeatureScript* latn = Set().AddScript(StructureScript("latn"));
  Set().AddScript(StructureScript("DFLT"));
  Set().AddScript(StructureScript("arab"));
  std::vector<std::string> tags;
  for (const TOpenTypeFeatureScript* s : Set().Scripts()) tags.push_back(s->Tag().ToAnsiString2());
  // Scripts are kept in tag order as they are added, again by character code, so "DFLT" precedes
  // the lower-case tags. The pointer to latn stays valid while others are inserted before it.
  EXPECT_EQ(tags, (std::vector<std::string>{"DFLT", "arab", "latn"}));
  EXPECT_EQ(latn->DisplayName(), u"Latin (latn)");

  TOpenTypeFeatureLanguage* def = latn->ForceLanguage(cDefaultLanguageTag);
  EXPECT_EQ(latn->ForceLanguage(cDefaultLanguageTag), def);
  // The default language system is held apart from the Languages list: that list is still empty
  // although ContainsLanguage finds it, and a search of the list by the name "Default" yields
  // null. ForceLanguage creates an entry on the first call and returns the same one afterwards.
  EXPECT_TRUE(latn->Languages().Empty());
  EXPECT_TRUE(latn->ContainsLanguage(cDefaultLanguageTag));
  EXPECT_EQ(def->DisplayName(), u"Default");
  TOpenTypeFeatureLanguage* trk = latn->ForceLanguage(StructureLanguage("TRK "));
  EXPECT_EQ(trk->DisplayName(), u"Turkish (TRK)");
  EXPECT_EQ(latn->Languages().FindByDisplayName(u"Default"), nullptr);
  EXPECT_EQ(latn->Languages().FindByDisplayName(u"Turkish (TRK)"), trk);

  TOpenTypeFeature* kern = Set().AddFeature(StructureFeature("kern"), false);
  trk->Features().AddRef(kern);
  trk->Features().AddRef(kern);
  EXPECT_TRUE(trk->ContainsFeature(StructureFeature("kern")));
  // RemoveFeature works through the script's language systems and drops both references to kern,
  // not just the first.
  latn->RemoveFeature(kern);
  EXPECT_TRUE(trk->Features().Empty());
  EXPECT_FALSE(latn->Empty());
  // The order matters: a script counts as non-empty while it has a language system, even one
  // without features. Empty languages must go first, or latn would survive DeleteEmptyScripts.
  Set().Scripts().DeleteEmptyLanguages();
  EXPECT_TRUE(latn->Empty());
  Set().Scripts().DeleteEmptyScripts();
  EXPECT_TRUE(Set().Scripts().Empty());
}

TEST_F(LayoutStructure, ScriptRecordsRoundTripWithoutNames) {
  TOpenTypeFeature* kern = Set().AddFeature(StructureFeature("kern"), false);
  TOpenTypeFeature* liga = Set().AddFeature(StructureFeature("liga"), false);
  TOpenTypeFeatureScript* latn = Set().AddScript(StructureScript("latn"));
  latn->SetName(u"named");
  latn->SetComment(u"commented");
  TOpenTypeFeatureLanguage* def = latn->ForceLanguage(cDefaultLanguageTag);
  def->Features().AddRef(kern);
  def->SetName(u"dflt name");
  TOpenTypeFeatureLanguage* trk = latn->ForceLanguage(StructureLanguage("TRK "));
  trk->Features().AddRef(liga);
  trk->Features().AddRef(kern);
  Set().AddScript(StructureScript("arab"))->ForceLanguage(StructureLanguage("URD "));
  Set().RebuildIds();
  TMemoryStream stream;
  Set().Scripts().SaveToProjectStream(stream);

  TOpenTypeFeatureScriptList read(&Set(), true);
  stream.SetPosition(0);
  read.LoadFromProjectStream(stream);
  EXPECT_EQ(stream.Position(), stream.Size());
  ASSERT_EQ(read.Count(), 2);
  // Records follow tag order, so arab is read first although it was added last. It has just one
  // ordinary language system, and the missing default must come back as null.
  const TOpenTypeFeatureScript* arab = read.Items(0);
  EXPECT_EQ(arab->DefaultLanguage(), nullptr);
  ASSERT_EQ(arab->Languages().Count(), 1);
  const TOpenTypeFeatureScript* copy = read.Items(1);
  EXPECT_EQ(copy->Tag(), StructureScript("latn"));
  // A script's own name and comment are not part of the record, whereas the name of a language
  // system is.
  EXPECT_EQ(copy->Name(), u"");
  EXPECT_EQ(copy->Comment(), u"");
  ASSERT_NE(copy->DefaultLanguage(), nullptr);
  EXPECT_EQ(copy->DefaultLanguage()->Name(), u"dflt name");
  EXPECT_EQ(copy->DefaultLanguage()->Features().Values(), (std::vector<TOpenTypeFeature*>{kern}));
  ASSERT_EQ(copy->Languages().Count(), 1);
  EXPECT_EQ(copy->Languages().Items(0)->Tag(), StructureLanguage("TRK "));
  EXPECT_EQ(copy->Languages().Items(0)->Features().Values(), (std::vector<TOpenTypeFeature*>{liga, kern}));
  // The parent must be the list in the newly read script, not the one the data was saved from.
  EXPECT_EQ(copy->Languages().Items(0)->Parent(), &copy->Languages());

  // Counts are little-endian, unlike the feature parameter size, so the 0x80 in the last byte is
  // the sign bit.
  TMemoryStream hostile(std::vector<uint8_t>{0x00, 0x00, 0x00, 0x80});  // count -2^31
  EXPECT_THROW(read.LoadFromProjectStream(hostile), EFeatureSetException);
}

TEST_F(LayoutStructure, ScriptAssignRebindsFeaturesById) {
  TOpenTypeFeature* kern = Set().AddFeature(StructureFeature("kern"), false);
  TOpenTypeFeatureScript* latn = Set().AddScript(StructureScript("latn"));
  latn->SetName(u"keeps its own");
  latn->ForceLanguage(cDefaultLanguageTag)->Features().AddRef(kern);
  Set().RebuildIds();

  TFontContainer other;
  other.SetGlyphCount(1);
  TOpenTypeFeatureSet& target = other.FeatureSet();
  target.AddFeature(StructureFeature("kern"), false);
  // Feature references cross between the two fonts by id. The source kern has id 0 after
  // RebuildIds, so the copy must refer to feature 0 of the target set, which has to be there
  // before Assign. Keeping the source pointer would tie the copy to another font's data. The
  // script name is not carried over.
  target.Scripts().Assign(Set().Scripts());
  ASSERT_EQ(target.Scripts().Count(), 1);
  const TOpenTypeFeatureScript* copy = target.Scripts().Items(0);
  EXPECT_EQ(copy->Name(), u"");
  EXPECT_EQ(copy->DefaultLanguage()->Features().Items(0), target.Features().Items(0));
}

}  // namespace
}  // namespace glyphtide
