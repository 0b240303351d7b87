// The rules of a context subtable by the glyphs of their first input
// class: the rules that may match at a glyph, in rule order, without a walk
// over every rule. Rules that open with class 0 may match any glyph and are
// always offered. It remembers the rules, their input classes and the
// first classes' glyphs it was made from and tells when it no longer
// describes them.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/model/glyph_class_index.h"

namespace glyphtide {

class TContextRuleList;
class TGlyphClass;
class TGlyphContainer;

class TContextRuleIndex {
 public:
  // aClass0: the set's class 0.
  void Build(const TContextRuleList& aRules, const TGlyphClass* aClass0);
  bool Describes(const TContextRuleList& aRules, const TGlyphClass* aClass0) const;
  // aTry on each rule that may match at aGlyph, in rule order, until it
  // answers true; answers whether one did.
  // The glyphs at which some rule may match, or nullptr when a rule opens
  // with class 0.
  const TGlyphClassIndex* StartGlyphs() const { return fAnyGlyph.empty() ? &fFirstClasses : nullptr; }
  template <class TTry>
  bool TryCandidates(const TGlyphContainer* aGlyph, TTry&& aTry) const {
    const auto held = fFirstClasses.Find(aGlyph);
    auto h = held.begin();
    auto a = fAnyGlyph.begin();
    while (h != held.end() || a != fAnyGlyph.end()) {
      const bool takeHeld = a == fAnyGlyph.end() || (h != held.end() && h->Class < *a);
      const int32_t rule = takeHeld ? (h++)->Class : *a++;
      if (aTry(rule)) return true;
    }
    return false;
  }

 private:
  TGlyphClassIndex fFirstClasses;  // per rule its first input class, unless class 0
  std::vector<int32_t> fAnyGlyph;  // the rules that open with class 0
  const TGlyphClass* fClass0 = nullptr;
  uint64_t fRulesStamp = 0;
  std::vector<uint64_t> fInputStamps;  // per rule, its input list
};

}  // namespace glyphtide
