/*
 * Checks what a font's feature set offers before it holds features: its starting state, nested
 * updates, renumbering of the font's axes, the read-only flag and the lookup class names. A small
 * subclass counts the update passes instead of doing them. The class name derived from a lookup
 * type is also the key of the lookup class registry, so the last test goes from type number to
 * name to a created object bound to the set.
 */
#include <gtest/gtest.h>

#include "container/font_container.h"
#include "layout/model/feature_set.h"

namespace glyphtide {
namespace {

class TCountingSet : public TOpenTypeFeatureSet {
 public:
  using TOpenTypeFeatureSet::TOpenTypeFeatureSet;
  void UpdateReferenceCounters() override { ++fPasses; }
  int fPasses = 0;
};

TEST(FeatureSet, StartsAtVersion11AndBelongsToItsFont) {
  TFontContainer font;
  EXPECT_EQ(font.FeatureSet().Version(), 11u);
  EXPECT_EQ(font.FeatureSet().FontContainer(), &font);
  EXPECT_EQ(&GetFontFeatureSet(font), &font.FeatureSet());
  EXPECT_TRUE(font.FeatureSet().IsEmpty());
}

TEST(FeatureSet, OnlyTheOutermostEndUpdateCounts) {
  TCountingSet set(nullptr);
  // Two begins need two ends: the inner EndUpdate leaves the count at 0 and the outer one raises
  // it to 1. Outside an update, Changed runs a pass at once, which gives 2.
  set.BeginUpdate();
  set.BeginUpdate();
  set.Changed();
  set.EndUpdate();
  EXPECT_EQ(set.fPasses, 0);
  set.EndUpdate();
  EXPECT_EQ(set.fPasses, 1);
  set.Changed();
  EXPECT_EQ(set.fPasses, 2);
}

TEST(FeatureSet, RebuildIdsRenumbersTheFontsAxes) {
  TFontContainer font;
  TVariationAxis& first = font.VariationAxes().AddVariationAxis(-1);
  TVariationAxis& second = font.VariationAxes().AddVariationAxis(-1);
  // Now second stands before first, so renumbering in list order must give it 0.
  font.VariationAxes().Move(1, 0);
  font.FeatureSet().RebuildIds();
  EXPECT_EQ(second.ItemIndex(), 0);
  EXPECT_EQ(first.ItemIndex(), 1);
}

TEST(FeatureSet, ReadOnlySwitch) {
  TFontContainer font;
  font.FeatureSet().SetIsReadOnly(true);
  EXPECT_TRUE(font.FeatureSet().IsReadOnly());
}

TEST(FeatureSet, LookupClassesByLookupType) {
  struct TCase {
    uint16_t type;
    const char16_t* gsub;
    const char16_t* gpos;
  };
  // GPOS has one type more than GSUB, so 9 is known to one table only; 0 and 10 lie outside both.
  const TCase cases[] = {
      {1, u"TGSUBSingleLookup", u"TGPOSSingleLookup"},
      {2, u"TGSUBMultipleLookup", u"TGPOSPairLookup"},
      {4, u"TGSUBLigatureLookup", u"TGPOSMarkToXXXLookup"},
      {7, u"TGSUBExtensionLookup", u"TGPOSContextLookup"},
      {8, u"TGSUBRevChainingContextLookup", u"TGPOSChainedContextLookup"},
      {9, u"TGSUBUnknownLookup", u"TGPOSExtensionLookup"},
      {0, u"TGSUBUnknownLookup", u"TGPOSUnknownLookup"},
      {10, u"TGSUBUnknownLookup", u"TGPOSUnknownLookup"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(TOpenTypeFeatureSet::GetGSUBLookupType(c.type), c.gsub) << c.type;
    EXPECT_EQ(TOpenTypeFeatureSet::GetGPOSLookupType(c.type), c.gpos) << c.type;
  }
}

class TRegisteredLookup : public TAbstractFeatureSetObject {
  using TAbstractFeatureSetObject::TAbstractFeatureSetObject;
};

TEST(FeatureSet, RegisteredLookupClassesAreCreatedBoundToTheSet) {
  TFontContainer font;
  // Has to run before the registration: an unknown name yields null.
  EXPECT_EQ(TLookupClassRegistry::Create(u"TGSUBAlternateLookup", &font.FeatureSet()), nullptr);
  TLookupClassRegistry::Register(u"TGSUBAlternateLookup", [](TOpenTypeFeatureSet* aSet) {
    return std::make_unique<TRegisteredLookup>(aSet);
  });
  auto lookup = TLookupClassRegistry::Create(TOpenTypeFeatureSet::GetGSUBLookupType(3), &font.FeatureSet());
  ASSERT_NE(lookup, nullptr);
  EXPECT_EQ(lookup->FeatureSet(), &font.FeatureSet());
  EXPECT_EQ(lookup->ClassName(), u"TRegisteredLookup");
}

}  // namespace
}  // namespace glyphtide
