/*
 * Derives bold and slanted once from the words of a style name and once from the fsSelection bits,
 * and accepts the bits only when both answers match.
 */
#include "fontio/export_style_bits.h"

namespace glyphtide {

namespace {

constexpr uint32_t kSelectionItalic = 1u << 0;
constexpr uint32_t kSelectionBold = 1u << 5;
constexpr uint32_t kSelectionRegular = 1u << 6;
constexpr uint32_t kSelectionOblique = 1u << 9;

struct TStyleWords {
  bool Bold = false;
  bool Slanted = false;
};

TStyleWords StyleWordsOf(TTextView aStyle) {
  TStyleWords words;
  const TText lower = LowerCase(aStyle);
  const TTextView text = lower;
  size_t start = 0;
  while (start < text.size()) {
    // Neighbouring separators give an empty word, which matches nothing.
    size_t end = text.find_first_of(u" -_", start);
    if (end == TTextView::npos) end = text.size();
    const TTextView word = text.substr(start, end - start);
    // Bold counts only at the start of a word: "Semi Bold" is bold, "SemiBold" is not. Slant
    // counts anywhere, so "BoldItalic" sets both.
    if (word.starts_with(u"bold")) words.Bold = true;
    if (word.find(u"italic") != TTextView::npos || word.find(u"oblique") != TTextView::npos) words.Slanted = true;
    start = end + 1;
  }
  return words;
}

}  // namespace

bool StyleBitsAgreeWithName(uint32_t aSelection, TTextView aStyleName) {
  if (aSelection == 0) return false;
  const TStyleWords words = StyleWordsOf(aStyleName);
  const bool bold = (aSelection & kSelectionBold) != 0;
  const bool slanted = (aSelection & (kSelectionItalic | kSelectionOblique)) != 0;
  if (bold != words.Bold || slanted != words.Slanted) return false;
  // 0x40 passes with "Regular", but 0x60, bold and regular together, fails even with "Bold".
  return (aSelection & kSelectionRegular) == 0 || (!bold && !slanted);
}

}  // namespace glyphtide
