#include "foundation/sleep_inhibitor.h"

#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <mutex>

namespace glyphtide {

namespace {

// A bus without a login manager answers at once; one that hangs must not
// hold up the job for long.
constexpr uint64_t kInhibitTimeoutUsec = 1'000'000;

// The lock is the file descriptor the login manager hands out; closing it
// releases the lock.
class TLoginManagerInhibition final : public ISleepInhibition {
 public:
  explicit TLoginManagerInhibition(int aFile) : fFile(aFile) {}
  ~TLoginManagerInhibition() override { ::close(fFile); }

 private:
  int fFile;
};

struct TBusDeleter {
  void operator()(sd_bus* aBus) const { sd_bus_flush_close_unref(aBus); }
};
struct TMessageDeleter {
  void operator()(sd_bus_message* aMessage) const { sd_bus_message_unref(aMessage); }
};

std::mutex gProcLock;
TSleepInhibitorProc gProc;

TSleepInhibitorProc CurrentProc() {
  std::lock_guard guard(gProcLock);
  return gProc;
}

}  // namespace

std::unique_ptr<ISleepInhibition> TSleepInhibitor::InhibitThroughLoginManager(TTextView aWhy) {
  sd_bus* rawBus = nullptr;
  if (sd_bus_open_system(&rawBus) < 0) return nullptr;
  std::unique_ptr<sd_bus, TBusDeleter> bus(rawBus);
  sd_bus_message* rawCall = nullptr;
  if (sd_bus_message_new_method_call(bus.get(), &rawCall, "org.freedesktop.login1", "/org/freedesktop/login1",
                                     "org.freedesktop.login1.Manager", "Inhibit") < 0) {
    return nullptr;
  }
  std::unique_ptr<sd_bus_message, TMessageDeleter> call(rawCall);
  const std::string why = ToUtf8(aWhy);
  if (sd_bus_message_append(call.get(), "ssss", "sleep", "Glyphtide", why.c_str(), "block") < 0) return nullptr;
  sd_bus_message* rawReply = nullptr;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  const int called = sd_bus_call(bus.get(), call.get(), kInhibitTimeoutUsec, &error, &rawReply);
  sd_bus_error_free(&error);
  if (called < 0) return nullptr;
  std::unique_ptr<sd_bus_message, TMessageDeleter> reply(rawReply);
  int file = -1;
  if (sd_bus_message_read(reply.get(), "h", &file) < 0 || file < 0) return nullptr;
  // The descriptor belongs to the reply; the lock keeps a copy of its own.
  const int kept = ::fcntl(file, F_DUPFD_CLOEXEC, 3);
  if (kept < 0) return nullptr;
  return std::make_unique<TLoginManagerInhibition>(kept);
}

TSleepInhibitorProc TSleepInhibitor::SetInhibitorProc(TSleepInhibitorProc aProc) {
  std::lock_guard guard(gProcLock);
  TSleepInhibitorProc previous = std::move(gProc);
  gProc = std::move(aProc);
  return previous;
}

void TSleepInhibitor::Acquire(TTextView aWhy) {
  if (fInhibition || fTried) return;
  fTried = true;
  const TSleepInhibitorProc proc = CurrentProc();
  try {
    fInhibition = proc ? proc(aWhy) : InhibitThroughLoginManager(aWhy);
  } catch (...) {
    // Staying awake is a courtesy; a job never fails for it.
    fInhibition.reset();
  }
}

}  // namespace glyphtide
