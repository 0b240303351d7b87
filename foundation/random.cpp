/*
 * Draws random 32-bit words from a generator seeded by the system, fills GUIDs with them and
 * formats GUIDs as text.
 */
#include "foundation/random.h"

#include <cstring>
#include <random>

#include "foundation/format.h"

namespace glyphtide {

namespace {

std::mt19937& Generator() {
  // Each thread seeds its own generator on first use, so drawing needs no lock.
  thread_local std::mt19937 generator = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device()};
    return std::mt19937(seed);
  }();
  return generator;
}

}  // namespace

uint32_t GetRandomSeed() { return static_cast<uint32_t>(Generator()()); }

void CreateRandomGuid(TGUID& aGuid) {
  const uint32_t words[4] = {GetRandomSeed(), GetRandomSeed(), GetRandomSeed(), GetRandomSeed()};
  static_assert(sizeof(TGUID) == sizeof words);
  std::memcpy(&aGuid, words, sizeof words);
}

TText GUIDToString(const TGUID& aGuid) {
  TText text =
      Format(u"{%.8x-%.4x-%.4x-", {aGuid.D1, static_cast<unsigned>(aGuid.D2), static_cast<unsigned>(aGuid.D3)});
  // The dash falls after two bytes: 01 02 03 04 05 06 07 08 becomes "0102-030405060708".
  for (int i = 0; i < 8; ++i) {
    if (i == 2) text += u'-';
    text += Format(u"%.2x", {static_cast<unsigned>(aGuid.D4[i])});
  }
  return AsciiUpperCase(text + u"}");
}

}  // namespace glyphtide
