// Kerning class definition files read into a font of 120 glyphs mapped to
// U+0020 and on, strict or lenient by the first byte; what was read is
// written back. Seeds are files of the format's members, sides and
// sub-classes, and the text our writer makes of them.
#include "container/font_container.h"
#include "foundation/streams.h"
#include "fuzz/fuzz_support.h"
#include "layout/lookups/kerning_class_file.h"

namespace glyphtide::fuzz {
namespace {

struct TClassFont {
  TFontContainer font;
  TClassFont() {
    font.SetGlyphCount(120);
    for (int32_t i = 1; i < 120; ++i) font.AddCharacter(0x1F + i, i);
  }
};

void Read(TClassFont& aFont, bool aStrict, const uint8_t* aData, size_t aSize) {
  TFontKerningClasses classes(&aFont.font);
  classes.SetStrict(aStrict);
  TMemoryStream stream = StreamOf(aData, aSize);
  classes.LoadFromStream(stream);
  TMemoryStream written;
  classes.SaveToStream(written);
}

constexpr std::string_view kSeeds[] = {
    "# kerning classes\nBowl;l;o,c,e,$0041;\nRound;r;\"o c\",@Bowl;\nAll;;;\n",
    "A;L;a b c;\nB;R;$61,$62,,;\nC;x;@A,@B,@Missing;\n",
    "\xEF\xBB\xBFK;;a,b;\nL;;\"unclosed,a,b;\n",
};

}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  for (const std::string_view seed : kSeeds) {
    const std::vector<uint8_t> bytes(seed.begin(), seed.end());
    aSeeds.Add(uint8_t(0), bytes);
    aSeeds.Add(uint8_t(1), bytes);
  }
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  if (aSize < 1) return 0;
  fuzz::TClassFont font;
  fuzz::Refusable([&] { fuzz::Read(font, (aData[0] & 1) != 0, aData + 1, aSize - 1); });
  return 0;
}
