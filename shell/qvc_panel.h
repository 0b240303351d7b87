// A panel that paints only its frame unless told to paint itself, and
// whose background is never erased, so the preview it hosts does not
// flicker.
#pragma once

#include <QFrame>

namespace glyphtide {

class TQvcPanel : public QFrame {
  Q_OBJECT
 public:
  explicit TQvcPanel(QWidget* aParent = nullptr);

  // When set, the client area is filled with the panel's colour and the
  // caption drawn, vertically centred, aligned by Alignment.
  bool PaintThePanel() const { return fPaintThePanel; }
  void SetPaintThePanel(bool aValue);
  const QString& Caption() const { return fCaption; }
  void SetCaption(const QString& aCaption);
  Qt::Alignment Alignment() const { return fAlignment; }
  void SetAlignment(Qt::Alignment aAlignment);

 protected:
  void paintEvent(QPaintEvent* aEvent) override;

 private:
  bool fPaintThePanel = false;
  QString fCaption;
  Qt::Alignment fAlignment = Qt::AlignHCenter;
};

}  // namespace glyphtide
