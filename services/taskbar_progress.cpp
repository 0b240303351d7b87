/*
 * Stores state, position and maximum as given, without clamping, and ends each change in Update,
 * which has nothing to do here; Progress and SetError set the three fields first, so Update sees
 * them together.
 */
#include "services/taskbar_progress.h"

namespace glyphtide {

void TTaskbarProgress::Progress(int32_t aPosition, int32_t aMaximum) {
  fState = pbsNormal;
  fPosition = aPosition;
  fMaxPos = aMaximum;
  Update();
}

void TTaskbarProgress::SetError() {
  fState = pbsError;
  fPosition = 100;
  fMaxPos = 100;
  Update();
}

void TTaskbarProgress::SetMaxPos(int32_t aValue) {
  fMaxPos = aValue;
  Update();
}

void TTaskbarProgress::SetPosition(int32_t aValue) {
  fPosition = aValue;
  Update();
}

void TTaskbarProgress::SetState(TProgressState aValue) {
  fState = aValue;
  Update();
}

}  // namespace glyphtide
