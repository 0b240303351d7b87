// The context rule model: emptiness and deletion, sorting and the class
// tree, rule names, lookup removal and optimising, used lookups, the
// project and undo streams, first use, and the lookup kinds at the edges
// (unknown and extension lookups).
#include <gtest/gtest.h>

#include "fontdata/stream_bytes.h"
#include "layout/lookups/context_lookup.h"
#include "layout/lookups/extension_lookup.h"
#include "layout/lookups/gsub_rev_chaining_lookup.h"
#include "layout/lookups/gsub_single_lookup.h"
#include "layout/lookups/tests/gsub_test_font.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"

namespace glyphtide {
namespace {

using testing::Describe;
using testing::TSubstTestFont;

// GoogleTest builds a new fixture object for each test, so every test starts with its own font and
// feature set, and lookup indices do not carry over from one test to the next.
class ContextModel : public ::testing::Test {
 protected:
  TOpenTypeFeatureSet& Set() { return fFont.Set(); }
  TGlyphClass* S(int32_t aGlyph) { return fFont.Single(aGlyph); }
  TGlyphClass* Class0() { return Set().GlyphClasses().Class0(); }
  // The tests take SubTable(0) of the result without adding one, so they rely on AddLookup handing
  // back a lookup that already has its first subtable.
  TGSUBChainedContextLookup& NewContext() {
    auto& lookup = fFont.AddLookup<TGSUBChainedContextLookup>(u"TGSUBChainedContextLookup");
    return lookup;
  }
  TGSUBSingleLookup& NewSingle(int32_t aFrom, int32_t aTo) {
    auto& lookup = fFont.AddLookup<TGSUBSingleLookup>(u"TGSUBSingleLookup");
    fFont.AddItem(*lookup.SubTable(0), {S(aFrom)}, {S(aTo)});
    return lookup;
  }
  // A null aLookup leaves the rule without a substitution record, and an empty aInput leaves it
  // without input. Otherwise the one record gets sequence 0. The caller gets a plain pointer to a
  // rule of aSub and must not delete it.
  static TContextRule* AddRule(TAbstractContextBaseLookupSub& aSub, std::initializer_list<TGlyphClass*> aInput,
                               TAbstractFeatureSetLookup* aLookup) {
    TContextRule* rule = aSub.AddRule();
    for (TGlyphClass* glyphClass : aInput) rule->Input().AddRef(glyphClass);
    if (aLookup != nullptr) rule->SubstTables().Add(aLookup, 0);
    return rule;
  }

  TSubstTestFont fFont{40};
};

TEST_F(ContextModel, NoRulesIsEmptyWithoutContextAndMarkedForDeletion) {
  auto& lookup = NewContext();
  TAbstractContextBaseLookupSub& sub = *lookup.SubTable(0);
  EXPECT_TRUE(sub.GetEmpty());
  EXPECT_EQ(sub.GetMaxContext(), 0);
  // This call only sets the flag. The subtable leaves the list in DeleteMarkedGlyphs below, after
  // which sub must not be used any more.
  sub.CalculateDeletionFlags();
  EXPECT_TRUE(sub.Flags().Contains(ccfDelete));
  lookup.DeleteMarkedGlyphs();
  EXPECT_EQ(lookup.SubTables().Count(), 0);

  // A rule with input is not empty; context length is input plus lookahead.
  auto& other = NewContext();
  TContextRule* rule = AddRule(*other.SubTable(0), {S(1), S(2)}, nullptr);
  rule->LookAhead().AddRef(S(3));
  rule->BackTrack().AddRef(S(4));
  EXPECT_FALSE(other.SubTable(0)->GetEmpty());
  // Two input classes and one lookahead class give 3; the backtrack class does not count.
  EXPECT_EQ(other.SubTable(0)->GetMaxContext(), 3);
  other.SubTable(0)->CalculateDeletionFlags();
  EXPECT_TRUE(other.SubTable(0)->Flags().Empty());
}

TEST_F(ContextModel, SortingPutsEmptyInputsThenClass0ThenGlyphOrder) {
  auto& lookup = NewContext();
  TAbstractContextBaseLookupSub& sub = *lookup.SubTable(0);
  // The rules go in out of order and carry names, so the order after sorting can be read back from
  // the names alone.
  AddRule(sub, {S(9)}, nullptr)->SetName(u"nine");
  AddRule(sub, {Class0(), S(1)}, nullptr)->SetName(u"class0 first");
  AddRule(sub, {S(3)}, nullptr)->SetName(u"three");
  AddRule(sub, {}, nullptr)->SetName(u"empty");
  AddRule(sub, {Class0()}, nullptr)->SetName(u"class0 second");
  // The class {3, 7} ties with the single glyph 3 because its first glyph is 3 as well. Tied rules
  // keep the order they were added in, here and for the two rules starting with Class0, even
  // though one of those has a second input class.
  AddRule(sub, {fFont.Class({3, 7})}, nullptr)->SetName(u"three again");
  sub.Rules().SortByClass();
  std::vector<TText> names;
  for (const TContextRule* rule : sub.Rules()) names.push_back(rule->Name());
  EXPECT_EQ(names, (std::vector<TText>{u"empty", u"class0 first", u"class0 second", u"three", u"three again", u"nine"}));
  // The tree groups adjacent rules of equal first classes, skipping empty inputs.
  AddRule(sub, {S(9)}, nullptr);
  sub.Rules().SortByClass();
  TClassTree tree;
  sub.Rules().GetClassTree(tree);
  // The four groups are Class0 with two rules, {3}, {3, 7} and {9} with two rules. The classes {3}
  // and {3, 7} tie when sorted but are different classes, so each has its own group.
  ASSERT_EQ(tree.Count(), 4);
  EXPECT_EQ(tree.Items(3)->Rules.Count(), 2);
  // The address is compared: the tree hands out the list inside its own item, not a copy, so the
  // pointer is good only while the tree lives. A class that starts no rule, such as glyph 20,
  // gives null.
  EXPECT_EQ(tree.GetRuleList(*S(9)), &tree.Items(3)->Rules);
  EXPECT_EQ(tree.GetRuleList(*S(20)), nullptr);
}

TEST_F(ContextModel, PrettyRuleNamesFillOnlyBlankNames) {
  auto& lookup = NewContext();
  TAbstractContextBaseLookupSub& sub = *lookup.SubTable(0);
  // A name of one space counts as blank, just like an empty one. The number is the position of the
  // rule and not a count of the names filled in, so the third rule becomes "Rule 3" although
  // "Kern" stays.
  for (const char16_t* name : {u"", u"Kern", u" "}) AddRule(sub, {S(1)}, nullptr)->SetName(name);
  lookup.CreatePrettySubTableNames(false);
  std::vector<TText> names;
  for (const TContextRule* rule : sub.Rules()) names.push_back(rule->Name());
  EXPECT_EQ(names, (std::vector<TText>{u"Rule 1", u"Kern", u"Rule 3"}));
  // With true, existing names are replaced too, and "Kern" at index 1 turns into "Rule 2".
  lookup.CreatePrettySubTableNames(true);
  EXPECT_EQ(sub.Rules().Items(1)->Name(), u"Rule 2");
}

TEST_F(ContextModel, RemovingTheLookupEveryRuleUsesDeletesTheSubtable) {
  auto& single = NewSingle(1, 2);
  auto& kept = NewSingle(3, 4);
  auto& lookup = NewContext();
  AddRule(*lookup.SubTable(0), {S(1)}, &single);
  AddRule(*lookup.SubTable(0), {S(5)}, &single);
  lookup.AddSubTable();
  AddRule(*lookup.SubTable(1), {S(1)}, &single);
  AddRule(*lookup.SubTable(1), {S(3)}, &kept);
  // Both rules of the first subtable use the removed lookup, so that subtable goes as a whole. The
  // second one loses only its first rule and moves from index 1 to index 0, where the checks below
  // look for it.
  Set().Lookups().RemoveLookup(&single);
  ASSERT_EQ(lookup.SubTables().Count(), 1);
  ASSERT_EQ(lookup.SubTable(0)->Rules().Count(), 1);
  EXPECT_EQ(lookup.SubTable(0)->Rules().First()->SubstTables().First()->Table(), &kept);
}

TEST_F(ContextModel, OptimizeDropsTheOneRecordOfAnEmptyLookup) {
  auto& empty = fFont.AddLookup<TGSUBSingleLookup>(u"TGSUBSingleLookup");
  // Clearing the list takes away the subtable that came with the new lookup, which leaves a lookup
  // with nothing to apply.
  empty.SubTables().Clear();
  auto& full = NewSingle(1, 2);
  auto& lookup = NewContext();
  TContextRule* lone = AddRule(*lookup.SubTable(0), {S(1)}, &empty);
  TContextRule* pair = AddRule(*lookup.SubTable(0), {S(1)}, &empty);
  pair->SubstTables().Add(&full, 0);
  // A record of an empty lookup goes only where it is the sole record of its rule. In pair it
  // stands beside the record of full, so both stay and the count is still 2.
  lookup.Optimize();
  EXPECT_TRUE(lone->SubstTables().Empty());
  EXPECT_EQ(pair->SubstTables().Count(), 2);
}

TEST_F(ContextModel, UsedLookupsPutDeeperLookupsFirstAndDepthOneAddsNothing) {
  auto& single = NewSingle(1, 2);
  auto& inner = NewContext();
  AddRule(*inner.SubTable(0), {S(1)}, &single);
  auto& outer = NewContext();
  AddRule(*outer.SubTable(0), {S(1)}, &inner);
  TLookupList used;
  // The second argument limits the depth. The list is still empty after this call, so the next one
  // can use it again without clearing it.
  outer.GetUsedLookups(used, 1);
  EXPECT_TRUE(used.Empty());
  outer.GetUsedLookups(used, 5);
  ASSERT_EQ(used.Count(), 2);
  // The outer lookup reaches inner, and inner reaches single. What is called deepest is listed
  // first, and the outer lookup itself is not in its own list.
  EXPECT_EQ(used.Items(0), &single);
  EXPECT_EQ(used.Items(1), &inner);
  EXPECT_EQ(outer.GetItemCount(), -1);
  // A rule's item count stops at a nested context lookup.
  AddRule(*outer.SubTable(0), {S(1)}, &single);
  // The new rule calls single, whose one item gives 1. The older rule calls inner and gives 0,
  // although inner leads on to that same item.
  EXPECT_EQ(outer.SubTable(0)->Rules().Items(1)->GetItemCount(), 1);
  EXPECT_EQ(outer.SubTable(0)->Rules().Items(0)->GetItemCount(), 0);
}

TEST_F(ContextModel, ProjectStreamRoundTripsRulesExclusionsAndRecords) {
  auto& single = NewSingle(1, 2);
  auto& lookup = NewContext();
  TAbstractContextBaseLookupSub& sub = *lookup.SubTable(0);
  TContextRule* rule = AddRule(sub, {S(1), Class0()}, &single);
  rule->BackTrack().AddRef(fFont.Class({5, 6}));
  rule->SubstTables().Add(&single, 1);
  rule->SetName(u"Named");
  sub.InputExcl().AddRef(fFont.Class({7, 8}));
  // Project streams name classes and lookups by number, so the numbers have to be current before
  // anything is written.
  Set().RebuildIds();
  TMemoryStream stream;
  sub.SaveToProjectStreamTL14(stream);
  stream.SetPosition(0);
  TGSUBChainedContextLookupSub copy(&Set(), &lookup);
  // The data comes from the TL14 writer and goes through the TL13 reader, so a change to the
  // layout on one side has to be made on the other as well.
  copy.LoadFromProjectStreamTL13(stream);
  // Until this step the copy holds what was read from the stream; the comparisons below need real
  // classes and lookups.
  copy.ResolveReferences(nullptr);
  ASSERT_EQ(copy.Rules().Count(), 1);
  const TContextRule& read = *copy.Rules().First();
  EXPECT_EQ(read.Name(), u"Named");
  EXPECT_EQ(Describe(read.Input()), "[1] []");
  // Describe prints Class0 as empty brackets, the same as a class without glyphs, so the pointer
  // is compared as well to show that it really is Class0.
  EXPECT_EQ(read.Input().Items(1), Class0());
  EXPECT_EQ(Describe(read.BackTrack()), "[5 6]");
  EXPECT_EQ(Describe(copy.InputExcl()), "[7 8]");
  EXPECT_TRUE(read.Matches(*rule));
  EXPECT_TRUE(copy.Matches(sub));
  // Matches is meant for two different objects. An equal copy matches, but a subtable or a rule
  // list compared with itself gives false, so code that looks for duplicates does not find the
  // object it started from.
  EXPECT_FALSE(sub.Matches(sub));
  EXPECT_FALSE(sub.Rules().Matches(sub.Rules()));
}

TEST_F(ContextModel, HostileProjectCountsRaise) {
  for (const int32_t count : {-1, 0x7FFFFFFF}) {
    TMemoryStream stream;
    // The stream holds the count and nothing else. The loaders must reject a negative count, and
    // also a huge one that no data behind it can back up.
    stream_bytes::WriteLittleEndian<4>(stream, static_cast<uint32_t>(count));
    stream.SetPosition(0);
    TContextRuleList rules(&Set());
    EXPECT_THROW(rules.LoadFromProjectStream(stream), Exception) << count;
    // The first loader has already moved the position, so the stream is rewound to let the record
    // list read the same count.
    stream.SetPosition(0);
    TContextSubstTableList records(&Set());
    EXPECT_THROW(records.LoadFromProjectStream(stream), Exception) << count;
  }
}

TEST_F(ContextModel, AnOldProjectSubtableHoldsOneRuleNamedRule1) {
  auto& single = NewSingle(1, 2);
  Set().RebuildIds();
  TMemoryStream stream;
  const auto put = [&](int32_t aValue) { stream_bytes::WriteLittleEndian<4>(stream, static_cast<uint32_t>(aValue)); };
  // Each list is a count followed by that many ids. The last line is one substitution record: the
  // count, the lookup id and the sequence. No rule name and no exclusions are stored, so "Rule 1"
  // has to come from the loader.
  put(1), put(S(3)->Id234());  // backtrack
  put(1), put(S(1)->Id234());  // input
  put(0);                      // lookahead
  put(1), put(single.Id234()), put(0);
  stream.SetPosition(0);
  TGSUBChainedContextLookupSub sub(&Set(), nullptr);
  sub.LoadOneRuleProjectStream(stream);
  sub.ResolveReferences(nullptr);
  ASSERT_EQ(sub.Rules().Count(), 1);
  EXPECT_EQ(sub.Rules().First()->Name(), u"Rule 1");
  EXPECT_EQ(Describe(sub.Rules().First()->BackTrack()), "[3]");
  EXPECT_EQ(sub.Rules().First()->SubstTables().First()->Table(), &single);
  EXPECT_TRUE(sub.InputExcl().Empty());
}

TEST_F(ContextModel, ARecordOutsideTheLookupListIsDroppedWhenResolved) {
  TContextSubstTableList records(&Set());
  NewSingle(1, 2);
  // Records can be added by lookup index and get their lookup only when resolved. The list holds
  // one lookup, so index 0 is found, while 500 lies past the end and -1 before the start.
  records.Add(0, 0);
  records.Add(500, 0);
  records.Add(-1, 0);
  records.ResolveLookupReferences(nullptr);
  ASSERT_EQ(records.Count(), 1);
  EXPECT_EQ(records.First()->Table(), Set().Lookups().Items(0));
  // Saving an unresolved record raises instead of writing a wrong index.
  TContextSubstTableList unresolved(&Set());
  unresolved.Add(3, 0);
  TMemoryStream stream;
  EXPECT_THROW(unresolved.SaveToProjectStream(stream), Exception);
}

TEST_F(ContextModel, UndoStreamsRestoreDeletedSubtablesAndRefuseBadCounts) {
  auto& single = NewSingle(1, 2);
  auto& lookup = NewContext();
  AddRule(*lookup.SubTable(0), {S(1)}, &single);
  lookup.AddSubTable();
  TContextRule* doomed = AddRule(*lookup.SubTable(1), {S(30)}, &single);
  (void)doomed;
  Set().RebuildIds();
  // The order matters: the deletion mark goes from the glyph to the classes that hold it, and from
  // the classes to the rules and subtables of the lookup.
  fFont.Glyph(30)->MarkForDeletion();
  Set().GlyphClasses().CalculateClassDeletionFlags();
  lookup.CalculateDeletionFlags();
  TMemoryStream undo;
  // The undo data is written after flagging, so that it is known what will go, and before
  // deleting, while the subtable is still there to be written.
  lookup.SaveToUndoStream(undo);
  lookup.DeleteMarkedGlyphs();
  ASSERT_EQ(lookup.SubTables().Count(), 1);
  // The glyph is brought back first and the class flags are worked out again, so that the restored
  // rule does not refer to a class still marked for deletion.
  fFont.Glyph(30)->ResetStates();
  Set().GlyphClasses().CalculateClassDeletionFlags();
  undo.SetPosition(0);
  lookup.LoadFromUndoStream(undo);
  ASSERT_EQ(lookup.SubTables().Count(), 2);
  EXPECT_EQ(Describe(lookup.SubTable(1)->Rules().First()->Input()), "[30]");

  for (const int32_t count : {-1, 0x7FFFFFFF}) {
    TMemoryStream bad;
    const auto put = [&](int32_t aValue) { stream_bytes::WriteLittleEndian<4>(bad, static_cast<uint32_t>(aValue)); };
    put(-1), put(-1), put(count);
    bad.SetPosition(0);
    EXPECT_THROW(lookup.LoadFromUndoStream(bad), Exception) << count;
  }
  TMemoryStream beyond;
  const auto put = [&](int32_t aValue) { stream_bytes::WriteLittleEndian<4>(beyond, static_cast<uint32_t>(aValue)); };
  // This announces one subtable entry with index 7, far beyond the two subtables the lookup has.
  put(-1), put(-1), put(1), put(7);
  stream_bytes::WriteLittleEndian<1>(beyond, 0);
  beyond.SetPosition(0);
  // EXPECT_THROW cannot look at the message, so the exception is caught by hand, and ADD_FAILURE
  // reports the case where nothing is thrown.
  try {
    lookup.LoadFromUndoStream(beyond);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(u"Undo/Redo stream error: Chain index out of bounds (7)"), TText::npos);
  }
}

TEST_F(ContextModel, FirstUseGivesAContextLookupAnEmptyRule1) {
  auto* lookup = Set().AddLookup(TLookupTypeKind{15});
  // AddLookup alone is not enough for a lookup the user can edit: this step supplies the first
  // subtable and, for a context lookup, the rule in it.
  Set().Lookups().InitForFirstUse(lookup);
  auto& sub = *dynamic_cast<TAbstractContextBaseLookupSub*>(lookup->SubTables().First());
  ASSERT_EQ(sub.Rules().Count(), 1);
  EXPECT_EQ(sub.Rules().First()->Name(), u"Rule 1");
  EXPECT_TRUE(sub.Rules().First()->IsEmpty());
  // A single substitution gets its subtable and nothing else.
  auto* single = Set().AddLookup(TLookupTypeKind{11});
  Set().Lookups().InitForFirstUse(single);
  EXPECT_EQ(single->SubTables().Count(), 1);
}

TEST_F(ContextModel, ContextLookupsAreRecreatedAsChainedOnes) {
  auto* context = dynamic_cast<TAbstractFeatureSetLookup*>(
      TLookupClassRegistry::Create(GSUBLookupClass(5), &Set()).release());
  ASSERT_NE(context, nullptr);
  std::unique_ptr<TAbstractFeatureSetLookup> owned(context);
  // In OpenType, GSUB type 5 and GPOS type 7 are the plain context lookups. Both come back with
  // the internal type of the chained kind, 15 for GSUB and 5 for GPOS.
  EXPECT_EQ(context->GetLookupType(), 15);
  auto* gpos = dynamic_cast<TAbstractFeatureSetLookup*>(TLookupClassRegistry::Create(GPOSLookupClass(7), &Set()).release());
  std::unique_ptr<TAbstractFeatureSetLookup> ownedGpos(gpos);
  EXPECT_EQ(gpos->GetLookupType(), 5);
  EXPECT_EQ(LookupTypeClass(15), u"TGSUBChainedContextLookup");
  EXPECT_EQ(LookupTypeClass(5), u"TGPOSChainedContextLookup");
  EXPECT_TRUE(gpos->IsGPOS());
  EXPECT_FALSE(context->IsGPOS());
}

TEST_F(ContextModel, UnknownAndExtensionLookupsBelongToTheirTableByClass) {
  struct TCase {
    const char16_t* Class;
    bool GPOS;
    TLookupTypeKind Type;
  };
  // The types 0 and 255 are each shared by a GSUB and a GPOS class, so the type cannot tell which
  // table a lookup belongs to; only the class can.
  for (const TCase& test : {TCase{u"TGSUBUnknownLookup", false, 0}, TCase{u"TGPOSUnknownLookup", true, 0},
                            TCase{u"TGSUBExtensionLookup", false, 255}, TCase{u"TGPOSExtensionLookup", true, 255}}) {
    std::unique_ptr<TAbstractFeatureSetObject> made = TLookupClassRegistry::Create(test.Class, &Set());
    auto* lookup = dynamic_cast<TAbstractFeatureSetLookup*>(made.get());
    ASSERT_NE(lookup, nullptr) << ToUtf8(test.Class);
    EXPECT_EQ(lookup->IsGPOS(), test.GPOS) << ToUtf8(test.Class);
    EXPECT_EQ(lookup->IsGSUB(), !test.GPOS) << ToUtf8(test.Class);
    EXPECT_EQ(lookup->GetLookupType(), test.Type);
    EXPECT_EQ(lookup->IsUnknown(), test.Type == 0);
  }
  // Neither kind is made by internal type.
  EXPECT_THROW(Set().AddLookup(TLookupTypeKind{0}), Exception);
  EXPECT_THROW(Set().AddLookup(TLookupTypeKind{255}), Exception);
}

}  // namespace
}  // namespace glyphtide
