// The stream operations of every font and project format in one include:
// big-endian sfnt values with their checked twins, texts, the WOFF2
// variable-length integers, blocks, padding and checksums, little-endian
// project values, and the conversions of sfnt numbers, tags and dates.
#pragma once

#include "fontdata/fixed_point.h"
#include "fontdata/font_exception.h"
#include "fontdata/font_stream.h"
#include "fontdata/font_stream_blocks.h"
#include "fontdata/font_stream_checked.h"
#include "fontdata/font_stream_text.h"
#include "fontdata/long_date_time.h"
#include "fontdata/project_stream_values.h"
#include "fontdata/sfnt_values.h"
#include "fontdata/tag.h"
#include "fontdata/woff2_integers.h"
