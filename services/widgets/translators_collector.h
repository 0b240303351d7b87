// Puts the translators' collector in place of the one that collects
// nothing: the language manager then hands it every element and snippet,
// and its no-fit report measures with the application's font.
#pragma once

#include <filesystem>

namespace glyphtide {

// The collector's folders: $XDG_DATA_HOME/Quorvane/Glyphtide/Translations
// and its "Deploy" folder.
std::filesystem::path TranslatorsSourceFolder();
std::filesystem::path TranslatorsDeployFolder();

// A new TTranslationMaster measuring with QFontMetrics of the application's
// font, then InitCollect with the two folders.
void InitTranslatorsCollector();

}  // namespace glyphtide
