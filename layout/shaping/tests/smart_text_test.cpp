/*
 * Tests the editable text of characters, named glyphs, line breaks and placeholders, first alone
 * and then linked to a glyph run. The first tests add text, run cursor actions and compare the
 * items, written as short strings by Items. The SmartRunTest cases read the text into a run and
 * check the links between items and records in both directions. They also check that
 * ForceCharacter turns a shaped record back into a single item.
 */
#include "layout/shaping/smart_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/shaping/glyph_run.h"
#include "layout/shaping/tests/shaping_test_font.h"
#include "layout/shaping/text_clipboard.h"

namespace glyphtide {
namespace {

using testing::StandardFont;

// Holds the copied text in memory, so a test can give two texts the same clipboard without
// touching the process-wide one.
class TMemoryClipboard : public ITextClipboard {
 public:
  TText Text() const override { return fText; }
  void SetText(TTextView aText) override { fText = TText(aText); }
  TText fText;
};

// Items as "c:x", "g:name", "n", "p", "e".
std::vector<std::string> Items(const TSmartText& aText) {
  std::vector<std::string> items;
  for (int32_t i = 0; i < aText.Count(); ++i) {
    const TSmartChar& item = aText.Item(i);
    switch (item.CharType()) {
      case ctChar: items.push_back("c:" + ToUtf8(FromCodepoint(char32_t(item.CodePoint())))); break;
      case ctGlyph: items.push_back("g:" + ToUtf8(item.GlyphName())); break;
      case ctNewline: items.push_back("n"); break;
      case ctPlaceholder: items.push_back("p"); break;
      case ctEmpty: items.push_back("e"); break;
    }
  }
  return items;
}

using TItems = std::vector<std::string>;

// A slash starts a glyph name that ends at the next slash, space, backslash or line break. The
// space or backslash is used up by the name, while a slash with no name after it stays a
// character. A question mark makes a placeholder only directly after the slash, so "/a?b" is one
// name. CR LF gives a single line break and the tab gives no item.
TEST(SmartTextTest, EscapedTextBecomesItems) {
  struct TCase {
    const char16_t* text;
    TItems items;
  };
  const TCase cases[] = {
      {u"a/b/", {"c:a", "g:b", "c:/"}},
      {u"//x", {"c:/", "c:x"}},
      {u"/?a", {"p", "c:a"}},
      {u"/b c", {"g:b", "c:c"}},
      {u"/b\\c", {"g:b", "c:c"}},
      {u"/a?b", {"g:a?b"}},
      {u"/\n", {"c:/", "n"}},
      {u"/ab\nc", {"g:ab", "n", "c:c"}},
      {u"x\r\n\ty", {"c:x", "n", "c:y"}},
      {u"/ab/cd", {"g:ab", "g:cd"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    TSmartText text;
    text.AddText(c.text);
    EXPECT_EQ(Items(text), c.items);
    // Adding text leaves the caret behind the last item.
    EXPECT_EQ(text.Current(), text.Count());
  }
}

// The copied text has to be escaped so that pasting parses it back into equal items. In "/b c",
// for example, the character c must not run into the glyph name b.
TEST(SmartTextTest, CopyAndPasteKeepTheItems) {
  const char16_t* texts[] = {u"a/b/", u"/bc", u"/b c", u"/b  c", u"/b/c", u"x/?/newline y", u"//"};
  for (const char16_t* source : texts) {
    SCOPED_TRACE(ToUtf8(source));
    TMemoryClipboard clipboard;
    TSmartText text;
    text.SetClipboard(&clipboard);
    text.AddText(source);
    // The line break and the z are added directly, not through the parser, and must survive the
    // round trip as well.
    text.AddNewline();
    text.AddChar('z');
    const TItems before = Items(text);
    EXPECT_TRUE(text.ChangeCurrent(caSelectAll, false));
    EXPECT_TRUE(text.ChangeCurrent(caCopy, false));
    TSmartText pasted;
    pasted.SetClipboard(&clipboard);
    EXPECT_TRUE(pasted.ChangeCurrent(caPaste, false));
    EXPECT_EQ(Items(pasted), before);
  }
}

// Adding a character first deletes the selection, here items 0 and 1. The call still returns null,
// so the count ends at the maximum minus 2 although there is room again.
TEST(SmartTextTest, AFullTextTakesNoMoreItemsButLosesItsSelection) {
  TSmartText text;
  for (int32_t i = 0; i < kSmartTextMaxItems; ++i) text.AddChar('a');
  text.SetSelStart(0);
  text.SetSelEnd(2);
  EXPECT_EQ(text.AddChar('b'), nullptr);
  EXPECT_EQ(text.Count(), kSmartTextMaxItems - 2);
}

TEST(SmartTextTest, CursorActions) {
  struct TCase {
    const char* name;
    TCursorAction action;
    bool selection;
    int32_t start, end;  // before
    bool changed;
    // With a selection the start stays put and the end moves, so newEnd can be below newStart:
    // home from 4 gives 4 and 0.
    int32_t newStart, newEnd;
    int32_t count;
  };
  // Items: a b \n c d
  const TCase cases[] = {
      {"back at the start", caBack, false, 0, 0, false, 0, 0, 5},
      {"back", caBack, false, 2, 2, true, 1, 1, 4},
      {"delete", caDelete, false, 1, 1, true, 1, 1, 4},
      {"delete at the end", caDelete, false, 5, 5, false, 5, 5, 5},
      {"select none", caSelectNone, false, 1, 3, true, 0, 0, 5},
      {"select all", caSelectAll, false, 1, 1, true, 0, 5, 5},
      {"left", caLeft, false, 2, 2, true, 1, 1, 5},
      {"left at 0", caLeft, false, 0, 0, false, 0, 0, 5},
      {"right with selection", caRight, true, 2, 2, true, 2, 3, 5},
      {"beginning of line", caBOL, false, 4, 4, true, 3, 3, 5},
      {"end of line", caEOL, false, 0, 0, true, 2, 2, 5},
      {"left char skips the line break", caLeftChar, false, 3, 3, true, 1, 1, 5},
      {"right char skips the line break", caRightChar, false, 1, 1, true, 3, 3, 5},
      {"left char at the end", caLeftChar, false, 5, 5, true, 0, 0, 5},
      {"home", caHome, true, 4, 4, true, 4, 0, 5},
      {"end", caEnd, false, 1, 1, true, 5, 5, 5},
      {"delete the selection", caDelete, false, 1, 4, true, 1, 1, 2},
  };
  // Every case starts from a fresh text. Back from 2 removes item 1, the b, and leaves the caret
  // at 1 with 4 items. Deleting from 1 to 4 removes b, the line break and c, which leaves 2.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TSmartText text;
    text.AddText(u"ab\ncd");
    text.SetSelStart(c.start);
    text.SetSelEnd(c.end);
    int32_t fired = 0;
    // Attached after the setup, so it counts the action alone: one call when something changed and
    // none otherwise.
    text.OnChange = [&fired](TSmartText&) { ++fired; };
    EXPECT_EQ(text.ChangeCurrent(c.action, c.selection), c.changed);
    EXPECT_EQ(fired, c.changed ? 1 : 0);
    EXPECT_EQ(text.SelStart(), c.newStart);
    EXPECT_EQ(text.SelEnd(), c.newEnd);
    EXPECT_EQ(text.Count(), c.count);
    // The selected items run from the lower bound up to, but not including, the higher one. Taking
    // min and max covers a backward selection: 4 and 0 mark items 0 to 3.
    for (int32_t i = 0; i < text.Count(); ++i)
      EXPECT_EQ(text.Item(i).InSelection(), i >= std::min(c.newStart, c.newEnd) && i < std::max(c.newStart, c.newEnd));
  }
}

// An item without a code point still gives a number from AsUCS4: 63 for the named glyph and 13 for
// the line break.
TEST(SmartTextTest, ItemValues) {
  TSmartChar glyph(ctGlyph, -1, u"a.alt");
  EXPECT_EQ(glyph.AsUCS4(), 63);
  EXPECT_EQ(TSmartChar(ctNewline, -1, u"").AsUCS4(), 13);
  // Update sets the item's type from its arguments: a code point makes it a character, and -1 with
  // a name makes it a glyph.
  glyph.Update('x', u"");
  EXPECT_EQ(glyph.CharType(), ctChar);
  EXPECT_EQ(glyph.AsUCS4(), 'x');
  glyph.Update(-1, u"f_i");
  EXPECT_EQ(glyph.CharType(), ctGlyph);
  glyph.Clear();
  EXPECT_FALSE(glyph.IsCharacter());
}

// Members are destroyed in reverse order, so fRun goes before fText and its records can still
// unlink from living items.
class SmartRunTest : public ::testing::Test {
 protected:
  // Replaces the run with a new one and returns the record made for the text's current item.
  TGlyphPositioning* Read() {
    fRun = StandardFont().NewRun();
    return fRun->AddSmartText(fText, StandardFont().Layer());
  }
  std::vector<std::string> Glyphs() const {
    std::vector<std::string> names;
    for (int32_t s = 0; s < fRun->Count(); ++s)
      for (int32_t i = 0; i < fRun->Segment(s).Count(); ++i)
        names.push_back(ToUtf8(fRun->Segment(s).Record(i).GlyphName()));
    return names;
  }
  TSmartText fText;
  std::unique_ptr<TGlyphRun> fRun;
};

TEST_F(SmartRunTest, EachItemGivesARecordLinkedToIt) {
  fText.AddText(u"a/f_i/?/nonesuch\nb");
  // The current item has to be set before Read, because the placeholder takes its content while
  // the run is filled. The items are a, f_i, the placeholder, nonesuch, the line break and b,
  // numbered 0 to 5.
  fText.SetCurrent(1);
  TGlyphPositioning* current = Read();
  // The placeholder shows the current item's content; the unknown glyph a placeholder record.
  EXPECT_EQ(Glyphs(), (std::vector<std::string>{"a", "f_i", "f_i", ".notdef", "newline", "b"}));
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->GlyphName(), u"f_i");
  EXPECT_TRUE(current->IsCurrent());
  // A glyph asked for by name is kept out of substitution, so that it appears as typed.
  EXPECT_FALSE(current->IncludeGSUB);
  EXPECT_EQ(fText.Item(1).Destination(), current);
  EXPECT_EQ(current->SmartChar(), &fText.Item(1));
  EXPECT_TRUE(fRun->Segment(0).Record(2).IsPlaceholder());
}

// Each side of the link must clear the other's pointer when it goes: deleting an item resets the
// record's SmartChar, and clearing the run resets the item's Destination.
TEST_F(SmartRunTest, RecordsAndItemsUnlinkWhenEitherGoes) {
  fText.AddText(u"ab");
  Read();
  TGlyphPositioning& b = fRun->Segment(0).Record(1);
  // The selection is set on the item after the run was made, and the record sees it through the
  // link.
  fText.SetSelStart(1);
  fText.SetSelEnd(2);
  EXPECT_TRUE(b.IsSelected());
  EXPECT_TRUE(fText.DeleteSelection());
  EXPECT_EQ(b.SmartChar(), nullptr);
  // A record that has lost its item has no place in the text, so it cannot be forced.
  EXPECT_FALSE(fText.ForceCharacter(b));
  fRun->ClearAndInit(false);
  EXPECT_EQ(fText.Item(0).Destination(), nullptr);
}

TEST_F(SmartRunTest, ForcingALigatureMakesItsItemsOneWithTheCaretOnIt) {
  fText.AddText(u"xffiy");
  Read();
  // The substitution of a ligature: the first component's record becomes f_f_i.
  TGlyphRunSegment& segment = fRun->Segment(0);
  // The records are x, f, f, i, y, so index 4 puts the ligature directly before y, with the first
  // f as its source.
  TGlyphPositioning& ligature = segment.InsertSubGlyph(4, StandardFont().Glyph(u"f_f_i"), &segment.Record(1));
  // The items move to the ligature while their records still exist; deleting the records first
  // would cut the links.
  for (int32_t i = 1; i <= 3; ++i) segment.Record(i).PassSmartChar(&ligature);
  // Deleting from the back keeps the lower indexes valid. Left over are x, the ligature and y.
  for (int32_t i = 3; i >= 1; --i) segment.DeleteRecord(i);
  ASSERT_EQ(segment.Count(), 3);
  EXPECT_TRUE(fText.ForceCharacter(ligature));
  // One item for the ligature glyph (by name, or by the code point it prefers).
  const TItems items = Items(fText);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0], "c:x");
  EXPECT_EQ(items[2], "c:y");
  EXPECT_TRUE(items[1] == "g:f_f_i" || items[1] == "c:\uFB03") << items[1];
  EXPECT_EQ(fText.Current(), 1);
}

TEST_F(SmartRunTest, ForcingInAFullTextChangesNothing) {
  fText.AddText(u"ab");
  // Starts at 2 because "ab" already fills two places.
  for (int32_t i = 2; i < kSmartTextMaxItems; ++i) fText.AddChar('a');
  Read();
  // One record shows item 0 twice over: forcing would need a further item.
  TGlyphRunSegment& segment = fRun->Segment(0);
  TGlyphPositioning& second = segment.InsertSubGlyph(1, StandardFont().Glyph(u"b"), &segment.Record(0));
  // The refusal has to come before any edit, so both the count and item 0 must be as they were.
  EXPECT_FALSE(fText.ForceCharacter(second));
  EXPECT_EQ(fText.Count(), kSmartTextMaxItems);
  EXPECT_EQ(Items(fText)[0], "c:a");
}

}  // namespace
}  // namespace glyphtide
