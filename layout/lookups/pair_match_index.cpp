/*
 * Answers glyph-pair queries over a pair list through small integers: Build numbers the distinct
 * first and second classes in order of appearance and keys pair positions by two such numbers. A
 * query asks the two glyph-to-class indexes which classes hold its glyphs, then combines their
 * numbers. The results are list positions, so they hold only for the list as built; Describes has
 * to confirm that before a query is relied on.
 */
#include "layout/lookups/pair_match_index.h"

#include <algorithm>

#include "layout/lookups/gpos_pair.h"
#include "layout/model/glyph_class.h"

namespace glyphtide {

namespace {

// The number of aClass among aNumbered, which it joins when new.
int32_t NumberOf(const TGlyphClass* aClass, TFlatKeyMap& aNumbers, std::vector<const TGlyphClass*>& aNumbered) {
  // Emplace hands back the number already stored for a known class, so only a new one gets the
  // current size: after classes 0 and 1, a third gets 2 and lands at index 2.
  const int32_t number = aNumbers.Emplace(TFlatKeyMap::KeyOf(aClass), int32_t(aNumbered.size()));
  if (size_t(number) == aNumbered.size()) aNumbered.push_back(aClass);
  return number;
}

bool IsSingle(const TGlyphClass* aClass) { return aClass != nullptr && aClass->IsSingleClass(); }

}  // namespace

void TPairMatchIndex::Build(const TGPOSPairList& aPairs, bool aFormat1) {
  fPairsStamp = aPairs.EditStamp();
  fFormat1 = aFormat1;
  fPairClasses.clear();
  fSingles.clear();
  fFirstPairs.Clear();
  fLastPairs.clear();
  fClassBased = false;
  TFlatKeyMap firstNumbers, secondNumbers;
  std::vector<const TGlyphClass*> firsts, seconds;
  for (int32_t i = 0; i < aPairs.Count(); ++i) {
    const TGPOSPair& pair = *aPairs.Items(i);
    for (const TGlyphClass* glyphClass : {pair.ClassFirst(), pair.ClassSecond()}) {
      // Recorded even for a pair with a missing class, because Describes looks up pair i at 2 * i
      // and 2 * i + 1.
      fPairClasses.push_back(glyphClass);
      fSingles.push_back(IsSingle(glyphClass));
    }
    if (pair.HasMissingClass()) continue;
    if (!aFormat1 && (!pair.ClassFirst()->IsSingleClass() || !pair.ClassSecond()->IsSingleClass()))
      fClassBased = true;
    const int32_t first = NumberOf(pair.ClassFirst(), firstNumbers, firsts);
    const int32_t second = NumberOf(pair.ClassSecond(), secondNumbers, seconds);
    // An earlier pair with the same two classes keeps its entry, while fLastPairs below is
    // overwritten by each later one.
    fFirstPairs.Emplace(TFlatKeyMap::KeyOf(first, second), i);
    fLastPairs.resize(firsts.size(), -1);
    fLastPairs[size_t(first)] = i;
  }
  fFirsts.Build(firsts);
  fSeconds.Build(seconds);
}

bool TPairMatchIndex::Describes(const TGPOSPairList& aPairs, bool aFormat1) const {
  // The size comparison also keeps the indexing below within fPairClasses.
  if (aPairs.EditStamp() != fPairsStamp || aFormat1 != fFormat1 || size_t(aPairs.Count()) * 2 != fPairClasses.size())
    return false;
  for (int32_t i = 0; i < aPairs.Count(); ++i) {
    const TGPOSPair& pair = *aPairs.Items(i);
    const size_t at = size_t(i) * 2;
    if (pair.ClassFirst() != fPairClasses[at] || pair.ClassSecond() != fPairClasses[at + 1] ||
        IsSingle(pair.ClassFirst()) != fSingles[at] || IsSingle(pair.ClassSecond()) != fSingles[at + 1])
      return false;
  }
  return fFirsts.ClassesUnchanged() && fSeconds.ClassesUnchanged();
}

int32_t TPairMatchIndex::FirstMatch(const TGlyphContainer* aFirst, const TGlyphContainer* aSecond) const {
  int32_t best = -1;
  const auto firsts = fFirsts.Find(aFirst);
  if (firsts.empty()) return best;
  // A glyph may sit in several classes, so every combination is probed and the lowest position
  // wins.
  for (const TGlyphClassIndex::TEntry& second : fSeconds.Find(aSecond))
    for (const TGlyphClassIndex::TEntry& first : firsts) {
      const int32_t pair = fFirstPairs.Find(TFlatKeyMap::KeyOf(first.Class, second.Class));
      if (pair >= 0 && (best < 0 || pair < best)) best = pair;
    }
  return best;
}

int32_t TPairMatchIndex::LastWithFirst(const TGlyphContainer* aFirst) const {
  int32_t last = -1;
  for (const TGlyphClassIndex::TEntry& first : fFirsts.Find(aFirst))
    last = std::max(last, fLastPairs[size_t(first.Class)]);
  return last;
}

}  // namespace glyphtide
