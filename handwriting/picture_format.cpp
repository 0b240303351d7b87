/*
 * Tells a picture's format from its first bytes alone, so a match promises nothing about the rest
 * of the file.
 */
#include <algorithm>

#include "handwriting/picture_decoders.h"

namespace glyphtide {

namespace {

// The size is compared first because std::equal reads as many bytes of aData as the prefix has; an
// empty or shorter file simply doesn't match.
bool StartsWithBytes(std::span<const uint8_t> aData, std::span<const uint8_t> aPrefix) {
  return aData.size() >= aPrefix.size() && std::equal(aPrefix.begin(), aPrefix.end(), aData.begin());
}

}  // namespace

TPictureFormat DetectPictureFormat(std::span<const uint8_t> aData) {
  static constexpr uint8_t kTiffLittle[] = {'I', 'I', 42, 0};
  static constexpr uint8_t kTiffBig[] = {'M', 'M', 0, 42};
  static constexpr uint8_t kBigTiffLittle[] = {'I', 'I', 43, 0};
  static constexpr uint8_t kBigTiffBig[] = {'M', 'M', 0, 43};
  static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  static constexpr uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF};
  static constexpr uint8_t kGif87[] = {'G', 'I', 'F', '8', '7', 'a'};
  static constexpr uint8_t kGif89[] = {'G', 'I', 'F', '8', '9', 'a'};
  static constexpr uint8_t kBmp[] = {'B', 'M'};
  // Both byte orders, with 42 or 43 as the number, give the same pfTiff, so the caller doesn't
  // learn which of the four matched.
  if (StartsWithBytes(aData, kTiffLittle) || StartsWithBytes(aData, kTiffBig) ||
      StartsWithBytes(aData, kBigTiffLittle) || StartsWithBytes(aData, kBigTiffBig)) {
    return pfTiff;
  }
  if (StartsWithBytes(aData, kPng)) return pfPng;
  if (StartsWithBytes(aData, kJpeg)) return pfJpeg;
  if (StartsWithBytes(aData, kGif87) || StartsWithBytes(aData, kGif89)) return pfGif;
  if (StartsWithBytes(aData, kBmp)) return pfBmp;
  return pfUnknown;
}

}  // namespace glyphtide
