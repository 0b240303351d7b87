// Shared pieces of the libFuzzer targets.
//
// Each target file defines LLVMFuzzerTestOneInput and WriteFuzzSeeds. The
// build runs every target once with GLYPHTIDE_FUZZ_SEEDS naming a folder:
// the target then writes its seed inputs there, made by our own writers,
// and ends before fuzzing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "fontdata/warning_collector.h"
#include "fontio/import_limits.h"
#include "foundation/exceptions.h"
#include "foundation/streams.h"

namespace glyphtide::fuzz {

class TSeedWriter {
 public:
  explicit TSeedWriter(std::filesystem::path aFolder) : fFolder(std::move(aFolder)) {}
  void Add(std::span<const uint8_t> aBytes);
  void Add(std::string_view aBytes);
  // aSelector, then aBytes: the seed of a target that picks its reader by
  // the first byte.
  void Add(uint8_t aSelector, std::span<const uint8_t> aBytes);

 private:
  std::filesystem::path fFolder;
  int fCount = 0;
};

// Defined by each target.
void WriteFuzzSeeds(TSeedWriter& aSeeds);

// Asks for the process-wide character data, loaded before the first input
// as the program loads it at start. Readers that need it call this from a
// static initialiser (GLYPHTIDE_FUZZ_USES_FONT_DATA); loading takes seconds
// under the sanitizers, so the other targets go without. The glyph names
// derived from it, made on first use in the program, are made here too.
bool RequestFontData();
#define GLYPHTIDE_FUZZ_USES_FONT_DATA \
  [[maybe_unused]] static const bool kFuzzUsesFontData = ::glyphtide::fuzz::RequestFontData()

// The accent font the program carries (its inline resources).
std::vector<uint8_t> AccentFontBytes();

// The limits of the font import under fuzzing: a thousand glyphs and as
// many characters, composites of a few thousand points. The hostile seeds (a
// million characters, composites of 2^30 members) still reach each limit,
// at a small part of the work the program's limits allow.
inline TImportLimits BoundedImportLimits() {
  TImportLimits limits;
  limits.MaxGlyphs = 1024;
  limits.MaxCharacters = 1024;
  limits.Composites.Points = 4096;
  limits.Composites.Members = 1024;
  return limits;
}

// Runs aRead; readers may refuse bad input with one of our exceptions.
// Anything else (std::bad_alloc, std::length_error, ...) escapes and ends
// the run as a finding. The warnings of the input are dropped.
template <class TRead>
void Refusable(TRead&& aRead) {
  try {
    aRead();
  } catch (const Exception&) {
  }
  TWarningCollector::Clear();
}

inline TMemoryStream StreamOf(const uint8_t* aData, size_t aSize) {
  return TMemoryStream(std::vector<uint8_t>(aData, aData + aSize));
}

}  // namespace glyphtide::fuzz
