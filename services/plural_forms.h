// The plural rules of translations: which of a language's forms a count
// takes.
#pragma once

#include "foundation/text.h"

namespace glyphtide {

enum class TPluralForms {
  Form1, Form2a, Form2b, Form3a, Form3b, Form3c, Form3d, Form3e, Form3f, Form3g, Form4, Form6
};

// The form index of aCount under aRule; -1 for a negative count.
int DeterminePluralIndex(TPluralForms aRule, long long aCount);
// The number of forms the rule has.
int PluralFormCount(TPluralForms aRule);
// "form1" ... "form6"; any other name (other case too) is Form2a.
TPluralForms PluralFormsFromName(TTextView aName);
TText PluralFormsToName(TPluralForms aRule);

}  // namespace glyphtide
