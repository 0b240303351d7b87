// The bracket markup of the information dialogs ([h2]Title[/h2][br],
// [a=address]text[/a], [j=command]text[/j], [li], [hr], [control=name])
// turned into the paragraphs, styles and links of a rich view. Markup is
// never rejected: unknown elements lose their text, unbalanced closings do
// nothing.
#pragma once

#include <functional>

#include "services/widgets/rich_view.h"
#include "services/widgets/string_stack.h"

class QWidget;

namespace glyphtide {

class TRichUBBParser;
// Supplies the widget of a [control=name] element, or leaves it nullptr.
using TOnNeedControl = std::function<void(TRichUBBParser& aSender, const TText& aName, QWidget*& aControl)>;
// Receives every link target with its link number.
using TOnRegisterURL = std::function<void(TRichUBBParser& aSender, int aURLID, const TText& aURL)>;

class TRichUBBParser {
 public:
  // aRichView is written to, not owned.
  explicit TRichUBBParser(TRichView& aRichView) : fRichView(aRichView) {}

  void LoadFromString(TTextView aText) { fContent = TText(aText); }
  void Parse();

  TOnNeedControl OnNeedControl;
  TOnRegisterURL OnRegisterURL;

 private:
  void AddText(const TText& aText, int aStyle);
  void OpenTag(const TText& aTag);
  void CloseTag(const TText& aName);
  void CloseLink();

  TRichView& fRichView;
  TText fContent;
  TStringStack fStack;
  TText fBuffer;
  bool fElemOpen = false;
  bool fNeedNewline = true;
};

}  // namespace glyphtide
