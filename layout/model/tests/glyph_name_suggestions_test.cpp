// The feature set's glyph-name suggestions: which lookups produce a glyph,
// and the suffix of the features that use them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "container/font_container.h"
#include "container/glyph_name_suggestions.h"
#include "fontdata/ot_tag.h"
#include "layout/model/feature.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/ot_features.h"
#include "layout/model/table_lookup_bases.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

const TOpenTypeScriptTag kSuggestionLatn(OTSignature("latn"));

// Packs four characters with the first in the lowest byte. The casts through uint8_t keep a
// negative char from spreading its sign into the higher bytes. The text must have at least four
// characters.
TOpenTypeFeatureTagRec FeatureTag(const char* aTag) {
  return TOpenTypeFeatureTagRec(uint32_t(uint8_t(aTag[0])) | uint32_t(uint8_t(aTag[1])) << 8 |
                                uint32_t(uint8_t(aTag[2])) << 16 | uint32_t(uint8_t(aTag[3])) << 24);
}

// The entries the subtables added, each with the suffix it got.
class TRecordedSuggestions : public IGlyphNameSuggestions {
 public:
  void SetSuffix(TTextView aSuffix) override {
    // Only entries added since the previous call receive the suffix, and fSuffixed marks where
    // they begin. After "small2" got its suffix at index 0, the next call starts at index 1 and
    // leaves it alone.
    for (size_t i = fSuffixed; i < fEntries.size(); ++i) fEntries[i].second = testing::Show(aSuffix);
    fSuffixed = fEntries.size();
  }
  // Nothing is reordered; the calls are counted so that a test can check that sorting is requested
  // exactly once.
  void SortByPreferredPrefix() override { ++fSorted; }
  void Add(std::string aEntry) { fEntries.emplace_back(std::move(aEntry), ""); }

  std::vector<std::pair<std::string, std::string>> fEntries;
  size_t fSuffixed = 0;
  int fSorted = 0;
};

// Produces the glyph when fProduces is set: one entry named after the subtable.
class TProducingSub : public TAbstractFeatureSetLookupSub {
 public:
  using TAbstractFeatureSetLookupSub::TAbstractFeatureSetLookupSub;
  bool GetSuggestedGlyphNameInfo(IGlyphNameSuggestions& aGlyphNameData) override {
    ++fAsked;
    if (!fProduces) return false;
    // A reference cast throws std::bad_cast for another implementation, so these subtables work
    // only with the recording class above.
    dynamic_cast<TRecordedSuggestions&>(aGlyphNameData).Add(testing::Show(Name()));
    return true;
  }
  bool fProduces = false;
  // Counts the questions, including those answered with false, to show which subtables were
  // reached.
  int fAsked = 0;
};

class TProducingLookup : public TAbstractGSUBLookup {
 public:
  using TAbstractGSUBLookup::TAbstractGSUBLookup;
  TLookupTypeKind GetLookupType() const override { return 11; }
  std::unique_ptr<TAbstractFeatureSetLookupSub> NewSubTable() override {
    return std::make_unique<TProducingSub>(FeatureSet(), this);
  }
  // The cast holds because NewSubTable creates no other type. The index must belong to a subtable
  // that was already added.
  TProducingSub& Sub(int32_t aIndex) { return static_cast<TProducingSub&>(*SubTables()[aIndex]); }
};

class GlyphNameSuggestions : public ::testing::Test {
 protected:
  TOpenTypeFeatureSet& Set() { return fFont.FeatureSet(); }
  // A lookup with two subtables "<name>1", "<name>2"; the second produces
  // the glyph when aProduces.
  TProducingLookup& AddLookup(const char16_t* aName, bool aProduces, std::initializer_list<const char*> aFeatures) {
    auto owned = std::make_unique<TProducingLookup>(&Set());
    TProducingLookup& lookup = *owned;
    // The lookup joins the set before subtables and features are attached. The reference taken
    // beforehand stays valid because moving the pointer does not move the object.
    Set().Lookups().Add(std::move(owned));
    lookup.SetName(aName);
    lookup.AddSubTable(TText(aName) + u"1");
    lookup.AddSubTable(TText(aName) + u"2");
    lookup.Sub(1).fProduces = aProduces;
    for (const char* feature : aFeatures)
      Set().AddLookupToFeature(kSuggestionLatn, FeatureTag(feature), &lookup, false);
    return lookup;
  }
  TFontContainer fFont;
};

TEST_F(GlyphNameSuggestions, TheSuffixIsThePreferredFeatureOfTheLookup) {
  struct Case {
    std::vector<const char*> features;
    std::string suffix;
  };
  // The first two cases list the same features in opposite order and expect the same suffix, so
  // rank decides and not the order of adding. The third shows ss03 ahead of cv01.
  const Case cases[] = {
      {{"ss03", "smcp"}, "smcp"}, {{"smcp", "ss03"}, "smcp"}, {{"ss03", "cv01"}, "ss03"}, {{"salt"}, "salt"}};
  for (const Case& c : cases) {
    // Starts every case from an empty set, as lookups left from the previous case would add
    // entries of their own.
    Set().Clear(true);
    TProducingLookup& lookup = AddLookup(u"a", true, {});
    for (const char* feature : c.features)
      Set().AddLookupToFeature(kSuggestionLatn, FeatureTag(feature), &lookup, false);
    TRecordedSuggestions data;
    EXPECT_TRUE(Set().GetSuggestedGlyphNameInfo(data));
    ASSERT_EQ(data.fEntries.size(), 1u);
    // The second subtable is the producing one, hence the 2 at the end.
    EXPECT_EQ(data.fEntries[0].first, "a2");
    EXPECT_EQ(data.fEntries[0].second, c.suffix) << c.features[0];
    EXPECT_EQ(data.fSorted, 1);
  }
}

// Two tags outside the preferred order: the one that stands first in Features.
TEST_F(GlyphNameSuggestions, UnrankedFeaturesGiveTheFirstInTheList) {
  AddLookup(u"a", true, {"zzzz", "aalt"});
  TRecordedSuggestions data;
  EXPECT_TRUE(Set().GetSuggestedGlyphNameInfo(data));
  ASSERT_EQ(data.fEntries.size(), 1u);
  ASSERT_EQ(Set().Features().Count(), 2);
  // The expected value is read from the set's own feature list, so the test does not assume that
  // the list keeps the order in which features were added.
  EXPECT_EQ(data.fEntries[0].second, testing::Show(FeatureTagToTrimmedString(Set().Features()[0]->Tag())));
}

// Lookups that do not produce the glyph add nothing and take no suffix; the
// suffix carries over from one producing lookup to the next.
TEST_F(GlyphNameSuggestions, OnlyProducingLookupsAddAndTheSuffixCarriesOver) {
  // Neither subtable of this lookup produces the glyph, so both are asked once, nothing is
  // recorded and "liga" never appears as a suffix.
  TProducingLookup& idle = AddLookup(u"idle", false, {"liga"});
  AddLookup(u"small", true, {"smcp"});
  // No feature uses this lookup, so it has no suffix of its own and takes over "smcp" from the
  // lookup before it.
  AddLookup(u"unused", true, {});
  TRecordedSuggestions data;
  EXPECT_TRUE(Set().GetSuggestedGlyphNameInfo(data));
  const std::vector<std::pair<std::string, std::string>> expected = {{"small2", "smcp"}, {"unused2", "smcp"}};
  EXPECT_EQ(data.fEntries, expected);
  EXPECT_EQ(idle.Sub(0).fAsked, 1);
  EXPECT_EQ(idle.Sub(1).fAsked, 1);

  TFontContainer empty;
  TRecordedSuggestions none;
  EXPECT_FALSE(empty.FeatureSet().GetSuggestedGlyphNameInfo(none));
  // Sorting is requested even when there are no lookups and the result is false.
  EXPECT_EQ(none.fSorted, 1);
}

// The search within a lookup stops at the first subtable that says yes, so only "a1" is recorded
// although the second could answer too.
TEST_F(GlyphNameSuggestions, TheFirstProducingSubtableAnswers) {
  TProducingLookup& lookup = AddLookup(u"a", true, {"liga"});
  lookup.Sub(0).fProduces = true;
  TRecordedSuggestions data;
  EXPECT_TRUE(lookup.GetSuggestedGlyphNameInfo(data));
  ASSERT_EQ(data.fEntries.size(), 1u);
  EXPECT_EQ(data.fEntries[0].first, "a1");
  EXPECT_EQ(lookup.Sub(1).fAsked, 0) << "the rest are not asked";
}

// A ranked tag beats an unranked one from either side, as cv05 does against zzzz. When neither is
// ranked the first argument wins, so aalt and zzzz give different answers in the two orders. The
// rank is not simply numeric: cv00 loses to cv99 although it comes first.
TEST(PreferredFeatureSuffix, Order) {
  struct Case {
    const char16_t *a, *b, *preferred;
  };
  const Case cases[] = {{u"smcp", u"ss03", u"smcp"}, {u"ss03", u"smcp", u"smcp"}, {u"ss03", u"cv01", u"ss03"},
                        {u"cv02", u"cv01", u"cv01"}, {u"liga", u"locl", u"liga"}, {u"locl", u"liga", u"liga"},
                        {u"ss99", u"ss00", u"ss00"}, {u"cv00", u"cv99", u"cv99"}, {u"aalt", u"zzzz", u"aalt"},
                        {u"zzzz", u"aalt", u"zzzz"}, {u"zzzz", u"cv05", u"cv05"}};
  for (const Case& c : cases)
    EXPECT_EQ(testing::Show(PreferredFeatureSuffix(c.a, c.b)), testing::Show(c.preferred))
        << testing::Show(c.a) << " " << testing::Show(c.b);
}

// GPOS and GSUB by class, whatever the type code says.
template <class TBase, TLookupTypeKind kCode>
class TCodedLookup : public TBase {
 public:
  using TBase::TBase;
  TLookupTypeKind GetLookupType() const override { return kCode; }
};

// A lookup derived from the GPOS or GSUB base belongs to that table even with a code such as 0 or
// 255. With the plain base the code decides: 4 counts as GPOS, 14 as GSUB, and 0 and 255 as
// neither.
TEST(TableLookupBases, TablesByClassElseByCode) {
  TFontContainer font;
  TOpenTypeFeatureSet& set = font.FeatureSet();
  struct Case {
    std::unique_ptr<TAbstractFeatureSetLookup> lookup;
    bool gpos, gsub;
  };
  Case cases[] = {{std::make_unique<TCodedLookup<TAbstractGPOSLookup, 0>>(&set), true, false},
                  {std::make_unique<TCodedLookup<TAbstractGSUBLookup, 255>>(&set), false, true},
                  {std::make_unique<TCodedLookup<TAbstractGPOSLookup, 12>>(&set), true, false},
                  {std::make_unique<TCodedLookup<TAbstractFeatureSetLookup, 0>>(&set), false, false},
                  {std::make_unique<TCodedLookup<TAbstractFeatureSetLookup, 255>>(&set), false, false},
                  {std::make_unique<TCodedLookup<TAbstractFeatureSetLookup, 4>>(&set), true, false},
                  {std::make_unique<TCodedLookup<TAbstractFeatureSetLookup, 14>>(&set), false, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.lookup->IsGPOS(), c.gpos) << c.lookup->GetLookupType();
    EXPECT_EQ(c.lookup->IsGSUB(), c.gsub) << c.lookup->GetLookupType();
    // The subtable is given a plain pointer to its lookup, which stays alive in the case table
    // while the subtable is used.
    const TAbstractFeatureSetLookupSub sub(&set, c.lookup.get());
    EXPECT_EQ(sub.IsGPOS(), c.gpos) << "a subtable answers for its lookup";
    EXPECT_EQ(sub.IsGSUB(), c.gsub);
  }
}

}  // namespace
}  // namespace glyphtide
