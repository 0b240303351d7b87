/*
 * Checks the choice of plural form for a count, the conversion between rules and their names, and
 * the number of forms per rule. Hand-picked edge counts come first. Then nine rules are compared
 * with the same formulas evaluated by Python for every count from 0 to 1000, so the last test
 * needs a Python that can import gettext.
 */
#include "services/plural_forms.h"

#include <sstream>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

using enum TPluralForms;

TEST(PluralForms, EdgeCounts) {
  struct Case {
    TPluralForms rule;
    long long n;
    int index;
  };
  // The counts sit where the last digit and the last two digits disagree. For Form3e, 101 ends in
  // 1 and gives 0, but 111 ends in 11 and gives 2. For Form6, 102 leaves 2, below the range 3 to
  // 10, and gives 5, while 103 gives 3.
  const Case cases[] = {
      {Form2b, 0, 0},   {Form2a, 0, 1},   {Form2a, 1, 0},  {Form1, 7, 0},    {Form3a, 0, 2},   {Form3a, 21, 0},
      {Form3a, 11, 1},  {Form3e, 22, 1},  {Form3e, 12, 2}, {Form3e, 111, 2}, {Form3e, 101, 0}, {Form3g, 21, 2},
      {Form3g, 102, 1}, {Form4, 101, 0},  {Form4, 103, 2}, {Form4, 0, 3},    {Form6, 100, 5},  {Form6, 102, 5},
      {Form6, 103, 3},  {Form6, 111, 4},  {Form3b, 2, 1},  {Form3b, 3, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeterminePluralIndex(c.rule, c.n), c.index) << testing::Show(PluralFormsToName(c.rule)) << " n=" << c.n;
  }
  // The loop relies on the enumerators running from 0 to Form6 without gaps. A negative count has
  // no form and gives -1 under each rule.
  for (int r = 0; r <= static_cast<int>(Form6); ++r) {
    const auto rule = static_cast<TPluralForms>(r);
    EXPECT_EQ(DeterminePluralIndex(rule, -1), -1);
    EXPECT_EQ(PluralFormsFromName(PluralFormsToName(rule)), rule);
  }
}

TEST(PluralForms, NamesAndCounts) {
  EXPECT_EQ(PluralFormsFromName(u"form3g"), Form3g);
  // Names are matched with their case, so "Form3g" is as unknown as "form7", and both fall back to
  // Form2a.
  EXPECT_EQ(PluralFormsFromName(u"Form3g"), Form2a);
  EXPECT_EQ(PluralFormsFromName(u"form7"), Form2a);
  EXPECT_EQ(PluralFormsToName(Form6), u"form6");
  EXPECT_EQ(PluralFormCount(Form1), 1);
  EXPECT_EQ(PluralFormCount(Form3e), 3);
  EXPECT_EQ(PluralFormCount(Form4), 4);
  EXPECT_EQ(PluralFormCount(Form6), 6);
}

// Each rule against the gettext manual's Plural-Forms formula of a language
// that uses it, evaluated by Python's gettext.c2py, n = 0 to 1000.
TEST(PluralForms, MatchGettextFormulas) {
  struct Oracle {
    TPluralForms rule;
    const char* language;
    const char* formula;
  };
  const Oracle oracles[] = {
      {Form2b, "fr", "n>1"},
      {Form3a, "lv", "n%10==1 && n%100!=11 ? 0 : n != 0 ? 1 : 2"},
      {Form3c, "ro", "n==1 ? 0 : (n==0 || (n%100 > 0 && n%100 < 20)) ? 1 : 2"},
      {Form3d, "lt", "n%10==1 && n%100!=11 ? 0 : n%10>=2 && (n%100<10 || n%100>=20) ? 1 : 2"},
      {Form3e, "ru", "n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2"},
      {Form3f, "cs", "(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2"},
      {Form3g, "pl", "n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2"},
      {Form4, "sl", "n%100==1 ? 0 : n%100==2 ? 1 : n%100==3 || n%100==4 ? 2 : 3"},
      {Form6, "ar", "n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5"},
  };
  std::string script = "import gettext\nfor f in [";
  // The formulas go into single-quoted Python strings, so they must not contain a single quote.
  for (const Oracle& o : oracles) script += std::string("'") + o.formula + "',";
  script += "]:\n  p = gettext.c2py(f)\n  print(' '.join(str(p(n)) for n in range(1001)))\n";
  std::string output;
  ASSERT_EQ(testing::RunPython(script, output), 0) << output;
  // Python prints one line per formula in the order of oracles, with 1001 values on it, so both
  // sides are walked in step.
  std::istringstream lines(output);
  for (const Oracle& o : oracles) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line)) << o.language;
    std::istringstream values(line);
    for (int n = 0; n <= 1000; ++n) {
      // When a line runs out of values, the extraction leaves -2 in place. That is no valid index,
      // so short output fails instead of passing.
      int expected = -2;
      values >> expected;
      ASSERT_EQ(DeterminePluralIndex(o.rule, n), expected) << o.language << " n=" << n;
    }
  }
}

}  // namespace
}  // namespace glyphtide
