// The feature set's project stream (versions 11 and 12 and the older ones),
// its glyph-deletion and per-master undo records, and hostile streams that
// must fail with the set left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "container/font_container.h"
#include "fontdata/project_stream_values.h"
#include "fontdata/stream_bytes.h"
#include "layout/model/feature.h"
#include "layout/model/feature_params.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/feature_variation.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/script.h"
#include "layout/model/tests/pass_test_lookups.h"
#include "variations/font_masters.h"
#include "variations/variation_axes.h"

namespace glyphtide {
namespace {

using testing::TPassGPOSSub;
using testing::TPassGSUBSub;

// The parameter is a reference to an array of five chars, so a literal of any length but four
// letters plus its terminator does not compile.
TOpenTypeFeatureTagRec StreamTag(const char (&aTag)[5]) { return TOpenTypeFeatureTagRec(OTSignature(aTag)); }

// A subtable that writes extra data the reader must skip.
class TExtraSub : public TPassGSUBSub {
 public:
  using TPassGSUBSub::TPassGSUBSub;
  // The base runs first, then five bytes of its own follow. AWrittenSetReadsBackEqual checks fTo
  // after a load, which would come out wrong if the reader took these bytes for subtable fields.
  void UpdateInternalFlags(TStream& aExtraData) override {
    TPassGSUBSub::UpdateInternalFlags(aExtraData);
    aExtraData.WriteBuffer("extra", 5);
  }
};
using TExtraLookup = testing::TPassLookup<TAbstractGSUBLookup, TExtraSub, 12>;

// Helpers that write the parts of a stream by hand.
void Int(TStream& aStream, int32_t aValue) { WriteInteger(aStream, aValue); }
// The length goes first, as a 32-bit count of UTF-16 units and not of bytes, then the units with
// no terminator. u"marks" becomes 4 + 5 * 2 = 14 bytes, and an empty text is just four zero bytes.
void Text(TStream& aStream, const char16_t* aText) {
  const TText text(aText);
  Int(aStream, static_cast<int32_t>(text.size()));
  for (const char16_t unit : text) stream_bytes::WriteLittleEndian<2>(aStream, unit);
}

// Each test starts from a fresh fFont filled by Fill. Saved turns a set into bytes, and those
// bytes are the measure of "unchanged" in the tests of refused and undone loads.
class FeatureSetStreams : public ::testing::Test {
 protected:
  // GoogleTest runs this before the first SetUp, and Fill depends on that: it asks for lookup type
  // 12 and casts the subtable to TExtraSub, so the factory has to be registered by then.
  static void SetUpTestSuite() {
    testing::RegisterPassLookups();
    TLookupClassRegistry::Register(u"TGSUBMultipleLookup",
                                   [](TOpenTypeFeatureSet* s) { return std::make_unique<TExtraLookup>(s); });
  }
  void SetUp() override { Fill(fFont); }

  // Static and free of fFont, so that a test can build a second font with the same content to load
  // into. The axis comes before the features because the variation's condition is given a pointer
  // to it.
  static void Fill(TFontContainer& aFont) {
    // The glyph ids used below run from 1 to 5, so six glyphs, g0 to g5, keep them all in range.
    aFont.SetGlyphCount(6);
    for (int32_t i = 0; i < 6; ++i) aFont.Items(i)->SetName(u"g" + IntToText(i));
    TVariationAxis& wght = aFont.AddVariationAxis(-1, false);
    wght.InitByTag(TTag("wght"));
    wght.minValue = 100;
    wght.defaultValue = 400;
    wght.maxValue = 900;
    aFont.ForceDefaultInstance();
    aFont.FontMasters().DefaultMaster()->SetName(u"Regular");
    TOpenTypeFeatureSet& set = aFont.FeatureSet();
    // AddGlyphClass hands ownership to the caller and the class joins the list with Add. The raw
    // pointer is taken before the move, since owned is null afterwards, and it then serves as the
    // class of the positioning subtable.
    std::unique_ptr<TGlyphClass> owned = set.GlyphClasses().AddGlyphClass(gcsUser, u"marks");
    owned->AddGlyphByID(2);
    owned->AddGlyphByID(3);
    TGlyphClass* marks = owned.get();
    set.GlyphClasses().Add(std::move(owned));
    TAbstractFeatureSetLookup* pos = set.AddLookup(2);
    pos->SetName(u"kerning");
    pos->SetComment(u"a comment");
    pos->SetFlags(8);
    auto* posSub = static_cast<TPassGPOSSub*>(pos->AddSubTable());
    posSub->fClass = marks;
    posSub->fValues.SetEmpty();
    posSub->fTo = 4;
    TAbstractFeatureSetLookup* sub = set.AddLookup(11);
    sub->SetName(u"subst");
    static_cast<TPassGSUBSub*>(sub->AddSubTable())->fFrom = 1;
    TAbstractFeatureSetLookup* extra = set.AddLookup(12);
    extra->SetName(u"extra");
    static_cast<TExtraSub*>(extra->AddSubTable())->fTo = 5;
    TOpenTypeFeature* kern = set.AddFeature(StreamTag("kern"), false);
    kern->Lookups().AddRef(pos);
    TOpenTypeFeature* rvrn = set.AddFeature(StreamTag("rvrn"), false);
    // Two features share the tag rvrn. The first has no lookups and is the one TRK refers to; this
    // second one is in no language and is reached through the variation, which puts it in place of
    // the first when wght lies between 600 and 900.
    TOpenTypeFeature* heavy = set.AddFeature(StreamTag("rvrn"), false);
    heavy->Lookups().AddRef(sub);
    heavy->Lookups().AddRef(extra);
    TOpenTypeFeatureScript* latn = set.AddScript(TOpenTypeScriptTag(OTSignature("latn")));
    latn->ForceLanguage(cDefaultLanguageTag)->Features().AddRef(kern);
    latn->ForceLanguage(TOpenTypeLanguageTag(OTSignature("TRK ")))->Features().AddRef(rvrn);
    TOpenTypeFeatureVariation* variation = set.Variations().AddVariation();
    variation->Conditions().AddConditionUser(&wght, 600, 900);
    variation->Substitutions().AddSubstitution(rvrn, heavy);
    // This stylistic set also works as a marker: OlderVersionsReadTheirSectionsAndKeepVariations
    // expects it to survive a load of versions 2 to 8 and to be gone after versions 9 and 10,
    // which carry parameters of their own.
    set.FeatureParams().OTLFFeatureParamStylisticSets().AddNaming(1033, 1, u"Alternate");
  }
  TOpenTypeFeatureSet& Set() { return fFont.FeatureSet(); }
  std::vector<uint8_t> Saved(TOpenTypeFeatureSet& aSet) {
    TMemoryStream stream;
    aSet.SaveToProjectStreamEx(stream);
    return stream.Bytes();
  }
  // Loading aBytes fails and leaves the set as it was, version 11.
  void ExpectRefused(const std::vector<uint8_t>& aBytes, const char* aName) {
    // The state is taken as saved bytes before the load, so the comparison covers whatever the
    // stream format carries, including the order of the lists. A loader that fills the set while
    // still parsing would show up here.
    const std::vector<uint8_t> before = Saved(Set());
    TMemoryStream stream(aBytes);
    EXPECT_THROW(Set().LoadFromProjectStreamEx(stream), Exception) << aName;
    // Checked apart from the bytes, because the version is read first: a loader that stored it at
    // once would leave 12 or 13 behind after a failure.
    EXPECT_EQ(Set().Version(), 11u) << aName;
    EXPECT_EQ(Saved(Set()), before) << aName;
  }

  TFontContainer fFont;
};

TEST_F(FeatureSetStreams, AWrittenSetReadsBackEqual) {
  const std::vector<uint8_t> bytes = Saved(Set());
  TFontContainer other;
  Fill(other);
  // Fill gives the second font the same glyphs and axis as the first. Its feature set is then
  // cleared, so that the equality below rests on the load and not on what Fill had built.
  other.FeatureSet().Clear(true);
  TMemoryStream stream(bytes);
  other.FeatureSet().LoadFromProjectStreamEx(stream);
  // A reader that stops early has skipped a section without noticing, even if the content looks
  // right, so the whole stream must be used up.
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_TRUE(other.FeatureSet().EqualContent(Set()));
  EXPECT_EQ(other.FeatureSet().Version(), 11u);
  EXPECT_EQ(other.FeatureSet().Variations().Count(), 1);
  // Lookups come back in the order they were added, so index 2 is the one of type 12 with the
  // extra data. The cast relies on this.
  const auto* sub = static_cast<TExtraSub*>(other.FeatureSet().Lookups().Items(2)->SubTables().First());
  EXPECT_EQ(sub->fTo, 5);  // own fields intact behind the skipped extra data
  // Saving again must give the same bytes, which also catches differences that EqualContent might
  // not look at.
  EXPECT_EQ(Saved(other.FeatureSet()), bytes);
}

TEST_F(FeatureSetStreams, VersionsOutsideTwoToTwelveAreRefused) {
  // These values lie on both sides of the accepted range. 0xFFFFFFFF becomes -1 if read as a
  // signed number, so a check of the upper bound alone would let it pass.
  for (const uint32_t version : {0u, 1u, 13u, 0xFFFFFFFFu}) {
    std::vector<uint8_t> bytes = Saved(Set());
    // The version fills the first four bytes, lowest byte first: 13 is written as 0D 00 00 00. The
    // rest of the stream stays valid, so the version is the sole reason to refuse it.
    for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(version >> (8 * i));
    ExpectRefused(bytes, "version");
  }
  std::vector<uint8_t> thirteen = Saved(Set());
  // One byte is enough here, since a saved version of 11 has zeros in its upper three bytes.
  thirteen[0] = 13;
  TMemoryStream stream(thirteen);
  // EXPECT_THROW would not give access to the message, hence the try block. The message shows the
  // version as eight hex digits, so 13 appears as 0000000D.
  try {
    Set().LoadFromProjectStreamEx(stream);
    ADD_FAILURE() << "version 13 was read";
  } catch (const EFeatureSetException& e) {
    EXPECT_NE(TText(e.Message()).find(u"Unsupported OpenType feature format 0000000D"), TText::npos);
  }
}

// The tables the font had: written (version 12, one byte after the
// sections) only when there are some, read back, forgotten by a clear.
TEST_F(FeatureSetStreams, TheLayoutTablesTheFontHadRoundTrip) {
  const std::vector<uint8_t> without = Saved(Set());
  EXPECT_EQ(without[0], 11);
  // GSUB is bit 0 and GPOS bit 1 of the trailing byte, so a font that had both gives 1 + 2 = 3.
  const struct {
    bool GSUB, GPOS;
    uint8_t Bits;
  } cases[] = {{true, false, 1}, {false, true, 2}, {true, true, 3}};
  for (const auto& c : cases) {
    Set().SetTablesHad({c.GSUB, c.GPOS});
    const std::vector<uint8_t> bytes = Saved(Set());
    // An ASSERT, because the comparison below reads as many bytes from this vector as from the
    // shorter one and must not run past its end.
    ASSERT_EQ(bytes.size(), without.size() + 1);
    EXPECT_EQ(bytes[0], 12);
    EXPECT_EQ(bytes.back(), c.Bits);
    // The first four bytes hold the version, 11 against 12, and are left out. All the sections
    // behind it must be identical, with the table byte simply added at the end.
    EXPECT_TRUE(std::equal(without.begin() + 4, without.end(), bytes.begin() + 4));
    TFontContainer other;
    Fill(other);
    TMemoryStream stream(bytes);
    other.FeatureSet().LoadFromProjectStreamEx(stream);
    EXPECT_EQ(stream.Position(), stream.Size());
    EXPECT_EQ(other.FeatureSet().TablesHad().GSUB, c.GSUB);
    EXPECT_EQ(other.FeatureSet().TablesHad().GPOS, c.GPOS);
    EXPECT_TRUE(other.FeatureSet().EqualContent(Set()));
    TMemoryStream old(without);  // an older project forgets them
    other.FeatureSet().LoadFromProjectStreamEx(old);
    EXPECT_FALSE(other.FeatureSet().TablesHad().Any());
    // The load just before has cleared the tables, so they are set again to give Clear something
    // to forget.
    other.FeatureSet().SetTablesHad({c.GSUB, c.GPOS});
    other.FeatureSet().Clear(false);
    EXPECT_FALSE(other.FeatureSet().TablesHad().Any());
  }
  // The last pass of the loop left both tables set on the fixture's set, while ExpectRefused
  // counts on a set of version 11.
  Set().SetTablesHad({});
  std::vector<uint8_t> truncated = without;
  truncated[0] = 12;
  ExpectRefused(truncated, "version 12 without its tables");
  std::vector<uint8_t> unknown = without;
  unknown[0] = 12;
  // 4 is bit 2, next to the two known bits 1 and 2. It has to be refused and not ignored.
  unknown.push_back(4);
  ExpectRefused(unknown, "unknown table bit");
}

// An older stream: classes, lookups, features, scripts, and from version 9
// the older parameters.
std::vector<uint8_t> OlderStream(uint32_t aVersion, bool aWithExtra) {
  // What is written depends on the version: lookup flags above 2, the filtering class above 6, the
  // parameters from 9 and the extra data word from 10. Version 7, for example, gets flags and a
  // filtering class but neither of the other two.
  TMemoryStream s;
  Int(s, static_cast<int32_t>(aVersion));
  Int(s, 1);  // one glyph class
  Text(s, u"marks");
  Text(s, u"");
  stream_bytes::WriteLittleEndian<1>(s, static_cast<uint8_t>(gcsUser));
  Int(s, 0);  // no glyphs
  Int(s, 0);  // no sub-classes
  Int(s, 1);   // one lookup
  Int(s, 11);  // GSUB pass lookup
  Text(s, u"old");
  Text(s, u"");
  if (aVersion > 2) stream_bytes::WriteLittleEndian<2>(s, 4);
  if (aVersion > 6) {
    // Classes are given by index and -1 means none. The 0 that follows is the index of "marks",
    // the single class in this stream, so the loaded lookup must end up with a filter class.
    Int(s, -1);
    Int(s, 0);  // mark filtering class: the class above
  }
  Int(s, 1);  // one subtable
  Text(s, u"");
  Text(s, u"");
  if (aVersion >= 10) {
    // A 1 in this word announces extra data, a 32-bit size and then that many bytes; after a 0 the
    // subtable's own fields follow directly. The test reads version 10 both ways and expects the
    // same fTo.
    stream_bytes::WriteLittleEndian<2>(s, aWithExtra ? 1 : 0);
    if (aWithExtra) {
      Int(s, 3);
      s.WriteBuffer("abc", 3);
    }
  }
  Int(s, -1);  // pass subtable: no class
  Int(s, 2);   // from
  Int(s, 3);   // to
  // The value layers need a feature set to be built on, which this empty font supplies. Letting
  // them write themselves in the older layout spares the test from spelling out their bytes.
  TFontContainer font;
  TGPOSValueLayers(&font.FeatureSet()).SaveToStreamTL14(s);
  Int(s, 0);  // features
  Int(s, 0);  // scripts
  if (aVersion >= 9) {
    stream_bytes::WriteLittleEndian<1>(s, 0);
    // The first of the four words is the design size that the test reads back as 95. These words
    // are big-endian, unlike the integers around them; in the other byte order 95 would come out
    // as 95 * 256 = 24320.
    for (int i = 0; i < 4; ++i) stream_bytes::WriteBigEndian<2>(s, i == 0 ? 95 : 0);
    Int(s, 0);
    stream_bytes::WriteLittleEndian<1>(s, 0);
    Int(s, 0);
    stream_bytes::WriteLittleEndian<1>(s, 0);
    stream_bytes::WriteBigEndian<2>(s, 0);
  }
  return s.Bytes();
}

TEST_F(FeatureSetStreams, OlderVersionsReadTheirSectionsAndKeepVariations) {
  struct TCase {
    uint32_t Version;
    bool Extra;
    uint16_t Flags;
    bool Filter;
    uint16_t DesignSize;
  };
  // The versions sit where the layout changes: 2 has neither flags nor a filtering class, 7 has
  // both, 8 is the last without parameters, 9 the first with them, and 10 is read without and with
  // extra data.
  for (const TCase& c : std::vector<TCase>{{2, false, 0, false, 0},
                                           {7, false, 4, true, 0},
                                           {8, false, 4, true, 0},
                                           {9, false, 4, true, 95},
                                           {10, false, 4, true, 95},
                                           {10, true, 4, true, 95}}) {
    TFontContainer font;
    Fill(font);
    TOpenTypeFeatureSet& set = font.FeatureSet();
    TMemoryStream stream(OlderStream(c.Version, c.Extra));
    ASSERT_NO_THROW(set.LoadFromProjectStreamEx(stream)) << c.Version;
    EXPECT_EQ(stream.Position(), stream.Size()) << c.Version;
    // The version of the stream does not stick to the set: after a load of any of these versions
    // it reports 11 again.
    EXPECT_EQ(set.Version(), 11u);
    ASSERT_EQ(set.Lookups().Count(), 1) << c.Version;
    const TAbstractFeatureSetLookup& lookup = *set.Lookups().First();
    // The mask keeps the comparison to the bit that the stream wrote, so other flag bits do not
    // matter here.
    EXPECT_EQ(lookup.Flags() & 4, c.Flags) << c.Version;
    EXPECT_EQ(lookup.FilterClass() != nullptr, c.Filter) << c.Version;
    const auto& sub = static_cast<const TPassGSUBSub&>(*lookup.SubTables().First());
    EXPECT_EQ(sub.fTo, 3) << c.Version;
    EXPECT_EQ(set.FeatureParams().OTLFFeatureParamOpticalSize().DesignSize(), c.DesignSize) << c.Version;
    // Older versions leave the parameters alone when they carry none.
    EXPECT_EQ(set.FeatureParams().OTLFFeatureParamStylisticSets().IncludesStylisticSet(1), c.Version < 9);
    // Variations are not in these versions: their conditions stay, the
    // substitutions of the features now gone went with them.
    ASSERT_EQ(set.Variations().Count(), 1) << c.Version;
    EXPECT_EQ(set.Variations().First()->Conditions().Count(), 1) << c.Version;
    EXPECT_TRUE(set.Variations().First()->Substitutions().Empty()) << c.Version;
  }
}

TEST_F(FeatureSetStreams, EmptyNameAndCommentAreTwoZeroIntegers) {
  TFontContainer font;
  TOpenTypeFeatureSet& set = font.FeatureSet();
  set.GlyphClasses().Add(set.GlyphClasses().AddGlyphClass(gcsUser, u""));
  TMemoryStream stream;
  set.SaveToProjectStreamEx(stream);
  const std::vector<uint8_t>& bytes = stream.Bytes();
  // Version, two empty anchor sections, the class count, then the class header.
  ASSERT_GE(bytes.size(), 24u);
  // The version takes bytes 0 to 3, the two anchor counts 4 to 11 and the class count 12 to 15.
  // Bytes 16 to 19 are then the length of the name and 20 to 23 that of the comment, both zero.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 16, bytes.begin() + 24), std::vector<uint8_t>(8, 0));
}

// A version 11 stream whose lookup section (or a later one) is given.
std::vector<uint8_t> Stream11(const std::function<void(TStream&)>& aLookups,
                              const std::function<void(TStream&)>& aFeatures = {}) {
  // The header is 16 bytes: the version, two empty anchor sections and an empty class section.
  // Without aFeatures the stream ends right behind what aLookups wrote.
  TMemoryStream s;
  Int(s, 11);
  Int(s, 0);
  Int(s, 0);
  Int(s, 0);  // no classes
  aLookups(s);
  if (aFeatures) aFeatures(s);
  return s.Bytes();
}

TEST_F(FeatureSetStreams, HostileStreamsFailAndLeaveTheSetAsItWas) {
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
  };
  // The code is captured by value because the returned lambda runs later, inside Stream11, when
  // this call's parameter is gone.
  const auto oneLookup = [](int32_t aCode) { return [aCode](TStream& s) { Int(s, 1); Int(s, aCode); }; };
  // Writes a well-formed header for one lookup, with empty texts, no flags and no classes, and
  // lets aSub go on from the subtable count. The fault under test is then the first thing wrong in
  // the stream.
  const auto gsubWithSub = [](const std::function<void(TStream&)>& aSub) {
    return [aSub](TStream& s) {
      Int(s, 1);
      Int(s, 11);
      Text(s, u"");
      Text(s, u"");
      stream_bytes::WriteLittleEndian<2>(s, 0);
      Int(s, -1);
      Int(s, -1);
      aSub(s);
    };
  };
  // In the first case the length 0x7FFFFFFF stands for twice as many bytes, 0xFFFFFFFE, which is
  // -2 in signed 32-bit arithmetic. The length therefore has to be checked against the rest of the
  // stream without overflowing. The huge counts likewise must not lead to a huge allocation.
  std::vector<TCase> cases = {
      {"a text of 0x7FFFFFFF units in 14 bytes", {9, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0}},
      {"lookup count -1", Stream11([](TStream& s) { Int(s, -1); })},
      {"lookup count 0x7FFFFFFF", Stream11([](TStream& s) { Int(s, 0x7FFFFFFF); })},
      {"type code 0", Stream11(oneLookup(0))},
      {"type code 99", Stream11(oneLookup(99))},
      {"type code 255", Stream11(oneLookup(255))},
      {"subtable count 0x7FFFFFFF", Stream11(gsubWithSub([](TStream& s) { Int(s, 0x7FFFFFFF); }))},
      {"extra data size -1", Stream11(gsubWithSub([](TStream& s) {
         Int(s, 1);
         Text(s, u"");
         Text(s, u"");
         stream_bytes::WriteLittleEndian<2>(s, 1);
         // The word before announces extra data, so this size is really read. A skip by -1 would
         // move the stream backwards.
         Int(s, -1);
       }))},
  };
  const auto featureWithLookupId = [](int32_t aId) {
    return [aId](TStream& s) {
      Int(s, 1);
      Text(s, u"");
      Text(s, u"");
      Int(s, static_cast<int32_t>(OTSignature("kern")));
      Int(s, 1);
      Int(s, aId);
      stream_bytes::WriteBigEndian<4>(s, 0);
    };
  };
  // Valid ids run from 0 to count - 1. The lookup section is empty here, so -1 lies below the
  // range and 0, equal to the count, just above it.
  cases.push_back({"lookup id -1", Stream11([](TStream& s) { Int(s, 0); }, featureWithLookupId(-1))});
  cases.push_back({"lookup id = count", Stream11([](TStream& s) { Int(s, 0); }, featureWithLookupId(0))});
  // Every cut of the fixture's own stream inside the scripts section and later.
  const std::vector<uint8_t> good = Saved(Set());
  // Cuts fall at 4, 9, 14, 19 and so on, from right behind the version to the end. Since 5 and 4
  // have no common factor, four cuts in a row hit all four remainders, so fields are split at
  // different points. The full length is left out because that stream is valid.
  for (size_t cut = 4; cut < good.size(); cut += 5) cases.push_back({"cut", {good.begin(), good.begin() + static_cast<long>(cut)}});
  for (const TCase& c : cases) ExpectRefused(c.Bytes, c.Name);
}

TEST_F(FeatureSetStreams, GlyphDeletionUndoRestoresTheLookupsRecords) {
  // The record is loaded into a set that has not changed since, so the load must use it up and
  // alter nothing.
  TMemoryStream undo;
  Set().SaveToUndoStream(undo);
  const std::vector<uint8_t> bytes = undo.Bytes();
  const std::vector<uint8_t> before = Saved(Set());
  TMemoryStream read(bytes);
  Set().LoadFromUndoStream(read);
  EXPECT_EQ(read.Position(), read.Size());
  EXPECT_EQ(Saved(Set()), before);

  // A record with a subtable too many for the first lookup: nothing changes.
  TMemoryStream bad;
  // The record is built by hand in the order the loader reads it: the glyph classes, then for each
  // lookup two class indexes, its subtable count and the subtables' own records.
  Set().GlyphClasses().SaveToUndoStream(bad);
  for (const TAbstractFeatureSetLookup* lookup : Set().Lookups()) {
    Int(bad, -1);
    Int(bad, -1);
    Int(bad, lookup->SubTables().Count() + (lookup == Set().Lookups().First() ? 1 : 0));
    for (int32_t i = 0; i < lookup->SubTables().Count(); ++i) lookup->SubTables().Items(i)->SaveToUndoStream(bad);
  }
  Int(bad, 0);
  // Set after the record was written, which says -1, no class, for this lookup. A loader that
  // applied the indexes before it noticed the wrong subtable count would drop this filter, and the
  // bytes would differ.
  Set().Lookups().First()->SetFilterClass(Set().GlyphClasses().Items(0));
  const std::vector<uint8_t> withFilter = Saved(Set());
  TMemoryStream badRead(bad.Bytes());
  EXPECT_THROW(Set().LoadFromUndoStream(badRead), Exception);
  EXPECT_EQ(Saved(Set()), withFilter);
}

// The pass subtables keep no master record: what remains is the glyph
// anchors' part, empty here; a count of entries that are not there fails.
TEST_F(FeatureSetStreams, MastersUndoReadsItsWholeRecord) {
  TMemoryStream undo;
  Set().SaveToUndoStreamMasters(undo);
  EXPECT_EQ(undo.Bytes(), std::vector<uint8_t>(4, 0));
  TMemoryStream read(undo.Bytes());
  Set().LoadFromUndoStreamMasters(read);
  EXPECT_EQ(read.Position(), read.Size());
  // The count promises one entry and the stream ends there. The next stream is cut inside the
  // count itself, after two of its four bytes.
  TMemoryStream anchors(std::vector<uint8_t>{1, 0, 0, 0});
  EXPECT_THROW(Set().LoadFromUndoStreamMasters(anchors), EFeatureSetException);
  TMemoryStream cut(std::vector<uint8_t>{0, 0});
  EXPECT_THROW(Set().LoadFromUndoStreamMasters(cut), EFeatureSetException);
}

TEST_F(FeatureSetStreams, AFontWithLayoutRoundTripsItsProjectStream) {
  TMemoryStream stream;
  fFont.SaveToProjectStreamEx(stream);
  // This font is not filled, so the glyphs, axis and classes that the feature set refers to must
  // all come out of the same stream.
  TFontContainer loaded;
  TMemoryStream in(stream.Bytes());
  loaded.LoadFromProjectStreamEx(in);
  EXPECT_TRUE(loaded.FeatureSet().EqualContent(Set()));
  EXPECT_EQ(loaded.FeatureSet().Variations().Count(), 1);
}

TEST_F(FeatureSetStreams, AxisUndoRestoresTheConditionsOfADeletedAxis) {
  // The axis is marked before the undo record is written, as the record is about axes due for
  // deletion. It is not really deleted; clearing the conditions below stands for the loss.
  fFont.VariationAxes().Items(0).MarkForDeletion();
  TMemoryStream undo;
  fFont.SaveToUndoStreamAxis(undo);
  // Taken before the load and read after it, so the loader has to refill the existing variation.
  // Replacing the object would leave this reference dangling.
  const TOpenTypeFeatureVariation& variation = *Set().Variations().First();
  Set().Variations().First()->Conditions().Clear();
  TMemoryStream read(undo.Bytes());
  fFont.LoadFromUndoStreamAxis(read);
  ASSERT_EQ(variation.Conditions().Count(), 1);
  EXPECT_EQ(variation.Conditions().First()->MinValue(), 600);
  EXPECT_EQ(variation.Conditions().First()->Axis(), &fFont.VariationAxes().Items(0));
}

}  // namespace
}  // namespace glyphtide
