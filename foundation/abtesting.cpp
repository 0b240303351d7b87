/*
 * Keeps one active test in a static slot guarded by gLock, and passes its identity and state to
 * the exception handler when a test is set or switched through SetActive.
 */
#include "foundation/abtesting.h"

#include <mutex>

#include "foundation/exception_handler.h"

namespace glyphtide {

namespace {

std::mutex gLock;
// Freed at process end with the program's other statics.
std::unique_ptr<TAbstractABTest> gActiveTest;

TText BooleanText(bool aValue) { return aValue ? u"True" : u"False"; }

}  // namespace

void TAbstractABTest::SetActive(bool aValue) {
  DoSetActive(aValue);
  // Stores what Active() answers, not aValue, because the default DoSetActive ignores the request.
  TExceptionHandler::StoreInfo(u"ab.active", BooleanText(Active()));
}

void TABTestManager::SetActiveTest(std::unique_ptr<TAbstractABTest> aTest) {
  // Declared ahead of the guard and so destroyed after the unlock: the old test's destructor does
  // not run while gLock is held.
  std::unique_ptr<TAbstractABTest> previous;
  std::lock_guard guard(gLock);
  previous = std::move(gActiveTest);
  gActiveTest = std::move(aTest);
  if (gActiveTest) {
    TExceptionHandler::StoreInfo(u"ab.id", gActiveTest->TestId());
    TExceptionHandler::StoreInfo(u"ab.active", BooleanText(gActiveTest->Active()));
    TExceptionHandler::StoreInfo(u"ab.variant", TText(1, gActiveTest->Variant()));
  }
}

bool IsABTestActive() {
  std::lock_guard guard(gLock);
  return gActiveTest && gActiveTest->Active();
}

char16_t GetABTestVariant() {
  std::lock_guard guard(gLock);
  return gActiveTest ? gActiveTest->Variant() : u' ';
}

}  // namespace glyphtide
