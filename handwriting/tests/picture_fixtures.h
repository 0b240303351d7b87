// The picture fixtures of the handwriting tests: small pictures written by
// data/make_pictures.py with PIL, each with the pixels PIL decodes from it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "outline/drawing/bitmap32.h"

namespace glyphtide::testing {

struct TPictureFixture {
  std::string FileName;
  uint32_t Frame = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int Tolerance = 0;                  // per channel
  std::vector<uint8_t> ExpectedRgba;  // as PIL decodes the frame
};

// Generated once per test program into a temporary folder.
const std::vector<TPictureFixture>& PictureFixtures();
std::filesystem::path PictureFixtureFolder();
std::filesystem::path PictureFixturePath(const std::string& aFileName);
std::vector<uint8_t> PictureFixtureBytes(const std::string& aFileName);

// Empty when the bitmap matches the RGBA bytes within the tolerance (pixels
// transparent in both count as equal); else a description of the first
// difference.
std::string ComparePixels(const TBitmap32& aBitmap, int32_t aWidth, int32_t aHeight, const std::vector<uint8_t>& aRgba,
                          int aTolerance);

}  // namespace glyphtide::testing
