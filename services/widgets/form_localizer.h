// The translation walk over a Qt object tree. Every named object is keyed
// under its nearest form, frame or data module, whatever containers lie
// between: Forms.OptionsForm.cbLanguage.
#pragma once

#include <QObject>

#include "services/language_manager.h"

namespace glyphtide {

// A form, frame or data module with everything below it, under its prefix
// ("Forms", "Frames", "DataModules").
void PerformLocalization(TLanguageManager& aManager, QObject* aRoot);
// Any object under aPrefix, with everything below it.
void PerformLocalization(TLanguageManager& aManager, TTextView aPrefix, QObject* aComponent);

}  // namespace glyphtide
