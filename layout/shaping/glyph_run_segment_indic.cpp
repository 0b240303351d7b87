// Devanagari before and during its lookups: a pre-base vowel sign stands
// before its consonant cluster, and half and reph forms apply only where a
// syllable has them.
#include <memory>

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "fontdata/ot_tag.h"
#include "fontdata/unicode_names.h"
#include "layout/shaping/glyph_positioning.h"
#include "layout/shaping/glyph_run.h"
#include "layout/shaping/glyph_run_segment.h"
#include "variations/base_layer_instance.h"

namespace glyphtide {

namespace {

constexpr int32_t kNukta = 0x093C;
constexpr int32_t kHalant = 0x094D;
constexpr int32_t kPreBaseMatra = 0x093F;  // vowel sign i
constexpr int32_t kRa = 0x0930;
constexpr int32_t kZeroWidthJoiner = 0x200D;

bool IsConsonant(int32_t aCodepoint) {
  return (aCodepoint >= 0x0915 && aCodepoint <= 0x0939) || (aCodepoint >= 0x0958 && aCodepoint <= 0x095F) ||
         (aCodepoint >= 0x0978 && aCodepoint <= 0x097F);
}

}  // namespace

bool TGlyphRunSegment::IsDevanagari() const {
  return fScript.Signature == OTSignature("deva") || fScript.Signature == OTSignature("dev2");
}

void TGlyphRunSegment::ReorderPreBaseMatras() {
  if (!IsDevanagari()) return;
  const auto codepointAt = [&](int32_t k) { return k >= 0 && k < Count() ? Record(k).OriginalCodepoint() : -1; };
  for (int32_t i = 1; i < Count(); ++i) {
    if (codepointAt(i) != kPreBaseMatra || !Record(i).IncludeGSUB) continue;
    // The cluster before it: consonants (each with its nukta) joined by halants.
    int32_t start = i - 1;
    if (codepointAt(start) == kNukta) --start;
    if (!IsConsonant(codepointAt(start))) continue;
    for (;;) {
      int32_t before = start - 1;
      if (codepointAt(before) != kHalant) break;
      --before;
      if (codepointAt(before) == kNukta) --before;
      if (!IsConsonant(codepointAt(before))) break;
      start = before;
    }
    InsertGlyphPositioning(start, ExtractRecord(i));
  }
}

void TGlyphRunSegment::DecomposeNuktaForms() {
  if (!IsDevanagari()) return;
  const TUnicodeNames* names = UnicodeNames();
  if (names == nullptr) return;
  TFontContainer& font = fRoot->FontContainer();
  for (int32_t i = Count() - 1; i >= 0; --i) {
    const TGlyphPositioning& record = Record(i);
    const int32_t codepoint = record.OriginalCodepoint();
    if (codepoint < 0x0958 || codepoint > 0x095F || !record.IncludeGSUB) continue;
    const TCanonical* pair = names->Canonicals().ByCodePoint(codepoint);
    TGlyphContainer* consonant = nullptr;
    TGlyphContainer* nukta = nullptr;
    if (pair == nullptr || !font.GlyphByCodepoint(pair->fDecompositionMapping1, consonant) || consonant == nullptr ||
        !font.GlyphByCodepoint(pair->fDecompositionMapping2, nukta) || nukta == nullptr)
      continue;
    const TBaseLayer& layer = *fLayerInstance->Layer();
    DeleteRecord(i);
    InsertGlyphPositioning(
        i, std::make_unique<TGlyphPositioning>(this, nukta, layer, nullptr, pair->fDecompositionMapping2));
    InsertGlyphPositioning(
        i, std::make_unique<TGlyphPositioning>(this, consonant, layer, nullptr, pair->fDecompositionMapping1));
  }
}

bool TGlyphRunSegment::IndicFormApplies(uint32_t aFeatureTag, int32_t aIndex) const {
  const auto codepointAt = [&](int32_t k) { return k >= 0 && k < Count() ? Record(k).OriginalCodepoint() : -2; };
  // The halant after the record (past a nukta), and what follows it: a
  // consonant, a joiner or a glyph without character (a form made by an
  // earlier lookup) continues the syllable.
  int32_t halant = aIndex + 1;
  if (codepointAt(halant) == kNukta) ++halant;
  if (codepointAt(halant) != kHalant) return true;  // the lookup decides
  const int32_t next = codepointAt(halant + 1);
  const bool continues = next == -1 || next == kZeroWidthJoiner || IsConsonant(next);
  if (aFeatureTag == OTSignature("half")) return continues;
  // 'rphf': ra and halant that open a syllable.
  if (codepointAt(aIndex) != kRa) return true;
  return continues && codepointAt(aIndex - 1) != kHalant;
}

}  // namespace glyphtide
