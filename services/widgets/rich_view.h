// The rich-text view of the information dialogs: paragraphs of runs in
// numbered text styles, links carrying their link number, horizontal lines
// and widgets sitting in the text. A click on a link emits Jump with its
// number; the view never navigates itself.
#pragma once

#include <array>
#include <vector>

#include <QTextBrowser>
#include <QTextCharFormat>

#include "foundation/text.h"

namespace glyphtide {

// The text styles: 0 body, 1 heading 1, 2 heading 2, 3 keyword, 4 link.
inline constexpr int kRichViewStyleCount = 5;
inline constexpr int kRichViewBodyStyle = 0;
inline constexpr int kRichViewLinkStyle = 4;
using TRichViewStyles = std::array<QTextCharFormat, kRichViewStyleCount>;

// One run of a paragraph as the view holds it; Link is -1 outside links,
// Widget set for an embedded widget.
struct TRichViewRun {
  TText Text;
  int Style = kRichViewBodyStyle;
  int Link = -1;
  QWidget* Widget = nullptr;
  bool operator==(const TRichViewRun&) const = default;
};

struct TRichViewParagraph {
  std::vector<TRichViewRun> Runs;
  bool HorizontalLine = false;
  bool operator==(const TRichViewParagraph&) const = default;
};

class TRichView : public QTextBrowser {
  Q_OBJECT
 public:
  explicit TRichView(QWidget* aParent = nullptr);

  void SetStyles(const TRichViewStyles& aStyles);
  const TRichViewStyles& Styles() const { return fStyles; }

  // The link counter (the view's tag): the number the next link gets.
  int LinkCounter() const { return fLinkCounter; }
  void SetLinkCounter(int aValue) { fLinkCounter = aValue; }

  // Empties the view; embedded widgets are freed.
  void Clear();
  // A new paragraph holding aText; aLink >= 0 makes it a link.
  void AddParagraph(TTextView aText, int aStyle, int aLink = -1);
  // aText at the end of the last paragraph (a first one when there is none).
  void AppendText(TTextView aText, int aStyle, int aLink = -1);
  // A paragraph holding only a horizontal line.
  void AddHorizontalLine();
  // aWidget, taken from its parent, as an inline object of its size at the
  // end of the last paragraph; the view owns it from now on.
  void AddWidget(QWidget* aWidget);

  int ParagraphCount() const { return fParagraphCount; }
  std::vector<TRichViewParagraph> Paragraphs() const;
  // The style index a character format was made from, -1 for none.
  static int StyleOf(const QTextFormat& aFormat);

  // True when the whole document fits the view's height at its width.
  bool ContentWhollyVisible();

 signals:
  void Jump(int aLinkNumber);

 private:
  QTextCharFormat RunFormat(int aStyle, int aLink) const;
  QTextCursor EndCursor();
  void StartParagraph();

  TRichViewStyles fStyles;
  int fLinkCounter = 0;
  int fParagraphCount = 0;
  std::vector<QWidget*> fWidgets;
};

}  // namespace glyphtide
