/*
 * Sorts the combining marks of four scripts into classes and picks the checker for a script.
 * AddMark asks the script's CounterOf for a class and raises that counter; IsValid then judges the
 * counters. One checker serves one base at a time, so Reset must come before the marks of the next
 * base. The enumerators are direct indexes into fCounters, so a new class needs an enumerator, a
 * larger template argument and a row in the table here.
 */
#include "layout/shaping/invalid_combining_marks.h"

#include <initializer_list>
#include <utility>

#include "fontdata/ot_tag.h"

namespace glyphtide {

namespace {

using TMarkClasses = std::initializer_list<std::pair<int32_t, std::initializer_list<int32_t>>>;

// Linear search through the class table; a code point listed twice would count in the earlier
// class. The table is a temporary that lives until the call ends, so nothing may keep a reference
// to it.
int32_t ClassOf(int32_t aCodepoint, TMarkClasses aClasses) {
  for (const auto& [counter, codepoints] : aClasses)
    for (int32_t codepoint : codepoints)
      if (codepoint == aCodepoint) return counter;
  return -1;
}

}  // namespace

// Adds a rule across two classes that separate counters cannot express. 0x064E followed by 0x0650
// leaves both counters at 1, which the base check accepts, yet the pair is invalid; 0x064E with
// 0x0651 stays valid.
bool TInvalidCombiningMarksArabic::IsValid() const {
  return TCountedCombiningMarks::IsValid() && !(fCounters[CounterDIAC1] > 0 && fCounters[CounterDIAC2] > 0);
}

int32_t TInvalidCombiningMarksArabic::CounterOf(int32_t aCodepoint) const {
  return ClassOf(aCodepoint, {{CounterDIAC1, {0x064B, 0x064C, 0x064E, 0x064F, 0x0652, 0x0657, 0x0658, 0x06E1}},
                              {CounterDIAC2, {0x064D, 0x0650, 0x0656}},
                              {CounterDIAC3, {0x0651}},
                              {CounterDIAC4, {0x0659, 0x06DF, 0x06E0, 0x06E2, 0x06E4, 0x06E7, 0x06E8, 0x06EB, 0x06EC}},
                              {CounterDIAC5, {0x06E3, 0x06EA, 0x06ED}},
                              {CounterDIAC6, {0x0670}},
                              {CounterDIAC7, {0x0653}},
                              {CounterDIAC8, {0x0654, 0x0655}}});
}

// Marks in one row exclude each other: 0x05C1 and 0x05C2 together bring CounterSHINSIN to 2, which
// is invalid, while 0x05C1 with 0x05BC is fine.
int32_t TInvalidCombiningMarksHebrew::CounterOf(int32_t aCodepoint) const {
  return ClassOf(aCodepoint, {{CounterDIAC, {0x05BB}},
                              {CounterCANT1, {0x0599, 0x05A1, 0x05A9, 0x05AE}},
                              {CounterCANT2, {0x0597, 0x05A8, 0x05AC}},
                              {CounterCANT3, {0x05A7, 0x05AB}},
                              {CounterCANT4, {0x0598, 0x059C, 0x059E, 0x059F}},
                              {CounterCANT5, {0x059D, 0x05A0}},
                              {CounterCANT6, {0x059B, 0x05A5}},
                              {CounterCANT7, {0x0591, 0x05A3, 0x05A6}},
                              {CounterCANT8, {0x0596, 0x05A4, 0x05AA}},
                              {CounterCANT9, {0x059A, 0x05AD}},
                              {CounterCANT10, {0x05AF}},
                              {CounterDAGESH, {0x05BC}},
                              {CounterDOTABV, {0x05C4}},
                              {CounterHOLAM, {0x05B9}},
                              {CounterMETEG, {0x05BD}},
                              {CounterPATAH, {0x05B7}},
                              {CounterQAMATS, {0x05B8}},
                              {CounterRAFE, {0x05BF}},
                              {CounterSHINSIN, {0x05C1, 0x05C2}}});
}

// 0x0E31 with 0x0E48 is valid, being in two classes; 0x0E48 with 0x0E49 is not.
int32_t TInvalidCombiningMarksThai::CounterOf(int32_t aCodepoint) const {
  return ClassOf(aCodepoint, {{CounterABOVE1, {0x0E31, 0x0E34, 0x0E35, 0x0E36, 0x0E37}},
                              {CounterABOVE2, {0x0E47, 0x0E4D}},
                              {CounterABOVE3, {0x0E48, 0x0E49, 0x0E4A, 0x0E4B}},
                              {CounterABOVE4, {0x0E4C, 0x0E4E}},
                              {CounterBELOW1, {0x0E38, 0x0E39}},
                              {CounterBELOW2, {0x0E3A}},
                              {CounterAM, {0x0E33}}});
}

int32_t TInvalidCombiningMarksLao::CounterOf(int32_t aCodepoint) const {
  return ClassOf(aCodepoint, {{CounterABOVE1, {0x0EB1, 0x0EB4, 0x0EB5, 0x0EB6, 0x0EB7, 0x0EBB, 0x0ECD}},
                              {CounterABOVE2, {0x0EC8, 0x0EC9, 0x0ECA, 0x0ECB, 0x0ECC}},
                              {CounterBELOW1, {0x0EBC}},
                              {CounterBELOW2, {0x0EB8, 0x0EB9}}});
}

// The caller owns the checker and must handle null, which means the script has no rules here. The
// Lao tag needs its trailing space to fill four characters.
std::unique_ptr<TAbstractInvalidCombiningMarks> InvalidCombiningMarksFor(uint32_t aScript) {
  if (aScript == OTSignature("lao ")) return std::make_unique<TInvalidCombiningMarksLao>();
  if (aScript == OTSignature("arab")) return std::make_unique<TInvalidCombiningMarksArabic>();
  if (aScript == OTSignature("thai")) return std::make_unique<TInvalidCombiningMarksThai>();
  if (aScript == OTSignature("hebr")) return std::make_unique<TInvalidCombiningMarksHebrew>();
  return nullptr;
}

}  // namespace glyphtide
