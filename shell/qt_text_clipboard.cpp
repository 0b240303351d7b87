/*
 * Converts between the engine's UTF-16 text and the system clipboard; without a clipboard, reading
 * gives empty text and writing does nothing.
 */
#include "shell/qt_text_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace glyphtide {

TText TQtTextClipboard::Text() const {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard != nullptr ? clipboard->text().toStdU16String() : TText();
}

void TQtTextClipboard::SetText(TTextView aText) {
  if (QClipboard* clipboard = QGuiApplication::clipboard())
    clipboard->setText(QString::fromUtf16(aText.data(), qsizetype(aText.size())));
}

}  // namespace glyphtide
