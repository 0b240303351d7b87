// The names of the program's icons, in the order of the image lists, and
// the sizes they are drawn at; the program icon and the step images.
#pragma once

#include <array>
#include <string_view>

namespace glyphtide {

inline constexpr int kIconCount = 26;
inline constexpr std::array<int, 4> kIconSizes{16, 24, 32, 48};

inline constexpr std::array<const char*, kIconCount> kIconNames{"Settings",
                                                                "Help",
                                                                "Open",
                                                                "Key-Primary",
                                                                "Internet",
                                                                "Logo-QV-2",
                                                                "Logo-Typeloom",
                                                                "Document-PDF",
                                                                "Templates-Edit",
                                                                "Template",
                                                                "Table-Of-Contents-Tick",
                                                                "Table-Of-Contents-Next",
                                                                "Print",
                                                                "About",
                                                                "mm-First",
                                                                "mm-Back",
                                                                "mm-Forward",
                                                                "mm-Last",
                                                                "View-Page-Width",
                                                                "View-Fit-To-Window",
                                                                "Copy",
                                                                "Rotate",
                                                                "Font-Validation-2",
                                                                "Blank",
                                                                "Internet-View",
                                                                "Swatches"};

// The program icon (named like the desktop file) and the sizes it is drawn
// at, and the step images at their two sizes.
inline constexpr const char* kProgramIconName = "Quorvane.Glyphtide.8";
inline constexpr std::array<int, 7> kProgramIconSizes{16, 24, 32, 48, 64, 128, 256};
inline constexpr int kStepCount = 3;
// The top of a step image, in percent of its height, is left free for the
// "Step n" hint drawn there.
inline constexpr int kStepHintBandPercent = 20;

// The icon's name in the list of that size: the back arrow is called
// "mm-Backwards" in the 32-pixel list.
inline const char* IconName(int aIndex, int aSize) {
  if (aIndex == 15 && aSize == 32) return "mm-Backwards";
  return kIconNames[static_cast<size_t>(aIndex)];
}

}  // namespace glyphtide
