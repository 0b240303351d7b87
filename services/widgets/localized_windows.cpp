/*
 * Keeps one shared list of windows through QPointer, so a destroyed window reads as null instead
 * of dangling. Forms and DataModules sort the list by kind when asked, and RetranslateAll runs the
 * translation walk over both results.
 */
#include "services/widgets/localized_windows.h"

#include "services/widgets/form_localizer.h"
#include "services/widgets/localization_marks.h"

namespace glyphtide {

TLocalizedWindows& TLocalizedWindows::Instance() {
  static TLocalizedWindows windows;
  return windows;
}

void TLocalizedWindows::Add(QObject* aWindow) {
  // Null and repeated entries are ignored, so a window is translated once per pass.
  if (aWindow && !Contains(aWindow)) fWindows.push_back(aWindow);
}

void TLocalizedWindows::Remove(QObject* aWindow) {
  // Entries whose window is already gone are cleared out in the same pass.
  fWindows.removeIf([&](const QPointer<QObject>& w) { return w.isNull() || w.data() == aWindow; });
}

bool TLocalizedWindows::Contains(const QObject* aWindow) const {
  for (const QPointer<QObject>& window : fWindows) {
    if (window.data() == aWindow) return true;
  }
  return false;
}

QVector<QObject*> TLocalizedWindows::Forms() const {
  QVector<QObject*> forms;
  for (const QPointer<QObject>& window : fWindows) {
    if (window && LocalizationKindOf(window) != TLocalizationKind::DataModule) forms.push_back(window);
  }
  return forms;
}

QVector<QObject*> TLocalizedWindows::DataModules() const {
  QVector<QObject*> modules;
  for (const QPointer<QObject>& window : fWindows) {
    if (window && LocalizationKindOf(window) == TLocalizationKind::DataModule) modules.push_back(window);
  }
  return modules;
}

void TLocalizedWindows::RetranslateAll(TLanguageManager& aManager) {
  QVector<QPointer<QObject>> snapshot;
  for (QObject* form : Forms()) snapshot.push_back(form);
  for (QObject* module : DataModules()) snapshot.push_back(module);
  for (const QPointer<QObject>& window : snapshot) {
    // The pointer test catches a window destroyed by an earlier translation, and Contains one that
    // was removed but still lives. Windows added meanwhile wait for the next pass.
    if (window && Contains(window)) PerformLocalization(aManager, window);
  }
}

}  // namespace glyphtide
