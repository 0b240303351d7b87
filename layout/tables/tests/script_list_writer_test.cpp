/*
 * Checks the bytes of a ScriptList against word lists worked out by hand. Each test adds scripts
 * and languages to a small font's feature set, has the ids rebuilt, saves the list to a memory
 * stream and compares 16-bit words. Offsets in the expected lists count bytes, two per word: those
 * of Script tables run from the start of the list, those of LangSys tables from the Script table
 * that holds them. The cases cover sharing of equal tables, tag order, missing defaults and a
 * count that is too large.
 */
#include <gtest/gtest.h>

#include <vector>

#include "layout/model/feature.h"
#include "layout/model/feature_set.h"
#include "layout/model/language_system.h"
#include "layout/model/script.h"
#include "layout/tables/script_list_writer.h"
#include "layout/tables/tests/layout_writer_fixtures.h"

namespace glyphtide {
namespace {

using testing::TLayoutTestFont;

constexpr uint32_t kScriptListLatn = OTSignature("latn");
constexpr uint32_t kCyrl = OTSignature("cyrl");
constexpr uint32_t kGrek = OTSignature("grek");

std::vector<uint32_t> WordsOf(const TMemoryStream& aStream) { return testing::WordsOf(aStream.Bytes()); }

// The tag's two words as the ScriptList holds them.
uint32_t Hi(const char (&aTag)[5]) { return uint32_t(uint8_t(aTag[0])) << 8 | uint8_t(aTag[1]); }
uint32_t Lo(const char (&aTag)[5]) { return uint32_t(uint8_t(aTag[2])) << 8 | uint8_t(aTag[3]); }

// In the expected words kern has feature index 0 and liga index 1.
class ScriptListWriter : public ::testing::Test {
 protected:
  TLayoutTestFont fFont{4};
  TOpenTypeFeature* fKern = nullptr;
  TOpenTypeFeature* fLiga = nullptr;

  void SetUp() override {
    fKern = Set().AddFeature(TOpenTypeFeatureTagRec(OTSignature("kern")), false);
    fLiga = Set().AddFeature(TOpenTypeFeatureTagRec(OTSignature("liga")), false);
  }
  TOpenTypeFeatureSet& Set() { return fFont.Set(); }
  TOpenTypeFeatureScript* Script(uint32_t aTag) { return Set().AddScript(TOpenTypeScriptTag(aTag)); }
  // A tag that starts with a space selects the script's default language system; other tags add a
  // language record.
  TOpenTypeFeatureLanguage* Language(TOpenTypeFeatureScript* aScript, const char (&aTag)[5],
                                     std::initializer_list<TOpenTypeFeature*> aFeatures) {
    TOpenTypeFeatureLanguage* language = aTag[0] == ' ' ? aScript->ForceLanguage(cDefaultLanguageTag)
                                                        : Set().AddLanguage(*aScript, TOpenTypeLanguageTag(OTSignature(aTag)));
    for (TOpenTypeFeature* feature : aFeatures) language->Features().AddRef(feature);
    return language;
  }
  std::vector<uint32_t> Written() {
    // The ids are rebuilt before writing because LangSys tables refer to features by index.
    Set().RebuildIds();
    TMemoryStream stream;
    TOTLFScriptList(Set(), u"GSUB").SaveToStream(stream);
    return WordsOf(stream);
  }
};

// DEU and TRK have the same features as the default, so no record is written for them and the
// language count is 0. The LangSys words are the reserved 0, 0xFFFF for no required feature, one
// feature, and index 0.
TEST_F(ScriptListWriter, LanguagesLikeTheDefaultFallBackToIt) {
  TOpenTypeFeatureScript* latn = Script(kScriptListLatn);
  Language(latn, "    ", {fKern});
  Language(latn, "DEU ", {fKern});
  Language(latn, "TRK ", {fKern});
  // Header 8, Script table 4, one LangSys.
  EXPECT_EQ(Written(), (std::vector<uint32_t>{1, Hi("latn"), Lo("latn"), 8, 4, 0, 0, 0xFFFF, 1, 0}));
}

// The header takes 2 + 2 * 6 = 14 bytes, and both script records point there. The records are in
// tag order, cyrl before latn, although latn was added first.
TEST_F(ScriptListWriter, ScriptsWithOnlyTheSameDefaultShareOneScriptTable) {
  Language(Script(kScriptListLatn), "    ", {fKern, fLiga});
  Language(Script(kCyrl), "    ", {fKern, fLiga});
  EXPECT_EQ(Written(), (std::vector<uint32_t>{2, Hi("cyrl"), Lo("cyrl"), 14, Hi("latn"), Lo("latn"), 14,  //
                                             4, 0,                                                       //
                                             0, 0xFFFF, 2, 0, 1}));
}

// The Script tables cannot be merged because their offsets start at different places: the LangSys
// at 34 is 20 bytes from the first table and 10 from the second.
TEST_F(ScriptListWriter, EqualLanguageListsShareLangSysTablesButNotScriptTables) {
  for (uint32_t tag : {kCyrl, kScriptListLatn}) {
    TOpenTypeFeatureScript* script = Script(tag);
    Language(script, "    ", {fKern});
    Language(script, "DEU ", {fLiga});
  }
  // Script tables at 14 and 24 (10 bytes each), LangSys tables at 34 and 42.
  EXPECT_EQ(Written(), (std::vector<uint32_t>{2, Hi("cyrl"), Lo("cyrl"), 14, Hi("latn"), Lo("latn"), 24,  //
                                             34 - 14, 1, Hi("DEU "), Lo("DEU "), 42 - 14,                //
                                             34 - 24, 1, Hi("DEU "), Lo("DEU "), 42 - 24,                //
                                             0, 0xFFFF, 1, 0,                                            //
                                             0, 0xFFFF, 1, 1}));
}

// The four bytes are a NULL default offset and a language count of 0.
TEST_F(ScriptListWriter, AScriptWithoutLanguagesIsFourBytes) {
  Script(kGrek);
  EXPECT_EQ(Written(), (std::vector<uint32_t>{1, Hi("grek"), Lo("grek"), 8, 0, 0}));
}

// The Script table at 8 takes 4 + 3 * 6 = 22 bytes, so the first LangSys is at 30 and the next, 8
// bytes on, at 38. DEU and ROM have equal features and share the one at 30, but both keep their
// records as there is no default to fall back to.
TEST_F(ScriptListWriter, LanguagesAreWrittenInTagOrderWithoutADefault) {
  TOpenTypeFeatureScript* latn = Script(kScriptListLatn);
  Language(latn, "TRK ", {fLiga});
  Language(latn, "DEU ", {fKern});
  Language(latn, "ROM ", {fKern});
  EXPECT_EQ(Written(), (std::vector<uint32_t>{1, Hi("latn"), Lo("latn"), 8,  //
                                             0, 3,                          //
                                             Hi("DEU "), Lo("DEU "), 30 - 8,  //
                                             Hi("ROM "), Lo("ROM "), 30 - 8,  //
                                             Hi("TRK "), Lo("TRK "), 38 - 8,  //
                                             0, 0xFFFF, 1, 0,               //
                                             0, 0xFFFF, 1, 1}));
}

TEST_F(ScriptListWriter, TooManyFeatureIndexesRaiseBeforeWriting) {
  TOpenTypeFeatureLanguage* language = Language(Script(kScriptListLatn), "    ", {});
  // The same feature is added repeatedly, and each reference counts; 70000 is above the 65535 that
  // a 16-bit count can hold.
  for (int32_t i = 0; i < 70000; ++i) language->Features().AddRef(fKern);
  Set().RebuildIds();
  TMemoryStream stream;
  try {
    TOTLFScriptList(Set(), u"GPOS").SaveToStream(stream);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"The GPOS table cannot be written: its LangSys featureIndexCount (70000) does not fit 16 bits");
  }
  // The size is still 0, so the count is checked before the first byte reaches the stream.
  EXPECT_EQ(stream.Size(), 0);
}

}  // namespace
}  // namespace glyphtide
