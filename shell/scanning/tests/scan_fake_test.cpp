// The scan's worker, settings, dialog and flow against a scanner in memory:
// the paths a real backend seldom takes.
#include <gtest/gtest.h>

#include "foundation/error_message.h"
#include "shell/progress_dialog.h"
#include "shell/scanning/scan_dialog.h"
#include "shell/scanning/scan_page.h"
#include "shell/scanning/scan_worker.h"
#include "shell/scanning/tests/dialog_script.h"
#include "shell/scanning/tests/fake_sane_api.h"

namespace glyphtide {
namespace {

using testing_scan::FrameParameters;
using testing_scan::On;
using testing_scan::TDialogScript;
using testing_scan::TFakeFrame;
using testing_scan::TFakeSaneApi;

// One byte per pixel without padding, so bytes per line equal the width: 4 x 4 gives 16 bytes. It
// is marked as the last frame, so a scan of it needs one Start.
TFakeFrame GreyFrame(int32_t aWidth, int32_t aLines, uint8_t aValue) {
  TFakeFrame frame;
  frame.Parameters = FrameParameters(SANE_FRAME_GRAY, 8, aWidth, aLines, aWidth);
  frame.Data.assign(size_t(aWidth) * size_t(aLines), aValue);
  return frame;
}

// The text is kept as UTF-8, to compare directly with SANE's C strings.
struct TWorkerRun {
  TProgressThreadState State;
  std::string Text;
  TBitmap32 Page;
};

// Runs one scan without a dialog. The worker is declared after the device it uses and so is
// destroyed first.
TWorkerRun RunWorker(TFakeSaneApi& aApi) {
  TSaneDevice device(aApi, "fake:0");
  TScanWorker worker(device);
  worker.Resume();
  worker.WaitFor();
  return {worker.FinishedState(), ToUtf8(worker.FinishedText()), worker.TakePage()};
}

TEST(ScanWorkerFake, EndsWithSanesMessageOrTheDataFault) {
  struct TCase {
    const char* Name;
    std::function<void(TFakeSaneApi&)> Setup;
    const char* Error;
  };
  const TCase cases[] = {
      {"start refused", [](TFakeSaneApi& aApi) { aApi.StartStatus = SANE_STATUS_COVER_OPEN; },
       sane_strstatus(SANE_STATUS_COVER_OPEN)},
      {"no documents", [](TFakeSaneApi&) {}, sane_strstatus(SANE_STATUS_NO_DOCS)},
      {"read fails",
       [](TFakeSaneApi& aApi) {
         aApi.Frames.push_back(GreyFrame(4, 4, 0));
         // All 16 bytes arrive before the error: complete data doesn't save a scan whose last
         // status is a failure.
         aApi.Frames.back().EndStatus = SANE_STATUS_IO_ERROR;
       },
       sane_strstatus(SANE_STATUS_IO_ERROR)},
      {"claims more than it may",
       [](TFakeSaneApi& aApi) {
         aApi.Frames.push_back(GreyFrame(4, 4, 0));
         // One more than the buffer holds. The worker has to check the length before it uses it,
         // or it would read past the end of its buffer.
         aApi.Frames.back().ForcedLength = TScanWorker::kReadBufferSize + 1;
       },
       "The scanner sent data that is not valid."},
      {"bad parameters",
       [](TFakeSaneApi& aApi) {
         aApi.Frames.push_back(GreyFrame(4, 4, 0));
         aApi.Frames.back().Parameters.depth = 12;
       },
       "The scanner sends 12 bits per sample, which is not supported."},
      {"second pass missing",
       [](TFakeSaneApi& aApi) {
         TFakeFrame red = GreyFrame(4, 4, 0);
         red.Parameters.format = SANE_FRAME_RED;
         // Promises another pass, so the worker calls Start again. The queue is empty by then,
         // which gives SANE_STATUS_NO_DOCS.
         red.Parameters.last_frame = SANE_FALSE;
         aApi.Frames.push_back(red);
       },
       sane_strstatus(SANE_STATUS_NO_DOCS)},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    // A new fake for each case, as frames, statuses and the cancel count stay set.
    TFakeSaneApi api;
    test.Setup(api);
    const TWorkerRun run = RunWorker(api);
    EXPECT_EQ(run.State, tfError);
    EXPECT_EQ(run.Text, test.Error);
    EXPECT_TRUE(run.Page.Empty());
    EXPECT_GE(api.Cancels, 1);  // the device's scan is ended in every case
  }
}

TEST(ScanWorkerFake, ThreePassesAndSurplusData) {
  TFakeSaneApi api;
  // Not in the usual order, so the worker must place each pass by its format and not by its
  // position.
  for (const SANE_Frame format : {SANE_FRAME_BLUE, SANE_FRAME_RED, SANE_FRAME_GREEN}) {
    TFakeFrame frame = GreyFrame(3, 2, uint8_t(format * 10));
    frame.Parameters.format = format;
    // Green comes third here and so ends the scan.
    frame.Parameters.last_frame = format == SANE_FRAME_GREEN ? SANE_TRUE : SANE_FALSE;
    // A pass needs 6 bytes. The first read brings 4096, so the surplus starts inside a read that
    // also has valid data.
    frame.Data.resize(frame.Data.size() + 100000, 7);  // dropped
    api.Frames.push_back(frame);
  }
  const TWorkerRun run = RunWorker(api);
  ASSERT_EQ(run.State, tfCompleted) << run.Text;
  EXPECT_EQ(api.Starts, 3);
  ASSERT_EQ(run.Page.Width(), 3);
  ASSERT_EQ(run.Page.Height(), 2);
  // The last pixel of the page. Red, green and blue have the values 2, 3 and 4, so the colour is
  // 20, 30, 40.
  EXPECT_EQ(run.Page.Pixel(2, 1), Color32(SANE_FRAME_RED * 10, SANE_FRAME_GREEN * 10, SANE_FRAME_BLUE * 10));
}

TEST(ScanWorkerFake, AbortCancelsTheDeviceWhileAReadWaits) {
  TFakeSaneApi api;
  api.Frames.push_back(GreyFrame(4, 4, 0));
  api.Frames.back().BlockAtEnd = true;
  // Two of the four lines, so the worker still wants data when the read blocks.
  api.Frames.back().Data.resize(8);
  TSaneDevice device(api, "fake:0");
  TScanWorker worker(device);
  worker.Resume();
  while (!api.Waiting) TThreadEx::Sleep(1);
  // Waiting has been seen, so the worker is inside Read and can't look at a flag of its own.
  // Unless Abort reaches the device's Cancel, WaitFor would not return.
  worker.Abort();
  worker.WaitFor();
  EXPECT_TRUE(api.CancelledWhileReading);
  EXPECT_EQ(worker.FinishedState(), tfAbortedByUser);
  EXPECT_TRUE(worker.TakePage().Empty());
}

// Each case checks the values offered, the one chosen, and the raw word that Apply leaves in the
// device. 300 dpi is chosen where it is offered, otherwise the current value.
TEST(ScanSettingsFake, OffersAndSetsTheDevicesValues) {
  struct TCase {
    const char* Name;
    std::function<void(TFakeSaneApi&)> Setup;
    std::vector<int32_t> Resolutions;
    int32_t Chosen;
    SANE_Word Stored;  // after Apply("Color", 300 or the chosen value)
  };
  const TCase cases[] = {
      {"list with 300", [](TFakeSaneApi&) {}, {75, 150, 300, 600}, 300, 300},
      {"list without 300: the current value",
       [](TFakeSaneApi& aApi) {
         aApi.SetResolutionWordList({100, 200, 400}, 200);
       },
       {100, 200, 400},
       200,
       200},
      {"fixed-point list",
       [](TFakeSaneApi& aApi) {
         // The values are offered as plain dpi, while the device must get the fixed-point word,
         // 19660800 for 300.
         aApi.SetResolutionWordList({150, 300}, 150, true);
       },
       {150, 300},
       300,
       SANE_FIX(300)},
      {"range in steps of 100",
       [](TFakeSaneApi& aApi) {
         // The common resolutions that fit the steps: 50 and 75 lie below the range, 150 and 240
         // between two steps.
         aApi.SetResolutionRange({100, 1200, 100}, 100);
       },
       {100, 200, 300, 400, 600, 1200},
       300,
       300},
      {"range without 300",
       [](TFakeSaneApi& aApi) {
         // A step of 0 allows each value in the range. 800 is still not offered, as the ends of a
         // range are not added to the common resolutions.
         aApi.SetResolutionRange({400, 800, 0}, 600);
       },
       {400, 600},
       600,
       600},
      {"bad values are left out",
       [](TFakeSaneApi& aApi) {
         // Zero, negative and absurdly large values are dropped one by one, and the rest of the
         // list stays usable.
         aApi.SetResolutionWordList({-5, 0, 150, 2000000}, 150);
       },
       {150},
       150,
       150},
      {"the mode moves the resolution option",
       [](TFakeSaneApi& aApi) { aApi.ModeMovesResolution = true; },
       {75, 150, 300, 600},
       300,
       300},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    TFakeSaneApi api;
    test.Setup(api);
    TSaneDevice device(api, "fake:0");
    TScanSettings settings(device);
    EXPECT_EQ(settings.Resolutions(), test.Resolutions);
    ASSERT_GE(settings.ResolutionIndex(), 0);
    EXPECT_EQ(settings.Resolutions()[size_t(settings.ResolutionIndex())], test.Chosen);
    EXPECT_EQ(settings.Modes(), (std::vector<std::string>{"Lineart", "Gray", "Color"}));
    // "Gray", the fake's current mode.
    EXPECT_EQ(settings.ModeIndex(), 1);
    // In the last case setting the mode moves the resolution from option 3 to 5. Apply has to find
    // it again, as the fake refuses the old index.
    settings.Apply("Color", test.Chosen);
    EXPECT_EQ(api.Mode, "Color");
    EXPECT_EQ(api.Resolution, test.Stored);
  }
}

TEST(ScanSettingsFake, ARefusedValueRaisesSanesMessage) {
  TFakeSaneApi api;
  TSaneDevice device(api, "fake:0");
  TScanSettings settings(device);
  // Set after the settings were read, so that it is Apply that fails and not the constructor.
  api.SetStatus = SANE_STATUS_INVAL;
  try {
    settings.Apply("Gray", 300);
    ADD_FAILURE() << "applied";
  } catch (const EScanError& e) {
    EXPECT_EQ(ToUtf8(e.Message()), sane_strstatus(SANE_STATUS_INVAL));
  }
  // With the refusal lifted, the next exception can come just from the length: 40 characters
  // against an option of 32 bytes, which the fake itself does not check.
  api.SetStatus = SANE_STATUS_GOOD;
  EXPECT_THROW(settings.Apply(std::string(40, 'x'), 300), EScanError);  // longer than the option holds
}

class ScanDialogFake : public ::testing::Test {
 protected:
  // Devices have to be added before this call, since Initialize lists them and reads the settings.
  std::unique_ptr<TScanDialog> Dialog() {
    auto dialog = CreateForm<TScanDialog>(nullptr, fApi);
    dialog->Initialize();
    return dialog;
  }
  TFakeSaneApi fApi;
};

TEST_F(ScanDialogFake, ListsTheDevicesAndPresetsTheirSettings) {
  fApi.AddDevice("fake:0", "Acme", "Flat 9");
  // Without vendor and model the entry is the bare name, with no brackets.
  fApi.AddDevice("fake:1", "", "");
  auto dialog = Dialog();
  ASSERT_EQ(dialog->cbDevice->count(), 2);
  EXPECT_EQ(dialog->cbDevice->itemText(0), "Acme Flat 9 (fake:0)");
  EXPECT_EQ(dialog->cbDevice->itemText(1), "fake:1");
  EXPECT_EQ(dialog->cbResolution->currentText(), "300 dpi");
  EXPECT_EQ(dialog->cbMode->currentText(), "Gray");
  EXPECT_TRUE(dialog->btnOK->isEnabled());
  // Both values differ from the presets, so the checks below show that accept passes on what was
  // selected.
  dialog->cbResolution->setCurrentText("600 dpi");
  dialog->cbMode->setCurrentText("Lineart");
  dialog->accept();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(fApi.Resolution, 600);
  EXPECT_EQ(fApi.Mode, "Lineart");
  std::unique_ptr<TSaneDevice> device = dialog->TakeDevice();
  ASSERT_TRUE(device);
  dialog.reset();
  // Compared with Opens and not with a fixed number, since the dialog may open devices more than
  // once. The dialog is destroyed first, so what it still held is closed by now.
  EXPECT_EQ(fApi.Closes, fApi.Opens - 1);  // only the taken device is open
}

TEST_F(ScanDialogFake, ShowsWhyNoScanCanStart) {
  struct TCase {
    const char* Name;
    std::function<void(TFakeSaneApi&)> Setup;
    const char* Message;
  };
  const TCase cases[] = {
      {"no device", [](TFakeSaneApi&) {}, "No scanner was found."},
      {"no list",
       [](TFakeSaneApi& aApi) {
         aApi.AddDevice("fake:0");
         // The fake still fills in the list here, so the dialog must go by the status.
         aApi.DevicesStatus = SANE_STATUS_NO_MEM;
       },
       sane_strstatus(SANE_STATUS_NO_MEM)},
      {"busy device",
       [](TFakeSaneApi& aApi) {
         aApi.AddDevice("fake:0");
         aApi.OpenStatus = SANE_STATUS_DEVICE_BUSY;
       },
       sane_strstatus(SANE_STATUS_DEVICE_BUSY)},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    // A new fake instead of the fixture's, to keep a failing status out of the next case.
    TFakeSaneApi api;
    test.Setup(api);
    auto dialog = CreateForm<TScanDialog>(nullptr, api);
    dialog->Initialize();
    EXPECT_EQ(dialog->lblMessage->text().toStdString(), test.Message);
    EXPECT_FALSE(dialog->btnOK->isEnabled());
    // Called directly, past the disabled button: the dialog itself must refuse to be accepted
    // without a device.
    dialog->accept();
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->TakeDevice());
  }
}

TEST_F(ScanDialogFake, ARefusedSettingKeepsTheDialogOpen) {
  fApi.AddDevice("fake:0");
  auto dialog = Dialog();
  // Set once the dialog is filled, so the refusal comes when the settings are applied.
  fApi.SetStatus = SANE_STATUS_INVAL;
  // A dialog that was never shown is not visible, and the check below would fail for the wrong
  // reason.
  dialog->show();
  dialog->accept();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->lblMessage->text().toStdString(), sane_strstatus(SANE_STATUS_INVAL));
}

// Runs ScanPage from the dialog to the page. The start page differs from a 5 x 4 white scan in
// size and colour, so a partial change would show against fBefore.
class ScanPageFake : public ::testing::Test {
 protected:
  void SetUp() override {
    // Error messages are swallowed for the test; TearDown puts the previous procedure back.
    fPreviousMessages = SetErrorMessageProc([](TTextView) {});
    fApi.AddDevice("fake:0");
    fPage = TBitmap32(2, 3);
    fPage.Clear(Color32(1, 2, 3));
    fBefore = fPage;
  }
  void TearDown() override { SetErrorMessageProc(std::move(fPreviousMessages)); }

  // Clicks the button as a user would, so a disabled OK would not get through.
  static TDialogScript::TStep AcceptScanDialog() {
    return On<TScanDialog>([](TScanDialog& aDialog) {
      aDialog.btnOK->click();
      return true;
    });
  }

  TFakeSaneApi fApi;
  TBitmap32 fPage;
  TBitmap32 fBefore;
  TErrorMessageProc fPreviousMessages;
};

TEST_F(ScanPageFake, AWholeScanBecomesThePage) {
  fApi.Frames.push_back(GreyFrame(5, 4, 255));
  TDialogScript script({AcceptScanDialog()});
  EXPECT_EQ(ScanPage(nullptr, fApi, fPage), soScanned);
  // Each step has run, so the dialog did appear.
  EXPECT_TRUE(script.Finished());
  ASSERT_EQ(fPage.Width(), 5);
  ASSERT_EQ(fPage.Height(), 4);
  EXPECT_EQ(fPage.Pixel(4, 3), clWhite32);
  // The dialog's preset reached the device, whose own value was 150.
  EXPECT_EQ(fApi.Resolution, 300);
  EXPECT_EQ(fApi.Opens, fApi.Closes);
}

TEST_F(ScanPageFake, CancellingTheDialogScansNothing) {
  // A frame is ready, so a scan started by mistake would succeed and replace the page.
  fApi.Frames.push_back(GreyFrame(5, 4, 255));
  TDialogScript script({On<TScanDialog>([](TScanDialog& aDialog) {
    aDialog.btnCancel->click();
    return true;
  })});
  EXPECT_EQ(ScanPage(nullptr, fApi, fPage), soCancelled);
  EXPECT_EQ(fApi.Starts, 0);
  EXPECT_TRUE(fPage == fBefore);
}

TEST_F(ScanPageFake, CancelDuringTheScanChangesNothing) {
  // Cancel at once, before the worker may have run, and while a read waits.
  for (const bool atOnce : {true, false}) {
    SCOPED_TRACE(atOnce ? "at once" : "while reading");
    TFakeSaneApi api;
    api.AddDevice("fake:0");
    api.Frames.push_back(GreyFrame(5, 4, 255));
    // 3 of the 20 bytes, less than one line, and then the read blocks until Cancel.
    api.Frames.back().Data.resize(3);
    api.Frames.back().BlockAtEnd = true;
    TDialogScript script({AcceptScanDialog(), On<TProgressDialog>([&](TProgressDialog& aDialog) {
                            // The second round holds the click back until the worker is inside the
                            // blocked read.
                            if (!atOnce && !api.Waiting) return false;
                            aDialog.btnCancel->click();
                            return true;
                          })});
    EXPECT_EQ(ScanPage(nullptr, api, fPage), soCancelled);
    EXPECT_TRUE(script.Finished());
    // When cancelled at once the worker may not have reached a read, so this holds for the second
    // round alone.
    if (!atOnce) EXPECT_TRUE(api.CancelledWhileReading);
    EXPECT_GE(api.Cancels, 1);
    EXPECT_TRUE(fPage == fBefore);
  }
}

TEST_F(ScanPageFake, AFailedScanShowsSanesMessageAndChangesNothing) {
  fApi.Frames.push_back(GreyFrame(5, 4, 255));
  // The feeder jams after all 20 bytes: even a page with complete data must not replace the old
  // one.
  fApi.Frames.back().EndStatus = SANE_STATUS_JAMMED;
  QString shown;
  TDialogScript script({AcceptScanDialog(), On<TProgressDialog>([&](TProgressDialog& aDialog) {
                          // Passes until the failure turns Cancel into "Close"; the label then has
                          // SANE's message.
                          if (aDialog.btnCancel->text() != "Close") return false;
                          shown = aDialog.lblAction->text();
                          aDialog.btnCancel->click();
                          return true;
                        })});
  EXPECT_EQ(ScanPage(nullptr, fApi, fPage), soFailed);
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(shown.toStdString(), sane_strstatus(SANE_STATUS_JAMMED));
  EXPECT_TRUE(fPage == fBefore);
}

}  // namespace
}  // namespace glyphtide
