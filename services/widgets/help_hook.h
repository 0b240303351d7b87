// The "help" command of the dialogs: opens the help topic numbered by the
// caller's help context through a hook that the main window sets; until
// then the command does nothing.
#pragma once

#include <functional>

namespace glyphtide {

// The topic of the help contents.
inline constexpr int kHelpContextContents = 0;

using THelpContentsHook = std::function<void(int aHelpContext)>;

// Returns the hook it replaces; an empty one removes it.
THelpContentsHook SetHelpContentsHook(THelpContentsHook aHook);
void OpenHelpContents(int aHelpContext = kHelpContextContents);

}  // namespace glyphtide
