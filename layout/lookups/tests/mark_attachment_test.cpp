// Mark-to-base, mark-to-mark, mark-to-ligature and cursive subtables read
// from hand-made bytes (checked against fontTools), written back, and
// damaged subtables that must fail before the font changes.
#include <gtest/gtest.h>

#include "container/glyph_container.h"
#include "layout/anchors/glyph_anchors.h"
#include "layout/lookups/gpos_cursive_lookup.h"
#include "layout/lookups/gpos_mark_lookup.h"
#include "layout/lookups/tests/anchor_lookup_test_font.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "fontdata/stream_bytes.h"

namespace glyphtide {
namespace {

using testing::TAnchorLookupFont;

// Big-endian bytes with offsets patched in afterwards.
struct TBytes {
  std::vector<uint8_t> b;
  size_t Here() const { return b.size(); }
  // High byte first, as font tables are stored. Bits above the lower sixteen are dropped.
  void U16(uint32_t aValue) {
    b.push_back(uint8_t(aValue >> 8));
    b.push_back(uint8_t(aValue));
  }
  // Overwrites two bytes that are already there, so aAt must be the position of a field written
  // earlier.
  void Patch(size_t aAt, uint32_t aValue) {
    b[aAt] = uint8_t(aValue >> 8);
    b[aAt + 1] = uint8_t(aValue);
  }
  // Coverage format 1, which takes 4 bytes and 2 for each glyph; the offsets in the builders below
  // are worked out from that. The glyphs must be given in ascending order.
  void Coverage(std::initializer_list<uint16_t> aGlyphs) {
    U16(1);
    U16(uint32_t(aGlyphs.size()));
    for (const uint16_t g : aGlyphs) U16(g);
  }
  // Six bytes, or eight in format 2, which adds a contour point index. Negative coordinates are
  // stored as two's complement.
  void Anchor(int16_t aX, int16_t aY, uint16_t aFormat = 1) {
    U16(aFormat);
    U16(uint16_t(aX));
    U16(uint16_t(aY));
    if (aFormat == 2) U16(3);
  }
};

// Marks g5 (class 0) and g6 (class 1) of three classes; bases g1 and g2
// (g1 has no anchor of class 1, class 2 is used by no mark).
std::vector<uint8_t> MarkBase() {
  TBytes t;
  // The header takes 12 bytes, so the mark coverage starts at 12. With two glyphs of 2 bytes it is
  // 8 bytes long, which puts the base coverage at 20 and the MarkArray at 28.
  t.U16(1);
  t.U16(12);
  t.U16(20);
  t.U16(3);
  t.U16(28);
  t.U16(52);
  t.Coverage({5, 6});
  t.Coverage({1, 2});
  t.U16(2);  // MarkArray at 28
  // Each mark record is a class and an anchor offset counted from the MarkArray. The count and two
  // records take 10 bytes, so the anchors lie at 10 and 16, and the second, of 8 bytes, ends at
  // 52.
  t.U16(0), t.U16(10);
  t.U16(1), t.U16(16);
  t.Anchor(10, 20);
  t.Anchor(0, 0, 2);
  t.U16(2);  // BaseArray at 52
  // One row of three offsets for each base, counted from the BaseArray, with 0 for a missing
  // anchor. The count and both rows take 14 bytes, and the three anchors follow at 14, 20 and 26.
  t.U16(14), t.U16(0), t.U16(0);
  t.U16(20), t.U16(26), t.U16(0);
  t.Anchor(100, 200);
  t.Anchor(50, 60);
  t.Anchor(70, 80);
  return t.b;
}

// Base, mark, then the base anchor minus the mark anchor: g1 with g5 gives 100 - 10 = 90 and 200 -
// 20 = 180. g1 with g6 has no line because g1 lacks an anchor of class 1.
const std::vector<std::string> kMarkBaseMap = {"m 1 5 90 180", "m 2 5 40 40", "m 2 6 70 80"};

TEST(MarkAttachment, AMarkBaseSubtableReadsAsFontToolsReadsIt) {
  const std::vector<uint8_t> bytes = MarkBase();
  // The hand-made bytes are checked with fontTools first, so that a mistake in them is not taken
  // for one of the reader.
  ASSERT_EQ(testing::AnchorFontToolsMap(bytes, 0, 8, 4), kMarkBaseMap);
  TAnchorLookupFont f(8, 4);
  testing::ReadAnchorSubTable(f.Sub(), bytes);
  EXPECT_EQ(testing::AnchorModelMap(f), kMarkBaseMap);
  auto& sub = dynamic_cast<TGPOSMarkToXXXLookupSub&>(f.Sub());
  // Three anchor classes, but no pair for the class no mark uses.
  EXPECT_EQ(f.Set().AnchorClasses().Count(), 3);
  EXPECT_EQ(sub.Pairs().Count(), 2);
  ASSERT_EQ(sub.Bases().Count(), 1);
  // rfind with position 0 tests only the start of the name, as the rest of it is not fixed here.
  EXPECT_EQ(sub.Bases().Items(0)->Name().rfind(u"M2B_B_", 0), 0u);
  EXPECT_TRUE(sub.Marks().Items(0)->IsSingleClass());

  const std::vector<uint8_t> written = testing::WriteAnchorSubTable(sub);
  EXPECT_EQ(testing::AnchorFontToolsMap(written, 0, 8, 4), kMarkBaseMap);
  // Two classes are used; g1's BaseRecord holds a NULL for the second.
  EXPECT_EQ(written[7], 2);
}

TEST(MarkAttachment, MarkToMarkNamesItsClassesM2M) {
  TAnchorLookupFont f(8, 6);
  // The two subtable types have the same layout, so the mark-to-base bytes serve here unchanged;
  // only the lookup type of the font differs.
  testing::ReadAnchorSubTable(f.Sub(), MarkBase());
  auto& sub = dynamic_cast<TGPOSMarkToXXXLookupSub&>(f.Sub());
  EXPECT_EQ(sub.Bases().Items(0)->Name().rfind(u"M2M_B_", 0), 0u);
  EXPECT_EQ(testing::AnchorModelMap(f), kMarkBaseMap);
}

TEST(MarkAttachment, TwoPairsOfOneAnchorClassWriteOneClassNumber) {
  TAnchorLookupFont f(8, 4);
  testing::ReadAnchorSubTable(f.Sub(), MarkBase());
  auto& sub = dynamic_cast<TGPOSMarkToXXXLookupSub&>(f.Sub());
  TAnchorClass* first = sub.Pairs().Items(0)->AnchorClass();
  TAnchorClass* second = sub.Pairs().Items(1)->AnchorClass();
  // The class is replaced in two places, in the set and in its glyph anchors, so that pairs and
  // anchors agree on the one that remains.
  f.Set().ReplaceAnchorClass(second, first);
  f.Set().Anchors().ReplaceAnchorClass(second, first);
  const std::vector<uint8_t> written = testing::WriteAnchorSubTable(sub);
  EXPECT_EQ(written[7], 1);
  // Compared with the model as it stands after the merge and not with kMarkBaseMap, which
  // describes two separate classes.
  EXPECT_EQ(testing::AnchorFontToolsMap(written, 0, 8, 4), testing::AnchorModelMap(f));
}

// A MarkLigPos of mark g5 (class 0) on ligature g3 of three components
// (component 1 without an anchor) and ligature g4 of one.
std::vector<uint8_t> MarkLig() {
  TBytes t;
  // Header of 12 bytes, coverages at 12 and 18, MarkArray at 26 and LigatureArray at 38.
  t.U16(1), t.U16(12), t.U16(18), t.U16(1), t.U16(26), t.U16(38);
  t.Coverage({5});
  t.Coverage({3, 4});
  t.U16(1), t.U16(0), t.U16(6);  // MarkArray at 26
  t.Anchor(5, 5);
  // Counted from the LigatureArray, the offsets 6 and 26 lead to the two LigatureAttach tables at
  // 44 and 64.
  t.U16(2), t.U16(6), t.U16(26);  // LigatureArray at 38
  // Three components, whose offsets count from this table: anchors at 8 and 14, and 0 for the
  // middle component.
  t.U16(3), t.U16(8), t.U16(0), t.U16(14);  // LigatureAttach at 44
  t.Anchor(100, 0);
  t.Anchor(300, 0);
  t.U16(1), t.U16(4);  // LigatureAttach at 64
  t.Anchor(50, 50);
  return t.b;
}

TEST(MarkAttachment, LigatureAttachmentsRaiseButNeverLowerComponentCounts) {
  const std::vector<uint8_t> bytes = MarkLig();
  // Ligature, component, mark, then the difference of the anchors: 100 - 5 = 95 and 0 - 5 = -5.
  // Component 1 of g3 has no line.
  const std::vector<std::string> expected = {"l 3 0 5 95 -5", "l 3 2 5 295 -5", "l 4 0 5 45 45"};
  ASSERT_EQ(testing::AnchorFontToolsMap(bytes, 0, 8, 5), expected);
  TAnchorLookupFont f(8, 5);
  ASSERT_EQ(f.font.Glyph(3)->LigaCompCount(), 2);
  testing::ReadAnchorSubTable(f.Sub(), bytes);
  // g3 goes from two components to the three of the subtable, while g4 keeps its two although the
  // subtable has one.
  EXPECT_EQ(f.font.Glyph(3)->LigaCompCount(), 3);
  EXPECT_EQ(f.font.Glyph(4)->LigaCompCount(), 2);
  EXPECT_EQ(testing::AnchorModelMap(f), expected);
  auto& sub = dynamic_cast<TGPOSMarkToXXXLookupSub&>(f.Sub());
  EXPECT_EQ(sub.Bases().Items(0)->Name().rfind(u"M2M_B_", 0), 0u);
  f.font.Glyph(3)->SetOTType(gotLigature);
  f.font.Glyph(4)->SetOTType(gotLigature);
  // Reading left g4 at two components; it is set to the one of the original bytes before the
  // written subtable is compared with them.
  f.font.Glyph(4)->SetLigaCompCount(1);
  EXPECT_EQ(testing::AnchorFontToolsMap(testing::WriteAnchorSubTable(sub), 0, 8, 5), expected);
}

// CursivePos of g1 (entry and exit), g2 (both NULL) and g3 (exit only).
std::vector<uint8_t> Cursive() {
  TBytes t;
  // The header and three records of 4 bytes end at 18, where the coverage starts; its 10 bytes put
  // the anchors at 28, 34 and 40. Each record is an entry and an exit offset from the start of the
  // subtable.
  t.U16(1), t.U16(18), t.U16(3);
  t.U16(28), t.U16(34);
  t.U16(0), t.U16(0);
  t.U16(0), t.U16(40);
  t.Coverage({1, 2, 3});
  t.Anchor(0, 10);
  t.Anchor(500, 20);
  t.Anchor(400, -5);
  return t.b;
}

TEST(MarkAttachment, CursiveSubtablesKeepEntryAndExitApart) {
  const std::vector<uint8_t> bytes = Cursive();
  // Lines with e are entries and lines with x exits; g2 has neither and gives no line.
  const std::vector<std::string> expected = {"e 1 0 10", "x 1 500 20", "x 3 400 -5"};
  ASSERT_EQ(testing::AnchorFontToolsMap(bytes, 0, 8, 3), expected);
  TAnchorLookupFont f(8, 3);
  testing::ReadAnchorSubTable(f.Sub(), bytes);
  auto& sub = dynamic_cast<TGPOSCursiveLookupSub&>(f.Sub());
  // The marks hold the entry side, here g1 alone, and the bases the exit side, g1 and g3.
  EXPECT_EQ(sub.Marks().Count(), 1);
  EXPECT_EQ(sub.Bases().Count(), 2);
  EXPECT_EQ(testing::AnchorModelMap(f), expected);
  EXPECT_EQ(testing::AnchorFontToolsMap(testing::WriteAnchorSubTable(sub), 0, 8, 3), expected);
  // Exits only: empty.
  sub.Marks().Clear();
  EXPECT_TRUE(sub.GetEmpty());
}

// Counts of what reading a subtable can add to or raise in a font. Equal states before and after a
// failed read show that nothing was left behind.
struct TFontState {
  int32_t AnchorClasses, GlyphClasses, Containers, LigaCompCount;
  bool operator==(const TFontState&) const = default;
};

// Glyph 3 is looked at because it is the ligature whose component count MarkLig raises, so the
// font needs at least four glyphs.
TFontState State(TAnchorLookupFont& aFont) {
  return {aFont.Set().AnchorClasses().Count(), aFont.Set().GlyphClasses().Count(), aFont.Set().Anchors().Count(),
          aFont.font.Glyph(3)->LigaCompCount()};
}

TEST(MarkAttachmentHostile, DamagedSubtablesFailBeforeTheFontChanges) {
  struct TCase {
    const char* What;
    int32_t Type;
    std::vector<uint8_t> Bytes;
  };
  // The entries from the fifth on start as intact subtables and are damaged below by their index,
  // so a new case belongs at the end.
  std::vector<TCase> cases = {
      {"format 2", 4, {0, 2, 0, 12, 0, 20, 0, 1, 0, 28, 0, 52}},
      {"cut header", 4, {0, 1, 0, 12}},
      {"counts 0xFFFF in 20 bytes", 4, {0, 1, 0, 12, 0, 12, 0xFF, 0xFF, 0, 16, 0, 16, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
      {"coverage past the end", 4, {0, 1, 0xF0, 0, 0, 12, 0, 1, 0, 12, 0, 12}},
      {"class count 0xFFFF", 4, MarkBase()},
      {"markClass = classCount", 4, MarkBase()},
      {"mark anchor past the end", 4, MarkBase()},
      {"base anchor past the end", 4, MarkBase()},
      {"componentCount 0xFFFF", 5, MarkLig()},
      {"cursive count 0xFFFF", 3, Cursive()},
      {"cursive anchor cut", 3, Cursive()},
  };
  // Bytes 6 and 7 are the class count of the header.
  cases[4].Bytes[6] = 0xFF, cases[4].Bytes[7] = 0xFF;
  // The class of the first mark record, behind the count of the MarkArray at 28. With three
  // classes the highest valid number is 2.
  cases[5].Bytes[30] = 0, cases[5].Bytes[31] = 3;
  // The high byte of the first mark's anchor offset: 10 becomes 0xFF0A, far behind the last byte.
  cases[6].Bytes[32] = 0xFF;
  // The high byte of the first base offset, behind the count of the BaseArray at 52: 14 becomes
  // 0x7F0E.
  cases[7].Bytes[54] = 0x7F;
  // The component count of the first LigatureAttach at 44.
  cases[8].Bytes[44] = 0xFF, cases[8].Bytes[45] = 0xFF;
  cases[9].Bytes[4] = 0xFF, cases[9].Bytes[5] = 0xFF;
  // The last anchor starts at 40 and needs six bytes; after the cut three are left.
  cases[10].Bytes.resize(cases[10].Bytes.size() - 3);
  for (const TCase& c : cases) {
    TAnchorLookupFont f(8, c.Type);
    const TFontState before = State(f);
    EXPECT_THROW(testing::ReadAnchorSubTable(f.Sub(), c.Bytes), Exception) << c.What;
    EXPECT_EQ(State(f), before) << c.What;
    // The subtable itself must stay empty too, not just the font around it.
    EXPECT_EQ(f.Sub().GetItemCount(), 0) << c.What;
  }
}

TEST(MarkAttachmentHostile, SharedLigatureAttachmentsCannotMultiplyTheAnchors) {
  // 4000 ligatures share one LigatureAttach of 2000 components x 1 class.
  TBytes t;
  // The last two fields are the offsets of the MarkArray and the LigatureArray. They are written
  // as 0 and patched at bytes 8 and 10 once the positions are known.
  t.U16(1), t.U16(12), t.U16(18), t.U16(1), t.U16(0), t.U16(0);
  t.Coverage({1});
  t.U16(2), t.U16(1), t.U16(0), t.U16(3999), t.U16(0);  // coverage format 2: glyphs 0 .. 3999
  const size_t markArray = t.Here();
  t.Patch(8, uint32_t(markArray));
  t.U16(1), t.U16(0), t.U16(6);
  t.Anchor(1, 1);
  const size_t ligArray = t.Here();
  t.Patch(10, uint32_t(ligArray));
  t.U16(4000);
  // The place right behind the count and the 4,000 offsets, 8,002, is used for every ligature. The
  // 2,000 components share one anchor in the same way. So 12,050 bytes would unfold to 4000 * 2000
  // = 8 million anchors, which the reader has to refuse.
  const size_t attach = 2 + 2 * 4000;
  for (int i = 0; i < 4000; ++i) t.U16(uint32_t(attach));
  t.U16(2000);
  for (int i = 0; i < 2000; ++i) t.U16(uint32_t(2 + 2 * 2000));
  t.Anchor(5, 5);
  TAnchorLookupFont f(4000, 5);
  const TFontState before = State(f);
  EXPECT_THROW(testing::ReadAnchorSubTable(f.Sub(), t.b), Exception);
  EXPECT_EQ(State(f), before);
}

// Project streams: the anchor classes and the glyph anchors are the first
// two sections of the feature set's stream.

std::vector<uint8_t> FontProjectBytes(const TFontContainer& aFont) {
  TMemoryStream stream;
  aFont.SaveToProjectStreamEx(stream);
  return stream.Bytes();
}

std::vector<uint8_t> SetProjectBytes(TOpenTypeFeatureSet& aSet) {
  TMemoryStream stream;
  aSet.SaveToProjectStreamEx(stream);
  return stream.Bytes();
}

TEST(MarkAttachmentStreams, AProjectSavesAndLoadsItsAnchorClassesAndAnchors) {
  struct TCase {
    int32_t Type;
    std::vector<uint8_t> Bytes;
  };
  for (const TCase& c : {TCase{4, MarkBase()}, TCase{5, MarkLig()}, TCase{3, Cursive()}}) {
    TAnchorLookupFont f(8, c.Type);
    testing::ReadAnchorSubTable(f.Sub(), c.Bytes);
    const std::vector<std::string> map = testing::AnchorModelMap(f);
    ASSERT_FALSE(map.empty()) << c.Type;
    const std::vector<uint8_t> bytes = FontProjectBytes(f.font);

    // Starts with another glyph count and another lookup type, so that a match with the saved font
    // must come from the stream.
    TAnchorLookupFont loaded(2, 1);
    TMemoryStream in(bytes);
    loaded.font.LoadFromProjectStreamEx(in);
    // The helper font keeps a pointer to its lookup; it is set again because loading brings in new
    // lookups, and the mapping is read through it.
    loaded.lookup = loaded.Set().Lookups().First();
    ASSERT_NE(loaded.lookup, nullptr) << c.Type;
    EXPECT_EQ(testing::AnchorModelMap(loaded), map) << c.Type;
    EXPECT_EQ(loaded.Set().AnchorClasses().Count(), f.Set().AnchorClasses().Count()) << c.Type;
    EXPECT_EQ(loaded.Set().Anchors().Count(), f.Set().Anchors().Count()) << c.Type;
    for (int32_t i = 0; i < f.Set().AnchorClasses().Count(); ++i)
      EXPECT_EQ(loaded.Set().AnchorClasses().Items(i)->Name(), f.Set().AnchorClasses().Items(i)->Name());
    EXPECT_TRUE(loaded.Set().EqualContent(f.Set())) << c.Type;
    // Saving the loaded font must give the same bytes, which also covers content that the checks
    // above do not look at.
    EXPECT_EQ(FontProjectBytes(loaded.font), bytes) << c.Type;
  }
}

TEST(MarkAttachmentStreams, TheFeatureSetStreamCarriesTheAnchorsOfEveryMaster) {
  TAnchorLookupFont f(8, 4);
  testing::ReadAnchorSubTable(f.Sub(), MarkBase());
  TFontMaster& bold = f.font.FontMasters().AddMaster();
  TAnchorClass* anchorClass = f.Set().AnchorClasses().Items(0);
  TOTGPOSAnchor& at = f.Set().Anchors().ForceAnchor(*f.font.Glyph(1), anchorClass, false, 0, &bold);
  // Neither coordinate occurs in MarkBase, so finding them after loading shows that the anchor of
  // the second master was stored separately.
  at.SetXCoord(123);
  at.SetYCoord(-45);
  const std::vector<uint8_t> bytes = SetProjectBytes(f.Set());
  // Behind the version: one class per anchor class of the subtable, as many
  // containers as anchored glyphs.
  TMemoryStream head(bytes);
  EXPECT_EQ(stream_bytes::ReadLittleEndian<4>(head), 11u);
  EXPECT_EQ(int32_t(stream_bytes::ReadLittleEndian<4>(head)), f.Set().AnchorClasses().Count());

  TAnchorLookupFont loaded(8, 4);
  // Anchors are stored with the index of their master, and an index the font does not have is
  // refused, so the second master must exist before the set is loaded.
  TFontMaster& loadedBold = loaded.font.FontMasters().AddMaster();
  TMemoryStream in(bytes);
  loaded.Set().LoadFromProjectStreamEx(in);
  // A position short of the end would mean that a section was written but not read.
  EXPECT_EQ(in.Position(), in.Size());
  loaded.lookup = loaded.Set().Lookups().First();
  EXPECT_EQ(testing::AnchorModelMap(loaded), testing::AnchorModelMap(f));
  const TOTGPOSAnchor* read =
      loaded.Set().Anchors().FindAnchor(loaded.font.Glyph(1), loaded.Set().AnchorClasses().Items(0), false, 0,
                                        &loadedBold);
  ASSERT_TRUE(TOTGPOSAnchor::IsValid(read));
  EXPECT_EQ(read->XCoord(), 123);
  EXPECT_EQ(read->YCoord(), -45);
  EXPECT_EQ(SetProjectBytes(loaded.Set()), bytes);
}

// Low byte first, unlike the font tables above. Shifting the unsigned value keeps negative numbers
// well defined: -2 becomes FE FF FF FF.
void Le32(std::vector<uint8_t>& aBytes, int32_t aValue) {
  for (int shift = 0; shift < 32; shift += 8) aBytes.push_back(uint8_t(uint32_t(aValue) >> shift));
}

// A version 11 stream of one anchor class "top" and one anchor set, then
// empty glyph classes and lookups and nothing else.
std::vector<uint8_t> AnchorSections(int32_t aGlyph, int32_t aClassId, int32_t aMaster, int32_t aAnchors) {
  std::vector<uint8_t> b;
  Le32(b, 11);
  Le32(b, 1);
  // The name has a length in front, high byte first and counted in bytes: 6 for three UTF-16
  // characters.
  b.insert(b.end(), {0, 6, 0, 't', 0, 'o', 0, 'p'});
  Le32(b, 1);
  Le32(b, aGlyph);
  Le32(b, 1);
  Le32(b, aClassId);
  b.push_back(0);
  Le32(b, 1);
  Le32(b, aMaster);
  Le32(b, aAnchors);
  // At most two anchors of nine bytes are written, whatever the count says. A count of 0x7FFFFFFF
  // thus promises far more than the stream holds, and -1 writes none.
  for (int32_t i = 0; i < std::min(aAnchors, 2); ++i) {
    b.push_back(0);
    for (int k = 0; k < 8; ++k) b.push_back(0);
  }
  return b;
}

TEST(MarkAttachmentStreams, DamagedAnchorSectionsFailAndLeaveTheSetAsItWas) {
  struct TCase {
    const char* What;
    std::vector<uint8_t> Bytes;
  };
  // Each index is tried below zero and at the first value past the end: the font has eight glyphs
  // and one master, the stream one anchor class.
  std::vector<TCase> cases = {
      {"glyph -2", AnchorSections(-2, 0, 0, 1)},
      {"glyph = count", AnchorSections(8, 0, 0, 1)},
      {"class id -2", AnchorSections(1, -2, 0, 1)},
      {"class id = count", AnchorSections(1, 1, 0, 1)},
      {"master -2", AnchorSections(1, 0, -2, 1)},
      {"master = count", AnchorSections(1, 0, 1, 1)},
      {"anchor count 0x7FFFFFFF", AnchorSections(1, 0, 0, 0x7FFFFFFF)},
      {"anchor count -1", AnchorSections(1, 0, 0, -1)},
  };
  std::vector<uint8_t> good = AnchorSections(1, 0, 0, 1);
  // Cuts the 54 bytes at every third length from 4 to 52. The shortest piece holds the version
  // alone, and each of them has to fail.
  for (size_t cut = 4; cut < good.size(); cut += 3) cases.push_back({"cut", {good.begin(), good.begin() + long(cut)}});
  for (TCase& c : cases) {
    TAnchorLookupFont f(8, 4);
    // The set is filled first, so a load that clears it before failing would be noticed.
    testing::ReadAnchorSubTable(f.Sub(), MarkBase());
    const std::vector<uint8_t> before = SetProjectBytes(f.Set());
    TMemoryStream in(c.Bytes);
    EXPECT_THROW(f.Set().LoadFromProjectStreamEx(in), Exception) << c.What;
    EXPECT_EQ(SetProjectBytes(f.Set()), before) << c.What;
  }
  // The undamaged stream loads, with the later sections of an empty set.
  TAnchorLookupFont f(8, 4);
  TFontContainer empty;
  const std::vector<uint8_t> rest = SetProjectBytes(empty.FeatureSet());
  // The first 12 bytes of an empty set are the version and the two zero counts of the anchor
  // sections. They are left out because the good stream already has its own.
  good.insert(good.end(), rest.begin() + 12, rest.end());
  TMemoryStream in(good);
  f.Set().LoadFromProjectStreamEx(in);
  ASSERT_EQ(f.Set().AnchorClasses().Count(), 1);
  EXPECT_EQ(f.Set().AnchorClasses().Items(0)->Name(), u"top");
  EXPECT_TRUE(TOTGPOSAnchor::IsValid(
      f.Set().Anchors().FindAnchor(f.font.Glyph(1), f.Set().AnchorClasses().Items(0), false, 0, nullptr)));
}

TEST(MarkAttachmentStreams, ASetWithoutAFontReadsItsEmptyAnchorSections) {
  // With no font there are no glyphs or masters to refer to; both kinds of stream must still be
  // read to their last byte.
  TOpenTypeFeatureSet set(nullptr);
  const std::vector<uint8_t> bytes = SetProjectBytes(set);
  TMemoryStream in(bytes);
  set.LoadFromProjectStreamEx(in);
  EXPECT_EQ(in.Position(), in.Size());
  TMemoryStream undo;
  set.SaveToUndoStreamMasters(undo);
  TMemoryStream undoIn(undo.Bytes());
  set.LoadFromUndoStreamMasters(undoIn);
  EXPECT_EQ(undoIn.Position(), undoIn.Size());
}

TEST(MarkAttachmentStreams, GlyphDeletionUndoBringsBackTheDeletedGlyphsAnchors) {
  TAnchorLookupFont f(8, 4);
  testing::ReadAnchorSubTable(f.Sub(), MarkBase());
  const std::vector<std::string> map = testing::AnchorModelMap(f);
  const int32_t containers = f.Set().Anchors().Count();
  // The order matters: the glyph is marked first, then the undo stream is saved while its anchors
  // still exist, and only then are they deleted.
  f.font.Glyph(2)->MarkForDeletion();
  TMemoryStream undo;
  f.Set().SaveToUndoStream(undo);
  f.Set().Anchors().DeleteMarkedGlyphs();
  ASSERT_EQ(f.Set().Anchors().Count(), containers - 1);
  // Makes sure that the deletion changed the mapping; otherwise the comparison after the undo
  // would prove nothing.
  ASSERT_NE(testing::AnchorModelMap(f), map);
  TMemoryStream read(undo.Bytes());
  f.Set().LoadFromUndoStream(read);
  EXPECT_EQ(read.Position(), read.Size());
  EXPECT_EQ(f.Set().Anchors().Count(), containers);
  EXPECT_EQ(testing::AnchorModelMap(f), map);
}

}  // namespace
}  // namespace glyphtide
