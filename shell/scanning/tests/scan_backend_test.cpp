// Scans through SANE's own "test" backend.
#include <gtest/gtest.h>

#include "foundation/error_message.h"
#include "shell/progress_dialog.h"
#include "shell/scanning/scan_dialog.h"
#include "shell/scanning/scan_options.h"
#include "shell/scanning/scan_page.h"
#include "shell/scanning/scan_worker.h"
#include "shell/scanning/tests/dialog_script.h"
#include "shell/scanning/tests/test_backend.h"

namespace glyphtide {
namespace {

using testing_scan::TTestBackend;
using testing_scan::TTestBackendCase;

// Holds the results by value, so they outlive the worker and the device they came from.
struct TScanRun {
  TProgressThreadState State = tfBusy;
  TText Text;
  TBitmap32 Page;
};

// The results are read after WaitFor, when the worker's thread has ended and no longer changes
// them.
TScanRun RunScan(TSaneDevice& aDevice) {
  TScanWorker worker(aDevice);
  worker.Resume();
  worker.WaitFor();
  return {worker.FinishedState(), worker.FinishedText(), worker.TakePage()};
}

TScanRun ScanWith(const TTestBackendCase& aCase) {
  // A new backend for each scan keeps one case's options out of the next. It is declared before
  // the device, so the device is closed while the backend still exists.
  TTestBackend backend(aCase);
  TSaneDevice device(backend.Api(), TTestBackend::kDevice);
  return RunScan(device);
}

// What the backend announces before the scan (exact without fuzzy
// parameters).
SANE_Parameters Announced(const TTestBackendCase& aCase) {
  TTestBackend backend(aCase);
  TSaneDevice device(backend.Api(), TTestBackend::kDevice);
  SANE_Parameters parameters{};
  // Asked for without Start, so this is the estimate from the options and not the parameters of a
  // running scan.
  EXPECT_EQ(backend.Api().GetParameters(device.Handle(), &parameters), SANE_STATUS_GOOD);
  return parameters;
}

// The bytes of the scan as SANE hands them over, read plainly.
int64_t RawByteCount(const TTestBackendCase& aCase, int32_t& aBytesPerLine) {
  // Reads past TScanWorker, straight from the API, to get a count that doesn't depend on the code
  // under test. It covers a single pass, as Start is called once.
  TTestBackend backend(aCase);
  ISaneApi& api = backend.Api();
  TSaneDevice device(api, TTestBackend::kDevice);
  EXPECT_EQ(api.Start(device.Handle()), SANE_STATUS_GOOD);
  SANE_Parameters parameters{};
  api.GetParameters(device.Handle(), &parameters);
  aBytesPerLine = parameters.bytes_per_line;
  std::vector<SANE_Byte> buffer(65536);
  int64_t total = 0;
  SANE_Int length = 0;
  // Any status but GOOD ends the loop, the normal end of file as well as an error.
  while (api.Read(device.Handle(), buffer.data(), SANE_Int(buffer.size()), &length) == SANE_STATUS_GOOD) {
    total += length;
  }
  // SANE wants a cancel after the last read too, to end the scan.
  api.Cancel(device.Handle());
  return total;
}

int64_t CountPixels(const TBitmap32& aPage, TColor32 aColor) {
  int64_t count = 0;
  for (int32_t y = 0; y < aPage.Height(); ++y) {
    // The comparison adds 1 or 0 for each pixel.
    for (int32_t x = 0; x < aPage.Width(); ++x) count += aPage.Pixel(x, y) == aColor;
  }
  return count;
}

// Six forms in two colours make twelve scans. In a solid page each pixel must have the one colour,
// so a wrong bit order, sample size, inverted grey or lost line shows in the count.
TEST(ScanTestBackend, SolidPagesOfEveryForm) {
  struct TForm {
    const char* Mode;
    int Depth;
    bool ThreePass;
  };
  const TForm forms[] = {{"Gray", 1, false},  {"Gray", 8, false},   {"Gray", 16, false},
                         {"Color", 8, false}, {"Color", 16, false}, {"Color", 8, true}};
  for (const TForm& form : forms) {
    for (const bool black : {true, false}) {
      TTestBackendCase test;
      test.Mode = form.Mode;
      test.Depth = form.Depth;
      test.ThreePass = form.ThreePass;
      test.Picture = black ? "Solid black" : "Solid white";
      SCOPED_TRACE(test.Mode + " " + std::to_string(test.Depth) + (form.ThreePass ? " three-pass " : " ") +
                   test.Picture);
      const SANE_Parameters announced = Announced(test);
      const TScanRun run = ScanWith(test);
      ASSERT_EQ(run.State, tfCompleted) << ToUtf8(run.Text);
      EXPECT_EQ(run.Page.Width(), announced.pixels_per_line);
      EXPECT_EQ(run.Page.Height(), announced.lines);
      // Without this an empty page would pass the count below, as 0 of 0 pixels.
      EXPECT_GT(run.Page.Width(), 50);
      EXPECT_EQ(CountPixels(run.Page, black ? clBlack32 : clWhite32), int64_t(run.Page.Width()) * run.Page.Height());
    }
  }
}

// Scans the same picture in awkward ways and compares each page with one plain scan.
TEST(ScanTestBackend, FuzzyParametersPixelLossAndOneByteReadsGiveThePlainPage) {
  TTestBackendCase plain;
  plain.Picture = "Grid";
  plain.Resolution = 75;
  const TScanRun reference = ScanWith(plain);
  ASSERT_EQ(reference.State, tfCompleted) << ToUtf8(reference.Text);
  // The grid has both colours, so misread line starts would show.
  ASSERT_GT(CountPixels(reference.Page, clBlack32), 0);
  // If the picture had a single colour, the comparisons below would prove little.
  ASSERT_GT(CountPixels(reference.Page, clWhite32), 0);

  TTestBackendCase fuzzy = plain;
  fuzzy.FuzzyParameters = true;
  TTestBackendCase limited = plain;
  // The smallest reads split lines at every possible place, so the worker has to carry unfinished
  // lines from one read to the next.
  limited.ReadLimitSize = 1;
  for (const TTestBackendCase& test : {fuzzy, limited}) {
    const TScanRun run = ScanWith(test);
    ASSERT_EQ(run.State, tfCompleted) << ToUtf8(run.Text);
    EXPECT_TRUE(run.Page == reference.Page);
  }

  // Five pixels of each line are padding: the page is the plain one less
  // its last five columns.
  TTestBackendCase loss = plain;
  loss.PplLoss = 5;
  const TScanRun run = ScanWith(loss);
  ASSERT_EQ(run.State, tfCompleted) << ToUtf8(run.Text);
  // The sizes are asserted first, so the loop below stays inside both pages.
  ASSERT_EQ(run.Page.Width(), reference.Page.Width() - 5);
  ASSERT_EQ(run.Page.Height(), reference.Page.Height());
  int64_t differing = 0;
  for (int32_t y = 0; y < run.Page.Height(); ++y) {
    for (int32_t x = 0; x < run.Page.Width(); ++x) differing += run.Page.Pixel(x, y) != reference.Page.Pixel(x, y);
  }
  // One total instead of a check per pixel keeps a failure to one message.
  EXPECT_EQ(differing, 0);
}

TEST(ScanTestBackend, AHandScannerPageIsAsHighAsItsData) {
  TTestBackendCase test;
  test.HandScanner = true;
  test.Picture = "Solid white";
  const SANE_Parameters announced = Announced(test);
  // SANE's sign for a height not known in advance. Should the backend announce a real height, the
  // test would not reach the case it is meant for.
  ASSERT_EQ(announced.lines, -1);
  int32_t bytesPerLine = 0;
  const int64_t bytes = RawByteCount(test, bytesPerLine);
  ASSERT_GT(bytesPerLine, 0);
  const TScanRun run = ScanWith(test);
  ASSERT_EQ(run.State, tfCompleted) << ToUtf8(run.Text);
  EXPECT_EQ(run.Page.Width(), announced.pixels_per_line);
  // The height follows from the data: 1000 bytes at 100 a line are 10 lines. The division drops an
  // unfinished last line.
  EXPECT_EQ(run.Page.Height(), bytes / bytesPerLine);
  EXPECT_GT(run.Page.Height(), 0);
  EXPECT_EQ(CountPixels(run.Page, clWhite32), int64_t(run.Page.Width()) * run.Page.Height());
}

TEST(ScanTestBackend, AReadStatusOtherThanEndOfFileEndsWithSanesMessage) {
  // The backend's option takes the status by name, while the check needs its value for SANE's
  // message.
  for (const auto& [name, status] :
       {std::pair{"SANE_STATUS_JAMMED", SANE_STATUS_JAMMED}, std::pair{"SANE_STATUS_IO_ERROR", SANE_STATUS_IO_ERROR}}) {
    TTestBackendCase test;
    test.ReadStatus = name;
    const TScanRun run = ScanWith(test);
    EXPECT_EQ(run.State, tfError);
    EXPECT_EQ(ToUtf8(run.Text), sane_strstatus(status));
    // Lines that came before the failure are not handed out as a page.
    EXPECT_TRUE(run.Page.Empty());
  }
}

// A scan that takes many seconds: a large page whose data comes slowly.
TTestBackendCase SlowCase() {
  TTestBackendCase test;
  // 200 mm at 300 dpi are about 2362 pixels a side.
  test.Resolution = 300;
  test.WidthMm = 200;
  test.HeightMm = 200;
  // A fifth of a second.
  test.ReadDelayMicroseconds = 200000;
  return test;
}

TEST(ScanTestBackend, AbortCancelsAWaitingScan) {
  TTestBackend backend(SlowCase());
  TSaneDevice device(backend.Api(), TTestBackend::kDevice);
  TScanWorker worker(device);
  worker.Resume();
  // Past the first pieces of data, while the backend's reader waits.
  TThreadEx::Sleep(700);
  // Called from the test's thread while the worker's own thread is in the scan. WaitFor then
  // returns once the worker has noticed.
  worker.Abort();
  worker.WaitFor();
  // Had the scan been able to finish within the 700 ms, this would be tfCompleted; the slow case
  // prevents that.
  EXPECT_EQ(worker.FinishedState(), tfAbortedByUser) << ToUtf8(worker.FinishedText());
  EXPECT_TRUE(worker.TakePage().Empty());
}

TEST(ScanTestBackend, SettingsOfTheDevice) {
  TTestBackendCase test;
  test.WidthMm = 20;
  test.HeightMm = 10;
  TTestBackend backend(test);
  TSaneDevice device(backend.Api(), TTestBackend::kDevice);
  // Lists the devices while one is open: the listing must not depend on a closed device.
  const std::vector<TScanDeviceInfo> devices = ListScanDevices(backend.Api());
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].Name, "test:0");

  TScanSettings settings(device);
  // A range of 1..1200 dpi: the common steps inside it, 300 chosen.
  EXPECT_EQ(settings.Resolutions(), (std::vector<int32_t>{50, 75, 100, 150, 200, 240, 300, 400, 600, 1200}));
  // Asserted because an index of -1 would turn into a huge size_t in the next line.
  ASSERT_GE(settings.ResolutionIndex(), 0);
  EXPECT_EQ(settings.Resolutions()[size_t(settings.ResolutionIndex())], 300);
  EXPECT_EQ(settings.Modes(), (std::vector<std::string>{"Gray", "Color"}));
  EXPECT_EQ(settings.ModeIndex(), 0);

  settings.Apply("Color", 300);
  const TScanRun run = RunScan(device);
  ASSERT_EQ(run.State, tfCompleted) << ToUtf8(run.Text);
  // 20 x 10 mm at 300 dpi.
  EXPECT_NEAR(run.Page.Width(), 236, 1);
  // 10 / 25.4 * 300 is 118.1, and 20 mm give 236.2. The tolerance of 1 allows for the backend's
  // rounding.
  EXPECT_NEAR(run.Page.Height(), 118, 1);
}

// The whole scan from the dialog on: a jammed feeder and Cancel leave the
// page as it was.
TEST(ScanTestBackend, AFailedOrCancelledScanChangesNothing) {
  using testing_scan::On;
  using testing_scan::TDialogScript;
  // Swallows error messages during the test. The previous procedure is put back at the end.
  TErrorMessageProc previous = SetErrorMessageProc([](TTextView) {});
  TBitmap32 page(3, 3);
  page.Clear(Color32(9, 9, 9));
  const TBitmap32 before = page;
  const auto accept = On<TScanDialog>([](TScanDialog& aDialog) {
    EXPECT_EQ(aDialog.cbResolution->currentText(), "300 dpi");
    aDialog.btnOK->click();
    return true;
  });
  {
    TTestBackendCase jammed;
    jammed.ReadStatus = "SANE_STATUS_JAMMED";
    TTestBackend backend(jammed);
    QString shown;
    TDialogScript script({accept, On<TProgressDialog>([&](TProgressDialog& aDialog) {
                            // The button reads "Close" once the scan has failed. Until then the
                            // step answers false, which leaves it to be tried again.
                            if (aDialog.btnCancel->text() != "Close") return false;
                            // Read before the click, which closes the dialog.
                            shown = aDialog.lblAction->text();
                            aDialog.btnCancel->click();
                            return true;
                          })});
    EXPECT_EQ(ScanPage(nullptr, backend.Api(), page), soFailed);
    EXPECT_EQ(shown.toStdString(), sane_strstatus(SANE_STATUS_JAMMED));
    EXPECT_TRUE(page == before);
  }
  {
    TTestBackend backend(SlowCase());
    // Filled if the scan fails instead of being cancelled, so that the check below can say why.
    QString failure;
    TDialogScript script({accept,
                          // Once data comes; the backend's reader then mostly waits.
                          On<TProgressDialog>([](TProgressDialog& aDialog) {
                            // Waits for the first progress, so that Cancel meets a running scan
                            // and not one about to start.
                            if (aDialog.ProgressBar1->value() < 1) return false;
                            aDialog.btnCancel->click();
                            return true;
                          }),
                          On<TProgressDialog>([&](TProgressDialog& aDialog) {
                            // Only a failure would keep the dialog open.
                            if (aDialog.btnCancel->text() != "Close") return false;
                            failure = aDialog.lblAction->text();
                            aDialog.btnCancel->click();
                            return true;
                          })});
    EXPECT_EQ(ScanPage(nullptr, backend.Api(), page), soCancelled) << failure.toStdString();
    EXPECT_TRUE(page == before);
  }
  SetErrorMessageProc(std::move(previous));
}

}  // namespace
}  // namespace glyphtide
