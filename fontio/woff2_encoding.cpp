/*
 * Holds two fixed code tables and the searches over them. A tag's code is its position in the tag
 * list. A point's delta is coded by scanning the triplet rows, built at compile time, from index 0
 * until one can express both axes; the row's index and the packed remainders are the result.
 */
#include "fontio/woff2_encoding.h"

#include <array>
#include <cstddef>

namespace glyphtide {

namespace {

// The position is the code written to the file, so entries must not be moved, sorted or inserted.
// Short tags are filled with spaces to four characters.
constexpr char kKnownTags[63][5] = {
    "cmap", "head", "hhea", "hmtx", "maxp", "name", "OS/2", "post", "cvt ", "fpgm", "glyf", "loca", "prep",
    "CFF ", "VORG", "EBDT", "EBLC", "gasp", "hdmx", "kern", "LTSH", "PCLT", "VDMX", "vhea", "vmtx", "BASE",
    "GDEF", "GPOS", "GSUB", "EBSC", "JSTF", "MATH", "CBDT", "CBLC", "COLR", "CPAL", "SVG ", "sbix", "acnt",
    "avar", "bdat", "bloc", "bsln", "cvar", "fdsc", "feat", "fmtx", "fvar", "gvar", "hsty", "just", "lcar",
    "mort", "morx", "opbd", "prop", "trak", "Zapf", "Silf", "Glat", "Gloc", "Feat", "Sill"};

constexpr uint32_t TagValue(const char* aTag) {
  return uint32_t(uint8_t(aTag[0])) << 24 | uint32_t(uint8_t(aTag[1])) << 16 | uint32_t(uint8_t(aTag[2])) << 8 |
         uint32_t(uint8_t(aTag[3]));
}

// Within each group the signs run (-, -), (+, -), (-, +), (+, +); a group
// of one axis alone alternates - and +.
constexpr std::array<TWOFF2TripletEntry, 128> MakeTripletTable() {
  std::array<TWOFF2TripletEntry, 128> table{};
  int i = 0;
  // Rows 0 to 9. Each step of g covers another 256 magnitudes, so g = 1 stands for 256 to 511;
  // zero bits for x demand that x does not change.
  for (int g = 0; g < 5; ++g) {  // y alone, 8 bits
    for (int8_t sign : {int8_t(-1), int8_t(1)}) table[i++] = {0, 8, 0, uint16_t(256 * g), 1, sign};
  }
  for (int g = 0; g < 5; ++g) {  // x alone, 8 bits
    for (int8_t sign : {int8_t(-1), int8_t(1)}) table[i++] = {8, 0, uint16_t(256 * g), 0, sign, 1};
  }
  auto addSigns = [&](uint8_t aXBits, uint8_t aYBits, uint16_t aDx, uint16_t aDy) {
    for (int8_t ySign : {int8_t(-1), int8_t(1)}) {
      for (int8_t xSign : {int8_t(-1), int8_t(1)}) table[i++] = {aXBits, aYBits, aDx, aDy, xSign, ySign};
    }
  };
  // Rows 20 to 83, one byte for both axes, for magnitudes 1 to 64. The base of 1 leaves out zero,
  // which the single-axis rows handle.
  for (int x = 0; x < 4; ++x) {
    for (int y = 0; y < 4; ++y) addSigns(4, 4, uint16_t(1 + 16 * x), uint16_t(1 + 16 * y));
  }
  // Rows 84 to 119, two bytes, for magnitudes 1 to 768.
  for (int x = 0; x < 3; ++x) {
    for (int y = 0; y < 3; ++y) addSigns(8, 8, uint16_t(1 + 256 * x), uint16_t(1 + 256 * y));
  }
  // Rows 120 to 123 take magnitudes up to 4095 in three bytes, and rows 124 to 127 up to 65535 in
  // four.
  addSigns(12, 12, 0, 0);
  addSigns(16, 16, 0, 0);
  return table;
}

constexpr std::array<TWOFF2TripletEntry, 128> kTriplets = MakeTripletTable();

// The magnitude left for aBits after the sign and the delta; -1 when the
// axis cannot be expressed.
int32_t Remainder(int32_t aValue, uint8_t aBits, uint16_t aDelta, int8_t aSign) {
  if (aBits == 0) return aValue == 0 ? 0 : -1;
  // A row of the wrong sign makes the product negative and so fails. For -300 with sign -1 and
  // delta 256 the rest is 44, which fits 8 bits.
  const int32_t rest = aValue * aSign - aDelta;
  return rest >= 0 && rest < (1 << aBits) ? rest : -1;
}

}  // namespace

int32_t WOFF2KnownTagIndex(uint32_t aTag) {
  for (int32_t i = 0; i < 63; ++i) {
    if (TagValue(kKnownTags[i]) == aTag) return i;
  }
  return 63;
}

const TWOFF2TripletEntry& WOFF2TripletEntry(int32_t aIndex) { return kTriplets.at(static_cast<std::size_t>(aIndex)); }

TWOFF2Triplet EncodeTriplet(int32_t aDx, int32_t aDy) {
  // Byte counts never fall as the index rises, so the first match is also a shortest one. For (5,
  // -20) it is index 25: x leaves 5 - 1 = 4, y leaves 20 - 17 = 3, and the value is 4 << 4 | 3 =
  // 67 in one byte.
  for (int32_t index = 0; index < 128; ++index) {
    const TWOFF2TripletEntry& entry = kTriplets[static_cast<std::size_t>(index)];
    const int32_t x = Remainder(aDx, entry.XBits, entry.DeltaX, entry.XSign);
    const int32_t y = Remainder(aDy, entry.YBits, entry.DeltaY, entry.YSign);
    if (x < 0 || y < 0) continue;
    return {index, (entry.XBits + entry.YBits) / 8, static_cast<uint32_t>(x) << entry.YBits | static_cast<uint32_t>(y)};
  }
  // Beyond 16 bits: only a coordinate step of more than 65535 gets here.
  return {-1, 0, 0};
}

}  // namespace glyphtide
