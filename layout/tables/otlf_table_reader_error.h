// The exception class of the layout table reader.
#pragma once

#include "foundation/exceptions.h"

namespace glyphtide {

GLYPHTIDE_DECLARE_EXCEPTION(EOTLFTableReaderException, Exception);

}  // namespace glyphtide
