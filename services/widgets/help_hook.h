// The "help" command of the dialogs: opens the help contents through a hook
// that the main window sets; until then the command does nothing.
#pragma once

#include <functional>

namespace glyphtide {

using THelpContentsHook = std::function<void()>;

// Returns the hook it replaces; an empty one removes it.
THelpContentsHook SetHelpContentsHook(THelpContentsHook aHook);
void OpenHelpContents();

}  // namespace glyphtide
