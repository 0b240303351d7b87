// The scan itself, run as a progress worker: starts the device, reads every
// frame into the page in memory, and hands the page over only when it is
// whole. Abort cancels the device at once, also while a read waits.
#pragma once

#include "foundation/progress_thread.h"
#include "shell/scanning/sane_api.h"
#include "shell/scanning/scan_picture.h"

namespace glyphtide {

class TScanWorker : public TProgressThreadEx {
 public:
  static constexpr SANE_Int kReadBufferSize = 65536;
  // Bytes after a frame's last line that are read and dropped before the
  // frame is taken as ended.
  static constexpr int64_t kMaxSurplusBytes = int64_t(16) << 20;
  // Empty reads in a row after which the device counts as stuck.
  static constexpr int32_t kMaxEmptyReads = 30000;

  // aDevice is not owned and stays open until the worker is gone.
  explicit TScanWorker(TSaneDevice& aDevice);
  ~TScanWorker() override;

  void Abort() override;
  // The scanned page after a completed run; empty otherwise.
  TBitmap32 TakePage() { return std::move(fPage); }

 protected:
  void DoExecute() override;

 private:
  void StartFrame();
  void ReadFrame();
  [[noreturn]] void RaiseStatus(SANE_Status aStatus);

  TSaneDevice& fDevice;
  TScanPictureAssembler fAssembler;
  TBitmap32 fPage;
};

}  // namespace glyphtide
