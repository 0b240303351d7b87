// The process's application id, which groups its windows and jump list on
// the taskbar. Linux has no process-wide id to set through the system: the
// id is kept here, and the desktop shell also hands it to the windowing
// system as the desktop file name.
#pragma once

#include "foundation/text.h"

namespace glyphtide {

// Stores the id; true unless it is empty.
bool SetAppUserModelID(TTextView aId);
// The id set, else "<unknown>".
TText GetAppUserModelID();
// Whether an id has been set.
bool AppUserModelIDAvailable();

}  // namespace glyphtide
