/*
 * Gives each new anchor class a default name from a counter shared by the process; the cursive
 * class then overwrites its name and id.
 */
#include "layout/model/anchor_class.h"

#include <atomic>

#include "fontdata/postscript_names.h"
#include "foundation/format.h"

namespace glyphtide {

namespace {

std::atomic<uint32_t> gAnchorClassCounter{0};

}  // namespace

// The counter goes up before it is read, so the first class is Anchor_00000001.
TAnchorClass::TAnchorClass() : fName(Format(u"Anchor_%.8x", {++gAnchorClassCounter})) {}

void TAnchorClass::ForceValidName() { fName = FilterPostScriptName(fName); }

TText TAnchorClass::TypeName(bool aMark) const {
  if (fIsCursive) return aMark ? u"Entry" : u"Exit";
  return aMark ? u"Mark" : u"Base";
}

TAnchorClassCursive::TAnchorClassCursive() {
  SetIsCursive(true);
  SetId(-1);
  SetName(u"Cursive");
}

}  // namespace glyphtide
