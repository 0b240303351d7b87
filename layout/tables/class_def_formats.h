// Internal: the two ClassDef formats, one file each.
#pragma once

#include <optional>

#include "fontdata/font_reader.h"
#include "layout/tables/class_def.h"
#include "layout/tables/table_bytes.h"

namespace glyphtide::class_def {

// Read the body behind the format word into aClassDef.
void ReadFormat1Body(TFontReader& aReader, TOTClassDef& aClassDef);
void ReadFormat2Body(TFontReader& aReader, TOTClassDef& aClassDef);

// The whole table, format word included; nothing when the format cannot
// hold the classes.
std::optional<TTableBytes> BuildFormat1(const TOTClassDef& aClassDef);
std::optional<TTableBytes> BuildFormat2(TOTClassDef& aClassDef);

}  // namespace glyphtide::class_def
