// The GSUB and GPOS reader on tables assembled byte by byte: language
// systems across both tables, lookup places, subtables that fail, tags,
// mark filtering sets, extensions and feature parameters.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "container/font_container.h"
#include "fontdata/ot_tag.h"
#include "layout/lookups/gsub_ligature_lookup.h"
#include "layout/lookups/gsub_simple_item.h"
#include "layout/lookups/gsub_simple_lookup_sub.h"
#include "layout/lookups/gsub_single_lookup.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature.h"
#include "layout/model/feature_params.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/glyph_class_reference_list.h"
#include "layout/model/language_system.h"
#include "layout/model/script.h"
#include "layout/model/table_lookup_bases.h"
#include "layout/tables/gsub_gpos_reader.h"
#include "layout/tables/tests/layout_table_builder.h"

namespace glyphtide::testing {
namespace {

// Each test gets a fresh font of 40 glyphs. Reads add to the same feature set, so a test that
// calls ReadGSUB and then ReadGPOS sees the two tables merged.
class GsubGposReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLookupClasses();
    fFont.SetGlyphCount(40);
  }
  TOpenTypeFeatureSet& Set() { return fFont.FeatureSet(); }

  // Runs one reader over a copy of the bytes and returns its warnings in order. The reader is
  // local, so its lookup list is copied out before it goes.
  template <class TReader>
  std::vector<std::string> Read(const TBytes& aTable) {
    std::vector<std::string> warnings;
    TReader reader(&Set());
    reader.OnWarning = [&](TTextView aMsg, bool&) { warnings.push_back(ToUtf8(aMsg)); };
    TMemoryStream stream{std::vector<uint8_t>(aTable)};
    reader.LoadFromStream(stream);
    // One place per entry of the table's lookup list, with null for a dropped lookup. The places
    // can therefore outnumber the lookups in the set, and they hold only the last read.
    fLastLookupPlaces.clear();
    for (int32_t i = 0; i < reader.LookupList().Count(); ++i)
      fLastLookupPlaces.push_back(reader.LookupList().Items(i).fLookup);
    return warnings;
  }
  std::vector<std::string> ReadGSUB(const TLayoutTableSpec& aSpec) {
    return Read<TGSUBOpenTypeFeatureSetReader>(BuildLayoutTable(aSpec));
  }
  std::vector<std::string> ReadGPOS(const TLayoutTableSpec& aSpec) {
    return Read<TGPOSOpenTypeFeatureSetReader>(BuildLayoutTable(aSpec));
  }

  // The array parameter accepts exactly four characters and the terminator, so a tag literal of
  // the wrong length does not compile. The result is null when the set has no such script.
  TOpenTypeFeatureScript* Script(const char (&aTag)[5]) {
    return Set().Scripts().FindByTag(TOpenTypeScriptTag(OTSignature(aTag)));
  }
  // The feature tags of a language system ("" for the default one), blank separated.
  std::string Features(const char (&aScript)[5], const std::string& aLanguage) {
    // A missing script or language gives a marker text and not an empty one, so a test can tell it
    // from a language system without features.
    TOpenTypeFeatureScript* script = Script(aScript);
    if (script == nullptr) return "<no script>";
    TOpenTypeFeatureLanguage* language = nullptr;
    if (aLanguage.empty()) {
      language = script->DefaultLanguage();
    } else {
      TOpenTypeTagValue tag;
      StringToTag(FromUtf8(aLanguage), tag);
      language = script->Languages().FindByTag(TOpenTypeLanguageTag(tag.Signature));
    }
    if (language == nullptr) return "<no language>";
    std::string text;
    for (const TOpenTypeFeature* feature : language->Features()) {
      if (!text.empty()) text += ' ';
      text += feature->Tag().ToAnsiString();
    }
    return text;
  }
  // "in>out" per item of a simple substitution subtable.
  static std::string Items(const TAbstractFeatureSetLookupSub* aSub) {
    // Only the first glyph of each input and output is shown, which is enough for the one-to-one
    // pairs that SingleSubst writes.
    const auto* simple = dynamic_cast<const TAbstractGSUBSimpleLookupSub*>(aSub);
    if (simple == nullptr) return "<not simple>";
    std::string text;
    for (const TGSUBSimpleItem* item : simple->Items()) {
      if (!text.empty()) text += ' ';
      text += std::to_string(item->Input().FirstGlyphIndex()) + ">" + std::to_string(item->Output().FirstGlyphIndex());
    }
    return text;
  }

  TFontContainer fFont;
  // Not owned; the lookups belong to the feature set of fFont.
  std::vector<TAbstractFeatureSetLookup*> fLastLookupPlaces;
};

// Lookup type 1 with no flags, no mark filtering set and a single subtable.
TLookupSpec Single(std::vector<std::pair<uint16_t, uint16_t>> aPairs) { return {1, 0, 0, {SingleSubst(aPairs)}}; }

TEST_F(GsubGposReaderTest, GposFeatureIndexesCountFromTheFirstGposFeature) {
  ReadGSUB({{{"latn", {{"", {0, 1}}}}}, {{"liga", {0}}, {"calt", {0}}}, {Single({{1, 2}})}});
  ReadGPOS({{{"latn", {{"", {0}}}}}, {{"kern", {0}}, {"mark", {0}}}, {Single({{1, 2}})}});
  // GPOS index 0 has to land on the third feature of the set, behind the two from GSUB. Taken as
  // an index into the whole set it would name liga again, and kern would be missing here.
  EXPECT_EQ(Features("latn", ""), "liga calt kern");
  ASSERT_EQ(Set().Features().Count(), 4);
  EXPECT_EQ(Set().Features().Items(2)->Tag().ToAnsiString(), "kern");
}

TEST_F(GsubGposReaderTest, OneScriptFromBothTables) {
  ReadGSUB({{{"latn", {{"", {0}}, {"DEU", {0}}}}}, {{"liga", {0}}}, {Single({{1, 2}})}});
  ReadGPOS({{{"latn", {{"", {0}}, {"DEU", {0}}}}}, {{"kern", {}}}, {}});
  ASSERT_EQ(Set().Scripts().Count(), 1);
  EXPECT_EQ(Features("latn", ""), "liga kern");
  EXPECT_EQ(Features("latn", "DEU"), "liga kern");
  // Only DEU counts; the default language system is kept apart from the list.
  EXPECT_EQ(Script("latn")->Languages().Count(), 1);
}

TEST_F(GsubGposReaderTest, GposLanguageGetsItsFeaturesThenTheGsubDefaultOnes) {
  ReadGSUB({{{"latn", {{"", {0, 1}}}}}, {{"liga", {0}}, {"ccmp", {0}}}, {Single({{1, 2}})}});
  ReadGPOS({{{"latn", {{"", {0}}, {"TRK", {0, 1}}}}}, {{"kern", {}}, {"mark", {}}}, {}});
  // GSUB does not list TRK, so Turkish text would get the GSUB default features. Once GPOS adds
  // TRK to the merged script, those features must be copied in or they would be lost. They come
  // after the language's own.
  EXPECT_EQ(Features("latn", "TRK"), "kern mark liga ccmp");
  // The default language system is listed by both tables, so here the plain order holds: GSUB
  // first, then GPOS.
  EXPECT_EQ(Features("latn", ""), "liga ccmp kern");
}

// A script only one table lists gets what the other table gives its text:
// the features of that table's DFLT, else dflt, else latn script (its
// language system of the same tag, else its default).
TEST_F(GsubGposReaderTest, AScriptOnlyOneTableListsTakesTheOtherTablesFallback) {
  struct TCase {
    const char* name;
    TLayoutTableSpec gsub, gpos;
    // In the first case arab URD takes kern and mark from the URD system of the GPOS DFLT script,
    // while the arab default takes only kern from the DFLT default. In the fourth case DFLT is
    // found but empty; it still counts as the fallback, so arab does not go on to latn and gets no
    // kern.
    std::vector<std::array<std::string, 3>> expected;  // script, language, features
  } cases[] = {
      {"GSUB only: GPOS DFLT",
       {{{"DFLT", {{"", {0}}}}, {"arab", {{"", {1}}, {"URD", {1, 2}}}}}, {{"ccmp", {}}, {"init", {}}, {"locl", {}}}, {}},
       {{{"DFLT", {{"", {0}}, {"URD", {0, 1}}}}}, {{"kern", {}}, {"mark", {}}}, {}},
       {{"arab", "", "init kern"}, {"arab", "URD", "init locl kern mark"}, {"DFLT", "", "ccmp kern"}}},
      {"GPOS only: GSUB latn",
       {{{"latn", {{"", {0}}}}}, {{"liga", {}}}, {}},
       {{{"grek", {{"", {0}}}}, {"latn", {{"", {1}}}}}, {{"mark", {}}, {"kern", {}}}, {}},
       {{"grek", "", "mark liga"}, {"latn", "", "liga kern"}}},
      {"dflt before latn",
       {{{"cyrl", {{"", {0}}}}, {"latn", {{"", {1}}}}}, {{"locl", {}}, {"liga", {}}}, {}},
       {{{"dflt", {{"", {0}}}}, {"latn", {{"", {1}}}}}, {{"mark", {}}, {"kern", {}}}, {}},
       {{"cyrl", "", "locl mark"}, {"latn", "", "liga kern"}}},
      {"an empty fallback gives nothing",
       {{{"arab", {{"", {0}}}}}, {{"init", {}}}, {}},
       {{{"DFLT", {{"", {}}}}, {"latn", {{"", {0}}}}}, {{"kern", {}}}, {}},
       {{"arab", "", "init"}, {"latn", "", "kern"}}},
      {"no fallback script",
       {{{"arab", {{"", {0}}}}}, {{"init", {}}}, {}},
       {{{"hebr", {{"", {0}}}}}, {{"mark", {}}}, {}},
       {{"arab", "", "init"}, {"hebr", "", "mark"}}},
  };
  for (const TCase& c : cases) {
    // All cases share one font, so the set must be emptied or the scripts and features of the case
    // before would mix in.
    Set().Clear(true);
    ReadGSUB(c.gsub);
    ReadGPOS(c.gpos);
    for (const auto& [script, language, features] : c.expected) {
      // Features takes an array of exactly five characters. copy writes no terminator, so the zero
      // fill supplies it.
      char tag[5] = {};
      script.copy(tag, 4);
      EXPECT_EQ(Features(tag, language), features) << c.name << ": " << script << " " << language;
    }
  }
}

TEST_F(GsubGposReaderTest, MergedLanguageSystemsHoldEachFeatureOnce) {
  // The second record of the same script names the same features again.
  ReadGSUB({{{"latn", {{"", {0, 1}}}}, {"latn", {{"", {1, 0}}}}}, {{"liga", {}}, {"calt", {}}}, {}});
  // The second record adds nothing, and its reversed order does not disturb the order of the
  // first.
  EXPECT_EQ(Features("latn", ""), "liga calt");
}

TEST_F(GsubGposReaderTest, ACorruptSubtableIsDroppedAndItsSiblingsKept) {
  TBytes corrupt = {0, 9, 0, 0};  // format 9
  const std::vector<std::string> warnings =
      ReadGSUB({{{"latn", {{"", {0}}}}}, {{"salt", {0}}},
                {{1, 0, 0, {SingleSubst({{1, 2}}), corrupt, SingleSubst({{5, 6}})}}}});
  ASSERT_EQ(Set().Lookups().Count(), 1);
  const TAbstractFeatureSetLookup* lookup = Set().Lookups().Items(0);
  // The bad subtable stood between two good ones, so this also shows that reading goes on after a
  // failure and that the order is kept.
  ASSERT_EQ(lookup->SubTables().Count(), 2);
  EXPECT_EQ(Items(lookup->SubTables().Items(0)), "1>2");
  EXPECT_EQ(Items(lookup->SubTables().Items(1)), "5>6");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Failed to load subtable!"), std::string::npos) << warnings[0];
}

TEST_F(GsubGposReaderTest, AnUnknownTypeKeepsTheLaterLookupIndexes) {
  const std::vector<std::string> warnings = ReadGSUB(
      {{{"latn", {{"", {0}}}}}, {{"salt", {2, 0}}}, {Single({{1, 2}}), {99, 0, 0, {{0, 1}}}, Single({{3, 4}})}});
  // The set holds two lookups but the reader keeps three places, with null for the dropped one.
  // Features name lookups by place: index 2 finds the lookup 3>4, which is only the second in the
  // set.
  ASSERT_EQ(Set().Lookups().Count(), 2);
  ASSERT_EQ(fLastLookupPlaces.size(), 3u);
  EXPECT_EQ(fLastLookupPlaces[1], nullptr);
  const TOpenTypeFeature* salt = Set().Features().Items(0);
  ASSERT_EQ(salt->Lookups().Count(), 2);
  // The feature lists place 2 before place 0, and that order is kept.
  EXPECT_EQ(Items(salt->Lookups().Items(0)->SubTables().Items(0)), "3>4");
  EXPECT_EQ(Items(salt->Lookups().Items(1)->SubTables().Items(0)), "1>2");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "GSUB lookup type 99 is unknown; its lookups are dropped");
}

// A reader whose type 5 names a class that never registers.
class TReaderWithUnregisteredType : public TGSUBOpenTypeFeatureSetReader {
 public:
  using TGSUBOpenTypeFeatureSetReader::TGSUBOpenTypeFeatureSetReader;

 protected:
  // Type 5 gets a class name that has no registration, and the other types go to the base reader.
  // This reaches the branch for a known type without a usable class, whose warning differs from
  // that for an unknown type.
  TAbstractFeatureSetLookupClass GetLookupClass(uint16_t aType) const override {
    return aType == 5 ? u"TGSUBNeverRegisteredLookup" : TGSUBOpenTypeFeatureSetReader::GetLookupClass(aType);
  }
};

TEST_F(GsubGposReaderTest, AnUnregisteredTypeWarnsOncePerType) {
  const std::vector<std::string> warnings = Read<TReaderWithUnregisteredType>(
      BuildLayoutTable({{}, {{"salt", {2}}}, {{5, 0, 0, {{0, 1}}}, {5, 0, 0, {{0, 1}}}, Single({{1, 2}})}}));
  // Two lookups of type 5 share one warning. The feature's index 2 still reaches the single lookup
  // behind them, now the first in the set.
  EXPECT_EQ(warnings, std::vector<std::string>{"GSUB lookup type 5 is not supported yet"});
  ASSERT_EQ(Set().Lookups().Count(), 1);
  EXPECT_EQ(Set().Features().Items(0)->Lookups().Items(0), Set().Lookups().Items(0));
}

TEST_F(GsubGposReaderTest, ABlankFeatureTagBecomesTheIndexTag) {
  TLayoutTableSpec spec;
  // The twelve fillers push the blank tag to index 12. They share one tag and still count as
  // twelve features.
  for (int i = 0; i < 12; ++i) spec.Features.push_back({"ss01", {}});
  spec.Features.push_back({"    ", {}});
  ReadGSUB(spec);
  ASSERT_EQ(Set().Features().Count(), 13);
  EXPECT_EQ(Set().Features().Items(12)->Tag().ToAnsiString(), "__12");
  // The index is padded on the left with underscores to four characters, and a longer number keeps
  // only its first four digits.
  EXPECT_EQ(IndexTagText(5), u"___5");
  EXPECT_EQ(IndexTagText(12345), u"1234");
}

// The mark filtering set in a lookup is an index into FilterClasses, so the classes must be in the
// set before the table is read.
TEST_F(GsubGposReaderTest, AMarkFilteringSetOutsideTheListClearsTheFlag) {
  for (int i = 0; i < 3; ++i) {
    auto glyphClass = std::make_unique<TGlyphClass>(&Set(), gcsGDEF);
    glyphClass->AddGlyphByID(10 + i);
    // The reference is taken before the move below, because get() would return null once the class
    // has been handed to GlyphClasses.
    Set().FilterClasses().AddRef(glyphClass.get());
    Set().GlyphClasses().Add(std::move(glyphClass));
  }
  // With three classes the valid indexes are 0 to 2, so 7 is refused and 2 is the last one
  // accepted.
  ReadGSUB({{}, {}, {{1, 0x0010, 7, {SingleSubst({{1, 2}})}}, {1, 0x0010, 2, {SingleSubst({{1, 2}})}}}});
  ASSERT_EQ(Set().Lookups().Count(), 2);
  EXPECT_EQ(Set().Lookups().Items(0)->Flags() & kLookupUseMarkFilteringSet, 0);
  EXPECT_EQ(Set().Lookups().Items(0)->FilterClass(), nullptr);
  EXPECT_EQ(Set().Lookups().Items(1)->FilterClass(), Set().FilterClasses().Items(2));
  EXPECT_NE(Set().Lookups().Items(1)->Flags() & kLookupUseMarkFilteringSet, 0);
}

TEST_F(GsubGposReaderTest, TwoEntriesOfOneLookupTableGiveTwoLookups) {
  TBytes table = BuildLayoutTable({{}, {{"salt", {0, 1}}}, {Single({{1, 2}}), Single({{3, 4}})}});
  // The lookup list starts with the count; point the second entry at the first lookup.
  const size_t lookupList = size_t{table[8]} << 8 | table[9];
  table[lookupList + 4] = table[lookupList + 2];
  table[lookupList + 5] = table[lookupList + 3];
  Read<TGSUBOpenTypeFeatureSetReader>(table);
  ASSERT_EQ(Set().Lookups().Count(), 2);
  EXPECT_NE(Set().Lookups().Items(0), Set().Lookups().Items(1));
  // Both lookups come from the first lookup table, so the second one also reads 1>2 and the pair
  // 3>4 appears nowhere. They are separate objects all the same.
  EXPECT_EQ(Items(Set().Lookups().Items(1)->SubTables().Items(0)), "1>2");
  EXPECT_EQ(Set().Features().Items(0)->Lookups().Count(), 2);
}

TEST_F(GsubGposReaderTest, ExtensionsBecomeTheLookupTheyWrap) {
  const std::vector<std::string> warnings =
      ReadGSUB({{{"latn", {{"", {0}}}}}, {{"liga", {1}}},
                {Single({{1, 2}}),
                 {7, 0x0008, 0,
                  {Extension(4, LigatureSubst(1, {2}, 30)), Extension(4, LigatureSubst(3, {4}, 31)),
                   Extension(4, LigatureSubst(5, {6, 7}, 32))}}}});
  // The streamed text is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  ASSERT_EQ(Set().Lookups().Count(), 2);
  // The three wrapped subtables gather in one ligature lookup, which takes the flags of the
  // extension lookup around them and its place in the list, so the feature's index 1 still finds
  // it.
  const auto* ligatures = dynamic_cast<const TGSUBLigatureLookup*>(Set().Lookups().Items(1));
  ASSERT_NE(ligatures, nullptr);
  EXPECT_EQ(ligatures->SubTables().Count(), 3);
  EXPECT_EQ(ligatures->Flags(), 0x0008);
  EXPECT_EQ(Set().Features().Items(0)->Lookups().Items(0), ligatures);
}

TEST_F(GsubGposReaderTest, ExtensionMisfitsAreSkippedWithWarnings) {
  // An extension that claims to wrap type 7, which is the extension type itself.
  TBytes selfWrapped = {0, 1, 0, 7, 0, 0, 0, 0};
  // Type 1 is fine here, but the 32-bit offset 0xFFFFFFF0 leads far past the end of the table.
  TBytes farAway = {0, 1, 0, 1, 0xFF, 0xFF, 0xFF, 0xF0};
  const std::vector<std::string> warnings = ReadGSUB(
      {{}, {}, {{7, 0, 0, {selfWrapped, farAway, Extension(1, SingleSubst({{1, 2}})), Extension(4, LigatureSubst(1, {2}, 30))}}}});
  ASSERT_EQ(Set().Lookups().Count(), 1);
  // The lookup becomes a single substitution with the one sound subtable of type 1. The ligature
  // subtable is well formed but does not fit a lookup of another type, so it makes the third
  // warning.
  EXPECT_NE(dynamic_cast<const TGSUBSingleLookup*>(Set().Lookups().Items(0)), nullptr);
  EXPECT_EQ(Set().Lookups().Items(0)->SubTables().Count(), 1);
  EXPECT_EQ(warnings.size(), 3u);
}

TEST_F(GsubGposReaderTest, AnUnknownGposTypeStandingAloneIsDropped) {
  ReadGPOS({{}, {}, {{10, 0, 0, {{0, 1}}}}});
  EXPECT_EQ(Set().Lookups().Count(), 0);
  ASSERT_EQ(fLastLookupPlaces.size(), 1u);
  // The place stays, as null, so that later lookup indexes would not shift.
  EXPECT_EQ(fLastLookupPlaces[0], nullptr);
}

// Stands in for the unknown-lookup class where the lookups of this build do
// not register one: a GPOS lookup of internal type 0.
class TStandInUnknownLookup : public TAbstractGPOSLookup {
 public:
  using TAbstractGPOSLookup::TAbstractGPOSLookup;
};

TEST_F(GsubGposReaderTest, AnUnknownGposTypeWrappedLeavesAnEmptyUnknownLookup) {
  const TAbstractFeatureSetLookupClass unknown = TOpenTypeFeatureSet::GetGPOSLookupType(10);
  if (!TLookupClassRegistry::IsRegistered(unknown)) {
    TLookupClassRegistry::Register(unknown, [](TOpenTypeFeatureSet* aSet) {
      return std::unique_ptr<TAbstractFeatureSetObject>(std::make_unique<TStandInUnknownLookup>(aSet));
    });
  }
  // Lookup type 9 is the GPOS extension. Unlike type 10 standing alone, which is dropped, a
  // wrapped type 10 leaves a lookup in the set, though without subtables.
  ReadGPOS({{}, {}, {{9, 0, 0, {Extension(10, {0, 1, 0, 0})}}}});
  ASSERT_EQ(Set().Lookups().Count(), 1);
  EXPECT_TRUE(Set().Lookups().Items(0)->IsUnknown());
  EXPECT_EQ(Set().Lookups().Items(0)->SubTables().Count(), 0);
}

TEST_F(GsubGposReaderTest, FeatureParametersGoToTheSet) {
  TByteWriter cv01;
  cv01.U16(0).U16(256).U16(257).U16(0).U16(0).U16(0).U16(3);
  // Characters are three bytes each, so the upper two go out as one word and the lowest as a
  // single byte: 0x110000 becomes 11 00 00.
  for (uint32_t codepoint : {0x41u, 0xD800u, 0x110000u}) cv01.U16(codepoint >> 8).Bytes({uint8_t(codepoint)});
  TByteWriter size;
  size.U16(100).U16(1).U16(300).U16(80).U16(120);
  TByteWriter ss02;
  ss02.U16(0).U16(258);
  ReadGSUB({{}, {{"cv01", {}, cv01.Result()}, {"size", {}, size.Result()}, {"ss02", {}, ss02.Result()}}, {}});
  TFeatureParams& params = Set().FeatureParams();
  const TCharacterVariant& variant = params.OTLFFeatureParamCharacterVariants().Items(0);
  EXPECT_EQ(variant.FeatUiLabelNameId(), 256);
  EXPECT_EQ(variant.FeatUiTooltipNameId(), 257);
  // Of the three characters only 0x41 stays. 0xD800 is a surrogate, and 0x110000 is one past the
  // last Unicode code point.
  EXPECT_EQ(variant.Characters().Count(), 1);
  EXPECT_EQ(params.OTLFFeatureParamOpticalSize().DesignSize(), 100);
  EXPECT_EQ(params.OTLFFeatureParamOpticalSize().UISubfamilyNameID(), 300);
  EXPECT_EQ(params.OTLFFeatureParamOpticalSize().RangeEndAt(), 120);
  // The ids are indexed from ss01 at 0, so ss02 sits at 1. A set without parameters keeps -1.
  EXPECT_EQ(params.OTLFFeatureParamStylisticSets().Ids()[1], 258);
  EXPECT_EQ(params.OTLFFeatureParamStylisticSets().Ids()[0], -1);
}

TEST_F(GsubGposReaderTest, AnOutOfRangeLookupIndexWarnsAndALanguageIndexIsIgnored) {
  const std::vector<std::string> warnings =
      ReadGSUB({{{"latn", {{"", {0, 7}}}}}, {{"liga", {0, 5}}}, {Single({{1, 2}})}});
  // The whole list is compared, so it also shows that feature index 7 in the language system
  // passes without a warning. Only lookup index 5 in the feature is reported.
  EXPECT_EQ(warnings, std::vector<std::string>{"Feature is referencing a lookuptable that is out of bounds"});
  EXPECT_EQ(Features("latn", ""), "liga");
  EXPECT_EQ(Set().Features().Items(0)->Lookups().Count(), 1);
}

TEST_F(GsubGposReaderTest, AnUnsupportedMajorVersionReadsNothing) {
  TBytes table = BuildLayoutTable({{{"latn", {{"", {0}}}}}, {{"liga", {0}}}, {Single({{1, 2}})}});
  // Byte 1 is the low byte of the major version. The rest of the table stays well formed, so only
  // the version can be why nothing is read.
  table[1] = 2;
  Read<TGSUBOpenTypeFeatureSetReader>(table);
  EXPECT_EQ(Set().Lookups().Count(), 0);
  EXPECT_EQ(Set().Features().Count(), 0);
  EXPECT_EQ(Set().Scripts().Count(), 0);
}

}  // namespace
}  // namespace glyphtide::testing
