/*
 * Tests the registry that starts and stops a program's services in order. Callbacks are registered
 * with an order number, Initialize calls them ascending and Finalize in reverse, and a call in the
 * wrong state raises a message. The callbacks append to one global list, from which Order extracts
 * the sequence for one event.
 */
#include "foundation/initializer.h"

#include <vector>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

std::vector<std::pair<int, TInitializerEvent>> gCalls;

// A callback receives only the event, so its number is built in as a template argument; each N
// yields a separate function that can be recognised in gCalls.
template <int N>
void Recorder(TInitializerEvent aEvent) {
  gCalls.emplace_back(N, aEvent);
}

void Raiser(TInitializerEvent) { throw Exception(u"service failed"); }

class InitializerTest : public ::testing::Test {
 protected:
  void SetUp() override { gCalls.clear(); }
  // Keeps call order while filtering, so the result can be compared directly with the expected
  // sequence.
  std::vector<int> Order(TInitializerEvent aEvent) const {
    std::vector<int> order;
    for (const auto& [n, event] : gCalls) {
      if (event == aEvent) order.push_back(n);
    }
    return order;
  }
  TUnitInitializer fInitializer;
};

template <class F>
TText MessageOf(F&& aCall) {
  try {
    aCall();
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"<nothing raised>";
}

TEST_F(InitializerTest, StartsAscendingAndStopsInReverse) {
  // Registered as 9, 0, 6 so that neither registration order nor its reverse could pass for the
  // sorted one.
  fInitializer.Register(&Recorder<9>, 9);
  fInitializer.Register(&Recorder<0>, 0);
  fInitializer.Register(&Recorder<6>, 6);
  fInitializer.Initialize();
  EXPECT_EQ(Order(ieInitialize), (std::vector<int>{0, 6, 9}));
  EXPECT_TRUE(Order(ieFinalize).empty());
  fInitializer.Finalize();
  EXPECT_EQ(Order(ieFinalize), (std::vector<int>{9, 6, 0}));
  EXPECT_EQ(fInitializer.State(), TUnitInitializer::TState::Finalized);
}

TEST_F(InitializerTest, LateRegistrationRaisesAndAddsNothing) {
  fInitializer.Initialize();
  EXPECT_EQ(MessageOf([&] { fInitializer.Register(&Recorder<1>, 1); }),
            u"TUnitInitializer.RegisterFinalizer : You are too late, register process already completed!\"");
  EXPECT_EQ(fInitializer.Count(), 0u);
  fInitializer.Finalize();
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(InitializerTest, MisuseRaisesTheStateMessages) {
  EXPECT_EQ(MessageOf([&] { fInitializer.Finalize(); }), u"TUnitInitializer.Finalize : State != initialized!");
  fInitializer.RegisterDone();
  EXPECT_EQ(MessageOf([&] { fInitializer.RegisterDone(); }), u"TUnitInitializer.RegisterDone : Invalid State Change!\"");
  fInitializer.Initialize();  // allowed after RegisterDone
  EXPECT_EQ(MessageOf([&] { fInitializer.Initialize(); }), u"TUnitInitializer.Initialize : Already initialized!\"");
  fInitializer.Finalize();
}

TEST_F(InitializerTest, AFailingServiceDoesNotStopTheOthers) {
  fInitializer.Register(&Recorder<1>, 1);
  // Sits between the two recorders, so both the ascending and the descending pass have to get past
  // the exception to reach the last service.
  fInitializer.Register(&Raiser, 5);
  fInitializer.Register(&Recorder<8>, 8);
  fInitializer.Initialize();
  EXPECT_EQ(fInitializer.State(), TUnitInitializer::TState::Initialized);
  EXPECT_EQ(Order(ieInitialize), (std::vector<int>{1, 8}));
  fInitializer.Finalize();
  EXPECT_EQ(Order(ieFinalize), (std::vector<int>{8, 1}));
}

}  // namespace
}  // namespace glyphtide
