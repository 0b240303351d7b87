// The progress shown on the program's taskbar button. The desktops this
// program runs on offer no taskbar-progress interface, so the component
// keeps its state and shows nothing.
#pragma once

#include "foundation/exceptions.h"

namespace glyphtide {

enum TProgressState { pbsNoProgress, pbsIndeterminate, pbsNormal, pbsError, pbsPaused };

class TTaskbarProgress : public TObjectEx {
 public:
  TTaskbarProgress() = default;

  // State normal, position of maximum.
  void Progress(int32_t aPosition, int32_t aMaximum);
  // State error, full bar.
  void SetError();

  int32_t MaxPos() const { return fMaxPos; }
  void SetMaxPos(int32_t aValue);
  int32_t Position() const { return fPosition; }
  void SetPosition(int32_t aValue);
  TProgressState State() const { return fState; }
  void SetState(TProgressState aValue);

  // Whether a taskbar interface is there to show the state; never here.
  bool Supported() const { return false; }

 private:
  // Would hand the state to the taskbar; there is none to hand it to.
  void Update() {}

  int32_t fMaxPos = 100;
  int32_t fPosition = 0;
  TProgressState fState = pbsNoProgress;
};

}  // namespace glyphtide
