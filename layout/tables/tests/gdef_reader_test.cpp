// The GDEF reader on tables assembled byte by byte: glyph classes, mark
// attachment classes and mark glyph sets as the GSUB and GPOS readers then
// resolve them, ligature carets, versions and hostile counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "layout/anchors/anchor_class_list.h"
#include "layout/anchors/glyph_anchors.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/glyph_class_reference_list.h"
#include "layout/model/gpos_anchor.h"
#include "layout/tables/gdef_reader.h"
#include "layout/tables/glyph_id_list.h"
#include "layout/tables/gsub_gpos_reader.h"
#include "layout/tables/tests/layout_table_builder.h"
#include "fontdata/warning_collector.h"
#include "variations/delta_sets.h"
#include "variations/font_masters.h"
#include "variations/item_variation_store.h"
#include "variations/variation_axes.h"

namespace glyphtide::testing {
namespace {

// Gives each test a new font of 40 glyphs with one default master. Tests that involve lookups call
// ReadGDEF before ReadGSUB, because the GSUB reader resolves a lookup's flags to the classes that
// the GDEF reader has left in the feature set.
class GdefReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLookupClasses();
    fFont.SetGlyphCount(40);
    fFont.FontMasters().AddDefault();
  }
  TOpenTypeFeatureSet& Set() { return fFont.FeatureSet(); }
  // Returns the warnings instead of failing on them, so that a test can expect none or ignore
  // them. The stream gets its own copy of the bytes and the caller's table stays unchanged.
  std::vector<std::string> ReadGDEF(const TBytes& aTable) {
    std::vector<std::string> warnings;
    TGDEFOpenTypeFeatureSetReader reader(&Set());
    reader.OnWarning = [&](TTextView aMsg, bool&) { warnings.push_back(ToUtf8(aMsg)); };
    TMemoryStream stream{std::vector<uint8_t>(aTable)};
    reader.LoadFromStream(stream);
    return warnings;
  }
  void ReadGSUB(const TLayoutTableSpec& aSpec) {
    TGSUBOpenTypeFeatureSetReader reader(&Set());
    TMemoryStream stream{BuildLayoutTable(aSpec)};
    reader.LoadFromStream(stream);
  }
  // Keeps the order in which the class lists its ids, so the comparisons in the tests check order
  // as well as membership.
  std::vector<int32_t> GlyphsOf(const TGlyphClass* aClass) {
    TGlyphIdList ids;
    aClass->GetGlyphIdList(ids);
    return {ids.begin(), ids.end()};
  }
  TGlyphOpenTypeType TypeOf(int32_t aGlyph) { return fFont.Glyph(aGlyph)->OTType(); }

  TFontContainer fFont;
};

// The class array starts at glyph 1, so glyphs 1 to 5 get classes 1 to 5. GDEF defines classes 1
// to 4 only; glyph 5 must therefore keep the type it had before the read.
TEST_F(GdefReaderTest, GlyphClassesSetTheGlyphTypesOnly) {
  const TGlyphOpenTypeType before = TypeOf(5);
  // Taken before the read to show that glyph classes end up as types on the glyphs and add no
  // class objects to the set.
  const int32_t classes = Set().GlyphClasses().Count();
  EXPECT_TRUE(ReadGDEF(BuildGDEF(0, ClassDef(1, {1, 2, 3, 4, 5}), {}, {})).empty());
  EXPECT_EQ(TypeOf(1), gotBase);
  EXPECT_EQ(TypeOf(2), gotLigature);
  EXPECT_EQ(TypeOf(3), gotMark);
  EXPECT_EQ(TypeOf(4), gotComponent);
  EXPECT_EQ(TypeOf(5), before);
  // Glyphs the definition leaves in class 0 are unassigned, not calculated later.
  EXPECT_EQ(TypeOf(0), gotUnassigned);
  EXPECT_EQ(TypeOf(39), gotUnassigned);
  EXPECT_EQ(Set().GlyphClasses().Count(), classes);
  EXPECT_EQ(Set().AttachClasses().Count(), 0);
  EXPECT_EQ(Set().FilterClasses().Count(), 0);
}

TEST_F(GdefReaderTest, MarkGlyphSetsResolveFilteringFlags) {
  ReadGDEF(BuildGDEF(2, {}, {}, {Coverage({10, 11}), Coverage({12})}));
  ASSERT_EQ(Set().FilterClasses().Count(), 2);
  EXPECT_EQ(GlyphsOf(Set().FilterClasses().Items(0)), (std::vector<int32_t>{10, 11}));
  EXPECT_EQ(GlyphsOf(Set().FilterClasses().Items(1)), (std::vector<int32_t>{12}));
  EXPECT_EQ(Set().FilterClasses().Items(0)->Source(), gcsGDEF);
  // Each lookup is given as type, flag, mark filtering set and subtables. Flag 0x0010 is
  // UseMarkFilteringSet. The first lookup names set 1 and the second set 0, so a reader that
  // matched sets to lookups by position would fail.
  ReadGSUB({{}, {}, {{1, 0x0010, 1, {SingleSubst({{1, 2}})}}, {1, 0x0010, 0, {SingleSubst({{1, 2}})}}}});
  ASSERT_EQ(Set().Lookups().Count(), 2);
  EXPECT_EQ(Set().Lookups().Items(0)->FilterClass(), Set().FilterClasses().Items(1));
  EXPECT_EQ(Set().Lookups().Items(1)->FilterClass(), Set().FilterClasses().Items(0));
}

TEST_F(GdefReaderTest, MarkAttachmentClassesFollowClassZero) {
  ReadGDEF(BuildGDEF(0, {}, ClassDef(10, {1, 2, 2, 3}), {}));
  // A reference to the set's own list, not a copy: the entries that reading GSUB adds later are
  // visible through it.
  const TGlyphClassReferenceList& attach = Set().AttachClasses();
  // The definition starts at glyph 10, giving 10 class 1, 11 and 12 class 2, and 13 class 3. With
  // class 0 in front there are four entries, and the index in the list equals the attachment class
  // number.
  ASSERT_EQ(attach.Count(), 4);
  EXPECT_EQ(attach.Items(0), Set().GlyphClasses().Class0());
  EXPECT_EQ(GlyphsOf(attach.Items(1)), (std::vector<int32_t>{10}));
  EXPECT_EQ(GlyphsOf(attach.Items(2)), (std::vector<int32_t>{11, 12}));
  EXPECT_EQ(GlyphsOf(attach.Items(3)), (std::vector<int32_t>{13}));
  EXPECT_EQ(attach.Items(1)->Source(), gcsFont);
  EXPECT_NE(attach.Items(1)->Name(), attach.Items(2)->Name());
  // The high byte of the lookup flag is the mark attachment class, so 0x0200 asks for class 2 and
  // 0x0700 for class 7. Class 7 makes the list grow from 4 entries to 8, indexes 0 to 7.
  ReadGSUB({{}, {}, {{1, 0x0200, 0, {SingleSubst({{1, 2}})}}, {1, 0x0700, 0, {SingleSubst({{1, 2}})}}}});
  EXPECT_EQ(Set().Lookups().Items(0)->FilterClass(), attach.Items(2));
  // Type 7 of 3 classes names an empty class: the lookup skips every mark,
  // as it does in the font (no glyph has class 7).
  ASSERT_EQ(attach.Count(), 8);
  const TGlyphClass* seventh = Set().Lookups().Items(1)->FilterClass();
  EXPECT_EQ(seventh, attach.Items(7));
  ASSERT_NE(seventh, nullptr);
  EXPECT_EQ(GlyphsOf(seventh), (std::vector<int32_t>{}));
}

TEST_F(GdefReaderTest, OtherMajorVersionsChangeNothing) {
  TBytes table = BuildGDEF(2, ClassDef(1, {1, 2}), ClassDef(10, {1}), {Coverage({10})});
  // Byte 1 is the low byte of the big-endian major version, which turns 1.2 into 2.2. The rest of
  // the table stays well formed, so only the version can be the reason that nothing is taken over.
  table[1] = 2;
  const TGlyphOpenTypeType before = TypeOf(1);
  ReadGDEF(table);
  EXPECT_EQ(TypeOf(1), before);
  EXPECT_EQ(Set().AttachClasses().Count(), 0);
  EXPECT_EQ(Set().FilterClasses().Count(), 0);
}

TEST_F(GdefReaderTest, LigatureCaretsBecomeCaretAnchors) {
  TByteWriter carets;
  carets.U16(6).U16(1).U16(12);             // coverage at 6, one LigGlyph at 12
  carets.Bytes(Coverage({20}));              // 6 bytes
  carets.U16(3).U16(8).U16(12).U16(18);      // three carets
  carets.U16(1).U16(100);                    // format 1
  carets.U16(3).U16(200).U16(6);             // format 3 with a device table
  carets.U16(0).U16(0).U16(0x8000);
  carets.U16(2).U16(5);                      // format 2: a contour point, skipped
  const std::vector<std::string> warnings = ReadGDEF(BuildGDEF(0, {}, {}, {}, carets.Result()));
  const TAnchorClass* caret = Set().AnchorClasses().FindClass(u"caret");
  ASSERT_NE(caret, nullptr);
  // A caret is an anchor of the class named "caret" on the ligature glyph, told apart from its
  // neighbours by its index; the null master asks for the default position.
  const TOTGPOSAnchor* first = Set().Anchors().FindAnchor(fFont.Glyph(20), caret, false, 0, nullptr);
  const TOTGPOSAnchor* second = Set().Anchors().FindAnchor(fFont.Glyph(20), caret, false, 1, nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->XCoord(), 100);
  EXPECT_EQ(second->XCoord(), 200);
  EXPECT_TRUE(warnings.empty()) << "a static font does not look at the device table";
}

// A variable font (wght) whose GDEF 1.3 holds a store of one region
// (0, 1, 1) with rows 40 and -5, and one ligature caret of format 3.
class VariableGdef : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  // Kept apart from SetUp so that a test can start over with a clean font for each table it reads.
  // It destroys the previous font, so references and pointers obtained through Font() or Caret()
  // must not be used after it.
  void Fresh() {
    fFontOwned = std::make_unique<TFontContainer>();
    TVariationAxis& wght = fFontOwned->AddVariationAxis(-1, false);
    wght.InitByTag(TTag("wght"));
    wght.minValue = 100;
    wght.defaultValue = 400;
    wght.maxValue = 900;
    fFontOwned->FontMasters().AddDefault();
    fFontOwned->SetGlyphCount(40);
  }
  // Start, peak and end are 0, 1 and 1, so a row applies in full at the axis maximum and not at
  // all at the default. The rows become (outer 0, inner 0) = 40 and (0, 1) = -5. Region index 0 is
  // the region added just before.
  TBytes Store() {
    TItemVariationStore store;
    store.ForceRegion(TVariationRegion(TVarTuple{0.0}, TVarTuple{1.0}, TVarTuple{1.0}, nullptr));
    TItemVariationDataSubtable& data = store.AddDataSubtable();
    data.RegionIndexes.Add(0);
    data.AddDeltaSet().Assign(TDeltaSet({40}));
    data.AddDeltaSet().Assign(TDeltaSet({-5}));
    TMemoryStream stream;
    store.SaveToStream(stream, Font().VariationAxes(), u"GDEF");
    return stream.Bytes();
  }
  // The caret's VariationIndex names (aOuter, aInner); aStore at the end.
  TBytes Table(uint16_t aOuter, uint16_t aInner, const TBytes& aStore) {
    TByteWriter table;
    table.U16(1).U16(3).U16(0).U16(0).U16(18).U16(0).U16(0).U32(0);  // header, 18 bytes
    table.U16(6).U16(1).U16(12);                                      // LigCaretList at 18
    table.Bytes(Coverage({20}));
    table.U16(1).U16(4);                                              // LigGlyph at 30: one caret
    table.U16(3).U16(200).U16(6);                                     // CaretValue format 3 at 34
    table.U16(aOuter).U16(aInner).U16(0x8000);                        // VariationIndex at 40
    // Without a store the offset at byte 14 stays 0, which means the table has none. The offset is
    // patched before the bytes are appended, while Size() is still the place where the store will
    // begin: 46, after the six-byte VariationIndex at 40.
    if (!aStore.empty()) {
      table.Patch32(14, static_cast<uint32_t>(table.Size()));
      table.Bytes(aStore);
    }
    return table.Result();
  }
  std::vector<std::string> Read(const TBytes& aTable) {
    std::vector<std::string> warnings;
    TGDEFOpenTypeFeatureSetReader reader(&Font().FeatureSet());
    reader.OnWarning = [&](TTextView aMsg, bool&) { warnings.push_back(ToUtf8(aMsg)); };
    TMemoryStream stream{std::vector<uint8_t>(aTable)};
    // Some warnings may come through the reader's callback and others through this collector,
    // which has to exist before loading starts. Both kinds are merged, so callers need not know
    // which way a message took.
    TWarningCapture captured;
    reader.LoadFromStream(stream);
    for (const TText& warning : captured.Warnings()) warnings.push_back(ToUtf8(warning));
    return warnings;
  }
  // A null result means either that no caret class exists or that the glyph has no first caret for
  // this master. A null aMaster asks for the default caret.
  const TOTGPOSAnchor* Caret(const TBaseLayer* aMaster) {
    const TAnchorClass* caret = Font().FeatureSet().AnchorClasses().FindClass(u"caret");
    return caret == nullptr ? nullptr : Font().FeatureSet().Anchors().FindAnchor(Font().Glyph(20), caret, false, 0, aMaster);
  }

  TFontContainer& Font() { return *fFontOwned; }

  std::unique_ptr<TFontContainer> fFontOwned;
};

TEST_F(VariableGdef, TheStoreIsReadAndFormat3CaretsGetTheirMasters) {
  // Inner index 1 selects the row -5, not the 40 that row 0 holds, so the caret expected for the
  // bold master is 200 - 5 = 195.
  const std::vector<std::string> warnings = Read(Table(0, 1, Store()));
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  const TItemVariationStore& store = Font().ItemVariationStore();
  ASSERT_EQ(store.ItemVariationDataSubtables().Count(), 1);
  EXPECT_EQ(store.VariationRegionList().Count(), 1);
  // At normalised weight 1 the region's factor is 1, so the delta is the whole of row 0.
  EXPECT_EQ(store.GetDelta(TVarTuple{1.0}, 0, 0), 40);
  // The region's end tuple makes the bold master; its caret moves by -5.
  TFontMaster* bold = nullptr;
  ASSERT_TRUE(Font().FontMasters().FindByTuple(TVarTuple{1.0}, bold));
  // The default master and the one made from the region; the fixture itself adds only the default.
  EXPECT_EQ(Font().FontMasters().Count(), 2);
  ASSERT_NE(Caret(nullptr), nullptr);
  EXPECT_EQ(Caret(nullptr)->XCoord(), 200);
  ASSERT_NE(Caret(bold), nullptr);
  EXPECT_EQ(Caret(bold)->XCoord(), 195);
}

TEST_F(VariableGdef, DamagedStoresAndIndexesWarnAndKeepTheDefaultCaret) {
  TBytes damaged = Store();
  damaged[6] = 0xFF;  // itemVariationDataCount 0xFFFF in a few bytes
  damaged[7] = 0xFF;
  TBytes pastTable = Table(0, 0, Store());
  // This is the top byte of a big-endian 32-bit offset, so 46 (0x2E) becomes 0x7F00002E, far
  // beyond the end.
  pastTable[14] = 0x7F;  // itemVarStoreOffset past the table
  // fWarning is a fragment that must occur in at least one warning; other warnings are allowed.
  // The intact store has one subtable of two rows, so outer 0 with inner 0 or 1 is the valid
  // range, and (3, 0) and (0, 2) each break one half of it.
  const struct {
    const char* fName;
    TBytes fTable;
    const char* fWarning;
  } cases[] = {
      {"store damaged", Table(0, 0, damaged), "GDEF: the item variation store is damaged"},
      {"store offset past the table", pastTable, "GDEF: the item variation store offset"},
      {"no store", Table(0, 0, {}), "names an item variation store, but the font has none"},
      {"outer past the store", Table(3, 0, Store()), "the VariationIndex (3, 0) lies past"},
      {"inner past the store", Table(0, 2, Store()), "the VariationIndex (0, 2) lies past"},
  };
  for (const auto& c : cases) {
    // Without a new font, a caret or master left by an earlier case could satisfy or spoil the
    // checks of this one.
    Fresh();
    const std::vector<std::string> warnings = Read(c.fTable);
    bool found = false;
    for (const std::string& warning : warnings) found = found || warning.find(c.fWarning) != std::string::npos;
    EXPECT_TRUE(found) << c.fName;
    EXPECT_EQ(Font().FontMasters().Count(), 1) << c.fName << ": no master is made";
    ASSERT_NE(Caret(nullptr), nullptr) << c.fName;
    EXPECT_EQ(Caret(nullptr)->XCoord(), 200) << c.fName;
  }
}

// One malformed table with the number of classes that must still be in the set after reading it.
// Each case must also give at least one warning.
struct THostileGdefCase {
  const char* fName;
  TBytes fTable;
  int32_t fFilterClasses;
  int32_t fAttachClasses;
};

TBytes MarkSetsWithCount(uint16_t aCount) {
  TBytes table = BuildGDEF(2, {}, {}, {Coverage({10})});
  // In a version 1.2 header, bytes 12 and 13 hold the offset of the mark glyph sets table, whose
  // count follows its two-byte format. Only the count is overwritten and the length stays the
  // same: 0xFFFF claims 65535 * 4 = 262140 bytes of offsets that are not there.
  const size_t sets = size_t{table[12]} << 8 | table[13];
  table[sets + 2] = static_cast<uint8_t>(aCount >> 8);
  table[sets + 3] = static_cast<uint8_t>(aCount);
  return table;
}

TEST_F(GdefReaderTest, HostileTablesGiveWarningsNotCrashes) {
  // Coverage tables have formats 1 and 2, so format 7 cannot be read.
  const TBytes badCoverage = {0, 7, 0, 0};
  // The failing coverage still takes up a place, which keeps the second set at index 1, where
  // lookups would look for it. A lookup flag has one byte for the attachment class, so 255 is the
  // highest it can name; class 300 leaves a list of 256 entries, indexes 0 to 255.
  const std::vector<THostileGdefCase> cases = {
      {"markGlyphSetCount 0xFFFF", MarkSetsWithCount(0xFFFF), 0, 0},
      {"a failing coverage stays an empty set", BuildGDEF(2, {}, {}, {badCoverage, Coverage({12})}), 2, 0},
      {"attachment class 300", BuildGDEF(0, {}, ClassDef(10, {300}), {}), 0, 256},
      {"header cut off", {0, 1, 0, 2, 0}, 0, 0},
  };
  for (const THostileGdefCase& test : cases) {
    // A separate font for each case, instead of the fixture's, keeps the class counts from adding
    // up over the loop.
    TFontContainer font;
    font.SetGlyphCount(40);
    TGDEFOpenTypeFeatureSetReader reader(&font.FeatureSet());
    int32_t warnings = 0;
    reader.OnWarning = [&](TTextView, bool&) { ++warnings; };
    TMemoryStream stream{std::vector<uint8_t>(test.fTable)};
    reader.LoadFromStream(stream);
    EXPECT_EQ(font.FeatureSet().FilterClasses().Count(), test.fFilterClasses) << test.fName;
    EXPECT_EQ(font.FeatureSet().AttachClasses().Count(), test.fAttachClasses) << test.fName;
    // The number of warnings is left open; what matters is that the damage is reported and that
    // loading returns.
    EXPECT_GE(warnings, 1) << test.fName;
  }
}

}  // namespace
}  // namespace glyphtide::testing
