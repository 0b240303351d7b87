/*
 * Writes paragraphs, links and embedded widgets at the end of a text document and can read them
 * back as plain structures. Each styled format carries its style index as a custom property, and a
 * link carries its number as the anchor's href, which a click turns back into the Jump signal.
 * fParagraphCount tells the document's initial empty block from a real first paragraph. Embedded
 * widgets stand in the text as object characters whose format holds the widget's pointer.
 */
#include "services/widgets/rich_view.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "services/widgets/qt_text.h"
#include "services/widgets/rich_view_widget_object.h"

namespace glyphtide {

namespace {
constexpr int kStyleProperty = QTextFormat::UserProperty + 1;
constexpr QChar kObjectReplacement(0xFFFC);
}  // namespace

TRichView::TRichView(QWidget* aParent) : QTextBrowser(aParent) {
  // With link opening off, QTextBrowser still emits anchorClicked but does not load the href,
  // which here is a bare number and no address.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  for (int i = 0; i < kRichViewStyleCount; ++i) fStyles[static_cast<size_t>(i)].setProperty(kStyleProperty, i);
  // The handler is a child of the view, which frees it. It is registered with this document's
  // layout only, so another document would need its own registration.
  document()->documentLayout()->registerHandler(kWidgetObjectType, new TWidgetTextObject(*this));
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& aUrl) {
    bool ok = false;
    const int number = aUrl.toString().toInt(&ok);
    if (ok) emit Jump(number);
  });
}

void TRichView::SetStyles(const TRichViewStyles& aStyles) {
  fStyles = aStyles;
  // The given formats may lack the index property that StyleOf reads, so it is set anew. Text
  // already in the document keeps its old format.
  for (int i = 0; i < kRichViewStyleCount; ++i) fStyles[static_cast<size_t>(i)].setProperty(kStyleProperty, i);
}

int TRichView::StyleOf(const QTextFormat& aFormat) {
  return aFormat.hasProperty(kStyleProperty) ? aFormat.intProperty(kStyleProperty) : -1;
}

void TRichView::Clear() {
  // The document goes first, because its object formats hold raw pointers to the widgets deleted
  // below. Those widgets must not be deleted elsewhere while they are listed in fWidgets. The link
  // counter keeps its value.
  document()->clear();
  fParagraphCount = 0;
  for (QWidget* widget : fWidgets) delete widget;
  fWidgets.clear();
}

// A style index out of range, such as 7, falls back to body. The anchor depends on aLink alone,
// not on the style.
QTextCharFormat TRichView::RunFormat(int aStyle, int aLink) const {
  const int style = aStyle >= 0 && aStyle < kRichViewStyleCount ? aStyle : kRichViewBodyStyle;
  QTextCharFormat format = fStyles[static_cast<size_t>(style)];
  if (aLink >= 0) {
    format.setAnchor(true);
    format.setAnchorHref(QString::number(aLink));
  }
  return format;
}

QTextCursor TRichView::EndCursor() {
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  return cursor;
}

// The document's first, empty block serves the first paragraph.
void TRichView::StartParagraph() {
  // The explicit empty block format keeps a new paragraph from inheriting the ruler of a
  // horizontal line before it.
  if (fParagraphCount > 0) EndCursor().insertBlock(QTextBlockFormat());
  ++fParagraphCount;
}

void TRichView::AddParagraph(TTextView aText, int aStyle, int aLink) {
  StartParagraph();
  EndCursor().insertText(ToQString(aText), RunFormat(aStyle, aLink));
}

void TRichView::AppendText(TTextView aText, int aStyle, int aLink) {
  if (fParagraphCount == 0) ++fParagraphCount;
  EndCursor().insertText(ToQString(aText), RunFormat(aStyle, aLink));
}

void TRichView::AddHorizontalLine() {
  StartParagraph();
  QTextBlockFormat line;
  line.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength(QTextLength::PercentageLength, 100));
  EndCursor().setBlockFormat(line);
}

void TRichView::AddWidget(QWidget* aWidget) {
  if (!aWidget) return;
  if (fParagraphCount == 0) ++fParagraphCount;
  // The viewport must be the parent, since drawObject moves the widget in viewport coordinates.
  aWidget->setParent(viewport());
  aWidget->hide();  // shown where the text places it
  fWidgets.push_back(aWidget);
  QTextCharFormat object;
  object.setObjectType(kWidgetObjectType);
  object.setProperty(kWidgetObjectProperty, QVariant::fromValue(reinterpret_cast<quintptr>(aWidget)));
  EndCursor().insertText(QString(kObjectReplacement), object);
}

std::vector<TRichViewParagraph> TRichView::Paragraphs() const {
  std::vector<TRichViewParagraph> paragraphs;
  // An empty QTextDocument still has one block, which would otherwise come back as a paragraph.
  if (fParagraphCount == 0) return paragraphs;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    TRichViewParagraph& paragraph = paragraphs.emplace_back();
    paragraph.HorizontalLine = block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
    // Neighbouring text of equal format forms one fragment, so a bullet and the body text appended
    // to it come back as a single run.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat format = fragment.charFormat();
      TRichViewRun run;
      run.Text = FromQString(fragment.text());
      run.Style = StyleOf(format);
      run.Link = format.isAnchor() ? format.anchorHref().toInt() : -1;
      if (format.objectType() == kWidgetObjectType) {
        run.Widget = TWidgetTextObject::WidgetOf(format);
        // The text is only the object replacement character here.
        run.Text.clear();
      }
      paragraph.Runs.push_back(std::move(run));
    }
  }
  return paragraphs;
}

// Lays the text out at the width inside the frame before measuring, so the answer also holds when
// no paint or resize has set that width yet. Setting it only on a difference saves a new layout.
bool TRichView::ContentWhollyVisible() {
  const QRect area = contentsRect();
  if (document()->textWidth() != area.width()) document()->setTextWidth(area.width());
  return document()->size().height() <= area.height();
}

}  // namespace glyphtide
