/*
 * Checks the process-wide list of threads and the manager that numbers objects. The list is read
 * as text through Output, and since its lines hold times and ids that differ on each run, both
 * sides of a comparison go through Masked first. Entries outlive their threads and stay listed as
 * terminated, so each test uses names and object addresses of its own. The manager test expects
 * ids from 1 and ends by finalizing the manager, so no earlier code in the process may have
 * registered an object.
 */
#include "foundation/thread_list.h"

#include <thread>

#include "foundation/thread_ids.h"
#include "foundation/thread_manager.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

// The text with every decimal digit replaced by "9", to compare lines that hold times.
std::string Masked(std::string aText) {
  // Hex letters stay as they are, so masking an id such as 0000A1B2 gives 9999A9B9 and still
  // compares part of it.
  for (char& c : aText) {
    if (c >= '0' && c <= '9') c = '9';
  }
  return aText;
}

std::string Hex8(uint32_t aValue) {
  char id[16];
  // Eight digits and the closing zero fit well within the 16 bytes.
  std::snprintf(id, sizeof id, "%08X", aValue);
  return id;
}

// A time as it looks after masking: date, time of day and three digits of milliseconds.
constexpr const char* kTime = "9999-99-99 99:99:99:999";

// The listing lines that mention aName.
std::vector<std::string> LinesOf(const std::string& aName) {
  TStringList list;
  TThreadList::Output(list);
  std::vector<std::string> found;
  for (const TText& line : list) {
    // The separators on both sides make the whole name match, so a longer name that contains aName
    // is not counted.
    if (testing::Show(line).find(" : " + aName + " - ") != std::string::npos) found.push_back(testing::Show(line));
  }
  return found;
}

TEST(ThreadList, TheMainThreadIsTheFirstEntry) {
  TStringList list;
  TThreadList::Output(list);
  ASSERT_GE(list.Count(), 1u);
  EXPECT_EQ(Masked(testing::Show(list[0])),
            Masked(Hex8(MainThreadId()) + " : MainVCL - Initializing (since " + kTime + ") : "));
  const auto main = TThreadList::GetCurrentThreadObject();
  ASSERT_TRUE(main.has_value());
  EXPECT_EQ(main->ThreadName, u"MainVCL");
  // The main thread is listed without a thread object.
  EXPECT_EQ(main->Thread, nullptr);
}

// The thread objects stand for themselves by address: each test has its own,
// static, so that no two tests share one on the stack and their entries
// never meet whatever order the tests run in.
TEST(ThreadList, AWorkerRegistersChangesStateAndBlocks) {
  static int worker = 0;
  std::string line, blockedLine;
  std::optional<TThreadObject> seen;
  std::thread([&] {
    TThreadList::AddThread(&worker, GetCurrentThreadId(), u"Worker.@1");
    TThreadList::SetThreadState(GetCurrentThreadId(), wsRunning, u"Running");
    // Using at(0) turns a missing entry into an exception instead of a read past the end.
    line = LinesOf("Worker.@1").at(0);
    // Blocking is kept beside the state and does not replace it: the line gains a second part, and
    // ThreadState stays wsRunning.
    TThreadList::SetThreadWaitState(true, u"Synchronizing...");
    blockedLine = LinesOf("Worker.@1").at(0);
    seen = TThreadList::GetCurrentThreadObject();
    TThreadList::SetThreadState(GetCurrentThreadId(), wsTerminated, u"Destroyed");
  }).join();
  // The checks wait until after the join, because the worker fills these variables without a lock.
  ASSERT_TRUE(seen.has_value());
  const std::string expected = Hex8(seen->ThreadId) + " : Worker.@1 - Running (since " + kTime + ") : Running";
  EXPECT_EQ(Masked(line), Masked(expected));
  EXPECT_EQ(Masked(blockedLine), Masked(expected + " - Blocked (since " + kTime + ") : Synchronizing..."));
  EXPECT_EQ(seen->Thread, &worker);
  EXPECT_TRUE(seen->ThreadBlocked);
  EXPECT_EQ(seen->ThreadState, wsRunning);
}

TEST(ThreadList, AThreadObjectIsAddedAgainOnlyAfterItTerminated) {
  static int object = 0;
  // The id is made up: the list takes it as given and needs no running thread behind it.
  TThreadList::AddThread(&object, 0xFFFF0001u, u"Twice");
  TThreadList::AddThread(&object, 0xFFFF0001u, u"Twice");
  EXPECT_EQ(LinesOf("Twice").size(), 1u);
  TThreadList::SetThreadState(0xFFFF0001u, wsFinished, u"Finished");
  TThreadList::AddThread(&object, 0xFFFF0001u, u"Twice");
  // Finished is not enough for a new entry: the object may be added again only once its entry is
  // terminated.
  EXPECT_EQ(LinesOf("Twice").size(), 1u);
  TThreadList::SetThreadState(0xFFFF0001u, wsTerminated, u"Destroyed");
  TThreadList::AddThread(&object, 0xFFFF0001u, u"Twice");
  const auto lines = LinesOf("Twice");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("Terminated (since"), std::string::npos);
  EXPECT_NE(lines[1].find("Initializing (since"), std::string::npos);  // the newest entry was new
}

TEST(ThreadList, StateOfAnUnknownIdChangesNothing) {
  TStringList before, after;
  TThreadList::Output(before);
  TThreadList::SetThreadState(0xFFFFFFF7u, wsFinished, u"nobody");
  TThreadList::Output(after);
  EXPECT_EQ(before.Lines(), after.Lines());
  // Starts with a value, so the check below shows that the call really returned nothing for an
  // unregistered thread.
  std::optional<TThreadObject> none = TThreadObject{};
  std::thread([&] { none = TThreadList::GetCurrentThreadObject(); }).join();
  EXPECT_FALSE(none.has_value());
}

TEST(ThreadList, DisplayNamesOfTheStates) {
  const std::pair<TThreadExWaitState, const char*> names[] = {
      {wsInitializing, "Initializing"}, {wsTerminating, "Terminating"}, {wsTerminated, "Terminated"},
      {wsBlocked, "Blocked"},           {wsRunning, "Running"},         {wsSleeping, "Sleeping"},
      {wsFinished, "Finished"}};
  for (const auto& [state, name] : names) EXPECT_EQ(testing::Show(ThreadStateDisplayName(state)), name);
}

TEST(ThreadManager, HandsOutIdsFromOneAndIsFreedByTheInitializer) {
  EXPECT_EQ(TThreadManager::RegisterObject(nullptr, u"first"), 1u);
  std::vector<uint32_t> ids(400);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      // Each thread writes its own hundred slots, t * 100 to t * 100 + 99, so the vector needs no
      // lock.
      for (int i = 0; i < 100; ++i) ids[t * 100 + i] = TThreadManager::RegisterObject(&ids, u"object");
    });
  }
  for (auto& thread : threads) thread.join();
  std::sort(ids.begin(), ids.end());
  // After sorting, equal ids would be neighbours. 400 distinct ids from 2 to 401 also leave no gap
  // after the 1 handed out above.
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
  EXPECT_EQ(ids.front(), 2u);
  EXPECT_EQ(ids.back(), 401u);
  TThreadManager::InitializerProc(ieInitialize);
  EXPECT_TRUE(TThreadManager::HasInstance());
  TThreadManager::InitializerProc(ieFinalize);
  EXPECT_FALSE(TThreadManager::HasInstance());
  // Once finalized, the manager refuses to register instead of creating itself anew.
  EXPECT_THROW(TThreadManager::RegisterObject(nullptr, u"late"), Exception);
}

}  // namespace
}  // namespace glyphtide
