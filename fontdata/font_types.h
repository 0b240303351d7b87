// The value types of the font model in one include: rounding and tolerant
// comparisons, points, rectangles, matrices, font records, enumerations,
// table entries and the font exception.
#pragma once

#include "fontdata/alpha_color.h"
#include "fontdata/comparisons.h"
#include "fontdata/coordinate_point.h"
#include "fontdata/double_rect.h"
#include "fontdata/enum_set.h"
#include "fontdata/fixed_point.h"
#include "fontdata/font_enums.h"
#include "fontdata/font_exception.h"
#include "fontdata/font_records.h"
#include "fontdata/int_geometry.h"
#include "fontdata/matrix.h"
#include "fontdata/table_entries.h"
