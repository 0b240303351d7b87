// Scanner frames: the parameters and data a SANE backend sends, assembled
// into the scanned page.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "shell/scanning/scan_picture.h"

namespace glyphtide::fuzz {

namespace {

// A frame of the input: format, depth, width, height (0x8000 and above:
// unknown), padding of each line plus 8, last-frame flag, data length, data.
void AddFrame(std::vector<uint8_t>& aInput, uint8_t aFormat, uint8_t aDepth, uint16_t aWidth, uint16_t aLines,
              uint8_t aPadding, bool aLast, const std::vector<uint8_t>& aData) {
  const uint16_t length = uint16_t(aData.size());
  const uint8_t header[] = {
      aFormat,  aDepth,         uint8_t(aWidth), uint8_t(aWidth >> 8), uint8_t(aLines), uint8_t(aLines >> 8),
      aPadding, uint8_t(aLast), uint8_t(length), uint8_t(length >> 8)};
  aInput.insert(aInput.end(), std::begin(header), std::end(header));
  aInput.insert(aInput.end(), aData.begin(), aData.end());
}

constexpr size_t kFrameHeader = 10;
// Pages stay small, so that every input runs quickly.
constexpr int32_t kMaxSide = 4096;

}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  std::vector<uint8_t> grey;
  AddFrame(grey, SANE_FRAME_GRAY, 8, 4, 3, 9, true, std::vector<uint8_t>(15, 0x80));
  aSeeds.Add(grey);
  std::vector<uint8_t> lineArt;
  AddFrame(lineArt, SANE_FRAME_GRAY, 1, 10, 0xFFFF, 8, true, {0xA5, 0x40, 0xFF, 0x00, 0x12});
  aSeeds.Add(lineArt);
  std::vector<uint8_t> threePass;
  AddFrame(threePass, SANE_FRAME_RED, 16, 2, 2, 8, false, std::vector<uint8_t>(8, 0xFF));
  AddFrame(threePass, SANE_FRAME_GREEN, 16, 2, 2, 8, false, std::vector<uint8_t>(8, 0x10));
  AddFrame(threePass, SANE_FRAME_BLUE, 16, 2, 0xFFFF, 8, true, std::vector<uint8_t>(9, 0x00));
  aSeeds.Add(threePass);
  std::vector<uint8_t> rgb;
  AddFrame(rgb, SANE_FRAME_RGB, 8, 3, 2, 10, true, std::vector<uint8_t>(22, 0x33));
  aSeeds.Add(rgb);
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  fuzz::Refusable([&] {
    TScanPictureAssembler assembler;
    std::span<const uint8_t> input(aData, aSize);
    while (input.size() >= fuzz::kFrameHeader && !assembler.Complete()) {
      const auto word = [&](size_t aAt) { return uint16_t(input[aAt] | (input[aAt + 1] << 8)); };
      const uint16_t lines = word(4);
      const int32_t width = word(2) % fuzz::kMaxSide;
      const int32_t channels = input[0] == SANE_FRAME_RGB ? 3 : 1;
      SANE_Parameters parameters{};
      // Any int, as a backend may send one outside the enumeration.
      const int32_t format = input[0];
      std::memcpy(&parameters.format, &format, sizeof(format));
      parameters.depth = input[1];
      parameters.pixels_per_line = width;
      parameters.lines = lines >= 0x8000 ? -1 : lines % fuzz::kMaxSide;
      parameters.bytes_per_line = int32_t((int64_t(width) * channels * parameters.depth + 7) / 8) + input[6] - 8;
      parameters.last_frame = input[7] & 1;
      const size_t length = std::min<size_t>(word(8), input.size() - fuzz::kFrameHeader);
      const std::span<const uint8_t> data = input.subspan(fuzz::kFrameHeader, length);
      input = input.subspan(fuzz::kFrameHeader + length);
      assembler.BeginFrame(parameters);
      // In pieces of uneven size, as reads come.
      for (size_t at = 0; at < data.size();) {
        const size_t piece = std::min<size_t>(data.size() - at, 1 + data[at] % 97);
        assembler.AddData(data.subspan(at, piece));
        at += piece;
      }
      assembler.EndFrame();
    }
    assembler.TakePage();
  });
  return 0;
}
