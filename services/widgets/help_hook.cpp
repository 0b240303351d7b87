#include "services/widgets/help_hook.h"

namespace glyphtide {

namespace {
// Main thread only, like the dialogs that call it.
THelpContentsHook gHelpContents;
}  // namespace

THelpContentsHook SetHelpContentsHook(THelpContentsHook aHook) {
  THelpContentsHook previous = std::move(gHelpContents);
  gHelpContents = std::move(aHook);
  return previous;
}

void OpenHelpContents(int aHelpContext) {
  if (gHelpContents) gHelpContents(aHelpContext);
}

}  // namespace glyphtide
