// An in-memory ini document that tells its owner when a value changes.
// Update brackets gather several writes into one notification; writes to
// the section "temp" (exactly so spelled) never notify.
#pragma once

#include <functional>

#include "foundation/ini_file.h"

namespace glyphtide {

class TMemIniFileEx;
using TOnMemIniFileChanged = std::function<void(TMemIniFileEx& aSender)>;

class TMemIniFileEx : public TMemIniFile {
 public:
  void WriteString(TTextView aSection, TTextView aIdent, TTextView aValue) override;

  virtual void BeginUpdate() { ++fUpdateCount; }
  // Closes a bracket and notifies when no bracket is left open.
  virtual void EndUpdate();
  // Closes a bracket without notifying.
  virtual void EndUpdateNoNotify() { --fUpdateCount; }

  int32_t UpdateCount() const { return fUpdateCount; }
  const TOnMemIniFileChanged& OnChange() const { return fOnChange; }
  void SetOnChange(TOnMemIniFileChanged aOnChange) { fOnChange = std::move(aOnChange); }

 protected:
  virtual void DoChanged();

 private:
  void Notify();

  int32_t fUpdateCount = 0;
  TOnMemIniFileChanged fOnChange;
};

}  // namespace glyphtide
