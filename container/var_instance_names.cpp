/*
 * Takes instance style names apart axis by axis, so that each axis value gets the words that
 * belong to it. AddInstance collects the full names; ProcessAxis then groups them by value, finds
 * the leading words each group shares, moves those words into the group's name and cuts them from
 * the instance names. What is left is the input of the next ProcessAxis call, so the order in
 * which axes are processed affects the result. Groups hold plain pointers to the names and last
 * only until the next ProcessAxis call.
 */
#include "container/var_instance_names.h"

#include <algorithm>

#include "fontdata/comparisons.h"
#include "fontdata/os2_classes.h"
#include "variations/var_instance.h"
#include "variations/variation_axes.h"

namespace glyphtide {

namespace {

TText JoinWords(const std::vector<TText>& aWords, size_t aFrom, size_t aTo) {
  TText result;
  for (size_t i = aFrom; i < aTo; ++i) {
    if (!result.empty()) result += u' ';
    result += aWords[i];
  }
  return result;
}

// How many leading words aWords shares with aReference.
size_t CommonLeadingWords(const std::vector<TText>& aWords, const std::vector<TText>& aReference) {
  size_t count = 0;
  while (count < aWords.size() && count < aReference.size() && aWords[count] == aReference[count]) ++count;
  return count;
}

}  // namespace

std::vector<TText> SplitWords(TTextView aText) {
  std::vector<TText> words;
  size_t start = 0;
  // The end itself is still a valid start: it yields no word and moves start past the end, which
  // stops the loop. Double blanks make empty pieces, so "Semi  Bold" gives two words.
  while (start <= aText.size()) {
    size_t end = aText.find(u' ', start);
    if (end == TTextView::npos) end = aText.size();
    if (end > start) words.emplace_back(aText.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

void TVarInstanceNamesRef::SortDefaultLast() {
  std::stable_partition(fItems.begin(), fItems.end(), [](const TVarInstanceName* n) { return !n->fIsDefault; });
}

// The first name supplies the candidate words and each further name can only lower the count:
// "Bold Italic" and "Bold Text" leave 1, the word "Bold".
bool TVarAxisValueGroup::FindMatching() {
  // Puts a non-default name in front where there is one, since an empty default name in front
  // would leave no words to compare.
  fVarInstanceNamesRef.SortDefaultLast();
  fMatchingWords.clear();
  fMatchCount = 0;
  if (fVarInstanceNamesRef.fItems.empty()) return false;
  fMatchingWords = SplitWords(fVarInstanceNamesRef.fItems.front()->fName);
  size_t count = fMatchingWords.size();
  for (size_t i = 1; i < fVarInstanceNamesRef.fItems.size(); ++i) {
    const TVarInstanceName& name = *fVarInstanceNamesRef.fItems[i];
    // An unnamed default instance would bring the count to 0, so it has no say.
    if (name.fIsDefault && name.fName.empty()) continue;
    count = std::min(count, CommonLeadingWords(SplitWords(name.fName), fMatchingWords));
  }
  fMatchCount = static_cast<int32_t>(count);
  return fMatchCount > 0;
}

void TVarAxisValueGroup::SplitMatching() {
  const auto count = static_cast<size_t>(std::max(fMatchCount, 0));
  if (count > 0) fName = JoinWords(fMatchingWords, 0, count);
  for (TVarInstanceName* name : fVarInstanceNamesRef.fItems) {
    const std::vector<TText> words = SplitWords(name->fName);
    // A name sharing fewer words than the count, such as an empty default name, keeps its words.
    const size_t drop = CommonLeadingWords(words, fMatchingWords) >= count ? count : 0;
    name->fName = JoinWords(words, drop, words.size());
  }
}

void TVarAxisValueGroups::AddByValue(double aValue, TVarInstanceName& aVarInstanceName) {
  for (const auto& group : fItems) {
    if (RoughlyEqual(group->fValue, aValue)) {
      group->fVarInstanceNamesRef.fItems.push_back(&aVarInstanceName);
      return;
    }
  }
  auto group = std::make_unique<TVarAxisValueGroup>();
  group->fValue = aValue;
  group->fVarInstanceNamesRef.fItems.push_back(&aVarInstanceName);
  fItems.push_back(std::move(group));
}

void TVarAxisValueGroups::SortByValue() {
  std::stable_sort(fItems.begin(), fItems.end(), [](const auto& a, const auto& b) { return a->fValue < b->fValue; });
}

void TVarAxisValueGroups::SplitMatching() {
  for (const auto& group : fItems) group->SplitMatching();
}

void TVarInstanceNames::AddInstance(TVarInstance& aVarInstance, bool aIsDefault) {
  auto name = std::make_unique<TVarInstanceName>();
  name->fVarInstance = &aVarInstance;
  name->fIsDefault = aIsDefault;
  name->fName = aVarInstance.StyleName().DefaultName();
  // The names live on the heap, so pointers to them stay valid when this list grows.
  fItems.push_back(std::move(name));
}

double TVarInstanceNames::ValueOnAxis(const TVariationAxis& aAxis, const TVarInstanceName& aName) const {
  const TVarInstance& instance = *aName.fVarInstance;
  if (aAxis.axisUsed) {
    const TVarCoordinates& coordinates = instance.Coordinates();
    // An instance without a coordinate for this axis counts as being at the default.
    if (!coordinates.ValidIndex(aAxis.LocationIndex())) return aAxis.defaultValue;
    return aAxis.DesignSpaceToUser(coordinates[aAxis.LocationIndex()]);
  }
  if (aAxis.AxisTag == TTag("wght")) return instance.WeightClass();
  if (aAxis.AxisTag == TTag("wdth")) return WidthClassToWidthPercent(instance.WidthClass());
  // Compares the whole remaining name: "Bold Italic" gives 0 until another axis has taken "Bold"
  // away.
  if (aAxis.AxisTag == TTag("ital")) return aName.fName == u"Italic" ? 1 : 0;
  return 0;
}

// A word that ends every group's shared words is left for another axis.
void TVarInstanceNames::DropCommonLastWords() {
  std::vector<std::unique_ptr<TVarAxisValueGroup>>& groups = fVarAxisValueGroups.fItems;
  if (groups.size() < 2) return;
  for (;;) {
    const TVarAxisValueGroup& first = *groups.front();
    if (first.fMatchCount <= 0) return;
    const TText& last = first.fMatchingWords[static_cast<size_t>(first.fMatchCount - 1)];
    for (const auto& group : groups) {
      // One group without shared words is enough to stop. Groups sharing "Light Italic" and "Bold
      // Italic" both go from 2 words to 1, then stop because "Light" and "Bold" differ.
      if (group->fMatchCount <= 0 || group->fMatchingWords[static_cast<size_t>(group->fMatchCount - 1)] != last) return;
    }
    for (const auto& group : groups) --group->fMatchCount;
  }
}

bool TVarInstanceNames::ProcessAxis(const TVariationAxis& aVariationAxis) {
  fVarAxisValueGroups.fItems.clear();
  for (const auto& name : fItems) fVarAxisValueGroups.AddByValue(ValueOnAxis(aVariationAxis, *name), *name);
  fVarAxisValueGroups.SortByValue();
  int32_t matching = 0;
  for (const auto& group : fVarAxisValueGroups.fItems) matching += group->FindMatching() ? 1 : 0;
  // With three groups, two must have shared words. On failure the names keep their words, though
  // the groups stay filled.
  if (matching < static_cast<int32_t>(fVarAxisValueGroups.fItems.size()) - 1) return false;
  DropCommonLastWords();
  fVarAxisValueGroups.SplitMatching();
  if (!aVariationAxis.axisUsed && aVariationAxis.AxisTag == TTag("ital")) {
    TVarAxisValueGroup* italic = nullptr;
    int32_t named = 0;
    for (const auto& group : fVarAxisValueGroups.fItems) {
      if (group->fName == u"Italic") {
        italic = group.get();
        ++named;
      }
    }
    // "Italic Text" and "Italic Display" both got value 0, as neither equals "Italic"; their
    // shared word now shows that the group stands for 1.
    if (named == 1) italic->fValue = 1;
  }
  return true;
}

}  // namespace glyphtide
