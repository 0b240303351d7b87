/*
 * Turns bracket markup into calls on a rich view in one pass over the characters. Text before a
 * "[" is written at once as body text when no element is open; otherwise it waits in fBuffer for
 * the closing tag, which picks its style. The stack carries a link's target from its opening to
 * its closing tag, and fNeedNewline decides whether the next text starts a paragraph or joins the
 * last one.
 */
#include "services/widgets/rich_ubb_parser.h"

#include <QWidget>

namespace glyphtide {

namespace {

constexpr int kHeading1Style = 1;
constexpr int kHeading2Style = 2;
constexpr char16_t kBullet[] = u"\u2022 ";

// Only aText is folded, and only A to Z, so aPrefix must be given in lower case.
bool StartsWithNoCase(const TText& aText, std::u16string_view aPrefix) {
  if (aText.size() < aPrefix.size()) return false;
  for (size_t i = 0; i < aPrefix.size(); ++i) {
    char16_t c = aText[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != aPrefix[i]) return false;
  }
  return true;
}

void ReplaceAll(TText& aText, std::u16string_view aFrom, std::u16string_view aTo) {
  // The search resumes behind the inserted text, so a replacement containing aFrom is not replaced
  // again.
  for (size_t at = aText.find(aFrom); at != TText::npos; at = aText.find(aFrom, at + aTo.size())) {
    aText.replace(at, aFrom.size(), aTo);
  }
}

bool IsBlankOnly(const TText& aText) {
  return aText.find_first_not_of(u" \t\r\n") == TText::npos;
}

}  // namespace

void TRichUBBParser::Parse() {
  fRichView.Clear();
  TText content = fContent;
  // CR LF goes first: replacing the lone LF before it would leave the CR in the text.
  ReplaceAll(content, u"\r\n", u"[br]");
  ReplaceAll(content, u"\n", u"[br]");
  fNeedNewline = true;
  fElemOpen = false;
  fStack.Clear();
  // s: start of the pending text, 0-based.
  size_t s = 0;
  for (size_t i = 0; i < content.size(); ++i) {
    if (content[i] == u'[') {
      fBuffer = i > s ? content.substr(s, i - s) : TText();
      // In [h2]Title[/h2] the second "[" finds h2 open, so "Title" only stays in fBuffer until
      // CloseTag writes it as heading 2.
      if (!fElemOpen) AddText(fBuffer, kRichViewBodyStyle);
      s = i;
    } else if (content[i] == u']') {
      // What follows the character at s; a stray "]" takes it as a tag too.
      const TText tag = i > s + 1 ? content.substr(s + 1, i - s - 1) : TText();
      if (!tag.empty() && tag.front() == u'/') {
        CloseTag(tag.substr(1));
      } else {
        OpenTag(tag);
      }
      s = i + 1;
    }
  }
  fBuffer = s < content.size() ? content.substr(s) : TText();
  if (!IsBlankOnly(fBuffer)) AddText(fBuffer, kRichViewBodyStyle);
}

// An empty text writes nothing and leaves a due line break pending for the next text.
void TRichUBBParser::AddText(const TText& aText, int aStyle) {
  const int link = aStyle == kRichViewLinkStyle ? fRichView.LinkCounter() : -1;
  if (!fNeedNewline) {
    if (!aText.empty()) fRichView.AppendText(aText, aStyle, link);
  } else if (!aText.empty()) {
    fNeedNewline = false;
    fRichView.AddParagraph(aText, aStyle, link);
  }
}

void TRichUBBParser::OpenTag(const TText& aTag) {
  if (StartsWithNoCase(aTag, u"a=")) {
    // The target goes below the name, since CloseLink pops the name first and then the target.
    fStack.Push(aTag.substr(2));
    fStack.Push(u"a");
    fElemOpen = true;
  } else if (StartsWithNoCase(aTag, u"j=")) {
    fStack.Push(u"$" + aTag.substr(2));
    fStack.Push(u"j");
    fElemOpen = true;
  } else if (StartsWithNoCase(aTag, u"control=")) {
    if (!OnNeedControl) return;
    QWidget* control = nullptr;
    OnNeedControl(*this, aTag.substr(8), control);
    if (control) fRichView.AddWidget(control);
  } else if (aTag == u"br") {
    // One br only makes the next text start a paragraph; a second adds a paragraph holding a
    // space. So "a[br][br]b" gives the paragraphs "a", " " and "b".
    if (fNeedNewline) fRichView.AddParagraph(u" ", kRichViewBodyStyle);
    fNeedNewline = true;
  } else if (aTag == u"li") {
    fNeedNewline = false;
    fRichView.AddParagraph(kBullet, kRichViewBodyStyle);
  } else if (aTag == u"hr") {
    fRichView.AddHorizontalLine();
    fNeedNewline = true;
  } else {
    fStack.Push(aTag);
    fElemOpen = true;
  }
}

void TRichUBBParser::CloseTag(const TText& aName) {
  fElemOpen = false;
  if (aName == u"a" || aName == u"j") {
    CloseLink();
  } else if (aName == u"h1") {
    AddText(fBuffer, kHeading1Style);
    fStack.Pop();
  } else if (aName == u"h2") {
    AddText(fBuffer, kHeading2Style);
    fStack.Pop();
  }
}

void TRichUBBParser::CloseLink() {
  fStack.Pop();
  const TText target = fStack.Pop();
  AddText(fBuffer, kRichViewLinkStyle);
  const int number = fRichView.LinkCounter();
  if (OnRegisterURL) OnRegisterURL(*this, number, target);
  // Advanced last, so that the run's href and the registered target carry the same number.
  fRichView.SetLinkCounter(number + 1);
}

}  // namespace glyphtide
