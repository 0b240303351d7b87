// Runs an outside console program on a worker thread of its own, feeds its
// standard input through a pipe, reads its standard output and error
// through a private named pipe, and tells the descendant when the program
// has ended, with its exit code and an error text.
//
// The program is started with an argument vector and no shell, in the
// folder of its file, in a process group of its own, with every descriptor
// but the three standard ones closed. A program that the runner has to stop
// is killed with its process group and reported as a failure.
#pragma once

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/named_pipes.h"
#include "foundation/thread_ex.h"
#include "foundation/wait_handles.h"

namespace glyphtide {

enum class TConsoleAppState { casNotRunning, casFailed, casRunning, casEnded };
using enum TConsoleAppState;

class TThreadedConsoleAppRunner : public TThreadEx {
 public:
  static constexpr uint32_t kNoExitCode = 0xFFFFFFFF;
  // The exit code of a program that the runner killed.
  static constexpr uint32_t kKilledExitCode = 0xFFFFFFFE;

  // Created suspended: the descendant sets fFileName and fParameters, then calls Start.
  TThreadedConsoleAppRunner();
  ~TThreadedConsoleAppRunner() override;

  // The parameters joined by blanks; an item holding a blank or a double
  // quote (or empty) is enclosed in double quotes, inner ones doubled.
  TText ParametersText() const;
  // Writes to the program's standard input; the result is ignored.
  void Write(std::string_view aText);

  TConsoleAppState AppState() const;
  uint32_t ExitCode() const { return fExitCode; }
  const TText& LastError() const { return fLastError; }
  const TText& PipeName() const { return fPipeName; }

 protected:
  void DoTerminate() override;
  void Execute() override;

  // Each chunk of the program's output as it arrives.
  virtual void DataReceived(const std::string& /*aText*/) {}
  virtual void SetLastErrorText(TTextView aText) { fLastError = TText(aText); }
  void SetLastErrorFmt(TTextView aFormat, const TFormatArgs& aArgs);
  virtual void DoAppTerminated(uint32_t /*aExitCode*/, const TText& /*aError*/) {}

  uint32_t fExitCode = kNoExitCode;
  TText fFileName;
  bool fLineBreaks = false;
  std::vector<TText> fParameters;
  // The tail of the program's output as text, at most 1024 characters.
  TText fMessage;

 private:
  void CreatePipes();
  void ClosePipes();
  bool StartProcess();
  void RunLoop();
  void StopProcess();
  bool WaitForProcessEnd(uint32_t aTimeoutMs);
  void DrainOutput();
  bool CollectRead();
  void Received(const char* aBytes, size_t aCount);
  void ComposeResult();
  void SetAppState(TConsoleAppState aState);

  mutable std::mutex fProcessLock;  // guards fAppState, fProcess and fKilled
  TConsoleAppState fAppState = casNotRunning;
  std::unique_ptr<TExtProcess> fProcess;
  bool fKilled = false;

  int fReadPipeRx = -1;
  int fReadPipeTx = -1;
  int fWritePipeTx = -1;
  std::unique_ptr<TKernelEvent> fTermEvent;
  std::vector<TWaitHandle*> fEventList;
  TText fPipeName;
  std::unique_ptr<TNamedPipeClientSocket> fWritePipe;
  TText fLastError;
  std::string fPendingBytes;  // an incomplete UTF-8 sequence at the end of the last chunk
};

}  // namespace glyphtide
