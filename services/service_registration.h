// Registers every service of the program with the process-wide initialiser.
// The program calls it once at start, before TUnitInitializer::Initialize.
#pragma once

namespace glyphtide {

void RegisterServices();

}  // namespace glyphtide
