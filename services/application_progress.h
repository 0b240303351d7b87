// The process-wide application progress: the modal progress dialogs report
// begin, percent, state and end to it, and it passes each on to every
// registered listener (the taskbar button, for one). Main thread only.
#pragma once

#include <vector>

#include "foundation/initializer.h"

namespace glyphtide {

enum TApplicationProgressState { apsNormal, apsPause, apsError };

class IApplicationProcessListener {
 public:
  virtual ~IApplicationProcessListener() = default;
  virtual void OnBeginProgress(void* aSender) = 0;
  virtual void OnEndProgress(void* aSender) = 0;
  virtual void OnProgress(void* aSender, const TText& aAction, int32_t aPercent) = 0;
  virtual void OnProgressState(void* aSender, TApplicationProgressState aState) = 0;
};

class TApplicationProgress : public TObjectEx {
 public:
  static constexpr int32_t kInitializerPriority = 7;

  TApplicationProgress() = default;
  // Reports (debug check only) listeners that are still registered.
  ~TApplicationProgress() override;

  // The instance between the initialiser's start and stop, else nullptr.
  static TApplicationProgress* Current();
  // The service's initializer procedure.
  static void InitializerProc(TInitializerEvent aEvent);

  // Listeners are called in registration order; one may be added twice.
  // Removing takes out the first equal entry.
  void AddListener(IApplicationProcessListener* aListener);
  void RemoveListener(IApplicationProcessListener* aListener);

  // Opens a progress at 0 % with no action; nesting raises "Cannot nest
  // Begin/EndProgress calls!".
  void BeginProgress();
  // Closes the open progress; outside one raises "Not in Begin/EndProgress!".
  void EndProgress();
  // Nothing at all when both equal the stored ones; otherwise stores them
  // and tells the listeners.
  void SetProgress(const TText& aAction, int32_t aPercent);
  // The stored action with a new percent.
  void SetProgress(int32_t aPercent);
  // Passed on, not stored.
  void SetProgressState(TApplicationProgressState aState);

  int32_t Progress() const { return fProgress; }
  bool InProgress() const { return fInProgress; }
  const TText& LastAction() const { return fLastAction; }

 private:
  static void CheckMainThread();
  void CheckInProgress() const;

  std::vector<IApplicationProcessListener*> fListeners;
  int32_t fProgress = 0;
  bool fInProgress = false;
  TText fLastAction;
};

}  // namespace glyphtide
