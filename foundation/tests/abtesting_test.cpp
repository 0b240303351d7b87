/*
 * Checks that the manager owns the registered A/B test, frees it on replacement or clearing, and
 * records its id, state and variant among the exception handler's info items. The active test is
 * shared state, so each case sets it first and leaves none behind.
 */
#include "foundation/abtesting.h"

#include "foundation/exception_handler.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

class TSampleTest : public TAbstractABTest {
 public:
  TSampleTest(TText aId, bool* aFreed) : fId(std::move(aId)), fFreed(aFreed) {}
  // Reports the moment of destruction; the flag must outlive the object.
  ~TSampleTest() override { *fFreed = true; }
  TText TestId() const override { return fId; }
  bool Active() const override { return fActive; }

 protected:
  void DoSetActive(bool aValue) override { fActive = aValue; }

 private:
  TText fId;
  bool* fFreed;
  bool fActive = true;
};

// The newest value recorded under aName.
TText Info(TTextView aName) {
  TText value = u"<none>";
  for (const TInfoObject& item : TExceptionHandler::InfoItems()) {
    if (item.Name == aName) value = item.Value;
  }
  return value;
}

TEST(ABTesting, NoTestMeansInactiveAndBlank) {
  TABTestManager::SetActiveTest(nullptr);
  EXPECT_FALSE(IsABTestActive());
  EXPECT_EQ(GetABTestVariant(), u' ');
}

TEST(ABTesting, RegisteringRecordsTheTestAndFreesThePreviousOne) {
  bool firstFreed = false, secondFreed = false;
  TABTestManager::SetActiveTest(std::make_unique<TSampleTest>(u"welcome-text", &firstFreed));
  EXPECT_EQ(Info(u"ab.id"), u"welcome-text");
  EXPECT_EQ(Info(u"ab.active"), u"True");
  EXPECT_EQ(Info(u"ab.variant"), u"A");
  EXPECT_TRUE(IsABTestActive());
  EXPECT_EQ(GetABTestVariant(), u'A');

  auto second = std::make_unique<TSampleTest>(u"second", &secondFreed);
  // Stays valid after the move, until the manager lets the object go.
  TSampleTest* secondTest = second.get();
  TABTestManager::SetActiveTest(std::move(second));
  EXPECT_TRUE(firstFreed);
  secondTest->SetActive(false);
  EXPECT_EQ(Info(u"ab.active"), u"False");
  EXPECT_FALSE(IsABTestActive());
  TABTestManager::SetActiveTest(nullptr);
  EXPECT_TRUE(secondFreed);
  EXPECT_EQ(GetABTestVariant(), u' ');
}

}  // namespace
}  // namespace glyphtide
