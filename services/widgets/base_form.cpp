/*
 * Connects forms to language switching and disconnects them again. Enter translates the form,
 * registers it and subscribes its listener; Leave undoes the last two in reverse order. The flag
 * fMadeByFactory links both and also feeds the check made when a form is shown.
 */
#include "services/widgets/base_form.h"

#include "services/widgets/debug_check.h"
#include "services/widgets/form_localizer.h"
#include "services/widgets/localization_marks.h"
#include "services/widgets/localized_windows.h"

namespace glyphtide {

void TQVBaseFormState::Enter(QWidget& aForm, const TLangChangeListenerMethod& aListener) {
  PerformLocalization(LanguageManager(), &aForm);
  TLocalizedWindows::Instance().Add(&aForm);
  LanguageManager().Subscribe(aListener);
  fMadeByFactory = true;
}

void TQVBaseFormState::Leave(QWidget& aForm, const TLangChangeListenerMethod& aListener) {
  // The form's destructor calls this in any case, also for a form that never entered.
  if (!fMadeByFactory) return;
  LanguageManager().Unsubscribe(aListener);
  TLocalizedWindows::Instance().Remove(&aForm);
}

void TQVBaseFormState::CheckMadeByFactory() const {
  DebugCheck(fMadeByFactory, "a base form was shown without CreateForm");
}

TQVBaseFrame::TQVBaseFrame(QWidget* aParent) : QWidget(aParent) { MarkAsFrame(this); }

void TQVBaseFrame::AfterConstruction() { PerformLocalization(LanguageManager(), this); }

}  // namespace glyphtide
