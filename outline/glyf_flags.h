// Flag bits of glyf records.
#pragma once

#include <cstdint>

namespace glyphtide::glyf {

// Point flags of simple records.
inline constexpr uint8_t kOnCurvePoint = 0x01;
// Set, the x delta is one unsigned byte whose sign comes from kXIsSameOrPositive.
inline constexpr uint8_t kXShortVector = 0x02;
inline constexpr uint8_t kYShortVector = 0x04;
// The byte after the flag says how many further points share it.
inline constexpr uint8_t kRepeatFlag = 0x08;
// With the short bit, a positive delta; without it, x is unchanged and takes no bytes.
inline constexpr uint8_t kXIsSameOrPositive = 0x10;
inline constexpr uint8_t kYIsSameOrPositive = 0x20;
inline constexpr uint8_t kOverlapSimple = 0x40;

// Member flags of composite records.
inline constexpr uint16_t kArg1And2AreWords = 0x0001;
// Clear, the arguments are point numbers to match.
inline constexpr uint16_t kArgsAreXYValues = 0x0002;
inline constexpr uint16_t kRoundXYToGrid = 0x0004;
inline constexpr uint16_t kWeHaveAScale = 0x0008;
inline constexpr uint16_t kMoreComponents = 0x0020;
inline constexpr uint16_t kWeHaveAnXAndYScale = 0x0040;
inline constexpr uint16_t kWeHaveATwoByTwo = 0x0080;
inline constexpr uint16_t kWeHaveInstructions = 0x0100;
inline constexpr uint16_t kUseMyMetrics = 0x0200;
inline constexpr uint16_t kOverlapCompound = 0x0400;
inline constexpr uint16_t kScaledComponentOffset = 0x0800;
inline constexpr uint16_t kUnscaledComponentOffset = 0x1000;

// Contour count and four bounds, 2 bytes each.
inline constexpr int kHeaderSize = 10;

}  // namespace glyphtide::glyf
