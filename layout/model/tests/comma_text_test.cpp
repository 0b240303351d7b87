/*
 * Checks that comma text splits into the expected items and that joining quotes what a split would
 * otherwise break apart.
 */
#include "layout/model/comma_text.h"

#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

struct TSplitCase {
  TText Text;
  std::vector<TText> Items;
};

TEST(CommaText, Split) {
  // Blanks separate items as commas do but add no empty ones. A comma at the very end adds an
  // empty item, so "kern," gives two items, while a blank after that comma leaves one. A quote
  // opens a quoted item only at its start.
  const TSplitCase cases[] = {
      {u"", {}},
      {u"   ", {}},
      {u"kern", {u"kern"}},
      {u"kern,liga", {u"kern", u"liga"}},
      {u"kern, liga", {u"kern", u"liga"}},
      {u"kern liga", {u"kern", u"liga"}},
      {u"  kern ,\t liga  ", {u"kern", u"liga"}},
      {u"kern,,liga", {u"kern", u"", u"liga"}},
      {u"kern,", {u"kern", u""}},
      {u"kern, ", {u"kern"}},
      {u",kern", {u"", u"kern"}},
      {u"\"ab  \",kern", {u"ab  ", u"kern"}},
      {u"\"a\"\"b\"", {u"a\"b"}},
      {u"\"a,b\" c", {u"a,b", u"c"}},
      {u"\"ab\"cd", {u"ab", u"cd"}},
      {u"\"open", {u"open"}},
      {u"\"\"", {u""}},
      {u"a\"b", {u"a\"b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommaText(c.Text), c.Items) << Show(c.Text);
}

TEST(CommaText, JoinQuotesWhatSplitWouldBreak) {
  const std::vector<TText> items = {u"kern", u"ab  ", u"a,b", u"a\"b", u"x\ty", u"liga"};
  const TText text = JoinCommaText(items);
  EXPECT_EQ(text, u"kern,\"ab  \",\"a,b\",\"a\"\"b\",\"x\ty\",liga");
  EXPECT_EQ(SplitCommaText(text), items);
  EXPECT_EQ(JoinCommaText(std::vector<TText>{}), u"");
}

}  // namespace
}  // namespace glyphtide
