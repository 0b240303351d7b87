// The one way the foundation shows an error message to the user. The
// desktop shell replaces the procedure with its translated message dialog;
// until then (and in tools and tests) messages go to standard error.
#pragma once

#include <functional>

#include "foundation/text.h"

namespace glyphtide {

using TErrorMessageProc = std::function<void(TTextView aMessage)>;

// Replaces the procedure; an empty one restores the standard-error default.
// Returns the procedure that was in place.
TErrorMessageProc SetErrorMessageProc(TErrorMessageProc aProc);

// Shows aMessage through the current procedure; never raises.
void ShowErrorMessage(TTextView aMessage);

}  // namespace glyphtide
