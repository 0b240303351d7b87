/*
 * Passes progress reports on to listeners that it does not own, with one progress open at a time
 * between BeginProgress and EndProgress. Each notification walks a copy of the list, so a callback
 * may add or remove listeners without breaking the loop. A listener removed during a round is
 * still called in that round and must stay alive until it ends.
 */
#include "services/application_progress.h"

#include <algorithm>
#include <memory>

#include "foundation/main_thread.h"

namespace glyphtide {

namespace {
std::unique_ptr<TApplicationProgress> gApplicationProgress;
}

TApplicationProgress::~TApplicationProgress() {
  // Listeners have to be removed before ieFinalize, which destroys the instance.
  Check(fListeners.empty(), u"Not all application progress listeners have unregistered themselves!");
}

TApplicationProgress* TApplicationProgress::Current() { return gApplicationProgress.get(); }

void TApplicationProgress::InitializerProc(TInitializerEvent aEvent) {
  switch (aEvent) {
    case ieRegister:
      TUnitInitializer::Process().Register(&InitializerProc, kInitializerPriority);
      break;
    case ieInitialize:
      gApplicationProgress = std::make_unique<TApplicationProgress>();
      break;
    case ieFinalize:
      gApplicationProgress.reset();
      break;
  }
}

void TApplicationProgress::CheckMainThread() {
  if (!TMainThread::IsMainThread())
    RaiseError(u"ApplicationProgress not updated from VCL context! Make sure you synchronize!!");
}

void TApplicationProgress::CheckInProgress() const {
  if (!fInProgress) RaiseError(u"Not in Begin/EndProgress!");
}

void TApplicationProgress::AddListener(IApplicationProcessListener* aListener) {
  CheckMainThread();
  fListeners.push_back(aListener);
}

void TApplicationProgress::RemoveListener(IApplicationProcessListener* aListener) {
  CheckMainThread();
  const auto found = std::find(fListeners.begin(), fListeners.end(), aListener);
  if (found != fListeners.end()) fListeners.erase(found);
}

void TApplicationProgress::BeginProgress() {
  fProgress = 0;
  fLastAction.clear();
  CheckMainThread();
  if (fInProgress) RaiseError(u"Cannot nest Begin/EndProgress calls!");
  // Set before the listeners are told, so that they can already report progress from
  // OnBeginProgress.
  fInProgress = true;
  for (IApplicationProcessListener* listener : std::vector(fListeners)) listener->OnBeginProgress(this);
}

void TApplicationProgress::EndProgress() {
  CheckMainThread();
  CheckInProgress();
  for (IApplicationProcessListener* listener : std::vector(fListeners)) listener->OnEndProgress(this);
  // Cleared last, so that InProgress() still holds during OnEndProgress.
  fInProgress = false;
}

void TApplicationProgress::SetProgress(const TText& aAction, int32_t aPercent) {
  // This comes before the checks, so a repeated report costs two comparisons. Reporting 0 with an
  // empty action right after BeginProgress matches the reset values and notifies nobody.
  if (aAction == fLastAction && aPercent == fProgress) return;
  CheckMainThread();
  CheckInProgress();
  fLastAction = aAction;
  fProgress = aPercent;
  for (IApplicationProcessListener* listener : std::vector(fListeners))
    listener->OnProgress(this, fLastAction, fProgress);
}

// The copy keeps the argument from referring to the member that the other overload assigns.
void TApplicationProgress::SetProgress(int32_t aPercent) { SetProgress(TText(fLastAction), aPercent); }

void TApplicationProgress::SetProgressState(TApplicationProgressState aState) {
  CheckMainThread();
  CheckInProgress();
  for (IApplicationProcessListener* listener : std::vector(fListeners)) listener->OnProgressState(this, aState);
}

}  // namespace glyphtide
