/*
 * Checks the order of calls that TApplicationProgress demands: progress and state changes are
 * accepted between BeginProgress and EndProgress, the pair does not nest, and worker threads are
 * refused. A listener turns what it hears into lines of text, and MessageOf turns exceptions into
 * text, so both can be compared with literals.
 */
#include "services/application_progress.h"

#include <thread>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

// Writes down every call it receives, one line each.
class RecordingListener : public IApplicationProcessListener {
 public:
  void OnBeginProgress(void*) override { fCalls.push_back("begin"); }
  void OnEndProgress(void*) override { fCalls.push_back("end"); }
  void OnProgress(void*, const TText& aAction, int32_t aPercent) override {
    fCalls.push_back("progress " + ToUtf8(aAction) + " " + std::to_string(aPercent));
  }
  void OnProgressState(void*, TApplicationProgressState aState) override {
    fCalls.push_back("state " + std::to_string(aState));
  }
  std::vector<std::string> fCalls;
};

// Gives the message of the exception the call raises, or a fixed text when it returns normally, so
// one comparison covers both outcomes. Exceptions not derived from Exception pass through and fail
// the test.
std::string MessageOf(const std::function<void()>& aCall) {
  try {
    aCall();
  } catch (const Exception& error) {
    return ToUtf8(error.Message());
  }
  return "no exception";
}

TEST(ApplicationProgress, LivesBetweenInitializeAndFinalize) {
  // Current is shared by the whole process, so this holds only if no earlier test left an instance
  // behind.
  EXPECT_EQ(TApplicationProgress::Current(), nullptr);
  TApplicationProgress::InitializerProc(ieInitialize);
  EXPECT_NE(TApplicationProgress::Current(), nullptr);
  TApplicationProgress::InitializerProc(ieFinalize);
  EXPECT_EQ(TApplicationProgress::Current(), nullptr);
}

TEST(ApplicationProgress, ListenersHearEveryStepInOrderAndRepeatsOnce) {
  TApplicationProgress progress;
  RecordingListener first, second;
  progress.AddListener(&first);
  progress.AddListener(&second);
  progress.AddListener(&first);  // twice: called twice
  progress.BeginProgress();
  progress.SetProgress(u"Tracing", 10);
  progress.SetProgress(u"Tracing", 10);  // unchanged: nobody hears it
  // The overload without a text keeps the last action, so listeners hear "Tracing" again with 40.
  progress.SetProgress(40);
  progress.SetProgressState(apsPause);
  progress.EndProgress();
  const std::vector<std::string> expected{"begin", "progress Tracing 10", "progress Tracing 40", "state 1", "end"};
  EXPECT_EQ(second.fCalls, expected);
  // Two entries for the same listener give 2 * 5 = 10 calls; after one entry is removed, the next
  // begin adds a single call and makes 11.
  EXPECT_EQ(first.fCalls.size(), 2 * expected.size());
  EXPECT_EQ(progress.LastAction(), u"Tracing");
  EXPECT_EQ(progress.Progress(), 40);
  progress.RemoveListener(&first);  // the first entry only
  progress.BeginProgress();
  EXPECT_EQ(first.fCalls.back(), "begin");
  EXPECT_EQ(first.fCalls.size(), 2 * expected.size() + 1);
  progress.EndProgress();
  // The listeners are declared after progress and are destroyed before it, so they are taken out
  // while they still exist.
  progress.RemoveListener(&first);
  progress.RemoveListener(&second);
}

TEST(ApplicationProgress, MisuseRaisesTheMessages) {
  TApplicationProgress progress;
  RecordingListener listener;
  progress.AddListener(&listener);
  EXPECT_EQ(MessageOf([&] { progress.EndProgress(); }), "Not in Begin/EndProgress!");
  EXPECT_EQ(MessageOf([&] { progress.SetProgress(u"x", 5); }), "Not in Begin/EndProgress!");
  EXPECT_EQ(MessageOf([&] { progress.SetProgressState(apsError); }), "Not in Begin/EndProgress!");
  // The same action and percent as stored: nothing at all, not even a check.
  EXPECT_EQ(MessageOf([&] { progress.SetProgress(TText(), 0); }), "no exception");
  progress.BeginProgress();
  progress.SetProgress(u"Kerning", 70);
  // The nested call raises, yet it also clears the percent and the action. The first run stays
  // open, listeners hear no second begin, and the EndProgress below is still valid.
  EXPECT_EQ(MessageOf([&] { progress.BeginProgress(); }), "Cannot nest Begin/EndProgress calls!");
  EXPECT_TRUE(progress.InProgress());
  EXPECT_EQ(progress.Progress(), 0);
  EXPECT_EQ(progress.LastAction(), u"");
  EXPECT_EQ(listener.fCalls, (std::vector<std::string>{"begin", "progress Kerning 70"}));  // no second begin
  progress.EndProgress();
  progress.RemoveListener(&listener);
}

TEST(ApplicationProgress, WorkerThreadsAreRefused) {
  TApplicationProgress progress;
  std::string begin, add;
  std::thread worker([&] {
    begin = MessageOf([&] { progress.BeginProgress(); });
    // The thread check answers before the null listener matters, so the message is the same as for
    // BeginProgress.
    add = MessageOf([&] { progress.AddListener(nullptr); });
  });
  // Both strings are written by the worker and read here, so the join has to come first.
  worker.join();
  EXPECT_EQ(begin, "ApplicationProgress not updated from VCL context! Make sure you synchronize!!");
  EXPECT_EQ(add, begin);
  EXPECT_FALSE(progress.InProgress());
}

}  // namespace
}  // namespace glyphtide
