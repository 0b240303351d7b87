// Reading the page pictures of a run, optionally one page ahead: while the
// thread analyses page N, a worker thread counts and decodes page N+1. The
// results, exceptions included, are handed over in the order the reads
// were asked for, so the thread reports them exactly where a plain
// sequential read would.
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <thread>

#include "outline/drawing/bitmap32.h"

namespace glyphtide {

// The outcome of one read: the file's picture count (read with its first
// picture only) and the picture, or the exceptions that stopped them.
struct TPageRead {
  int32_t Count = 0;
  std::exception_ptr CountError;
  std::exception_ptr LoadError;
  TBitmap32 Page;
};

class TPageReadAhead {
 public:
  using TCountPages = std::function<int32_t(const std::filesystem::path&)>;
  using TLoadPage = std::function<void(TBitmap32&, const std::filesystem::path&, int32_t)>;

  // With aAhead false every read runs in Take, on the caller's thread.
  TPageReadAhead(const TCountPages& aCount, const TLoadPage& aLoad, bool aAhead);
  // Waits for a read still running; its result is dropped.
  ~TPageReadAhead();
  TPageReadAhead(const TPageReadAhead&) = delete;
  TPageReadAhead& operator=(const TPageReadAhead&) = delete;

  // Asks for picture aFrame of aFile; frame 0 counts the file's pictures
  // first. One read is asked for at a time: Take it before the next.
  void Ask(const std::filesystem::path& aFile, int32_t aFrame);
  // The result of the read asked for last.
  TPageRead Take();

 private:
  // Counts (frame 0) and loads; exceptions are stored, never thrown. An
  // exception of no standard kind from the count skips the load: it ends
  // the run as it would have when thrown.
  static void Read(const TCountPages& aCount, const TLoadPage& aLoad, const std::filesystem::path& aFile,
                   int32_t aFrame, TPageRead& aResult);

  const TCountPages& fCount;
  const TLoadPage& fLoad;
  bool fAhead;
  std::filesystem::path fFile;
  int32_t fFrame = 0;
  bool fPending = false;  // asked for, to be read in Take
  TPageRead fResult;
  std::thread fWorker;
};

}  // namespace glyphtide
