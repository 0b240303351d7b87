/*
 * Passes the language manager's calls on to QGuiApplication and the TLocalizedWindows registry,
 * keeping no state of its own.
 */
#include "services/widgets/qt_localization.h"

#include <QGuiApplication>

#include "services/widgets/localized_windows.h"

namespace glyphtide {

void TQtLocalizationHost::SetReadingOrder(TReadingOrder aOrder) {
  QGuiApplication::setLayoutDirection(aOrder == TReadingOrder::RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

void TQtLocalizationHost::RetranslateOpenWindows(TLanguageManager& aManager) {
  TLocalizedWindows::Instance().RetranslateAll(aManager);
}

void InstallQtLocalization() {
  // Static because SetHost receives its address, which has to stay valid after this function
  // returns.
  static TQtLocalizationHost host;
  LanguageManager().SetHost(&host);
}

}  // namespace glyphtide
