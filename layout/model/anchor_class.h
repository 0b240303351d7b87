// The anchor class: the name under which mark and base anchors (or, for the
// cursive class, exit and entry anchors) attach to each other.
#pragma once

#include <cstdint>

#include "foundation/text.h"

namespace glyphtide {

class TAnchorClass {
 public:
  // Named "Anchor_%.8x" from a counter of the process, so names are
  // distinct and the same in every run.
  TAnchorClass();
  virtual ~TAnchorClass() = default;
  TAnchorClass(const TAnchorClass&) = delete;
  TAnchorClass& operator=(const TAnchorClass&) = delete;

  bool IsCursive() const { return fIsCursive; }
  const TText& Name() const { return fName; }
  void SetName(TText aName) { fName = std::move(aName); }
  int32_t RefCount() const { return fRefCount; }
  int32_t Id() const { return fId; }
  void SetId(int32_t aValue) { fId = aValue; }

  // Keeps the characters 33 to 126 except % ( ) / < > [ ] { }.
  void ForceValidName();
  void Reference() { ++fRefCount; }
  void ClearReferences() { fRefCount = 0; }
  // "Entry"/"Exit" for the cursive class, else "Mark"/"Base".
  TText TypeName(bool aMark) const;

 protected:
  void SetIsCursive(bool aValue) { fIsCursive = aValue; }

 private:
  bool fIsCursive = false;
  TText fName;
  int32_t fRefCount = 0;
  int32_t fId = 0;
};

// The cursive class: "Cursive", Id -1.
class TAnchorClassCursive : public TAnchorClass {
 public:
  TAnchorClassCursive();
};

}  // namespace glyphtide
