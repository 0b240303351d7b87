/*
 * Runs the dialog and the worker one after the other and turns their results into one outcome; the
 * device passes from the dialog to this function, which owns it for longer than the worker lives.
 */
#include "shell/scanning/scan_page.h"

#include "shell/progress_dialog.h"
#include "shell/scanning/scan_dialog.h"
#include "shell/scanning/scan_worker.h"

namespace glyphtide {

TScanOutcome ScanPage(QWidget* aOwner, ISaneApi& aApi, TBitmap32& aPage) {
  std::unique_ptr<TSaneDevice> device;
  {
    auto dialog = CreateForm<TScanDialog>(aOwner, aApi);
    dialog->Initialize();
    if (dialog->exec() != QDialog::Accepted) return soCancelled;
    device = dialog->TakeDevice();
  }
  if (!device) return soCancelled;
  TScanWorker worker(*device);
  const TActionStatus status = RunProgressDialog(aOwner, worker, u"Scan");
  // Cancel keeps nothing, also a worker stopped before it ran or one
  // that had just finished.
  if (worker.Aborted()) return soCancelled;
  switch (status.fResult) {
    case arSucceeded: {
      // The page goes through a local so that an empty one leaves aPage untouched.
      TBitmap32 page = worker.TakePage();
      if (page.Empty()) return soFailed;
      aPage = std::move(page);
      return soScanned;
    }
    case arCancelled:
      return soCancelled;
    default:
      return soFailed;
  }
}

}  // namespace glyphtide
