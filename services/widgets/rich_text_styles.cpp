/*
 * Builds a set of text formats on the system's general font and keeps one borrowed pointer to a
 * shared set. That pointer is null until a set is given, so its readers need a fallback, as the
 * rich-view dialog has in DefaultRichTextStyles.
 */
#include "services/widgets/rich_text_styles.h"

#include <QFontDatabase>

namespace glyphtide {

namespace {
// The designed styles: body size 10, headings bold and larger, keywords
// italic, links blue and underlined.
constexpr double kStyleSize = 10;
constexpr double kHeading1Size = 14;
constexpr double kHeading2Size = 12;

const TRichViewStyles* gShared = nullptr;
}  // namespace

TRichViewStyles DefaultRichTextStyles() {
  TRichViewStyles styles;
  const QString family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  // Each format gets the complete base first; the lines after the loop override only what differs,
  // so they must stay below it.
  for (QTextCharFormat& format : styles) {
    format.setFontFamilies({family});
    format.setFontPointSize(kStyleSize);
    format.setForeground(Qt::black);
  }
  styles[rtsHeading].setFontWeight(QFont::Bold);
  styles[rtsHeading].setFontPointSize(kHeading1Size);
  styles[rtsSubheading].setFontWeight(QFont::Bold);
  styles[rtsSubheading].setFontPointSize(kHeading2Size);
  styles[rtsKeyword].setFontItalic(true);
  styles[rtsLink].setForeground(QColor(0, 0, 0xCC));
  styles[rtsLink].setFontUnderline(true);
  return styles;
}

const TRichViewStyles* SharedRichTextStyles() { return gShared; }

void SetSharedRichTextStyles(const TRichViewStyles* aStyles) { gShared = aStyles; }

}  // namespace glyphtide
