// The fields of head, hhea, OS/2 and post by their OpenType names, as a
// table holds them: what an export compares with the fields a font file
// gave. Fields that follow the file's layout (versions, checkSumAdjustment,
// indexToLocFormat, numberOfHMetrics, post's memory fields and names) are
// left out; OS/2 lists only the fields of aVersion.
#pragma once

#include <cstdint>

#include "fontdata/read_font_values.h"

namespace glyphtide {

class TTableHead;
class TTableHhea;
class TTableOS_2;
class TTablePost;

void AddTableFields(const TTableHead& aHead, TTableFields& aFields);
void AddTableFields(const TTableHhea& aHhea, TTableFields& aFields);
void AddTableFields(const TTableOS_2& aOS2, uint16_t aVersion, TTableFields& aFields);
void AddTableFields(const TTablePost& aPost, TTableFields& aFields);

}  // namespace glyphtide
