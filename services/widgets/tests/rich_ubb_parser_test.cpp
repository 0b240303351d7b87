/*
 * Feeds markup to TRichUBBParser and compares the paragraphs, runs and link registrations that
 * come out with tables of expected values. Parse sets up a new view and parser for one string,
 * while tests that need the link counter or an embedded widget build theirs by hand. The order of
 * calls is the same throughout: attach the hooks, load the string, parse, then read the view.
 */
#include "services/widgets/rich_ubb_parser.h"

#include <QPushButton>

#include "testing/test_support.h"

namespace glyphtide {

// GoogleTest finds PrintTo through the namespace of the argument's type, so both overloads have to
// stay outside the unnamed namespace. They make failed comparisons readable.
void PrintTo(const TRichViewRun& aRun, std::ostream* aOut) {
  *aOut << "{\"" << ToUtf8(aRun.Text) << "\", style " << aRun.Style << ", link " << aRun.Link << "}";
}
void PrintTo(const TRichViewParagraph& aParagraph, std::ostream* aOut) {
  *aOut << (aParagraph.HorizontalLine ? "[line]" : "") << ::testing::PrintToString(aParagraph.Runs);
}

namespace {

// The defaults stand for plain text: style 0, and -1 for no link. The widget pointer is null.
TRichViewRun R(const char16_t* aText, int aStyle = 0, int aLink = -1) { return {aText, aStyle, aLink, nullptr}; }
TRichViewParagraph P(std::vector<TRichViewRun> aRuns) { return {std::move(aRuns), false}; }
TRichViewParagraph Line() { return {{}, true}; }

struct TParsed {
  std::vector<TRichViewParagraph> Paragraphs;
  std::vector<std::pair<int, TText>> Links;
};

// The view and the parser end with this call, so the paragraphs are stored in the result, and the
// links are collected in the order of their registration.
TParsed Parse(TTextView aMarkup) {
  TRichView view;
  TRichUBBParser parser(view);
  TParsed parsed;
  parser.OnRegisterURL = [&](TRichUBBParser&, int aId, const TText& aURL) { parsed.Links.emplace_back(aId, aURL); };
  parser.LoadFromString(aMarkup);
  parser.Parse();
  parsed.Paragraphs = view.Paragraphs();
  return parsed;
}

TEST(RichUBBParser, ParagraphsStylesAndLinks) {
  using TLinks = std::vector<std::pair<int, TText>>;
  // An [a] target is registered as written and a [j] target with $ in front, both counted from 0:
  // x and pdf give 0 with x and 1 with $pdf. An empty line becomes a paragraph holding one space.
  // Text inside a closed [b] or [u] is dropped, but an element left open at the end keeps its
  // text. A closing [/a] or [/j] without its opening still registers an empty target.
  const struct {
    const char16_t* markup;
    std::vector<TRichViewParagraph> paragraphs;
    TLinks links;
  } cases[] = {
      {u"[h2]Title[/h2][br]Text", {P({R(u"Title", 2)}), P({R(u"Text")})}, {}},
      {u"[h1]Big[/h1]", {P({R(u"Big", 1)})}, {}},
      {u"A[br][br]B", {P({R(u"A")}), P({R(u" ")}), P({R(u"B")})}, {}},
      {u"A\r\nB\nC", {P({R(u"A")}), P({R(u"B")}), P({R(u"C")})}, {}},
      {u"A\r\n\r\nB", {P({R(u"A")}), P({R(u" ")}), P({R(u"B")})}, {}},
      {u"[li]One[li]Two", {P({R(u"\u2022 One")}), P({R(u"\u2022 Two")})}, {}},
      {u"[b]bold[/b] rest", {P({R(u" rest")})}, {}},
      {u"[a=x]here[/a] and [j=pdf]manual[/j]",
       {P({R(u"here", 4, 0), R(u" and "), R(u"manual", 4, 1)})},
       {{0, u"x"}, {1, u"$pdf"}}},
      {u"[A=X]t[/a][J=Cmd]u[/j]", {P({R(u"t", 4, 0), R(u"u", 4, 1)})}, {{0, u"X"}, {1, u"$Cmd"}}},
      {u"x[hr]y", {P({R(u"x")}), Line(), P({R(u"y")})}, {}},
      {u"[u]lost[/u]kept", {P({R(u"kept")})}, {}},
      {u"text [b]open end", {P({R(u"text open end")})}, {}},
      {u"  ", {}, {}},
      // Hostile and unbalanced markup.
      {u"]abc", {P({R(u"abc")})}, {}},
      {u"[[x]y", {P({R(u"[y")})}, {}},
      {u"]]]", {}, {}},
      {u"[/]", {}, {}},
      {u"[a=]x[/a]", {P({R(u"x", 4, 0)})}, {{0, u""}}},
      {u"[/a][/h1][/h2][/j]text", {P({R(u"text")})}, {{0, u""}, {1, u""}}},
      {u"[", {P({R(u"[")})}, {}},
      {u"a[b", {P({R(u"a[b")})}, {}},
  };
  for (const auto& c : cases) {
    const TParsed parsed = Parse(c.markup);
    EXPECT_EQ(parsed.Paragraphs, c.paragraphs) << testing::Show(c.markup);
    EXPECT_EQ(parsed.Links, c.links) << testing::Show(c.markup);
  }
}

// None of the 100,000 elements is closed, so the nesting is that deep; a parser that called itself
// for each level could exhaust the stack.
TEST(RichUBBParser, DeepNestingAndLongRunsOfBrackets) {
  TText nested;
  for (int i = 0; i < 100000; ++i) nested += u"[x]";
  EXPECT_EQ(Parse(nested + u"tail").Paragraphs, std::vector<TRichViewParagraph>{P({R(u"tail")})});
  TText closings;
  for (int i = 0; i < 100000; ++i) closings += u"[/a]";
  // Each stray closing registers one empty link, so the counts are equal.
  EXPECT_EQ(Parse(closings).Links.size(), 100000u);
  // Closing brackets with nothing open vanish, and of the long run of opening ones a single
  // bracket is left as text.
  EXPECT_EQ(Parse(TText(100000, u']') + TText(100000, u'[')).Paragraphs, std::vector<TRichViewParagraph>{P({R(u"[")})});
}

// Numbers come from the view's counter and not from the parser. Starting at 7, the two links get 7
// and 8, and the counter is left at 9 for whatever is parsed into this view next.
TEST(RichUBBParser, LinkNumbersContinueTheViewsCounter) {
  TRichView view;
  view.SetLinkCounter(7);
  TRichUBBParser parser(view);
  std::vector<int> ids;
  parser.OnRegisterURL = [&](TRichUBBParser&, int aId, const TText&) { ids.push_back(aId); };
  parser.LoadFromString(u"[a=x]one[/a][a=y]two[/a]");
  parser.Parse();
  EXPECT_EQ(ids, (std::vector<int>{7, 8}));
  EXPECT_EQ(view.LinkCounter(), 9);
  EXPECT_EQ(view.Paragraphs(), std::vector<TRichViewParagraph>{P({R(u"one", 4, 7), R(u"two", 4, 8)})});
}

TEST(RichUBBParser, AControlSitsInTheTextAtItsSize) {
  TRichView view;
  view.resize(300, 200);
  QWidget owner;
  auto* button = new QPushButton("Go", &owner);
  button->resize(80, 30);
  TRichUBBParser parser(view);
  std::vector<TText> asked;
  parser.OnNeedControl = [&](TRichUBBParser&, const TText& aName, QWidget*& aControl) {
    asked.push_back(aName);
    // The answer goes back through the reference. For any other name it stays unset, so the second
    // element is asked for but adds no run, which leaves three.
    if (aName == u"go") aControl = button;
  };
  parser.LoadFromString(u"Press [control=go] now[control=none]");
  parser.Parse();
  EXPECT_EQ(asked, (std::vector<TText>{u"go", u"none"}));
  const std::vector<TRichViewParagraph> paragraphs = view.Paragraphs();
  ASSERT_EQ(paragraphs.size(), 1u);
  ASSERT_EQ(paragraphs[0].Runs.size(), 3u);
  EXPECT_EQ(paragraphs[0].Runs[0].Text, u"Press ");
  EXPECT_EQ(paragraphs[0].Runs[1].Widget, button);
  EXPECT_EQ(paragraphs[0].Runs[2].Text, u" now");
  // The view takes the widget over from its former parent and from then on frees it.
  EXPECT_EQ(button->parent(), view.viewport());
  // The line is at least as tall as the widget.
  view.document()->setTextWidth(300);
  EXPECT_GE(view.document()->size().height(), 30);

  // Without a hook the element does nothing.
  TRichUBBParser bare(view);
  // Parsing into the same view replaces its earlier paragraphs, and the texts on both sides of the
  // ignored element join into one run.
  bare.LoadFromString(u"a[control=go]b");
  bare.Parse();
  EXPECT_EQ(view.Paragraphs(), std::vector<TRichViewParagraph>{P({R(u"ab")})});
}

}  // namespace
}  // namespace glyphtide
