// Connects the language manager to Qt: the application's layout direction
// follows the reading order, and a switch re-translates the registered
// forms and data modules.
#pragma once

#include "services/language_manager.h"

namespace glyphtide {

class TQtLocalizationHost : public ILocalizationHost {
 public:
  void SetReadingOrder(TReadingOrder aOrder) override;
  void RetranslateOpenWindows(TLanguageManager& aManager) override;
};

// Installs the Qt host into LanguageManager() (once a QApplication exists).
void InstallQtLocalization();

}  // namespace glyphtide
