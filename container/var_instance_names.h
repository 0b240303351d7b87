// The named instances while STAT values are derived from their style
// names: each axis groups the instances by their value on it and names the
// groups by the leading words their names share, which the names then lose.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/text.h"

namespace glyphtide {

class TVarInstance;
class TVariationAxes;
class TVariationAxis;

struct TVarInstanceName {
  TVarInstance* fVarInstance = nullptr;  // not owned
  bool fIsDefault = false;
  TText fName;
};

// Names in a group; not owned.
class TVarInstanceNamesRef {
 public:
  std::vector<TVarInstanceName*> fItems;
  // Non-default names first, the default instance's last; stable.
  void SortDefaultLast();
};

class TVarAxisValueGroup {
 public:
  TVarInstanceNamesRef fVarInstanceNamesRef;
  double fValue = 0;
  TText fName;
  std::vector<TText> fMatchingWords;
  int32_t fMatchCount = 0;

  // The leading words of the first name that every other name shares.
  bool FindMatching();
  // fName := the shared words; the names that have them lose them.
  void SplitMatching();
};

class TVarAxisValueGroups {
 public:
  std::vector<std::unique_ptr<TVarAxisValueGroup>> fItems;
  // The first group about equal to aValue, else a new one.
  void AddByValue(double aValue, TVarInstanceName& aVarInstanceName);
  void SortByValue();
  void SplitMatching();
};

class TVarInstanceNames {
 public:
  explicit TVarInstanceNames(const TVariationAxes& aAxes) : fAxes(aAxes) {}

  void AddInstance(TVarInstance& aVarInstance, bool aIsDefault);
  // Groups the names by their value on the axis; true when at most one
  // group cannot be named, the groups then named and the names shortened.
  bool ProcessAxis(const TVariationAxis& aVariationAxis);
  TVarAxisValueGroups& Groups() { return fVarAxisValueGroups; }

 private:
  double ValueOnAxis(const TVariationAxis& aAxis, const TVarInstanceName& aName) const;
  void DropCommonLastWords();

  const TVariationAxes& fAxes;
  std::vector<std::unique_ptr<TVarInstanceName>> fItems;
  TVarAxisValueGroups fVarAxisValueGroups;
};

// The words of aText split at blanks, empty words left out.
std::vector<TText> SplitWords(TTextView aText);

}  // namespace glyphtide
