// A pair subtable whose classes overlap, sorted into subtables a shaper
// reads as the items say. A class subtable stops the search for every
// first glyph it covers, so a first glyph may sit in one first class of
// one class subtable only; within a subtable each glyph is in one second
// class. Class pairs whose first class overlaps another, or whose first
// class has overlapping second classes, break into glyph pairs; the other
// first classes go, with all their pairs, to the first class subtable their
// second classes fit. Glyph pairs that share a glyph with the class pairs
// go, with the broken ones, to a glyph-pair subtable ahead: the first
// subtable holding a pair decides, and a glyph-pair subtable lets a first
// glyph without the second pass on. What the list's order gives a glyph
// pair, the subtables give it: a glyph pair on a cell of an earlier class
// pair is left out.
#include <unordered_map>
#include <vector>

#include "layout/lookups/distinct_classes.h"
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_reference_list.h"

namespace glyphtide {

namespace {

bool BothSingle(const TGPOSPair& aPair) {
  return aPair.ClassFirst()->IsSingleClass() && aPair.ClassSecond()->IsSingleClass();
}

// Which class (by content index) each glyph belongs to; false when a glyph
// would belong to two.
class TGlyphOwners {
 public:
  bool Fits(const TGlyphClass& aClass, int32_t aIndex) const {
    for (const TGlyphContainer* glyph : aClass.Glyphs()) {
      const auto found = fOwner.find(glyph);
      if (found != fOwner.end() && found->second != aIndex) return false;
    }
    return true;
  }
  void Add(const TGlyphClass& aClass, int32_t aIndex) {
    for (const TGlyphContainer* glyph : aClass.Glyphs()) fOwner.emplace(glyph, aIndex);
  }
  bool Holds(const TGlyphContainer* aGlyph) const { return fOwner.contains(aGlyph); }

 private:
  std::unordered_map<const TGlyphContainer*, int32_t> fOwner;
};

// The class pairs of one first class (by content).
struct TFirstGroup {
  TGlyphClass* First = nullptr;
  std::vector<int32_t> Seconds;  // content indexes of the second classes
  bool Broken = false;
  int32_t SubTable = -1;
};

}  // namespace

bool TGPOSPairLookupSub::SeparateOverlappingPairs(std::vector<TGPOSPairLookupSub*>& aMade) {
  std::vector<std::unique_ptr<TGPOSPair>> pairs = fItems->ExtractAll();
  TGlyphClassReferenceList firstList(FeatureSet()), secondList(FeatureSet());
  TDistinctClasses firsts(firstList), seconds(secondList);
  std::vector<TFirstGroup> groups;
  std::vector<int32_t> groupOf(pairs.size(), -1), secondOf(pairs.size(), -1);
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (BothSingle(*pairs[i])) continue;
    groupOf[i] = firsts.AddUnique(pairs[i]->ClassFirst());
    secondOf[i] = seconds.AddUnique(pairs[i]->ClassSecond());
    if (groupOf[i] == static_cast<int32_t>(groups.size())) groups.push_back({pairs[i]->ClassFirst(), {}, false, -1});
    groups[size_t(groupOf[i])].Seconds.push_back(secondOf[i]);
  }
  // First classes that overlap break, and so do those with overlapping seconds.
  std::unordered_map<const TGlyphContainer*, int32_t> firstOwner;
  for (size_t g = 0; g < groups.size(); ++g)
    for (const TGlyphContainer* glyph : groups[g].First->Glyphs()) {
      const auto [at, added] = firstOwner.emplace(glyph, int32_t(g));
      if (!added && at->second != int32_t(g)) groups[g].Broken = groups[size_t(at->second)].Broken = true;
    }
  for (TFirstGroup& group : groups) {
    TGlyphOwners owners;
    for (const int32_t second : group.Seconds) {
      if (!owners.Fits(*secondList.Items(second), second)) group.Broken = true;
      owners.Add(*secondList.Items(second), second);
    }
  }
  // Each kept first class into the first class subtable its seconds fit.
  std::vector<TGlyphOwners> subSeconds;
  TGlyphOwners keptFirsts;
  for (size_t g = 0; g < groups.size(); ++g) {
    TFirstGroup& group = groups[g];
    if (group.Broken) continue;
    keptFirsts.Add(*group.First, int32_t(g));
    for (size_t s = 0; s <= subSeconds.size() && group.SubTable < 0; ++s) {
      if (s == subSeconds.size()) subSeconds.emplace_back();
      bool fits = true;
      for (const int32_t second : group.Seconds) fits = fits && subSeconds[s].Fits(*secondList.Items(second), second);
      if (!fits) continue;
      for (const int32_t second : group.Seconds) subSeconds[s].Add(*secondList.Items(second), second);
      group.SubTable = int32_t(s);
    }
  }
  if (subSeconds.empty()) {
    for (std::unique_ptr<TGPOSPair>& pair : pairs) fItems->Add(std::move(pair));
    return false;
  }
  // The subtables: glyph pairs ahead, then this one and the further class ones.
  const int32_t position = Parent()->SubTables().IndexOf(this);
  std::vector<TGPOSPairLookupSub*> classSubs{this};
  for (size_t s = 1; s < subSeconds.size(); ++s) classSubs.push_back(CreateSplitSubTable(position + int32_t(s)));
  aMade.assign(classSubs.begin() + 1, classSubs.end());
  TGPOSPairLookupSub* ahead = nullptr;
  const auto aheadSub = [&] {
    if (ahead == nullptr) {
      ahead = CreateSplitSubTable(Parent()->SubTables().IndexOf(this));
      ahead->fSaveFormat = plsfSingle;
      aMade.push_back(ahead);
    }
    return ahead;
  };
  // A cell of a kept class pair belongs to it from its place in the list
  // on: a glyph pair after it on that cell would win from the subtable ahead.
  std::unordered_map<const TGlyphContainer*, std::vector<std::pair<size_t, const TGlyphClass*>>> keptCells;
  for (size_t i = 0; i < pairs.size(); ++i)
    if (groupOf[i] >= 0 && !groups[size_t(groupOf[i])].Broken)
      for (const TGlyphContainer* glyph : pairs[i]->ClassFirst()->Glyphs())
        keptCells[glyph].emplace_back(i, pairs[i]->ClassSecond());
  const auto shadowed = [&](size_t aIndex, const TGlyphContainer* aFirst, const TGlyphContainer* aSecond) {
    const auto found = keptCells.find(aFirst);
    if (found == keptCells.end()) return false;
    for (const auto& [at, second] : found->second)
      if (at < aIndex && second->Glyphs().IndexOf(aSecond) >= 0) return true;
    return false;
  };
  // In the list's order, so that within the subtable ahead the earlier of
  // two pairs on one cell stays first and the later one goes as a duplicate.
  for (size_t i = 0; i < pairs.size(); ++i) {
    TGPOSPair& pair = *pairs[i];
    if (groupOf[i] >= 0) {
      const TFirstGroup& group = groups[size_t(groupOf[i])];
      if (!group.Broken) {
        classSubs[size_t(group.SubTable)]->fItems->Add(std::move(pairs[i]));
        continue;
      }
      for (std::unique_ptr<TGPOSPair>& part : BrokenPairs(pair))
        if (!shadowed(i, part->ClassFirst()->PrimaryGlyph(), part->ClassSecond()->PrimaryGlyph()))
          aheadSub()->fItems->Add(std::move(part));
      continue;
    }
    if (shadowed(i, pair.ClassFirst()->PrimaryGlyph(), pair.ClassSecond()->PrimaryGlyph())) continue;
    const bool apart = !keptFirsts.Holds(pair.ClassFirst()->PrimaryGlyph()) &&
                       !subSeconds[0].Holds(pair.ClassSecond()->PrimaryGlyph()) &&
                       !firstOwner.contains(pair.ClassFirst()->PrimaryGlyph());
    (apart ? this : aheadSub())->fItems->Add(std::move(pairs[i]));
  }
  return true;
}

}  // namespace glyphtide
