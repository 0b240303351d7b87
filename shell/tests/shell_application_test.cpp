/*
 * Checks how the shell's application object deals with work from other threads and with exceptions
 * from event handlers. A call from a worker must run on the main thread even while a modal dialog
 * holds the event loop, and an exception thrown in a slot must reach the error message handler
 * instead of leaving the loop.
 */
#include "shell/shell_application.h"

#include <thread>

#include <QDialog>
#include <QTimer>

#include "foundation/error_message.h"
#include "foundation/exceptions.h"
#include "foundation/main_thread.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(ShellApplication, IsTheApplicationOfTheShellTests) {
  EXPECT_NE(qobject_cast<TShellApplication*>(QCoreApplication::instance()), nullptr);
}

TEST(ShellApplication, WorkerCallsRunInsideAModalDialog) {
  QDialog dialog;
  bool ranOnMain = false;
  std::thread worker;
  // Starts the worker from a timer, so the dialog's event loop is already running when Synchronize
  // is called.
  QTimer::singleShot(0, &dialog, [&] {
    worker = std::thread([&] {
      TMainThread::Synchronize([&] {
        ranOnMain = TMainThread::IsMainThread();
        dialog.accept();
      });
    });
  });
  QTimer::singleShot(10000, &dialog, [&] { dialog.reject(); });  // a safety net only
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  worker.join();
  EXPECT_TRUE(ranOnMain);
}

TEST(ShellApplication, AnExceptionFromAnEventHandlerGoesToTheExceptionHandler) {
  std::vector<TText> shown;
  TErrorMessageProc previous = SetErrorMessageProc([&](TTextView aMessage) { shown.emplace_back(aMessage); });
  QObject target;
  // Timer slots run inside notify; the second throws from a signal its slot sets off.
  QTimer::singleShot(0, &target, [] { throw Exception(u"Tracing failed."); });
  QObject::connect(&target, &QObject::objectNameChanged, [] { throw std::runtime_error("plain"); });
  QTimer::singleShot(0, &target, [&] { target.setObjectName("renamed"); });
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  // Put back before the test ends, because the temporary handler refers to the local list.
  SetErrorMessageProc(std::move(previous));
  EXPECT_EQ(shown, (std::vector<TText>{u"Tracing failed.", u"plain"}));
  // The name was set before its signal was sent, so the exception does not undo it.
  EXPECT_EQ(target.objectName(), "renamed");
}

}  // namespace
}  // namespace glyphtide
