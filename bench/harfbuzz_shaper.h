// HarfBuzz in-process, the peer of the shaping benchmarks: one font, one
// buffer and a feature list; shapes a line and hands out what it gave.
#pragma once

#include <hb.h>

#include <cstdint>
#include <string>
#include <vector>

namespace glyphtide::bench {

class THarfBuzzShaper {
 public:
  struct TSegment {
    hb_script_t Script = HB_SCRIPT_LATIN;
    hb_direction_t Direction = HB_DIRECTION_LTR;
    const char* Language = "en";
  };

  // aFeatures in hb_feature_from_string's form ("kern", "-liga"); raises
  // when HarfBuzz cannot read the font.
  THarfBuzzShaper(const std::string& aFont, const std::vector<const char*>& aFeatures, const TSegment& aSegment);
  explicit THarfBuzzShaper(const std::string& aFont, const std::vector<const char*>& aFeatures = {})
      : THarfBuzzShaper(aFont, aFeatures, TSegment{}) {}
  ~THarfBuzzShaper();
  THarfBuzzShaper(const THarfBuzzShaper&) = delete;
  THarfBuzzShaper& operator=(const THarfBuzzShaper&) = delete;

  void Shape(const std::u16string& aLine);
  std::vector<int32_t> Glyphs() const;
  std::vector<int32_t> XAdvances() const;
  // Per glyph its id, x offset and y offset.
  std::vector<int32_t> GlyphsAndOffsets() const;

 private:
  TSegment fSegment;
  hb_language_t fLanguage;
  hb_font_t* fFont = nullptr;
  hb_buffer_t* fBuffer = nullptr;
  std::vector<hb_feature_t> fFeatures;
};

}  // namespace glyphtide::bench
