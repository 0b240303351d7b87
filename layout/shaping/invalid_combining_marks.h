// Checkers of mark sequences on one base: a counter per mark class of a
// script; a sequence is valid while every counter is at most 1 (and, for
// Arabic, the two vowel classes above and below do not meet).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "foundation/exceptions.h"

namespace glyphtide {

class TAbstractInvalidCombiningMarks : public TObjectEx {
 public:
  virtual void Reset() = 0;
  // Counts the code point in its class; nothing for other code points.
  virtual void AddMark(int32_t aCodepoint) = 0;
  virtual bool IsValid() const = 0;
};

// The counters of N classes and the code points of each.
template <size_t N>
class TCountedCombiningMarks : public TAbstractInvalidCombiningMarks {
 public:
  void Reset() override { fCounters.fill(0); }
  void AddMark(int32_t aCodepoint) override {
    const int32_t counter = CounterOf(aCodepoint);
    if (counter >= 0) ++fCounters[size_t(counter)];
  }
  bool IsValid() const override {
    for (int32_t value : fCounters)
      if (value > 1) return false;
    return true;
  }
  int32_t Counter(size_t aIndex) const { return fCounters.at(aIndex); }

 protected:
  // The counter of the code point's class, -1 for none.
  virtual int32_t CounterOf(int32_t aCodepoint) const = 0;
  std::array<int32_t, N> fCounters{};
};

class TInvalidCombiningMarksArabic : public TCountedCombiningMarks<8> {
 public:
  enum TCounter { CounterDIAC1, CounterDIAC2, CounterDIAC3, CounterDIAC4, CounterDIAC5, CounterDIAC6, CounterDIAC7,
                  CounterDIAC8 };
  bool IsValid() const override;

 protected:
  int32_t CounterOf(int32_t aCodepoint) const override;
};

class TInvalidCombiningMarksHebrew : public TCountedCombiningMarks<19> {
 public:
  enum TCounter { CounterDIAC, CounterCANT1, CounterCANT2, CounterCANT3, CounterCANT4, CounterCANT5, CounterCANT6,
                  CounterCANT7, CounterCANT8, CounterCANT9, CounterCANT10, CounterDAGESH, CounterDOTABV,
                  CounterHOLAM, CounterMETEG, CounterPATAH, CounterQAMATS, CounterRAFE, CounterSHINSIN };

 protected:
  int32_t CounterOf(int32_t aCodepoint) const override;
};

class TInvalidCombiningMarksThai : public TCountedCombiningMarks<7> {
 public:
  enum TCounter { CounterABOVE1, CounterABOVE2, CounterABOVE3, CounterABOVE4, CounterBELOW1, CounterBELOW2,
                  CounterAM };

 protected:
  int32_t CounterOf(int32_t aCodepoint) const override;
};

class TInvalidCombiningMarksLao : public TCountedCombiningMarks<4> {
 public:
  enum TCounter { CounterABOVE1, CounterABOVE2, CounterBELOW1, CounterBELOW2 };

 protected:
  int32_t CounterOf(int32_t aCodepoint) const override;
};

// The checker of the script ('lao ', 'arab', 'thai', 'hebr'); none for others.
std::unique_ptr<TAbstractInvalidCombiningMarks> InvalidCombiningMarksFor(uint32_t aScript);

}  // namespace glyphtide
