/*
 * Folds one property of several objects into a state and, while they agree, their common value.
 * Init starts a new round, each Add compares one more object, and cpMultiple then lasts until the
 * next Init. Names, pairs and PANOSE records add rules of their own to those of the simple values.
 * Equals and IgnoreUpdate tell an editor whether the entered value would change anything.
 */
#include "variations/combined_properties.h"

namespace glyphtide {

bool TCombinedString::IgnoreUpdate(TTextView aValue) const {
  // A mixed field holds no text, so leaving it empty must not count as a wish to blank the
  // property in every object.
  if (fCombined == cpMultiple && aValue.empty()) return true;
  return Equals(TText(aValue));
}

void TCombinedName::Init() {
  fCombined = cpNone;
  fHasDefault = false;
  fValue.clear();
  fNonDefaultCount = 0;
}

void TCombinedName::Add(const TSingleNameList& aNames) {
  switch (fCombined) {
    case cpNone:
      fCombined = cpSingle;
      fHasDefault = aNames.ContainsDefault();
      fValue = aNames.DefaultName();
      break;
    case cpSingle:
    case cpSame:
      fCombined = cpSame;
      // fNonDefaultCount still describes only the earlier lists, as it is raised after the switch.
      // A first list with one translation therefore stays cpSingle, and an identical second one
      // gives cpMultiple.
      if (aNames.ContainsDefault() != fHasDefault || aNames.DefaultName() != fValue || fNonDefaultCount > 0) {
        fCombined = cpMultiple;
        fValue.clear();
      }
      break;
    case cpMultiple:
      break;
  }
  fNonDefaultCount = std::max(fNonDefaultCount, aNames.NonDefaultCount());
}

bool TCombinedName::Equals(TTextView aValue) const {
  // The state has to be tested too: fValue is also empty when nothing was added or the names
  // differ, and would then match an empty text.
  return (fCombined == cpSingle || fCombined == cpSame) && fValue == aValue;
}

bool TCombinedName::IgnoreUpdate(TTextView aValue) const {
  if (fCombined == cpMultiple && aValue.empty()) return true;
  return Equals(aValue);
}

void TCombinedPair::Init() {
  fCombined = cpNone;
  fMain.Init();
  fSub.Init();
}

void TCombinedPair::Add(int32_t aMain, int32_t aSub) {
  if (fCombined == cpNone) {
    fCombined = cpSingle;
  } else if (fCombined == cpSingle || fCombined == cpSame) {
    // After (1, 2) and (1, 3) the pair and fSub are cpMultiple, while fMain is cpSame and still
    // offers 1.
    fCombined = Equals(aMain, aSub) ? cpSame : cpMultiple;
  }
  fMain.Add(aMain);
  fSub.Add(aSub);
}

bool TCombinedPair::Equals(int32_t aMain, int32_t aSub) const { return fMain.Equals(aMain) && fSub.Equals(aSub); }

bool TCombinedPair::Equals(const TCombinedPair& aOther) const {
  return fCombined == cpSame && fMain.Equals(aOther.fMain) && fSub.Equals(aOther.fSub);
}

// The order must match PanoseDigits and the const overload, because digits and values are paired
// by index.
std::vector<TCombinedInteger*> TCombinedPanose::Digits() {
  return {&fFamilyType, &fSerifStyle, &fWeight, &fProportion, &fContrast,
          &fStrokeVariation, &fArmStyle, &fLetterform, &fMidline, &fXHeight};
}

std::vector<const TCombinedInteger*> TCombinedPanose::Digits() const {
  return {&fFamilyType, &fSerifStyle, &fWeight, &fProportion, &fContrast,
          &fStrokeVariation, &fArmStyle, &fLetterform, &fMidline, &fXHeight};
}

namespace {
std::vector<int32_t> PanoseDigits(const TPanose& p) {
  return {p.FamilyType, p.SerifStyle, p.Weight, p.Proportion, p.Contrast,
          p.StrokeVariation, p.ArmStyle, p.Letterform, p.Midline, p.XHeight};
}
}  // namespace

void TCombinedPanose::Init() {
  fCombined = cpNone;
  for (TCombinedInteger* digit : Digits()) digit->Init();
}

void TCombinedPanose::Add(const TPanose& aPanose) {
  if (fCombined == cpNone) {
    // Skips cpSingle, since Equals with a record accepts only cpSame and must work after one
    // record. The digits themselves do pass through cpSingle.
    fCombined = cpSame;
  } else if (fCombined == cpSame && !Equals(aPanose)) {
    fCombined = cpMultiple;
  }
  const std::vector<int32_t> values = PanoseDigits(aPanose);
  const std::vector<TCombinedInteger*> digits = Digits();
  // Digits are added even when the whole is mixed, so those that agree keep their value: weights 5
  // and 5 with contrasts 2 and 3 leave fWeight at 5 and only fContrast mixed.
  for (size_t i = 0; i < digits.size(); ++i) digits[i]->Add(values[i]);
}

bool TCombinedPanose::Equals(const TPanose& aPanose) const {
  if (fCombined != cpSame) return false;
  const std::vector<int32_t> values = PanoseDigits(aPanose);
  const std::vector<const TCombinedInteger*> digits = Digits();
  for (size_t i = 0; i < digits.size(); ++i) {
    if (!digits[i]->Equals(values[i])) return false;
  }
  return true;
}

bool TCombinedPanose::Equals(const TCombinedPanose& aOther) const {
  // Two mixed summaries can be equal, provided each digit agrees in state and value.
  if (fCombined != aOther.fCombined) return false;
  const std::vector<const TCombinedInteger*> mine = Digits(), theirs = aOther.Digits();
  for (size_t i = 0; i < mine.size(); ++i) {
    if (!mine[i]->Equals(*theirs[i])) return false;
  }
  return true;
}

// Assigning a fresh object resets every field, so a newly added field needs no line here.
void TCombinedAxisProperties::Init() { *this = TCombinedAxisProperties{}; }

void TCombinedAxisValueProperties::Init() { *this = TCombinedAxisValueProperties{}; }

namespace {
void AddLocationValue(TAxesLocation& aLocation, int32_t aIndex, double aValue) {
  if (aIndex < 0) return;
  // Entries skipped by the growth stay cpNone: index 3 on a list of 2 makes it 4 long, with entry
  // 2 still unset.
  if (static_cast<size_t>(aIndex) >= aLocation.size()) aLocation.resize(static_cast<size_t>(aIndex) + 1);
  aLocation[static_cast<size_t>(aIndex)].Add(aValue);
}
}  // namespace

void TCombinedMasterProperties::Init(int32_t aUsedAxes) {
  *this = TCombinedMasterProperties{};
  // Follows the reset, which empties the list. A negative count is taken as 0.
  fAxesLocation.resize(static_cast<size_t>(std::max(aUsedAxes, 0)));
}

void TCombinedMasterProperties::AddAxisValue(int32_t aIndex, double aValue) {
  AddLocationValue(fAxesLocation, aIndex, aValue);
}

void TCombinedInstanceProperties::Init(int32_t aUsedAxes) {
  *this = TCombinedInstanceProperties{};
  fAxesLocation.resize(static_cast<size_t>(std::max(aUsedAxes, 0)));
}

void TCombinedInstanceProperties::AddAxisValue(int32_t aIndex, double aValue) {
  // Shares the masters' helper, so a negative index is ignored and a large one lengthens the list
  // here too.
  AddLocationValue(fAxesLocation, aIndex, aValue);
}

}  // namespace glyphtide
