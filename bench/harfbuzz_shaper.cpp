/*
 * Shapes one line at a time with HarfBuzz and copies the result into plain vectors. The
 * constructor sets up a font, a reusable buffer and the parsed features; Shape refills the buffer,
 * and the getters read what the latest Shape left there, so they must be called before the next
 * line is shaped.
 */
#include "harfbuzz_shaper.h"

#include <stdexcept>

namespace glyphtide::bench {

THarfBuzzShaper::THarfBuzzShaper(const std::string& aFont, const std::vector<const char*>& aFeatures,
                                 const TSegment& aSegment)
    : fSegment(aSegment), fLanguage(hb_language_from_string(aSegment.Language, -1)) {
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(aFont.c_str());
  if (blob == nullptr) throw std::runtime_error("HarfBuzz cannot read " + aFont);
  hb_face_t* face = hb_face_create(blob, 0);
  fFont = hb_font_create(face);
  // The font holds its own reference to the face and the face one to the blob, so ours can be
  // dropped here.
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  fBuffer = hb_buffer_create();
  for (const char* text : aFeatures) {
    hb_feature_t feature;
    if (!hb_feature_from_string(text, -1, &feature)) throw std::runtime_error(std::string("no feature: ") + text);
    fFeatures.push_back(feature);
  }
}

THarfBuzzShaper::~THarfBuzzShaper() {
  hb_buffer_destroy(fBuffer);
  hb_font_destroy(fFont);
}

void THarfBuzzShaper::Shape(const std::u16string& aLine) {
  // Clearing also resets direction, script and language, which is why they are set again for each
  // line.
  hb_buffer_clear_contents(fBuffer);
  hb_buffer_add_utf16(fBuffer, reinterpret_cast<const uint16_t*>(aLine.data()), int(aLine.size()), 0, -1);
  hb_buffer_set_direction(fBuffer, fSegment.Direction);
  hb_buffer_set_script(fBuffer, fSegment.Script);
  hb_buffer_set_language(fBuffer, fLanguage);
  hb_shape(fFont, fBuffer, fFeatures.data(), unsigned(fFeatures.size()));
}

// After shaping, the codepoint field holds a glyph index, no longer a character.
std::vector<int32_t> THarfBuzzShaper::Glyphs() const {
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(fBuffer, &count);
  std::vector<int32_t> ids;
  for (unsigned i = 0; i < count; ++i) ids.push_back(int32_t(info[i].codepoint));
  return ids;
}

std::vector<int32_t> THarfBuzzShaper::XAdvances() const {
  unsigned count = 0;
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(fBuffer, &count);
  std::vector<int32_t> advances;
  for (unsigned i = 0; i < count; ++i) advances.push_back(pos[i].x_advance);
  return advances;
}

// Flat triples: glyph i starts at index 3 * i.
std::vector<int32_t> THarfBuzzShaper::GlyphsAndOffsets() const {
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(fBuffer, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(fBuffer, &count);
  std::vector<int32_t> out;
  for (unsigned i = 0; i < count; ++i) out.insert(out.end(), {int32_t(info[i].codepoint), pos[i].x_offset, pos[i].y_offset});
  return out;
}

}  // namespace glyphtide::bench
