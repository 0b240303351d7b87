// What a font generation takes from the settings object: the snapshot the
// template-to-font run reads, the embedding bits of the new font and the
// copyright text of the year.
#pragma once

#include <cstdint>

#include "foundation/text.h"
#include "handwriting/generation_settings.h"

namespace glyphtide {

class TAppSettings;

TGenerationSettings GenerationSettingsOf(const TAppSettings& aSettings);

// OS/2 fsType of FontEmbeddingItemIndex: 1 editable (8), 2 preview and
// print (4), 3 restricted (2), anything else installable (0).
int32_t FontEmbeddingBits(int32_t aItemIndex);

// aCopyright with every "<year>", in any letter case, made aYear.
TText CopyrightOfYear(TTextView aCopyright, int32_t aYear);

}  // namespace glyphtide
