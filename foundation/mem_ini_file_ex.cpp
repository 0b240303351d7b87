/*
 * Adds change notification by overriding WriteString, through which the typed writers also pass;
 * the callback runs after the value is stored, unless a bracket is open.
 */
#include "foundation/mem_ini_file_ex.h"

namespace glyphtide {

void TMemIniFileEx::WriteString(TTextView aSection, TTextView aIdent, TTextView aValue) {
  TMemIniFile::WriteString(aSection, aIdent, aValue);
  if (aSection != u"temp") Notify();
}

void TMemIniFileEx::EndUpdate() {
  --fUpdateCount;
  Notify();
}

void TMemIniFileEx::DoChanged() {
  if (fOnChange) fOnChange(*this);
}

void TMemIniFileEx::Notify() {
  if (fUpdateCount == 0) DoChanged();
}

}  // namespace glyphtide
