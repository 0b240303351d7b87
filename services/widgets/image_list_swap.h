// The DPI response of a form's icons: every control that shows icons gets
// the icon size of the list that fits it. Controls without an icon keep
// none; nothing is ever added.
#pragma once

#include <QWidget>

#include "services/widgets/image_list.h"

namespace glyphtide {

// The property that keeps a toolbar at menu size ("tag" 1).
inline constexpr char kTagProperty[] = "tag";

// Walks aRoot's controls, descending into its frames but not into other
// windows: buttons, tab bars and item views with icons get the menu size;
// toolbars with icons get the large size unless tagged 1.
void SwapImageLists(QWidget& aRoot, const TImageList& aMenuList, const TImageList& aLargeList);
// Buttons with an icon that belong to aRoot itself (not to a frame or
// another window) get aList's size.
void SetButtonImages(QWidget& aRoot, const TImageList& aList);

}  // namespace glyphtide
