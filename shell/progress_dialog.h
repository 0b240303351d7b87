// The modal progress dialog that every long job of the main window runs
// behind: it starts the worker, shows its action and percentage through the
// application-wide progress, lets the user cancel, shows a failure until
// the user closes it, and hands the worker's end state back.
#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "foundation/progress_thread.h"
#include "services/application_progress.h"
#include "services/widgets/base_form.h"

namespace glyphtide {

class TProgressDialog : public TQVBaseForm, public IApplicationProcessListener {
  Q_OBJECT
 public:
  // How often the dialog looks whether the worker has ended without its end
  // report: a cancelled worker's report is withdrawn, and a run that an
  // exception escaped sends none.
  static constexpr int kEndPollMs = 20;

  // aProgress and aThread are not owned; aThread is created suspended.
  TProgressDialog(QWidget* aOwner, TApplicationProgress& aProgress, TProgressThreadEx& aThread);
  ~TProgressDialog() override;

  void SetCaptionProgress(bool aOn);
  // An application-wide progress already runs: neither begin nor end one.
  bool AlreadyInProgress = false;
  // The worker runs already and was given no handlers: the dialog shows its
  // title over a busy bar and polls for the end.
  bool AttachToRunning = false;

  TApplicationProgressState BarState() const { return fBarState; }
  // The end state the dialog took: the worker's report, tfError for an end
  // without one, tfBusy while the worker runs.
  TProgressThreadState EndState() const { return fEndState; }
  bool ButtonClicked() const { return fButtonClicked; }

  QLabel* lblAction;
  QProgressBar* ProgressBar1;
  QPushButton* btnCancel;

  void done(int aResult) override;
  void reject() override;

 protected:
  void showEvent(QShowEvent* aEvent) override;
  void closeEvent(QCloseEvent* aEvent) override;

 private:
  void OnBeginProgress(void* aSender) override;
  void OnEndProgress(void* aSender) override {}
  void OnProgress(void* aSender, const TText& aAction, int32_t aPercent) override;
  void OnProgressState(void* aSender, TApplicationProgressState aState) override;

  void Start();
  void ThreadProgress(const TText& aAction, int32_t aPercent);
  void ThreadFinished(TProgressThreadState aState, const TText& aText);
  void ButtonClick();
  void PollEnd();
  void SetBarState(TApplicationProgressState aState);
  bool CanClose(int aResult) const;

  TProgressThreadEx& fThread;
  TApplicationProgress& fApplicationProgress;
  bool fButtonClicked = false;
  bool fCaptionProgress = false;
  QString fOrgCaption;
  bool fInProgress = false;
  bool fStarted = false;
  bool fEndReported = false;
  TProgressThreadState fEndState = tfBusy;
  bool fShowsError = false;
  TApplicationProgressState fBarState = apsNormal;
  QTimer fEndPoll;
};

// Runs aThread behind the dialog titled aTitle and returns its end state:
// completed arSucceeded, aborted arCancelled, failed arFailed, else arInit.
// The caller owns and frees the worker. Without aProgress the running
// service's progress is used (a private one when the services are not up).
TActionStatus RunProgressDialog(QWidget* aOwner, TProgressThreadEx& aThread, TTextView aTitle,
                                TApplicationProgress* aProgress = nullptr);

// As RunProgressDialog, but the worker first runs unseen for up to
// aQuietMs (the window waits, running the worker's calls into the main
// thread): a job that ends well by then shows no dialog; a longer one shows
// it for the rest, and a failure is shown in it as always.
TActionStatus RunProgressDialogUnlessQuick(QWidget* aOwner, TProgressThreadEx& aThread, TTextView aTitle,
                                           uint32_t aQuietMs, TApplicationProgress* aProgress = nullptr);

}  // namespace glyphtide
