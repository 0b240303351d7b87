// The question after an export that could not hint the font: whether to
// look for help in the support forum.
#pragma once

namespace glyphtide {

class TAbstractFontExportThread;

// On the main thread after the end: after a completed run whose hinting
// failed, asks whether to open the support forum, and opens it on Yes.
void AskForHintingHelp(const TAbstractFontExportThread& aThread);

}  // namespace glyphtide
