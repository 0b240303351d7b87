// The program's log facility: TLogCollector, the class-level entry that
// classes routing their logging through it reach, and TLogClient, the
// background thread that would queue messages for a local log server.
//
// The program records nothing: the message operations are empty and the
// client never obtains the connection number without which it sends
// nothing. Tag registration returns stable numbers, and LogFatal writes an
// error report.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "foundation/event.h"
#include "foundation/initializer.h"
#include "foundation/pipe_client.h"
#include "foundation/singleton.h"

namespace glyphtide {

class TLogClient : public TObjectEx {
 public:
  // Starts the client thread.
  TLogClient();
  ~TLogClient() override;
  TLogClient(const TLogClient&) = delete;
  TLogClient& operator=(const TLogClient&) = delete;

  // The tag's number in the process-wide log-tag table.
  uint32_t LogRegTag(TTextView aName);

  void LogString(TTextView, uint32_t /*aTag*/) {}
  void LogString(TTextView, const TFormatArgs&, uint32_t /*aTag*/) {}
  void LogAlert(TTextView, uint32_t /*aTag*/) {}
  void LogAlert(TTextView, const TFormatArgs&, uint32_t /*aTag*/) {}
  void LogCommand(TTextView, uint32_t /*aTag*/) {}
  void WatchValue(TTextView, TTextView) {}
  void WatchValue(TTextView, int64_t) {}
  void TouchCounter(TTextView) {}
  void ReleaseCounter(TTextView) {}

  bool Active() const { return fActive.load(); }
  void SetActive(bool aActive);
  bool Instant() const { return fInstant; }
  void SetInstant(bool aInstant) { fInstant = aInstant; }
  size_t QueuedCount();

 private:
  void Run();
  void Announce();
  void Flush();
  void Send(TNamedPipeObject& aObject);

  std::unique_ptr<TPipeClient> fPipeClient;
  std::mutex fCriticalSection;
  TEvent fEventObject{false, false};
  TNamedPipeObjectList fLogMessages;
  int64_t fStart = 0;
  int64_t fFrequency = 1000;
  bool fIsHighResolution = false;
  uint32_t fLogSignature = 0;
  std::atomic<bool> fActive{false};
  bool fInstant = false;
  std::atomic<bool> fTerminated{false};
  std::set<uint32_t> fAnnouncedTags;
  std::thread fThread;
};

class TLogCollector : public TSingleton<TLogClient> {
 public:
  static constexpr int32_t kInitializerPriority = 0;

  static uint32_t RegLogTag(TTextView aName);
  // Writes an error report holding the text.
  static void LogFatal(TTextView aString);
  static void LogFatal(TTextView aFormat, const TFormatArgs& aArgs);

  static void LogCommand(TTextView, uint32_t /*aTag*/) {}
  static void LogError(TTextView) {}
  static void LogError(TTextView, const TFormatArgs&) {}
  static void LogWarning(TTextView) {}
  static void LogWarning(TTextView, const TFormatArgs&) {}
  static void LogAlert(TTextView, uint32_t /*aTag*/) {}
  static void LogAlert(TTextView, const TFormatArgs&, uint32_t /*aTag*/) {}
  static void LogString(TTextView, uint32_t /*aTag*/) {}
  static void LogString(TTextView, const TFormatArgs&, uint32_t /*aTag*/) {}
  static void WatchValue(TTextView, TTextView) {}
  static void WatchValue(TTextView, int64_t) {}
  static void WatchValue(TTextView, const TFormatArgs&, TTextView) {}
  static void TouchCounter(TTextView) {}
  static void TouchCounter(TTextView, const TFormatArgs&) {}
  static void ReleaseCounter(TTextView) {}
  static void ReleaseCounter(TTextView, const TFormatArgs&) {}
  static void CleanUp() { LogCommand(u"CleanUp", 0); }

  // Nothing is created at start; Finalize releases the client.
  static void InitializerProc(TInitializerEvent aEvent);
};

}  // namespace glyphtide
