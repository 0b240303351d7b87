// The taskbar side of the program: its application id, the jump list and
// the taskbar progress, which mirrors the application progress when the
// module is registered as its listener (the shell does not register it).
#pragma once

#include <memory>

#include "services/application_progress.h"
#include "services/taskbar_jump_list.h"
#include "services/taskbar_progress.h"
#include "shell/data_module.h"

namespace glyphtide {

inline constexpr char16_t kAppUserModelID[] = u"Quorvane.Glyphtide.8";

class TdmGlobal : public TQVDataModule, public IApplicationProcessListener {
  Q_OBJECT
 public:
  // Sets the application id (also as the desktop file name) and the jump list up.
  TdmGlobal();

  TTaskbarProgress& TaskbarProgress1() { return fTaskbarProgress1; }
  TTaskBarJumpList& JumpList() const { return *fJumpList; }

  void OnBeginProgress(void* aSender) override;
  void OnEndProgress(void* aSender) override;
  void OnProgress(void* aSender, const TText& aAction, int32_t aPercent) override;
  void OnProgressState(void* aSender, TApplicationProgressState aState) override;

 private:
  void SetupJumpList();

  TTaskbarProgress fTaskbarProgress1;
  std::unique_ptr<TTaskBarJumpList> fJumpList;
};

}  // namespace glyphtide
