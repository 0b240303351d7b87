// The rich-text styles of the information dialogs: body, heading 1,
// heading 2 and keyword in black, links in blue and underlined, all in the
// system's general font. The program's resource module holds one shared
// set while the data modules exist.
#pragma once

#include "services/widgets/rich_view.h"

namespace glyphtide {

enum TRichTextStyleIndex { rtsNormal, rtsHeading, rtsSubheading, rtsKeyword, rtsLink };

// The designed styles, as every rich view starts with them.
TRichViewStyles DefaultRichTextStyles();

// The shared styles; nullptr while none are set.
const TRichViewStyles* SharedRichTextStyles();
// The data modules set their resource module's styles here, and nullptr
// when they go; aStyles must outlive its setting.
void SetSharedRichTextStyles(const TRichViewStyles* aStyles);

}  // namespace glyphtide
