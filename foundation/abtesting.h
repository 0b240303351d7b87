// The registry of the one active A/B test, whose identity every error
// report records. Nothing in the program registers a test, so the queries
// normally report that none is active.
#pragma once

#include <memory>

#include "foundation/exceptions.h"

namespace glyphtide {

class TAbstractABTest : public TObjectEx {
 public:
  virtual TText TestId() const = 0;
  virtual bool Active() const = 0;
  // Stores the state through DoSetActive, then records "ab.active".
  void SetActive(bool aValue);
  char16_t Variant() const { return u'A'; }

 protected:
  virtual void DoSetActive(bool aValue) {}
};

class TABTestManager {
 public:
  // Frees the active test, takes aTest (may be empty) and records "ab.id",
  // "ab.active" and "ab.variant" for it.
  static void SetActiveTest(std::unique_ptr<TAbstractABTest> aTest);
};

bool IsABTestActive();
// The active test's variant, or a blank when no test is set.
char16_t GetABTestVariant();

}  // namespace glyphtide
