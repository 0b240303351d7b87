// Standard headers nearly every engine source includes, and the foundation,
// font data and contour headers that a third or more of them reach: parsed
// once per target instead of once per source, they take about a third off
// a cold sanitizer build.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "fontdata/font_exception.h"
#include "fontdata/font_records.h"
#include "fontdata/font_types.h"
#include "fontdata/ot_tag.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/streams.h"
#include "foundation/string_list.h"
#include "foundation/text.h"
#include "geometry/contour.h"
