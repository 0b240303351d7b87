// Tells its form when the clipboard's content changes (the main window
// enables "Paste from Clipboard" with it). The owner must be a form; on
// anything else the viewer stays inert.
#pragma once

#include <QMetaObject>
#include <QObject>

namespace glyphtide {

class TqvcClipboardViewer : public QObject {
  Q_OBJECT
 public:
  // Active at once when aOwner is a form.
  explicit TqvcClipboardViewer(QObject* aOwner);
  ~TqvcClipboardViewer() override;

  bool Active() const { return fActive; }
  // Attaches or detaches; attaching to a non-form owner raises "Can't
  // attach TqvcClipboardViewer component to something else than a TForm.".
  void SetActive(bool aActive);

 signals:
  void ClipboardChanged();

 private:
  void Attach();
  void Detach();

  bool fOwnerIsForm;
  bool fActive = false;
  QMetaObject::Connection fConnection;
};

}  // namespace glyphtide
