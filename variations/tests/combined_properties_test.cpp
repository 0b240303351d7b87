// Combined-property records of multi-selection editors.
#include "testing/test_support.h"
#include "variations/combined_properties.h"

namespace glyphtide {
namespace {

// The state goes from none to single, then to same or multiple. The last case shows that multiple
// is final: a further 5 after 5 and 7 does not bring the value back.
TEST(CombinedProperties, IntegersEndMixedWithTheValueCleared) {
  struct Case {
    std::vector<int32_t> added;
    TCombinedProperty state;
    int32_t value;
  };
  const Case cases[] = {{{}, cpNone, 0}, {{5}, cpSingle, 5}, {{5, 5}, cpSame, 5}, {{5, 5, 7}, cpMultiple, 0},
                        {{5, 7, 5}, cpMultiple, 0}};
  for (const Case& c : cases) {
    TCombinedInteger combined;
    combined.Init();
    for (int32_t v : c.added) combined.Add(v);
    EXPECT_EQ(combined.fCombined, c.state);
    EXPECT_EQ(combined.fValue, c.value);
  }
}

// Add and Equals use different rules: a difference of 1e-9 makes the record mixed when added, yet
// passes as equal when compared.
TEST(CombinedProperties, DoublesAddExactlyAndCompareWithinTolerance) {
  TCombinedDouble combined;
  combined.Add(1.0);
  EXPECT_TRUE(combined.Equals(1.0 + 1e-9));
  EXPECT_FALSE(combined.Equals(1.0 + 1e-6));
  combined.Add(1.0 + 1e-9);
  EXPECT_EQ(combined.fCombined, cpMultiple);
  TCombinedDouble nan;
  nan.Add(std::nan(""));
  nan.Add(std::nan(""));
  EXPECT_EQ(nan.fCombined, cpMultiple) << "two NaNs differ";
  TCombinedFixed fixed;
  fixed.Add(TFixedRec::FromRaw(0x10000));
  fixed.Add(TFixedRec::FromRaw(0x10000));
  EXPECT_EQ(fixed.fCombined, cpSame);
  EXPECT_TRUE(fixed.Equals(TFixedRec::FromRaw(0x10000)));
}

TEST(CombinedProperties, StringsAndIgnoredUpdates) {
  TCombinedString text;
  text.Add(u"a");
  // An update is ignored when it repeats what the record holds. Once mixed, the record holds an
  // empty string, so an empty update is the one that changes nothing.
  EXPECT_TRUE(text.IgnoreUpdate(u"a"));
  EXPECT_FALSE(text.IgnoreUpdate(u""));
  // The comparison is case-sensitive, so "a" and "A" are different values.
  text.Add(u"A");
  EXPECT_EQ(text.fCombined, cpMultiple);
  EXPECT_TRUE(text.IgnoreUpdate(u""));
  EXPECT_FALSE(text.IgnoreUpdate(u"x"));
  TCombinedString other;
  other.Add(u"b");
  EXPECT_FALSE(text.Equals(other));
  other.Add(u"c");
  // Two mixed records count as equal although their strings differ, here "a" and "A" against "b"
  // and "c".
  EXPECT_TRUE(text.Equals(other));
}

// The order of adding matters. A translated list may follow a plain one of the same default name,
// but any list added after a translated one makes the record mixed, even when the default names
// agree.
TEST(CombinedProperties, NameListsWithTranslationsMakeLaterListsMixed) {
  TSingleNameList plain, translated, other;
  plain.ForceName(u"Bold");
  translated.ForceName(u"Bold");
  translated.ForceName(1031, u"Fett");
  other.ForceName(u"Bold");
  {
    TCombinedName name;
    name.Add(plain);
    EXPECT_EQ(name.fCombined, cpSingle);
    name.Add(translated);
    EXPECT_EQ(name.fCombined, cpSame);
    EXPECT_TRUE(name.Equals(u"Bold"));
    name.Add(other);
    EXPECT_EQ(name.fCombined, cpMultiple);
    EXPECT_TRUE(name.fValue.empty());
  }
  {
    TCombinedName name;
    name.Add(translated);
    name.Add(plain);
    EXPECT_EQ(name.fCombined, cpMultiple);
    EXPECT_TRUE(name.IgnoreUpdate(u""));
  }
  {
    TSingleNameList noDefault;
    // A list holding only an empty translation has no default name and so matches an empty list.
    noDefault.ForceName(1031, u"");
    TCombinedName name;
    name.Add(TSingleNameList());
    name.Add(noDefault);
    EXPECT_EQ(name.fCombined, cpSame);
    EXPECT_FALSE(name.fHasDefault);
  }
}

TEST(CombinedProperties, PairsAndPanose) {
  TCombinedPair pair;
  pair.Add(8, 1);
  EXPECT_EQ(pair.fCombined, cpSingle);
  pair.Add(8, 1);
  EXPECT_EQ(pair.fCombined, cpSame);
  TCombinedPair same;
  same.Add(8, 1);
  same.Add(8, 1);
  EXPECT_TRUE(pair.Equals(same));
  // The pair tracks both halves as well as the whole: 8/1 followed by 8/2 leaves the main part the
  // same while the sub part and the pair become mixed.
  pair.Add(8, 2);
  EXPECT_EQ(pair.fCombined, cpMultiple);
  EXPECT_EQ(pair.fMain.fCombined, cpSame);
  EXPECT_EQ(pair.fSub.fCombined, cpMultiple);

  TPanose panose;
  panose.FamilyType = 2;
  panose.Weight = 6;
  TCombinedPanose combined;
  combined.Init();
  combined.Add(panose);
  // Unlike the integer record, a Panose record reports cpSame after a single Add.
  EXPECT_EQ(combined.fCombined, cpSame);
  EXPECT_TRUE(combined.Equals(panose));
  combined.Add(panose);
  EXPECT_EQ(combined.fCombined, cpSame);
  TPanose heavier = panose;
  heavier.Weight = 8;
  combined.Add(heavier);
  EXPECT_EQ(combined.fCombined, cpMultiple);
  EXPECT_EQ(combined.fFamilyType.fCombined, cpSame);
  EXPECT_EQ(combined.fWeight.fCombined, cpMultiple);
  EXPECT_FALSE(combined.Equals(panose));
}

TEST(CombinedProperties, AxisLocationsGrowOnDemand) {
  TCombinedInstanceProperties instance;
  instance.Init(1);
  instance.AddAxisValue(3, 700);
  // Index 3 lies beyond the one entry made by Init, so the list grows to four and the skipped
  // entries stay at cpNone.
  ASSERT_EQ(instance.fAxesLocation.size(), 4u);
  EXPECT_EQ(instance.fAxesLocation[1].fCombined, cpNone);
  EXPECT_EQ(instance.fAxesLocation[3].fValue, 700);
  TCombinedMasterProperties master;
  master.Init(2);
  master.fGaspRange[9].Add(3);
  // A second Init must wipe what was collected before, including the gasp ranges, so that a record
  // can be reused.
  master.Init(2);
  EXPECT_EQ(master.fGaspRange[9].fCombined, cpNone);
  EXPECT_EQ(master.fAxesLocation.size(), 2u);
}

}  // namespace
}  // namespace glyphtide
