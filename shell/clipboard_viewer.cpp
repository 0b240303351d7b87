/*
 * Forwards the clipboard's change signal as its own while attached. Whether the owner is a form is
 * decided once, in the constructor, and Attach relies on that answer.
 */
#include "shell/clipboard_viewer.h"

#include <QClipboard>
#include <QGuiApplication>

#include "foundation/exceptions.h"
#include "services/widgets/localization_marks.h"

namespace glyphtide {

TqvcClipboardViewer::TqvcClipboardViewer(QObject* aOwner)
    : QObject(aOwner), fOwnerIsForm(aOwner && LocalizationKindOf(aOwner) == TLocalizationKind::Form) {
  if (fOwnerIsForm) SetActive(true);
}

TqvcClipboardViewer::~TqvcClipboardViewer() { Detach(); }

void TqvcClipboardViewer::SetActive(bool aActive) {
  if (aActive) {
    Attach();
  } else {
    Detach();
  }
  // Set last, so a raise in Attach leaves the former state in place.
  fActive = aActive;
}

void TqvcClipboardViewer::Attach() {
  if (!fOwnerIsForm)
    RaiseErrorAs<Exception>(u"Can't attach TqvcClipboardViewer component to something else than a TForm.");
  // A second connection would emit ClipboardChanged twice for each change.
  if (fConnection) return;
  fConnection = connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
                        &TqvcClipboardViewer::ClipboardChanged);
}

void TqvcClipboardViewer::Detach() {
  if (fConnection) disconnect(fConnection);
  fConnection = {};
}

}  // namespace glyphtide
