/*
 * Runs the log client's background thread and registers log tags. The thread announces the
 * standard tags and the program, then sleeps on an event and passes the queued messages to Send
 * each time it wakes. The queue and the set of announced tags share one lock, while the stop and
 * active flags are atomic. The collector's static methods reach the client through the singleton
 * or, once it is being released, go around it.
 */
#include "foundation/log_client.h"

#include <pthread.h>

#include <chrono>

#include "foundation/exception_handler.h"
#include "foundation/system_utils.h"
#include "foundation/text_paths.h"
#include "foundation/thread_list.h"

namespace glyphtide {

namespace {

// The same number as the "Thread" entry of kStandardTags; change both together.
constexpr uint32_t kThreadTag = 300;

struct TStandardTag {
  const char16_t* fName;
  uint32_t fNumber;
};
constexpr TStandardTag kStandardTags[] = {
    {u"Info", 0},     {u"Console", 600},        {u"FontIssue", 100},   {u"Warning", 6666},
    {u"Error", 9999}, {u"Fatal", 8877},         {u"Performance", 200}, {u"Garbage", 210},
    {u"Thread", 300}, {u"SQLite", 400},         {u"Progress", 500},    {u"Object", 700},
    {u"Order", 800},  {u"Communication", 2500}, {u"Important", 2900},  {u"VCL", 1234},
};

// Nanoseconds from an arbitrary starting point, so only differences between two stamps mean
// anything. The unit matches the fFrequency of 1000000000 ticks a second set in the constructor.
int64_t TimeStamp() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

TLogClient::TLogClient() {
  fPipeClient = std::make_unique<TPipeClient>(u"", u"QV_LogServer_1");
  // The steady clock is the performance counter of this platform.
  fFrequency = 1000000000;
  fIsHighResolution = true;
  fStart = TimeStamp();
  fActive = true;
  LogString(u"TLogClient Created", kThreadTag);
  // Started last, because Run uses the members set up above at once.
  fThread = std::thread([this] { Run(); });
}

TLogClient::~TLogClient() {
  LogString(u"TLogClient Gotta go now...", kThreadTag);
  TStringList threads;
  TThreadList::Output(threads);
  for (const TText& line : threads) LogString(line, kThreadTag);
  // Set before the event, so that the thread woken by it sees the flag and leaves its loop. The
  // join must end before the members are destroyed, as Run still uses them.
  fTerminated = true;
  fEventObject.SetEvent();
  if (fThread.joinable()) fThread.join();
  fActive = false;
}

uint32_t TLogClient::LogRegTag(TTextView aName) {
  const uint32_t number = RegisterLogTagName(aName);
  bool added;
  {
    std::lock_guard guard(fCriticalSection);
    // insert reports true only for a number not yet in the set, so a tag is announced once per
    // client however often it is registered. The lock is released before LogCommand.
    added = fAnnouncedTags.insert(number).second;
  }
  if (added) LogCommand(SafeFormat(u"Tag=%d:%s", {number, aName}), 0);
  return number;
}

void TLogClient::SetActive(bool aActive) {
  fActive = aActive;
  if (!aActive) {
    std::lock_guard guard(fCriticalSection);
    // Switching off drops the messages still waiting.
    fLogMessages.clear();
  }
  LogString(TText(u"Set TLogClient.Active to ") + (aActive ? u"True" : u"False"), kThreadTag);
}

size_t TLogClient::QueuedCount() {
  std::lock_guard guard(fCriticalSection);
  return fLogMessages.size();
}

void TLogClient::Run() {
  pthread_setname_np(pthread_self(), "TLogClient");
  try {
    Announce();
    Flush();
    for (;;) {
      fEventObject.WaitFor(INFINITE);
      // Flushing before the stop test hands over what was queued ahead of the shutdown.
      Flush();
      if (fTerminated.load()) break;
    }
  } catch (...) {
    // An exception ends the client's loop.
  }
}

void TLogClient::Announce() {
  for (const TStandardTag& tag : kStandardTags) LogCommand(SafeFormat(u"Tag=%d:%s", {tag.fNumber, tag.fName}), 0);
  LogString(u"Started %s", {TSystemUtils::AppName()}, 0);
  LogString(FromPath(TSystemUtils::AppFileName()), 0);
  LogString(u"Version %s", {TSystemUtils::AppVersion()}, 0);
}

void TLogClient::Flush() {
  TNamedPipeObjectList taken;
  {
    std::lock_guard guard(fCriticalSection);
    // Swapping the queue out keeps the lock short: Send runs without it, so a slow pipe does not
    // hold up other threads.
    taken.swap(fLogMessages);
  }
  for (auto& object : taken) Send(*object);
}

void TLogClient::Send(TNamedPipeObject& aObject) {
  // No log server hands out connection numbers to this program, so the
  // signature stays 0 and nothing is sent.
  if (fLogSignature == 0) return;
  aObject.ConnectID = fLogSignature;
  fPipeClient->SendMessage(aObject);
}

uint32_t TLogCollector::RegLogTag(TTextView aName) {
  // Before the client exists or after it was released the table answers alone.
  const TState state = State();
  // Both paths return the number from RegisterLogTagName; this one skips the announcement and does
  // not touch the client during or after its release.
  if (state == TState::Freeing || state == TState::Freed) return RegisterLogTagName(aName);
  return Instance().LogRegTag(aName);
}

void TLogCollector::LogFatal(TTextView aString) { TExceptionHandler::StoreException(aString); }

void TLogCollector::LogFatal(TTextView aFormat, const TFormatArgs& aArgs) { LogFatal(SafeFormat(aFormat, aArgs)); }

void TLogCollector::InitializerProc(TInitializerEvent aEvent) { SingletonServiceProc<TLogCollector>(aEvent); }

}  // namespace glyphtide
