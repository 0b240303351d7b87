/*
 * Connects the program with the desktop's taskbar. Construction sets the application id and fills
 * the jump list; after that the progress handlers turn application progress into the position and
 * state of the taskbar's progress.
 */
#include "shell/global_data_module.h"

#include <QGuiApplication>

#include "services/app_user_model_id.h"
#include "services/widgets/qt_text.h"

namespace glyphtide {

TdmGlobal::TdmGlobal() {
  SetAppUserModelID(kAppUserModelID);
  QGuiApplication::setDesktopFileName(ToQString(kAppUserModelID));
  fJumpList = std::make_unique<TTaskBarJumpList>();
  SetupJumpList();
}

void TdmGlobal::SetupJumpList() {
  fJumpList->SetApplicationId(kAppUserModelID);
  fJumpList->BeginUpdate();
  fJumpList->SetShowRecent(true);
  fJumpList->AddSimpleTask(u"New project", u"Start a new Typeloom project", u"/newproject");
  fJumpList->EndUpdate();
}

void TdmGlobal::OnBeginProgress(void*) {
  // Set back first, so that a new run does not start at the percentage where the last one ended.
  fTaskbarProgress1.SetPosition(0);
  fTaskbarProgress1.SetState(pbsNormal);
}

void TdmGlobal::OnEndProgress(void*) { fTaskbarProgress1.SetState(pbsNoProgress); }

void TdmGlobal::OnProgress(void*, const TText&, int32_t aPercent) { fTaskbarProgress1.SetPosition(aPercent); }

void TdmGlobal::OnProgressState(void*, TApplicationProgressState aState) {
  // A state other than these three leaves the taskbar as it is.
  switch (aState) {
    case apsNormal:
      fTaskbarProgress1.SetState(pbsNormal);
      break;
    case apsPause:
      fTaskbarProgress1.SetState(pbsPaused);
      break;
    case apsError:
      fTaskbarProgress1.SetState(pbsError);
      break;
  }
}

}  // namespace glyphtide
