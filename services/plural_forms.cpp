/*
 * Picks the zero-based index of the plural form for a count, and translates between rules, their
 * names and their number of forms. The choice rests on the count itself and its last one or two
 * digits; names and form counts come from one table.
 */
#include "services/plural_forms.h"

#include <array>

namespace glyphtide {

namespace {

struct TPluralRuleInfo {
  TPluralForms fRule;
  const char16_t* fName;
  int fCount;
};

// InfoOf indexes this table by enum value, so the entries must stand in the order of TPluralForms.
constexpr std::array<TPluralRuleInfo, 12> kPluralRules{{
    {TPluralForms::Form1, u"form1", 1},   {TPluralForms::Form2a, u"form2a", 2},
    {TPluralForms::Form2b, u"form2b", 2}, {TPluralForms::Form3a, u"form3a", 3},
    {TPluralForms::Form3b, u"form3b", 3}, {TPluralForms::Form3c, u"form3c", 3},
    {TPluralForms::Form3d, u"form3d", 3}, {TPluralForms::Form3e, u"form3e", 3},
    {TPluralForms::Form3f, u"form3f", 3}, {TPluralForms::Form3g, u"form3g", 3},
    {TPluralForms::Form4, u"form4", 4},   {TPluralForms::Form6, u"form6", 6},
}};

const TPluralRuleInfo& InfoOf(TPluralForms aRule) { return kPluralRules[static_cast<size_t>(aRule)]; }

// n mod 100 below 10 or from 20 on: not in the teens.
bool OutsideTeens(long long aMod100) { return aMod100 < 10 || aMod100 >= 20; }

}  // namespace

int DeterminePluralIndex(TPluralForms aRule, long long n) {
  // This also keeps both remainders below from being negative.
  if (n < 0) return -1;
  const long long mod10 = n % 10;
  const long long mod100 = n % 100;
  switch (aRule) {
    case TPluralForms::Form1:
      return 0;
    case TPluralForms::Form2a:
      return n == 1 ? 0 : 1;
    case TPluralForms::Form2b:
      return n <= 1 ? 0 : 1;
    // 21 gives 0, 11 gives 1 and 0 gives 2.
    case TPluralForms::Form3a:
      if (mod10 == 1 && mod100 != 11) return 0;
      return n != 0 ? 1 : 2;
    case TPluralForms::Form3b:
      return n == 1 ? 0 : n == 2 ? 1 : 2;
    // 0, 19 and 119 give 1; 20 and 100 give 2.
    case TPluralForms::Form3c:
      if (n == 1) return 0;
      return (n == 0 || (mod100 >= 1 && mod100 <= 19)) ? 1 : 2;
    // 22 gives 1, while 12 and 30 give 2.
    case TPluralForms::Form3d:
      if (mod10 == 1 && mod100 != 11) return 0;
      return (mod10 >= 2 && OutsideTeens(mod100)) ? 1 : 2;
    case TPluralForms::Form3e:
      if (mod10 == 1 && mod100 != 11) return 0;
      return (mod10 >= 2 && mod10 <= 4 && OutsideTeens(mod100)) ? 1 : 2;
    case TPluralForms::Form3f:
      return n == 1 ? 0 : (n >= 2 && n <= 4) ? 1 : 2;
    case TPluralForms::Form3g:
      if (n == 1) return 0;
      return (mod10 >= 2 && mod10 <= 4 && OutsideTeens(mod100)) ? 1 : 2;
    // Only the last two digits count: 101 gives 0, 102 gives 1, 104 gives 2 and 105 gives 3.
    case TPluralForms::Form4:
      if (mod100 == 1) return 0;
      if (mod100 == 2) return 1;
      return (mod100 == 3 || mod100 == 4) ? 2 : 3;
    case TPluralForms::Form6:
      // 0, 1 and 2 have forms of their own. Of the larger counts, 103 gives 3 and 111 gives 4,
      // while 100 to 102 give 5.
      if (n <= 2) return static_cast<int>(n);
      if (mod100 >= 3 && mod100 <= 10) return 3;
      return mod100 >= 11 ? 4 : 5;
  }
  // Reached only by a value that is no enumerator.
  return -1;
}

int PluralFormCount(TPluralForms aRule) { return InfoOf(aRule).fCount; }

TPluralForms PluralFormsFromName(TTextView aName) {
  for (const TPluralRuleInfo& info : kPluralRules) {
    if (aName == info.fName) return info.fRule;
  }
  return TPluralForms::Form2a;
}

TText PluralFormsToName(TPluralForms aRule) { return InfoOf(aRule).fName; }

}  // namespace glyphtide
