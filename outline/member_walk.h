// The guard of every recursive walk over composite members. Font data can
// make members refer to themselves (A -> A, A -> B -> A) or fan out without
// end; a walk enters each member glyph through the guard, which refuses a
// glyph already on the way down, a nesting past kMaxMemberDepth and more
// than kMaxMemberVisits members in one walk. A refused member counts as
// empty; the first refusal of a walk gives one warning.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/exceptions.h"

namespace glyphtide {

class TOutlineElement;

inline constexpr int kMaxMemberDepth = 32;
inline constexpr int64_t kMaxMemberVisits = 1 << 20;

class TMemberWalk {
 public:
  // False (with the walk's one warning) when aGlyph may not be entered.
  bool Enter(const TObjectEx* aGlyph);
  void Leave() { fPath.pop_back(); }

 private:
  void Refuse();

  std::vector<const TObjectEx*> fPath;
  int64_t fVisits = 0;
  bool fWarned = false;
};

// Enters on construction, leaves on destruction when entered.
class TMemberWalkStep {
 public:
  TMemberWalkStep(TMemberWalk& aWalk, const TObjectEx* aGlyph) : fWalk(aWalk), fEntered(aWalk.Enter(aGlyph)) {}
  ~TMemberWalkStep() {
    if (fEntered) fWalk.Leave();
  }
  TMemberWalkStep(const TMemberWalkStep&) = delete;
  TMemberWalkStep& operator=(const TMemberWalkStep&) = delete;
  bool Entered() const { return fEntered; }

 private:
  TMemberWalk& fWalk;
  bool fEntered;
};

// The member glyph of a bound component element, nullptr for paths and
// unbound members: what a walk enters.
const TObjectEx* MemberGlyphOf(const TOutlineElement& aElement);

}  // namespace glyphtide
