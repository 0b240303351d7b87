// The program's own pictures, drawn at build time: the step images and
// the program icon.
#pragma once

#include <cstdint>

#include <QIcon>

namespace glyphtide {

inline constexpr int32_t kStepImageNormalWidth = 71;
inline constexpr int32_t kStepImageNormalHeight = 100;
inline constexpr int32_t kStepImageLargeWidth = 142;
inline constexpr int32_t kStepImageLargeHeight = 200;

// "step1s" to "step3s" (normal) or "step1" to "step3" (large).
QIcon StepImage(int32_t aStep, bool aLarge);
// The program icon at every size drawn.
QIcon ProgramIcon();

}  // namespace glyphtide
