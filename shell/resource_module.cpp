/*
 * Fills the shared rich-text styles once, at construction, from the designed defaults.
 */
#include "shell/resource_module.h"

namespace glyphtide {

TResourceModule::TResourceModule() : frvStyleGlobal(DefaultRichTextStyles()) {}

}  // namespace glyphtide
