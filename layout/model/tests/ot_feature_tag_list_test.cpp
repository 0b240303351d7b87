/*
 * Tests the ordered list of feature tags: adding and removing, the text form, sorting, and
 * combining two lists. AddFeature refuses a tag that is already there, but LoadFromString and
 * Assign keep repeats, so a list may hold a tag more than once. The tests turn lists into strings
 * with TagsOf and compare them whole, so order, repeats and blanks inside a tag all count.
 */
#include "layout/model/ot_feature_tag_list.h"

#include <string>
#include <vector>

#include "layout/model/ot_features.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

// The array reference accepts only literals of four characters plus the terminator, so a tag of
// the wrong length does not compile.
TOpenTypeFeatureTagRec ListedFeature(const char (&aTag)[5]) { return TOpenTypeFeatureTagRec(OTSignature(aTag)); }

std::vector<std::string> TagsOf(const TOpenTypeFeatureTagRecList& aList) {
  std::vector<std::string> tags;
  for (const auto& tag : aList) tags.push_back(tag.ToAnsiString());
  return tags;
}

using Tags = std::vector<std::string>;

TEST(FeatureTagRecList, AddAndRemoveKeepTagsUnique) {
  TOpenTypeFeatureTagRecList list;
  EXPECT_TRUE(list.AddFeature(ListedFeature("kern")));
  EXPECT_FALSE(list.AddFeature(ListedFeature("kern")));
  EXPECT_TRUE(list.AddFeature(TOpenTypeFeatureEnum(OTSignature("liga"))));
  EXPECT_FALSE(list.AddFeature(TOpenTypeFeatureEnum(OTSignature("liga"))));
  EXPECT_EQ(TagsOf(list), (Tags{"kern", "liga"}));
  EXPECT_EQ(list.IndexOf(ListedFeature("liga")), 1);
  EXPECT_EQ(list.IndexOf(ListedFeature("calt")), -1);

  EXPECT_TRUE(list.RemoveFeature(ListedFeature("kern")));
  EXPECT_FALSE(list.RemoveFeature(ListedFeature("kern")));
  EXPECT_EQ(TagsOf(list), (Tags{"liga"}));
}

TEST(FeatureTagRecList, AddingAValueNeedsAValidTextForm) {
  TOpenTypeFeatureTagRecList list;
  // Refused are zero, blanks alone, a control character, a byte outside ASCII and zero bytes at
  // the end; none of them may leave an entry behind.
  EXPECT_FALSE(list.AddFeature(TOpenTypeFeatureEnum(0)));
  EXPECT_FALSE(list.AddFeature(TOpenTypeFeatureEnum(OTSignature("    "))));
  EXPECT_FALSE(list.AddFeature(TOpenTypeFeatureEnum(OTSignature("ab\tc"))));
  EXPECT_FALSE(list.AddFeature(TOpenTypeFeatureEnum(OTSignature("ab\xE9z"))));
  EXPECT_FALSE(list.AddFeature(TOpenTypeFeatureEnum(OTSignature("ab\0\0"))));
  EXPECT_EQ(list.Count(), 0u);
  // Blanks next to letters are fine, even in front, and they are kept.
  EXPECT_TRUE(list.AddFeature(TOpenTypeFeatureEnum(OTSignature(" ab "))));
  EXPECT_EQ(TagsOf(list), (Tags{" ab "}));
}

TEST(FeatureTagRecList, KernDefaultAndAllFeatures) {
  TOpenTypeFeatureTagRecList list;
  list.AddKernFeature();
  EXPECT_EQ(TagsOf(list), (Tags{"kern", "palt"}));
  list.AddDefaultFeatures();  // 'kern' and 'palt' are default features and stay where they are
  // Two of the 32 default features were there already, so 30 are appended, beginning with 'abvf'
  // at index 2.
  ASSERT_EQ(list.Count(), 32u);
  EXPECT_EQ(list[0], ListedFeature("kern"));
  EXPECT_EQ(list[1], ListedFeature("palt"));
  EXPECT_EQ(list[2], ListedFeature("abvf"));
  EXPECT_EQ(list[31], ListedFeature("vjmo"));
  for (const auto& tag : list) EXPECT_TRUE(IsDefaultFeature(tag)) << tag.ToAnsiString();

  TOpenTypeFeatureTagRecList all;
  all.AddAllKnownFeatures();
  ASSERT_EQ(all.Count(), 250u);
  for (size_t i = 0; i < all.Count(); ++i) EXPECT_EQ(all[i], FeatureRegistry()[i].Feature);
}

TEST(FeatureTagRecList, LoadFromStringKeepsRepeatsAndDropsBadItems) {
  TOpenTypeFeatureTagRecList list;
  list.AddFeature(ListedFeature("calt"));
  // Loading replaces the old content, so 'calt' is gone, and it skips the duplicate check that
  // AddFeature makes.
  list.LoadFromString(u"kern,kern");
  EXPECT_EQ(TagsOf(list), (Tags{"kern", "kern"}));
  EXPECT_FALSE(list.AddFeature(ListedFeature("kern")));
  EXPECT_EQ(list.Count(), 2u);

  TOpenTypeFeatureTagRecList exclude;
  exclude.AddFeature(ListedFeature("kern"));
  // One 'kern' in the exclude list takes away one of the two.
  list.DoExclude(exclude);
  EXPECT_EQ(TagsOf(list), (Tags{"kern"}));

  // Commas and blanks both separate items. Empty, overlong and non-ASCII items are dropped without
  // an error. Inside quotes blanks are kept and a doubled quote stands for one, so the fifth tag
  // is c"d, filled up to four characters with a blank.
  list.LoadFromString(u" liga, smcp ss01,,toolong,\"ab  \",\"c\"\"d\", caf\u00E9, \"\"");
  EXPECT_EQ(TagsOf(list), (Tags{"liga", "smcp", "ss01", "ab  ", "c\"d "}));
  list.LoadFromString(u"");
  EXPECT_EQ(list.Count(), 0u);
}

TEST(FeatureTagRecList, SaveToStringQuotesTagsWithBlanks) {
  TOpenTypeFeatureTagRecList list;
  EXPECT_EQ(list.SaveToString(), u"");
  list.AddFeature(ListedFeature("kern"));
  list.AddFeature(ListedFeature("ab  "));
  list.AddFeature(ListedFeature("a\"b,"));
  // Quoting is needed for blanks, commas and quotes, since loading would otherwise split or drop
  // such tags.
  EXPECT_EQ(list.SaveToString(), u"kern,\"ab  \",\"a\"\"b,\"");

  TOpenTypeFeatureTagRecList copy;
  copy.LoadFromString(list.SaveToString());
  EXPECT_EQ(TagsOf(copy), TagsOf(list));
}

TEST(FeatureTagRecList, AssignIncludeExclude) {
  TOpenTypeFeatureTagRecList source;
  source.LoadFromString(u"liga,kern,liga,calt");

  TOpenTypeFeatureTagRecList list;
  list.AddFeature(ListedFeature("smcp"));
  list.Assign(source);
  EXPECT_EQ(TagsOf(list), (Tags{"liga", "kern", "liga", "calt"}));
  // Assigning a list to itself must not empty it first.
  list.Assign(list);
  EXPECT_EQ(list.Count(), 4u);

  TOpenTypeFeatureTagRecList target;
  target.AddFeature(ListedFeature("kern"));
  target.AddFeature(ListedFeature("smcp"));
  // Tags already present are skipped, and the repeated 'liga' of the source is added once.
  target.DoInclude(source);
  EXPECT_EQ(TagsOf(target), (Tags{"kern", "smcp", "liga", "calt"}));

  target.DoExclude(source);  // each tag of the source removes one occurrence
  EXPECT_EQ(TagsOf(target), (Tags{"smcp"}));

  list.DoExclude(list);  // every occurrence is removed once per occurrence
  EXPECT_EQ(TagsOf(list), (Tags{}));
}

TEST(FeatureTagRecList, SortByTagIgnoresLetterCase) {
  TOpenTypeFeatureTagRecList list;
  list.LoadFromString(u"liga,Kern,abvf,ss01,c2sc,\"ab  \",ZERO");
  list.SortByTag();
  // A plain byte comparison would put "Kern" and "ZERO" before every lowercase tag. The blank
  // sorts below letters, which puts "ab  " ahead of "abvf".
  EXPECT_EQ(TagsOf(list), (Tags{"ab  ", "abvf", "c2sc", "Kern", "liga", "ss01", "ZERO"}));
}

}  // namespace
}  // namespace glyphtide
