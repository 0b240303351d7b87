/*
 * Runs reads and writes on a pipe socket without blocking the caller. ReadNP and WriteNP first try
 * the transfer at once; if the socket would block, StartPending hands it to a worker thread that
 * polls the socket and a cancel event. Either way fOpCompleted is set at the end, and the caller
 * then collects the outcome with UpdateReadResult or UpdateWriteResult, which move the status from
 * busy to ready or error. One operation per direction can be open at a time, and CheckUsable
 * checks that both directions are used from the same thread.
 */
#include "foundation/named_pipes.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "foundation/thread_ex.h"
#include "foundation/thread_ids.h"

namespace glyphtide {

namespace {

// The transfer found more of the current message than the buffer holds.
constexpr int kMoreData = EMSGSIZE;

// Reported for a read at the end of the pipe (the other side has closed).
constexpr int kPipeEnded = EPIPE;

// Retries after the first attempt: 11 attempts and 10 pauses of 100 ms, about one second before
// giving up.
constexpr int kRetries = 10;

template <class F>
void* RetryAllocation(F&& aAllocate) {
  for (int attempt = 0;; ++attempt) {
    if (void* block = aAllocate()) return block;
    if (attempt == kRetries) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

int ConnectSocket(const std::filesystem::path& aPath, int aType) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Relies on NamedPipePath having checked that the path fits sun_path; the zeroed address
  // supplies the closing NUL.
  std::memcpy(address.sun_path, aPath.c_str(), aPath.native().size());
  const int fd = ::socket(AF_UNIX, aType | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  const int error = errno;
  ::close(fd);
  errno = error;
  return -1;
}

}  // namespace

void* GetMemoryRetry(size_t aSize) {
  // malloc(0) may return null without having failed, which would look like a lack of memory to the
  // retry loop, so a size of 0 asks for 1 byte.
  return RetryAllocation([aSize] { return std::malloc(aSize ? aSize : 1); });
}

void* ReallocMemoryRetry(void* aBlock, size_t aSize) {
  // On failure the old block is still valid and belongs to the caller.
  return RetryAllocation([aBlock, aSize] { return std::realloc(aBlock, aSize ? aSize : 1); });
}

TNamedPipeRWStatus::TNamedPipeRWStatus() : fOpCompleted(CreateObjectKernelEvent(*this, u"fOpCompleted")) {}

TNamedPipeRWStatus::~TNamedPipeRWStatus() {
  fOpCompleted.reset();
  FreeBuffer();
}

void* TNamedPipeRWStatus::SetBuffer(void* aBuffer, uint32_t aBufferSize, bool aOwns) {
  if (!aBuffer) RaiseError(u"Buffer (SetBuffer) is nil while expecting %d bytes!", {aBufferSize});
  if (aBuffer != fBuffer) FreeBuffer();
  fBuffer = aBuffer;
  fBufferSize = aBufferSize;
  fOwnsBuffer = aOwns;
  return aBuffer;
}

// aBufferSize carries the expected size in, used for the error text, and the real size out. With
// aTakeOwnership the status forgets the block, so it will not free it later.
void TNamedPipeRWStatus::GetBuffer(void*& aBuffer, uint32_t& aBufferSize, bool aTakeOwnership) {
  if (!fBuffer) RaiseError(u"Buffer (GetBuffer) is nil while expecting %d bytes!", {aBufferSize});
  aBuffer = fBuffer;
  aBufferSize = fBufferSize;
  if (aTakeOwnership) {
    fBuffer = nullptr;
    fBufferSize = 0;
    fOwnsBuffer = false;
  }
}

void TNamedPipeRWStatus::FreeBuffer() {
  // Caller memory, as WriteNP passes in, is dropped without being freed. Owned blocks must come
  // from malloc or realloc.
  if (fOwnsBuffer) std::free(fBuffer);
  fBuffer = nullptr;
  fBufferSize = 0;
  fOwnsBuffer = false;
}

TNamedPipeSocket::TNamedPipeSocket()
    : fReadStatus(std::make_unique<TNamedPipeRWStatus>()), fWriteStatus(std::make_unique<TNamedPipeRWStatus>()) {
  fReadOverlapped.fCancel = std::make_unique<TKernelEvent>(true, false);
  fWriteOverlapped.fCancel = std::make_unique<TKernelEvent>(true, false);
}

TNamedPipeSocket::~TNamedPipeSocket() {
  if (Connected()) {
    LogError(u"Socket has not been disconnected yet!");
    Disconnect();
  }
  // A std::thread that is still joinable ends the program when destroyed, and the workers use
  // members of this object.
  Finish(fReadOverlapped);
  Finish(fWriteOverlapped);
}

uint32_t TNamedPipeSocket::LogTag() {
  static const uint32_t tag = RegLogTag(u"PipeSocket");
  return tag;
}

void TNamedPipeSocket::Attach(int aHandle, bool aMessageMode) {
  fHandle = aHandle;
  fMessageMode = aMessageMode;
}

void TNamedPipeSocket::Disconnect() {
  if (!Check(Connected(), u"Socket is already disconnected")) return;
  Check(fActiveThreadId == 0 || fActiveThreadId == GetCurrentThreadId(),
        u"Only the calling thread (R/W) can disconnect, see MSDN: CancelIO");
  // Workers are stopped and joined before the descriptor is closed, since its number could be
  // reused while a worker still polls it.
  for (auto [op, status] : {std::pair{&fReadOverlapped, fReadStatus.get()}, {&fWriteOverlapped, fWriteStatus.get()}}) {
    if (!op->fWorker.joinable()) continue;
    op->fCancel->SetEvent();
    Finish(*op);
    if (op->fCancelled.load() && status->fStatus == ssBusy) Fail(*status, ECANCELED);
  }
  ::close(fHandle);
  fHandle = -1;
}

void TNamedPipeSocket::Finish(TOverlapped& aOp) {
  if (aOp.fWorker.joinable()) aOp.fWorker.join();
}

void TNamedPipeSocket::CheckUsable(TNamedPipeRWStatus& aStatus, const char16_t* aNotIdleMessage) {
  CheckValidInstance();
  if (!Connected()) RaiseErrorOfClass<ENamedPipeNotConnected>(u"Not connected");
  // A busy or failed status is refused, so a new operation cannot start before the last result has
  // been collected.
  if (aStatus.fStatus != ssIdle && aStatus.fStatus != ssReady) RaiseError(aNotIdleMessage);
  if (fActiveThreadId == 0) {
    fActiveThreadId = GetCurrentThreadId();
  } else {
    Check(fActiveThreadId == GetCurrentThreadId(),
          u"Read and write operations can only be done from the same thread context");
  }
}

void TNamedPipeSocket::Fail(TNamedPipeRWStatus& aStatus, int aError) {
  LogDebug(u"Pipe error");
  fSocketError = SystemErrorMessage(aError);
  aStatus.fErrorCode = static_cast<uint32_t>(aError);
  aStatus.fResult = false;
  aStatus.fStatus = ssError;
  aStatus.fOpCompleted->SetEvent();
}

// Returns true when the read has ended, with success or an error in aOp, and false when it must
// wait for data.
bool TNamedPipeSocket::TryRead(TOverlapped& aOp, uint32_t aSize) {
  auto* buffer = static_cast<uint8_t*>(fReadStatus->fBuffer);
  ssize_t received;
  if (fMessageMode) {
    // Peek first: a message longer than the buffer stays in the pipe, and
    // ReadMoreData fetches it whole.
    do {
      // MSG_TRUNC makes recv return the real message length, not the copied part. A 250-byte
      // message and a 100-byte buffer give 250, so fTransferred is 100 and fMoreData 150.
      received = ::recv(fHandle, buffer, aSize, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
    } while (received < 0 && errno == EINTR);
    if (received > static_cast<ssize_t>(aSize)) {
      aOp.fTransferred = aSize;
      aOp.fMoreData = static_cast<uint32_t>(received - aSize);
      aOp.fError = kMoreData;
      return true;
    }
  }
  do {
    received = ::recv(fHandle, buffer, aSize, MSG_DONTWAIT);
  } while (received < 0 && errno == EINTR);
  if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
  aOp.fError = received < 0 ? errno : (received == 0 && aSize > 0 ? kPipeEnded : 0);
  aOp.fTransferred = received > 0 ? static_cast<uint32_t>(received) : 0;
  return true;
}

// fTransferred carries the progress between calls: if 100 of 250 bytes were sent before the socket
// filled up, the worker's next call goes on at byte 100. MSG_NOSIGNAL turns a closed peer into an
// EPIPE error in place of a SIGPIPE signal.
bool TNamedPipeSocket::TryWrite(TOverlapped& aOp, const uint8_t* aBuffer, uint32_t aSize) {
  while (aOp.fTransferred < aSize) {
    const ssize_t sent =
        ::send(fHandle, aBuffer + aOp.fTransferred, aSize - aOp.fTransferred, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    if (sent < 0) {
      aOp.fError = errno;
      return true;
    }
    aOp.fTransferred += static_cast<uint32_t>(sent);
  }
  return true;
}

void TNamedPipeSocket::StartPending(TOverlapped& aOp, TNamedPipeRWStatus& aStatus, short aEvents,
                                    std::function<bool()> aTransfer) {
  // The worker holds references to aOp and aStatus, and assigning over a joinable thread would end
  // the program, so callers run Finish first.
  aOp.fWorker = std::thread([this, &aOp, &aStatus, aEvents, transfer = std::move(aTransfer)] {
    pollfd fds[2] = {{fHandle, aEvents, 0}, {aOp.fCancel->WaitFd(), POLLIN, 0}};
    for (;;) {
      const int ready = ::poll(fds, 2, -1);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) {
        aOp.fError = errno;
        break;
      }
      // Checked before the socket so that cancelling wins when both are ready.
      if (fds[1].revents != 0) {
        aOp.fCancelled = true;
        aOp.fError = ECANCELED;
        break;
      }
      if (fds[0].revents != 0 && transfer()) break;
    }
    // Set after the results and before the event, so that a woken caller finds fDone true and the
    // fields filled in.
    aOp.fDone.store(true);
    aStatus.fOpCompleted->SetEvent();
  });
}

void TNamedPipeSocket::ReadNP(uint32_t aSize) {
  CheckUsable(*fReadStatus, u"Read: Socket is not idle or ready");
  Finish(fReadOverlapped);
  fReadStatus->SetBuffer(GetMemoryRetry(aSize), aSize, true);
  fReadStatus->fStatus = ssBusy;
  TOverlapped& op = fReadOverlapped;
  op.fDone = false;
  op.fCancelled = false;
  op.fError = 0;
  op.fTransferred = 0;
  op.fMoreData = 0;
  if (TryRead(op, aSize)) {
    // kMoreData is not a failure here: the buffer is full and UpdateReadResult fetches the rest.
    if (op.fError != 0 && op.fError != kMoreData) {
      Fail(*fReadStatus, op.fError);
      return;
    }
    op.fDone = true;
    if (op.fError == kMoreData) {
      LogInfo(u"Pipesocketread: " + SystemErrorMessage(op.fError));
      LogDebug(u"More data available in pipe");
    } else {
      LogDebug(u"Synchronous READ event finished - does this even happen ??");
    }
    // The status stays busy although the data is here; UpdateReadResult expects that and makes it
    // ready.
    fReadStatus->fOpCompleted->SetEvent();
    return;
  }
  LogInfo(u"Pipesocketread: " + SystemErrorMessage(EINPROGRESS));
  LogDebug(u"Event was scheduled (IO Pending)");
  StartPending(op, *fReadStatus, POLLIN, [this, &op, aSize] { return TryRead(op, aSize); });
}

void TNamedPipeSocket::UpdateReadResult() {
  TNamedPipeRWStatus& status = *fReadStatus;
  if (status.fStatus == ssError) {
    status.fResult = false;
    return;
  }
  if (status.fStatus != ssBusy) RaiseError(u"UpdateReadResult: Socket is not in busy state!");
  TOverlapped& op = fReadOverlapped;
  if (!op.fDone.load()) {
    Fail(status, EINPROGRESS);
    return;
  }
  Finish(op);
  status.fResult = op.fError == 0;
  status.fBytesTransferred = op.fTransferred;
  status.fStatus = ssReady;
  if (op.fError == kMoreData) {
    ReadMoreData();
    status.fResult = true;
  } else if (op.fError != 0) {
    fSocketError = SystemErrorMessage(op.fError);
    status.fErrorCode = static_cast<uint32_t>(op.fError);
    status.fStatus = ssError;
  }
}

// Grows the read buffer and takes the message that TryRead left in the pipe. With 100 bytes held
// and 250 waiting, left is 150 and the buffer becomes 250.
void TNamedPipeSocket::ReadMoreData() {
  TNamedPipeRWStatus& status = *fReadStatus;
  // One byte is enough to peek, since MSG_TRUNC reports the full length.
  uint8_t probe;
  const ssize_t total = ::recv(fHandle, &probe, 1, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
  if (total < static_cast<ssize_t>(status.fBytesTransferred)) RaiseError(u"ReadMoreData failed");
  const uint32_t left = static_cast<uint32_t>(total) - status.fBytesTransferred;
  void* block = nullptr;
  uint32_t size = 0;
  status.GetBuffer(block, size, true);
  void* grown = ReallocMemoryRetry(block, size_t{size} + left);
  // When growing fails, the old block is freed here and SetBuffer raises on the null pointer.
  if (!grown) std::free(block);
  status.SetBuffer(grown, size + left, true);
  // The bytes already handed out are still in the pipe: take the whole message.
  const ssize_t received = ::recv(fHandle, grown, size + left, MSG_DONTWAIT);
  if (received < 0) RaiseError(u"ReadMoreData, ReadFile failed ???");
  if (received != total) {
    RaiseError(u"ReadMoreData: %d bytes avail, but %d bytes read??",
               {left, static_cast<long long>(received) - status.fBytesTransferred});
  }
  status.fBytesTransferred += left;
}

void TNamedPipeSocket::WriteNP(const void* aBuffer, uint32_t aSize) {
  CheckUsable(*fWriteStatus, u"Write: Socket is not idle or ready");
  Finish(fWriteOverlapped);
  // The buffer stays the caller's and is not copied, so it must stay valid and unchanged until the
  // write has completed.
  fWriteStatus->SetBuffer(const_cast<void*>(aBuffer), aSize, false);
  fWriteStatus->fStatus = ssBusy;
  TOverlapped& op = fWriteOverlapped;
  op.fDone = false;
  op.fCancelled = false;
  op.fError = 0;
  op.fTransferred = 0;
  const auto* bytes = static_cast<const uint8_t*>(aBuffer);
  if (TryWrite(op, bytes, aSize)) {
    if (op.fError != 0) {
      const int error = op.fError;
      fSocketError = SystemErrorMessage(error);
      LogFatal(u"Synchronous WRITE event failed with error %d %s", {error, fSocketError});
      Fail(*fWriteStatus, error);
      return;
    }
    op.fDone = true;
    fWriteStatus->fOpCompleted->SetEvent();
    return;
  }
  StartPending(op, *fWriteStatus, POLLOUT, [this, &op, bytes, aSize] { return TryWrite(op, bytes, aSize); });
}

void TNamedPipeSocket::UpdateWriteResult() {
  TNamedPipeRWStatus& status = *fWriteStatus;
  if (status.fStatus == ssError) {
    status.fResult = false;
    return;
  }
  if (status.fStatus != ssBusy) RaiseError(u"UpdateWriteResult: Socket is not in busy state!");
  TOverlapped& op = fWriteOverlapped;
  if (!op.fDone.load()) {
    Fail(status, EINPROGRESS);
    return;
  }
  Finish(op);
  status.fResult = op.fError == 0;
  status.fBytesTransferred = op.fTransferred;
  status.fStatus = ssReady;
  if (op.fError != 0) {
    fSocketError = SystemErrorMessage(op.fError);
    status.fErrorCode = static_cast<uint32_t>(op.fError);
    status.fStatus = ssError;
  }
}

bool TNamedPipeClientSocket::Connect(TTextView aName) {
  if (Connected()) RaiseError(u".Connect: Already connected");
  if (!IsValidPipeName(aName)) RaiseError(u".Connect: Invalid pipe name \"%s\"", {aName});
  fPipeName = u"\\\\.\\pipe\\" + TText(aName);
  std::filesystem::path path;
  if (!NamedPipePath(aName, path)) {
    fSocketError = SystemErrorMessage(errno);
    return false;
  }
  bool messagePipe = false;
  // Linux reports EPROTOTYPE when the listener has another socket type, so the server's pipe type
  // is found by trying stream first and then sequenced packets.
  int fd = ConnectSocket(path, SOCK_STREAM);
  if (fd < 0 && errno == EPROTOTYPE) {
    fd = ConnectSocket(path, SOCK_SEQPACKET);
    messagePipe = true;
  }
  if (fd < 0) {
    fSocketError = SystemErrorMessage(errno);
    return false;
  }
  // A direction that was not asked for is shut down, so the pipe behaves as one-way.
  if ((fConfig.fAccess & kPipeAccessWrite) == 0) ::shutdown(fd, SHUT_WR);
  if ((fConfig.fAccess & kPipeAccessRead) == 0) ::shutdown(fd, SHUT_RD);
  if (fConfig.fReadMode == pmMessage && !messagePipe) {
    ::close(fd);
    RaiseError(u"Connect: Failed to set pipe read mode: %s", {SystemErrorMessage(EPROTOTYPE)});
  }
  Attach(fd, messagePipe);
  return true;
}

}  // namespace glyphtide
