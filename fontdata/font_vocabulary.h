// The number lists of the font model and the shared sfnt vocabularies in
// one include.
#pragma once

#include "fontdata/bits.h"
#include "fontdata/integer_list.h"
#include "fontdata/known_axes.h"
#include "fontdata/known_tables.h"
#include "fontdata/name_text_helpers.h"
#include "fontdata/number_list.h"
#include "fontdata/offsets.h"
#include "fontdata/os2_classes.h"
#include "fontdata/single_list.h"
#include "fontdata/standard_encoding.h"
#include "fontdata/style_names.h"
#include "fontdata/valid_names.h"
#include "fontdata/var_tuple.h"
