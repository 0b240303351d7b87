/*
 * Follows a TSingleton through its life: creation on first use, freeing, and the errors for asking
 * during construction, during destruction or after freeing. SingletonMessageOf turns the raised
 * exception into its text, by which the tests tell these errors apart. A freed singleton stays
 * freed for the rest of the process, so each test has an instance type and a singleton class of
 * its own.
 */
#include "foundation/singleton.h"

#include <thread>
#include <vector>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

// Gives a marker text when nothing is raised, so a missing exception fails the comparison just as
// a wrong message does.
template <class F>
TText SingletonMessageOf(F&& aCall) {
  try {
    aCall();
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"<nothing raised>";
}

// The counters are static because they have to outlive the instance: destroyed is read after it is
// gone.
struct TCountedInstance {
  static inline int created = 0;
  static inline int destroyed = 0;
  TCountedInstance() { ++created; }
  ~TCountedInstance() { ++destroyed; }
};
class TCountedSingleton : public TSingleton<TCountedInstance> {};

TEST(Singleton, CreatesOnceAndRefusesUseAfterFree) {
  TCountedInstance& first = TCountedSingleton::Instance();
  EXPECT_EQ(&first, &TCountedSingleton::Instance());
  EXPECT_EQ(TCountedInstance::created, 1);
  TCountedSingleton::FreeInstance();
  EXPECT_EQ(TCountedInstance::destroyed, 1);
  EXPECT_EQ(SingletonMessageOf([] { TCountedSingleton::Instance(); }), u"You are too late, as I'm already gone...");
  EXPECT_EQ(SingletonMessageOf([] { TCountedSingleton::FreeInstance(); }), u"This singleton has already been freed!");
}

struct TNeverUsed {
  static inline int created = 0;
  TNeverUsed() { ++created; }
};
class TNeverUsedSingleton : public TSingleton<TNeverUsed> {};

TEST(Singleton, FreeingAnUnusedSingletonCreatesNothing) {
  TNeverUsedSingleton::FreeInstance();
  EXPECT_EQ(TNeverUsed::created, 0);
  // Freeing before the first use leaves the state at None; it isn't marked as freed.
  EXPECT_EQ(TNeverUsedSingleton::State(), TNeverUsedSingleton::TState::None);
}

// The singleton class needs the name of the type, and the type's constructor needs the singleton
// class, so the type is declared first and defined last.
struct TSelfAsking;
class TSelfAskingSingleton : public TSingleton<TSelfAsking> {};
struct TSelfAsking {
  TSelfAsking() { TSelfAskingSingleton::Instance(); }
};

TEST(Singleton, ConstructorAskingForItselfRaises) {
  EXPECT_EQ(SingletonMessageOf([] { TSelfAskingSingleton::Instance(); }), u"It's me again, so big problem here...");
}

struct TShared {
  int value = 42;
};
class TSharedSingleton : public TSingleton<TShared> {};

TEST(Singleton, ConcurrentFirstUseYieldsOneInstance) {
  std::vector<const TShared*> seen(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    // Each thread writes only its own element and the vector doesn't grow meanwhile, so no lock is
    // needed; join makes the writes visible to the check below.
    threads.emplace_back([&seen, i] { seen[i] = &TSharedSingleton::Instance(); });
  }
  for (auto& t : threads) t.join();
  for (const TShared* p : seen) EXPECT_EQ(p, seen[0]);
}

}  // namespace
}  // namespace glyphtide

namespace glyphtide {
namespace {

struct TMovingOut;
class TMovingOutSingleton : public TSingleton<TMovingOut> {};
TText gMessageWhileFreeing;
struct TMovingOut {
  // The exception is caught in here because destructors are noexcept by default and one that
  // escaped would end the program. The text goes to a global, as the object is gone when the test
  // reads it.
  ~TMovingOut() {
    try {
      TMovingOutSingleton::Instance();
    } catch (const Exception& e) {
      gMessageWhileFreeing = e.Message();
    }
  }
};

TEST(Singleton, UseWhileFreeingRaises) {
  TMovingOutSingleton::Instance();
  TMovingOutSingleton::FreeInstance();
  EXPECT_EQ(gMessageWhileFreeing, u"It is not wise to talk to me while I'm moving out of here!");
}

}  // namespace
}  // namespace glyphtide
