/*
 * Marks the object when constructed, translates and then enters it in the window registry on
 * Register, and takes it out again on destruction.
 */
#include "shell/data_module.h"

#include "services/widgets/form_localizer.h"
#include "services/widgets/localization_marks.h"
#include "services/widgets/localized_windows.h"

namespace glyphtide {

TQVDataModule::TQVDataModule() { MarkAsDataModule(this); }

TQVDataModule::~TQVDataModule() { TLocalizedWindows::Instance().Remove(this); }

void TQVDataModule::Register() {
  PerformLocalization(LanguageManager(), this);
  TLocalizedWindows::Instance().Add(this);
}

}  // namespace glyphtide
