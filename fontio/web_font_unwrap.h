// The sfnt font inside a web font file, for the importer, which reads sfnt
// only: WOFF 1.0 tables inflated with zlib, WOFF 2.0 through the woff2
// decoder (libwoff2dec). Every size is bounded by what the file declares
// and by kMaxUnwrappedFontSize; a damaged file raises FontException.
#pragma once

#include <cstdint>
#include <vector>

namespace glyphtide {

inline constexpr uint32_t kWoffSignature = 0x774F4646;   // 'wOFF'
inline constexpr uint32_t kWoff2Signature = 0x774F4632;  // 'wOF2'
inline constexpr uint64_t kMaxUnwrappedFontSize = uint64_t(128) << 20;

// The sfnt bytes of WOFF and WOFF2 files; other bytes unchanged.
std::vector<uint8_t> UnwrapWebFont(std::vector<uint8_t> aBytes);
std::vector<uint8_t> DecodeWoff(const std::vector<uint8_t>& aBytes);
std::vector<uint8_t> DecodeWoff2(const std::vector<uint8_t>& aBytes);

}  // namespace glyphtide
