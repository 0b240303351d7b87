// Internal: widgets sitting in a rich view's text. The document holds an
// object character of the widget's size; painting places the widget there.
#pragma once

#include <QObject>
#include <QTextObjectInterface>

class QTextBrowser;

namespace glyphtide {

inline constexpr int kWidgetObjectType = QTextFormat::UserObject + 1;
inline constexpr int kWidgetObjectProperty = QTextFormat::UserProperty + 2;

class TWidgetTextObject : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)
 public:
  explicit TWidgetTextObject(QTextBrowser& aView);

  static QWidget* WidgetOf(const QTextFormat& aFormat);

  QSizeF intrinsicSize(QTextDocument* aDocument, int aPosInDocument, const QTextFormat& aFormat) override;
  void drawObject(QPainter* aPainter, const QRectF& aRect, QTextDocument* aDocument, int aPosInDocument,
                  const QTextFormat& aFormat) override;

 private:
  QTextBrowser& fView;
};

}  // namespace glyphtide
