/*
 * Exercises the expression evaluator from plain arithmetic to names that only a callback can
 * resolve. Each case builds an expression with a callback and a destination, calls Process, and
 * reads Value only after Process has succeeded. Resolver plays the callback: it looks the request
 * up in a table and records it, so a test can check both the result and what was asked. Further
 * cases cover malformed text, the letters allowed in names, the self prefixes and nesting too deep
 * to follow.
 */
#include "foundation/expression.h"

#include <map>

#include "foundation/unicode_letters.h"

#include "testing/test_support.h"

namespace glyphtide {
namespace {

// Resolves names from a table and records what it was asked.
struct Resolver {
  // Keys are the function name followed by "|" and each parameter. A bare name arrives as an empty
  // function with one parameter, so A is looked up as "|A", Min(a, b) as "Min|a|b", and rsb() as
  // plain "rsb".
  std::map<TText, double> values;
  TText lastFunction;
  std::vector<TText> lastParams;
  int calls = 0;

  TBasicExpressionCallback Callback() {
    // Captures this, so the Resolver has to outlive every expression that holds the callback. An
    // unknown key leaves aValid as it came in, and UnresolvedReferenceFails relies on that making
    // Process fail.
    return [this](TBasicExpression&, TExpressionDestination, const TText& aFunction,
                  const std::vector<TText>& aParams, bool& aValid, double& aValue) {
      ++calls;
      lastFunction = aFunction;
      lastParams = aParams;
      TText key = aFunction;
      for (const TText& p : aParams) key += u"|" + p;
      if (auto it = values.find(key); it != values.end()) {
        aValid = true;
        aValue = it->second;
      }
    };
  }
};

TEST(BasicExpression, EvaluatesNumbersAndOperators) {
  // Values are computed as fractions and rounded at the end, with halves going to the even
  // neighbour: 2.5 gives 2, while 3.5 and 7/2 give 4. 10-4-3 gives 3 because subtraction groups
  // from the left; grouping from the right would give 9.
  const struct {
    const char16_t* text;
    int32_t value;
  } cases[] = {{u"10", 10},          {u"2.5", 2},          {u"3.5", 4},         {u"=7", 7},
               {u"min(3, 8)", 3},    {u"max(3,8)", 8},     {u"abs(-4.4)", 4},   {u"(1+2)*3", 9},
               {u"-2*3", -6},        {u"2*-3", -6},        {u" 1 + 2 ", 3},     {u"10-4-3", 3},
               {u"7/2", 4},          {u"max(1, min(5, 2))", 2}, {u"--4", 4},   {u"1.", 1}};
  for (const auto& c : cases) {
    TBasicExpression e(nullptr, edLSB);
    ASSERT_TRUE(e.Process(c.text)) << testing::Show(c.text);
    EXPECT_EQ(e.Value(), c.value) << testing::Show(c.text);
  }
}

TEST(BasicExpression, FailsOnInvalidText) {
  // With no callback, A and Min(1,2) fail as unresolved. The built-in functions are spelled in
  // lower case, so Min is a name for the callback and not the built-in min.
  for (const char16_t* text : {u"1/0", u"1+", u"1 2", u"(1+2", u"min(1 2)", u"abs(1", u"#", u"", u"A",
                               u"\"unclosed", u"f(a", u"f(a;b)", u"1)", u"Min(1,2)"}) {
    TBasicExpression e(nullptr, edAW);
    EXPECT_FALSE(e.Process(text)) << testing::Show(text);
  }
}

TEST(BasicExpression, HandsNamesAndFunctionsToTheCallback) {
  Resolver r;
  // Names keep their case and lose the blanks or quotes around them before they reach the
  // callback: both lsb("H") and lsb( H ) ask for "lsb|H".
  r.values = {{u"|A", 100}, {u"|B C", 7}, {u"lsb|H", 30}, {u"Min|a|b", 9}, {u"rsb", 5}, {u"|a.sc-x_1", 11}};
  const struct {
    const char16_t* text;
    int32_t value;
    const char16_t* function;
    std::vector<TText> params;
  } cases[] = {
      {u"A", 100, u"", {u"A"}},
      {u"\"B C\"", 7, u"", {u"B C"}},
      {u"lsb(\"H\")", 30, u"lsb", {u"H"}},
      {u"lsb( H )+1", 31, u"lsb", {u"H"}},
      {u"Min(a, b)", 9, u"Min", {u"a", u"b"}},
      {u"rsb()", 5, u"rsb", {}},
      {u"a.sc-x_1", 11, u"", {u"a.sc-x_1"}},
      {u"A/4", 25, u"", {u"A"}},
  };
  for (const auto& c : cases) {
    TBasicExpression e(r.Callback(), edLSB);
    ASSERT_TRUE(e.Process(c.text)) << testing::Show(c.text);
    EXPECT_EQ(e.Value(), c.value) << testing::Show(c.text);
    EXPECT_EQ(r.lastFunction, c.function) << testing::Show(c.text);
    EXPECT_EQ(r.lastParams, c.params) << testing::Show(c.text);
  }
}

TEST(BasicExpression, NamesHoldAnyUnicodeLetter) {
  Resolver r;
  // The last entry holds a letter beyond 16 bits, stored as a surrogate pair, which must be read
  // as one letter and not as two units.
  r.values = {{u"|A\u00E9", 40},          {u"lsb|\u0391\u03BB\u03C6\u03B1", 12},
              {u"rsb|\u0416\u0443\u043A", 8}, {u"|B\u03B2\u0436.alt2", 3},
              {u"|\u03A9mega", 6},           {u"|A\U00010400", 2}};
  const struct {
    const char16_t* text;
    int32_t value;
    const char16_t* function;
    std::vector<TText> params;
  } cases[] = {
      {u"A\u00E9", 40, u"", {u"A\u00E9"}},
      {u"A\u00E9+1", 41, u"", {u"A\u00E9"}},
      {u"lsb(\u0391\u03BB\u03C6\u03B1)", 12, u"lsb", {u"\u0391\u03BB\u03C6\u03B1"}},
      {u"rsb( \u0416\u0443\u043A )*2", 16, u"rsb", {u"\u0416\u0443\u043A"}},
      {u"B\u03B2\u0436.alt2", 3, u"", {u"B\u03B2\u0436.alt2"}},
      {u"\"\u03A9mega\"", 6, u"", {u"\u03A9mega"}},
      {u"A\U00010400", 2, u"", {u"A\U00010400"}},
  };
  for (const auto& c : cases) {
    TBasicExpression e(r.Callback(), edLSB);
    ASSERT_TRUE(e.Process(c.text)) << testing::Show(c.text);
    EXPECT_EQ(e.Value(), c.value) << testing::Show(c.text);
    EXPECT_EQ(r.lastFunction, c.function) << testing::Show(c.text);
    EXPECT_EQ(r.lastParams, c.params) << testing::Show(c.text);
  }
  // Marks, non-ASCII digits and lone surrogates end a name, and what
  // follows is outside the grammar; a token starts with an ASCII letter.
  for (const char16_t* text : {u"A\u0301", u"A\u0663", u"A\xD800", u"\u03A9mega"}) {
    TBasicExpression e(r.Callback(), edLSB);
    EXPECT_FALSE(e.Process(text)) << testing::Show(text);
  }
}

TEST(UnicodeLetters, FollowTheLetterCategories) {
  const struct {
    char32_t codepoint;
    bool letter;
  } cases[] = {
      {U'A', true},     {U'z', true},     {0xE9, true},     {0x3A9, true},    {0x416, true},
      {0x2B0, true},    {0x1C5, true},    {0x4E00, true},   {0x9FFF, true},   {0x10400, true},
      {0x20000, true},  {0x2A6DF, true},  {U'1', false},    {U'_', false},    {0x301, false},
      {0x663, false},   {0xD800, false},  {0x1F600, false}, {0x10FFFF, false}, {0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsUnicodeLetter(c.codepoint), c.letter) << std::hex << uint32_t(c.codepoint);
}

TEST(BasicExpression, SelfPrefixesCallSelf) {
  Resolver r;
  // With self resolved to 40, "+=5" gives 40 + 5 = 45 and "-=5" gives 40 - 5 = 35.
  r.values = {{u"self", 40}};
  TBasicExpression plus(r.Callback(), edRSB);
  ASSERT_TRUE(plus.Process(u"+=5"));
  EXPECT_EQ(plus.Value(), 45);
  EXPECT_EQ(r.lastFunction, u"self");
  EXPECT_TRUE(r.lastParams.empty());
  TBasicExpression minus(r.Callback(), edRSB);
  ASSERT_TRUE(minus.Process(u"-=5"));
  EXPECT_EQ(minus.Value(), 35);
}

TEST(BasicExpression, UnresolvedReferenceFails) {
  Resolver r;
  TBasicExpression e(r.Callback(), edLSB);
  EXPECT_FALSE(e.Process(u"Z+1"));
  // One call shows that the failed name is asked for once and not retried.
  EXPECT_EQ(r.calls, 1);
  TBasicExpression none(nullptr, edLSB);
  EXPECT_FALSE(none.Process(u"+=5"));
}

TEST(BasicExpression, DeepNestingFailsInsteadOfOverflowing) {
  TBasicExpression e(nullptr, edLSB);
  // Parentheses and unary signs each get their own case, as both can nest without limit in the
  // text. The 50 levels below must still work, so a depth limit may not be set lower than that.
  EXPECT_FALSE(e.Process(TText(100000, u'(') + u"1" + TText(100000, u')')));
  EXPECT_FALSE(e.Process(TText(100000, u'-') + u"1"));
  EXPECT_TRUE(e.Process(TText(50, u'(') + u"1" + TText(50, u')')));
}

}  // namespace
}  // namespace glyphtide
