// Idle moments: a zero-timeout timer, armed only while idle work remains
// (the first idle moment, queued files), so the loop never spins.
#include "services/widgets/update_form.h"
#include "services/widgets/welcome_dialog.h"
#include "shell/main_window/main_form.h"

namespace glyphtide {

void TMainFormGlyphtide::ArmIdle() {
  if (!fIdleTimer.isActive()) fIdleTimer.start();
}

void TMainFormGlyphtide::ApplicationIdle() {
  if (fCreating || fDestroyed || AlreadyInOnIdle) return;
  AlreadyInOnIdle = true;
  struct TGuard {
    bool& fFlag;
    ~TGuard() { fFlag = false; }
  } guard{AlreadyInOnIdle};
  if (IsFirstTime) {
    IsFirstTime = false;
    TUpdateForm::CreateFormEx<TUpdateFormGT>(this, true, {Settings().UpdateCheckInterval, Settings().Language});
    if (Settings().OptionsOnStartupShowWelcome) fWelcomeDialog = ShowWelcomeDialog(Settings(), this);
  }
  if (!FilesToBeOpened.empty()) OpenNextQueuedFile();
  if (!FilesToBeOpened.empty()) ArmIdle();
}

}  // namespace glyphtide
