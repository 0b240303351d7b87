/*
 * Ties the tag enumerations to the registries. One test compares chosen members with their spelled
 * tags; the other reads the enumerations' header as text and compares the values found there with
 * the registry tags. A tag added on one side alone makes the second test fail.
 */
#include "fontdata/ot_tag_enums.h"

#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "fontdata/ot_scripts.h"
#include "layout/model/ot_features.h"
#include "layout/model/ot_languages.h"
#include "testing/test_support.h"
#include "glyphtide_source_dir.h"

namespace glyphtide {
namespace {

TEST(OTTagEnums, MembersAreTheTagsSignatures) {
  EXPECT_EQ(TOpenTypeScriptTag(otsLatn), TOpenTypeScriptTag(OTSignature("latn")));
  EXPECT_EQ(TOpenTypeScriptTag(otsLao).ToAnsiString2(), "lao ");
  EXPECT_EQ(TOpenTypeScriptTag(otsDFLT).ToAnsiString2(), "DFLT");
  EXPECT_EQ(TOpenTypeScriptTag(otsDev2).ToAnsiString2(), "dev2");
  EXPECT_EQ(TOpenTypeLanguageTag(otlDIV).ToAnsiString(), "DIV ");
  EXPECT_EQ(TOpenTypeLanguageTag(otlBAD0).ToAnsiString(), "BAD0");
  EXPECT_EQ(TOpenTypeFeatureTagRec(otfKern).ToAnsiString(), "kern");
  EXPECT_EQ(TOpenTypeFeatureTagRec(otfCv99).ToAnsiString(), "cv99");
  EXPECT_EQ(TOpenTypeFeatureTagRec(otfC2sc).ToAnsiString(), "c2sc");
  EXPECT_EQ(TOpenTypeFeatureTagRec(otfVrot).ToAnsiString(), "vrot");
  EXPECT_EQ(TOpenTypeFeatureTagRec(otfKern).Feature(), otfKern);
}

// The values of one enumeration as its header writes them.
std::set<uint32_t> EnumValues(const std::string& aName) {
  std::ifstream file(GLYPHTIDE_SOURCE_DIR + "/fontdata/ot_tag_enums.h");
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The space after the name keeps a longer enumeration name with the same beginning from
  // matching.
  const size_t start = text.find("enum class " + aName + " ");
  const size_t end = text.find("};", start);
  std::set<uint32_t> values;
  // An unreadable header or a missing enumeration yields an empty set, which then fails against
  // the filled registry set.
  if (start == std::string::npos || end == std::string::npos) return values;
  const std::string body = text.substr(start, end - start);
  // Only values written as eight upper-case hex digits with a comma directly behind are seen, so a
  // member in another style, or a last one without a comma, is left out.
  const std::regex member("= 0x([0-9A-F]{8}),");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), member); it != std::sregex_iterator(); ++it) {
    values.insert(uint32_t(std::stoul((*it)[1].str(), nullptr, 16)));
  }
  return values;
}

TEST(OTTagEnums, HoldEveryRegisteredTagAndNoOther) {
  // Sets fold repeated rows together, so the counts below are of distinct tags.
  std::set<uint32_t> scripts, languages, features;
  for (const auto& row : ScriptRegistry()) scripts.insert(row.Script.Signature);
  for (const auto& row : LanguageRegistry()) languages.insert(row.Language.Signature);
  for (const auto& row : FeatureRegistry()) features.insert(row.Feature.Signature);
  EXPECT_EQ(scripts.size(), 173u);    // 'kana' stands twice
  EXPECT_EQ(languages.size(), 633u);  // so does 'DIV '
  EXPECT_EQ(features.size(), 250u);
  EXPECT_EQ(EnumValues("TOpenTypeScript"), scripts);
  EXPECT_EQ(EnumValues("TOpenTypeLanguage"), languages);
  EXPECT_EQ(EnumValues("TOpenTypeFeatureEnum"), features);
}

}  // namespace
}  // namespace glyphtide
