/*
 * Runs the count and load callbacks for one requested page, on a worker thread if wanted and
 * available, otherwise inside Take. Ask and Take join the worker before touching the request or
 * result it shares, so no lock is needed.
 */
#include "handwriting/page_read_ahead.h"

#include <system_error>
#include <utility>

namespace glyphtide {

// Both callbacks are kept by reference and must outlive this object.
TPageReadAhead::TPageReadAhead(const TCountPages& aCount, const TLoadPage& aLoad, bool aAhead)
    : fCount(aCount), fLoad(aLoad), fAhead(aAhead) {}

TPageReadAhead::~TPageReadAhead() {
  if (fWorker.joinable()) fWorker.join();
}

void TPageReadAhead::Read(const TCountPages& aCount, const TLoadPage& aLoad, const std::filesystem::path& aFile,
                          int32_t aFrame, TPageRead& aResult) {
  if (aFrame == 0) {
    try {
      aResult.Count = aCount(aFile);
    } catch (const std::exception&) {
      // The load still runs after this, so one result can carry both errors.
      aResult.CountError = std::current_exception();
    } catch (...) {
      aResult.CountError = std::current_exception();
      return;
    }
  }
  try {
    aLoad(aResult.Page, aFile, aFrame);
  } catch (...) {
    aResult.LoadError = std::current_exception();
  }
}

void TPageReadAhead::Ask(const std::filesystem::path& aFile, int32_t aFrame) {
  if (fWorker.joinable()) fWorker.join();
  fResult = TPageRead{};
  fFile = aFile;
  fFrame = aFrame;
  fPending = true;
  if (!fAhead) return;
  try {
    fWorker = std::thread([this] { Read(fCount, fLoad, fFile, fFrame, fResult); });
    // Reached only once the thread has started; if starting throws, fPending stays true.
    fPending = false;
  } catch (const std::system_error&) {
    // No thread to be had: Take reads it.
  }
}

TPageRead TPageReadAhead::Take() {
  if (fWorker.joinable()) fWorker.join();
  if (fPending) Read(fCount, fLoad, fFile, fFrame, fResult);
  fPending = false;
  return std::exchange(fResult, TPageRead{});
}

}  // namespace glyphtide
