/*
 * Maps a glyph to the rules whose first input class may hold it. Build records the edit stamps of
 * the rule list and each input list. Describes compares them with the present ones, and a mismatch
 * calls for another Build.
 */
#include "layout/lookups/context_rule_index.h"

#include "layout/lookups/context_rule.h"
#include "layout/model/glyph_class.h"

namespace glyphtide {

void TContextRuleIndex::Build(const TContextRuleList& aRules, const TGlyphClass* aClass0) {
  fClass0 = aClass0;
  fRulesStamp = aRules.EditStamp();
  fInputStamps.clear();
  fAnyGlyph.clear();
  std::vector<const TGlyphClass*> firsts;
  for (int32_t i = 0; i < aRules.Count(); ++i) {
    const TGlyphClassReferenceList& input = aRules.Items(i)->Input();
    fInputStamps.push_back(input.EditStamp());
    const TGlyphClass* first = input.Empty() ? nullptr : input.First();
    if (first != nullptr && first == aClass0) {
      fAnyGlyph.push_back(i);
      first = nullptr;
    }
    // Pushed for every rule, null included, so a position in firsts equals the rule number handed
    // to aTry.
    firsts.push_back(first);
  }
  fFirstClasses.Build(firsts);
}

bool TContextRuleIndex::Describes(const TContextRuleList& aRules, const TGlyphClass* aClass0) const {
  if (aClass0 != fClass0 || aRules.EditStamp() != fRulesStamp || size_t(aRules.Count()) != fInputStamps.size())
    return false;
  for (int32_t i = 0; i < aRules.Count(); ++i)
    if (aRules.Items(i)->Input().EditStamp() != fInputStamps[size_t(i)]) return false;
  return fFirstClasses.ClassesUnchanged();
}

}  // namespace glyphtide
