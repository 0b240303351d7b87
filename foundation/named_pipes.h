// Client sockets on named pipes with overlapped reads and writes: a caller
// starts a read or a write, waits on the completion event of that direction
// (together with whatever else it waits for) and then collects the result.
//
// On Linux a pending operation is completed by a helper thread of the
// socket, which plays the part of the system's overlapped I/O: it waits
// until the socket is ready, transfers the bytes and signals the event.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "foundation/named_pipe_server.h"
#include "foundation/wait_handles.h"

namespace glyphtide {

enum class TPipeBlockingMode { pbmBlocking, pbmNonBlocking };
using enum TPipeBlockingMode;
enum class TPipeOpMode { pomAsynchronous, pomSynchronous };
using enum TPipeOpMode;
enum class TNamedPipeSocketStatus { ssIdle, ssReady, ssBusy, ssError };
using enum TNamedPipeSocketStatus;

GLYPHTIDE_DECLARE_EXCEPTION(ENamedPipeSocketException, Exception);
GLYPHTIDE_DECLARE_EXCEPTION(ENamedPipeNotConnected, ENamedPipeSocketException);

// Access bits of fAccess.
constexpr uint32_t kPipeAccessRead = 1;
constexpr uint32_t kPipeAccessWrite = 2;

// Only fAccess and fReadMode have an effect.
class TNamedPipeConfig : public TObjectEx {
 public:
  void Assign(const TNamedPipeConfig& aSource) { *this = aSource; }

  uint32_t fAccess = kPipeAccessRead | kPipeAccessWrite;
  TPipeBlockingMode fBlockMode = pbmBlocking;
  uint32_t fDefaultWait = 0;
  TPipeOpMode fOpMode = pomAsynchronous;
  TPipeMode fReadMode = pmMessage;
  uint32_t fReadSize = 0;
  TPipeMode fWriteMode = pmMessage;
  uint32_t fWriteSize = 0;
};

// Memory for reads: on failure sleeps 100 ms and tries again, at most 10
// more times; then returns nullptr.
void* GetMemoryRetry(size_t aSize);
void* ReallocMemoryRetry(void* aBlock, size_t aSize);

// The state of one direction of a socket.
class TNamedPipeRWStatus : public TObjectEx {
 public:
  TNamedPipeRWStatus();
  ~TNamedPipeRWStatus() override;
  TNamedPipeRWStatus(const TNamedPipeRWStatus&) = delete;
  TNamedPipeRWStatus& operator=(const TNamedPipeRWStatus&) = delete;

  // Owned buffers are blocks of GetMemoryRetry.
  void* SetBuffer(void* aBuffer, uint32_t aBufferSize, bool aOwns);
  void GetBuffer(void*& aBuffer, uint32_t& aBufferSize, bool aTakeOwnership);
  void FreeBuffer();

  bool fAsyncRequest = false;
  void* fBuffer = nullptr;
  uint32_t fBufferSize = 0;
  bool fOwnsBuffer = false;
  uint32_t fBytesRequested = 0;
  uint32_t fBytesTransferred = 0;
  uint32_t fErrorCode = 0;
  TText fErrorMsg;
  std::unique_ptr<TKernelEvent> fOpCompleted;
  bool fResult = false;
  TNamedPipeSocketStatus fStatus = ssIdle;
};

class TNamedPipeSocket : public TObjectEx {
 public:
  TNamedPipeSocket();
  ~TNamedPipeSocket() override;
  TNamedPipeSocket(const TNamedPipeSocket&) = delete;
  TNamedPipeSocket& operator=(const TNamedPipeSocket&) = delete;

  static uint32_t LogTag();

  bool Connected() const { return fHandle >= 0; }
  // Cancels pending reads and writes (waiting until they have let go of
  // their buffers) and closes the pipe.
  void Disconnect();

  // Starts a read of up to aSize bytes into a new owned buffer of the read status.
  void ReadNP(uint32_t aSize);
  // After the read completion event: collects the result into the read status.
  void UpdateReadResult();
  // Starts a write of aBuffer, which stays the caller's and must live until
  // the write has completed.
  void WriteNP(const void* aBuffer, uint32_t aSize);
  void UpdateWriteResult();

  TNamedPipeRWStatus& ReadStatus() { return *fReadStatus; }
  TNamedPipeRWStatus& WriteStatus() { return *fWriteStatus; }
  const TText& SocketError() const { return fSocketError; }

  std::function<void(TNamedPipeSocket& aSender)> fOnError;

 protected:
  void Attach(int aHandle, bool aMessageMode);

  TText fSocketError;

 private:
  // One overlapped operation of one direction.
  struct TOverlapped {
    std::thread fWorker;
    std::atomic<bool> fDone{false};
    std::atomic<bool> fCancelled{false};
    std::unique_ptr<TKernelEvent> fCancel;
    int fError = 0;  // errno of the transfer, 0 on success
    uint32_t fTransferred = 0;
    uint32_t fMoreData = 0;  // bytes of the message left in the pipe
  };

  void CheckUsable(TNamedPipeRWStatus& aStatus, const char16_t* aNotIdleMessage);
  void Fail(TNamedPipeRWStatus& aStatus, int aError);
  // Transfers without waiting; false when the pipe is not ready (EAGAIN).
  bool TryRead(TOverlapped& aOp, uint32_t aSize);
  bool TryWrite(TOverlapped& aOp, const uint8_t* aBuffer, uint32_t aSize);
  void StartPending(TOverlapped& aOp, TNamedPipeRWStatus& aStatus, short aEvents, std::function<bool()> aTransfer);
  void Finish(TOverlapped& aOp);
  void ReadMoreData();

  int fHandle = -1;
  bool fMessageMode = false;
  TOverlapped fReadOverlapped;
  TOverlapped fWriteOverlapped;
  std::unique_ptr<TNamedPipeRWStatus> fReadStatus;
  std::unique_ptr<TNamedPipeRWStatus> fWriteStatus;
  uint32_t fActiveThreadId = 0;
};

class TNamedPipeClientSocket : public TNamedPipeSocket {
 public:
  TNamedPipeClientSocket() = default;

  // Opens the existing pipe aName; false when it cannot be opened.
  bool Connect(TTextView aName);

  TNamedPipeConfig& Config() { return fConfig; }
  const TText& PipeName() const { return fPipeName; }

 private:
  TText fPipeName;
  TNamedPipeConfig fConfig;
};

}  // namespace glyphtide
