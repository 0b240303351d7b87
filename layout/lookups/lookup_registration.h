// Enters the lookup classes of this folder with the lookup class registry,
// so that feature sets and readers create them by class and type number.
#pragma once

namespace glyphtide {

// Safe to call more than once.
void RegisterLookupClasses();

}  // namespace glyphtide
