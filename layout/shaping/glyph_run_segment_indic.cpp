// Devanagari before and during its lookups: a pre-base vowel sign stands
// before its consonant cluster, half and reph forms apply only where a
// syllable has them, and a reph moves behind the syllable it opens.
#include <memory>
#include <utility>
#include <vector>

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "fontdata/font_enums.h"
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

void TGlyphRunSegment::ReorderPreBaseMatras(bool aAfterHalants) {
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
    int32_t at = start;
    if (aAfterHalants) {
      for (int32_t k = i - 1; k > start; --k)
        if (codepointAt(k) == kHalant) {
          at = k + 1;
          break;
        }
    } else {
      Record(codepointAt(i - 1) == kNukta ? i - 2 : i - 1).EndsPreBaseCluster = true;
    }
    InsertGlyphPositioning(at, ExtractRecord(i));
  }
}

void TGlyphRunSegment::ReorderPreBaseMatrasAfterForms() {
  if (!IsDevanagari()) return;
  for (int32_t i = 0; i < Count(); ++i) {
    if (Record(i).OriginalCodepoint() != kPreBaseMatra || !Record(i).IncludeGSUB) continue;
    // Its cluster up to the base: consonants, forms, nukta, halants, joiners.
    int32_t lastHalant = -1;
    for (int32_t k = i + 1; k < Count(); ++k) {
      TGlyphPositioning& record = Record(k);
      if (record.EndsPreBaseCluster) {
        record.EndsPreBaseCluster = false;
        if (lastHalant > i) InsertGlyphPositioning(lastHalant, ExtractRecord(i));
        break;
      }
      const int32_t codepoint = record.OriginalCodepoint();
      if (codepoint == kHalant)
        lastHalant = k;
      else if (!IsConsonant(codepoint) && codepoint != -1 && codepoint != kNukta && codepoint != kZeroWidthJoiner &&
               codepoint != 0x200C)
        break;
    }
  }
  for (int32_t i = 0; i < Count(); ++i) Record(i).EndsPreBaseCluster = false;
}

std::vector<int32_t> TGlyphRunSegment::RephCandidates() const {
  std::vector<int32_t> candidates;
  if (!IsDevanagari()) return candidates;
  for (int32_t i = 0; i + 1 < Count(); ++i)
    if (Record(i).OriginalCodepoint() == kRa && Record(i + 1).OriginalCodepoint() == kHalant &&
        Record(i).IncludeGSUB && IndicFormApplies(OTSignature("rphf"), i))
      candidates.push_back(i);
  return candidates;
}

namespace {

bool IsMatra(int32_t aCodepoint) {
  return (aCodepoint >= 0x093A && aCodepoint <= 0x094C && aCodepoint != kNukta && aCodepoint != 0x093D) ||
         aCodepoint == 0x094E || aCodepoint == 0x094F || (aCodepoint >= 0x0955 && aCodepoint <= 0x0957) ||
         aCodepoint == 0x0962 || aCodepoint == 0x0963;
}

}  // namespace

void TGlyphRunSegment::ReleaseSyllableMarks(int32_t aReph, int32_t aLast) {
  const int32_t rephLigature = Record(aReph).LigatureIndex();
  for (int32_t k = aReph + 1; k <= aLast; ++k) {
    TGlyphPositioning& record = Record(k);
    const int32_t ligature = record.LigatureIndex();
    if (ligature == 0 || record.ComponentIndex() == 0) continue;
    bool claimedInSyllable = ligature == rephLigature;
    for (int32_t j = aReph + 1; j < k && !claimedInSyllable; ++j)
      claimedInSyllable =
          Record(j).LigatureIndex() == ligature && Record(j).StoredOTType() == TGlyphOpenTypeType::gotLigature;
    if (!claimedInSyllable) continue;
    record.SetLigatureIndex(0);
    record.SetComponentIndex(0);
  }
}

void TGlyphRunSegment::MoveRephs(const std::vector<int32_t>& aCandidates) {
  // A candidate whose ra took the form is one record now: later indexes
  // moved back by one for each reph before them.
  // Each reph with its place: moving one within its syllable leaves the
  // places of those behind it as they were.
  std::vector<std::pair<const TGlyphPositioning*, int32_t>> rephs;
  int32_t made = 0;
  for (const int32_t candidate : aCandidates) {
    const int32_t at = candidate - made;
    if (at < 0 || at >= Count() || Record(at).OriginalCodepoint() == kRa) continue;
    rephs.emplace_back(&Record(at), at);
    ++made;
  }
  const auto codepointAt = [&](int32_t k) { return Record(k).OriginalCodepoint(); };
  for (const auto& [reph, place] : rephs) {
    const int32_t at = IndexNear(reph, place);
    if (at < 0) continue;
    // The syllable after the reph: consonants (forms without a character
    // among them) joined by halants and joiners, nukta, then its matras.
    int32_t last = at;
    bool wantsConsonant = true;
    for (int32_t k = at + 1; k < Count(); ++k) {
      const int32_t codepoint = codepointAt(k);
      // Vowel sign i after the base stands before the next cluster.
      if (codepoint == kPreBaseMatra && last > at) break;
      if (IsConsonant(codepoint) || codepoint == -1) {
        if (!wantsConsonant) break;
        wantsConsonant = false;
      } else if (codepoint == kHalant || codepoint == kZeroWidthJoiner || codepoint == 0x200C) {
        wantsConsonant = true;
      } else if (IsMatra(codepoint)) {
        wantsConsonant = false;
      } else if (codepoint != kNukta) {
        break;
      }
      last = k;
    }
    if (last == at) continue;
    ReleaseSyllableMarks(at, last);
    InsertGlyphPositioning(last, ExtractRecord(at));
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
