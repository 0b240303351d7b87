/*
 * Reads a page from an open device as the body of a progress thread. DoExecute repeats StartFrame,
 * ReadFrame and the assembler's EndFrame until the picture is whole, then moves it to fPage.
 * Errors and aborts leave by exception, and a destructor cancels the device on each way out.
 */
#include "shell/scanning/scan_worker.h"

#include <vector>

namespace glyphtide {

namespace {

constexpr char16_t kScanAction[] = u"Scanning";

// Ends the device's scan whichever way the run ends.
class TCancelOnExit {
 public:
  explicit TCancelOnExit(TSaneDevice& aDevice) : fDevice(aDevice) {}
  ~TCancelOnExit() { fDevice.Api().Cancel(fDevice.Handle()); }
  TCancelOnExit(const TCancelOnExit&) = delete;
  TCancelOnExit& operator=(const TCancelOnExit&) = delete;

 private:
  TSaneDevice& fDevice;
};

}  // namespace

TScanWorker::TScanWorker(TSaneDevice& aDevice) : TProgressThreadEx(u"Scan"), fDevice(aDevice) {}

TScanWorker::~TScanWorker() {
  // The thread uses this object's members, so it must have ended before they are destroyed.
  Terminate();
  WaitFor();
}

void TScanWorker::Abort() {
  // The abort is noted before the cancel, so that the loop finds Aborted set when the cancelled
  // read returns.
  TProgressThreadEx::Abort();
  fDevice.Api().Cancel(fDevice.Handle());
}

void TScanWorker::RaiseStatus(SANE_Status aStatus) {
  // A cancelled device can make the call fail; after an abort that status is not reported as a
  // scanner error.
  if (Aborted()) RaiseAborted();
  throw EScanError(SaneStatusText(fDevice.Api(), aStatus));
}

void TScanWorker::DoExecute() {
  fPage.Delete();
  TCancelOnExit cancel(fDevice);
  UpdateProgress(kScanAction, 0, true);
  while (!fAssembler.Complete()) {
    if (Aborted()) RaiseAborted();
    StartFrame();
    ReadFrame();
    fAssembler.EndFrame();
  }
  fPage = fAssembler.TakePage();
  UpdateProgress(kScanAction, 100, true);
}

void TScanWorker::StartFrame() {
  ISaneApi& api = fDevice.Api();
  const SANE_Status status = api.Start(fDevice.Handle());
  if (status != SANE_STATUS_GOOD) RaiseStatus(status);
  SANE_Parameters parameters{};
  // SANE's parameters are exact only after Start, which is called for each frame.
  const SANE_Status parametersStatus = api.GetParameters(fDevice.Handle(), &parameters);
  if (parametersStatus != SANE_STATUS_GOOD) RaiseStatus(parametersStatus);
  fAssembler.BeginFrame(parameters);
}

void TScanWorker::ReadFrame() {
  ISaneApi& api = fDevice.Api();
  std::vector<SANE_Byte> buffer(kReadBufferSize);
  int32_t emptyReads = 0;
  for (;;) {
    if (Aborted()) RaiseAborted();
    SANE_Int length = 0;
    const SANE_Status status = api.Read(fDevice.Handle(), buffer.data(), kReadBufferSize, &length);
    // A cancelled device may end the frame early as if it were whole.
    if (status == SANE_STATUS_EOF) {
      if (Aborted()) RaiseAborted();
      return;
    }
    if (status != SANE_STATUS_GOOD) RaiseStatus(status);
    // Checked before the cast to size_t, where a negative length would become huge.
    if (length < 0 || length > kReadBufferSize) throw EScanError(u"The scanner sent data that is not valid.");
    if (length == 0) {
      if (++emptyReads > kMaxEmptyReads) throw EScanError(u"The scanner stopped sending data.");
      Sleep(1);
      continue;
    }
    emptyReads = 0;
    fAssembler.AddData(std::span<const uint8_t>(buffer.data(), size_t(length)));
    // Ends the frame as EOF would, so a device that never stops sending cannot hold the loop.
    if (fAssembler.SurplusBytes() > kMaxSurplusBytes) return;
    UpdateProgress(kScanAction, fAssembler.Percent());
  }
}

}  // namespace glyphtide
