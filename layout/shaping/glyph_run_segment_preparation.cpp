// The character-level preparation of a segment before its lookups run:
// mirrored glyphs in right-to-left text, Thai and Lao sara am split, dotted
// circles under marks that cannot combine, canonical composition; and the
// glyph-type check.
#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "fontdata/integer_list.h"
#include "fontdata/unicode_mirroring.h"
#include "fontdata/unicode_names.h"
#include "layout/shaping/glyph_run.h"
#include "layout/shaping/glyph_run_segment.h"
#include "layout/shaping/invalid_combining_marks.h"
#include "variations/base_layer_instance.h"

namespace glyphtide {

namespace {

constexpr int32_t kDottedCircle = 0x25CC;
constexpr int32_t kZeroWidthNonJoiner = 0x200C;
constexpr int32_t kZeroWidthJoiner = 0x200D;

// Characters that canonical composition never makes (Unicode's composition
// exclusions: script-specific ones and those added after Unicode 3.0).
bool IsCompositionExclusion(int32_t aCodepoint) {
  static constexpr std::pair<int32_t, int32_t> kRanges[] = {
      {0x0958, 0x095F}, {0x09DC, 0x09DD}, {0x09DF, 0x09DF}, {0x0A33, 0x0A33}, {0x0A36, 0x0A36},
      {0x0A59, 0x0A5B}, {0x0A5E, 0x0A5E}, {0x0B5C, 0x0B5D}, {0x0F43, 0x0F43}, {0x0F4D, 0x0F4D},
      {0x0F52, 0x0F52}, {0x0F57, 0x0F57}, {0x0F5C, 0x0F5C}, {0x0F69, 0x0F69}, {0x0F76, 0x0F76},
      {0x0F78, 0x0F78}, {0x0F93, 0x0F93}, {0x0F9D, 0x0F9D}, {0x0FA2, 0x0FA2}, {0x0FA7, 0x0FA7},
      {0x0FAC, 0x0FAC}, {0x0FB9, 0x0FB9}, {0x2ADC, 0x2ADC}, {0xFB1D, 0xFB1D}, {0xFB1F, 0xFB1F},
      {0xFB2A, 0xFB36}, {0xFB38, 0xFB3C}, {0xFB3E, 0xFB3E}, {0xFB40, 0xFB41}, {0xFB43, 0xFB44},
      {0xFB46, 0xFB4E}, {0x1D15E, 0x1D164}, {0x1D1BB, 0x1D1C0}};
  // Both ends of a range belong to it, so a single character is listed as a range with equal ends.
  for (const auto& [first, last] : kRanges)
    if (aCodepoint >= first && aCodepoint <= last) return true;
  return false;
}

// Null stands for no data: the Unicode tables are absent, the code point is negative, or the table
// has no entry. Callers must test for it.
const TUnicodeMapping* CharacterData(int32_t aCodepoint) {
  const TUnicodeNames* names = UnicodeNames();
  return names != nullptr && aCodepoint >= 0 ? names->GetUnicodeCodePointInfo(aCodepoint) : nullptr;
}

// A character without data gets class 0 and so counts as a starter, which in ComposeCluster blocks
// the composition of what follows it.
int32_t CombiningClassOf(int32_t aCodepoint) {
  const TUnicodeMapping* data = CharacterData(aCodepoint);
  return data != nullptr ? data->CanonicalCombiningClass : 0;
}

bool IsMarkCategory(TGeneralCategory aCategory) {
  return aCategory == gcNonspacingMark || aCategory == gcSpacingMark || aCategory == gcEnclosingMark;
}

// Recursive canonical decomposition.
void DecomposeCanonical(int32_t aCodepoint, std::vector<int32_t>& aOut, int32_t aDepth = 0) {
  const TUnicodeNames* names = UnicodeNames();
  const TCanonical* pair = names != nullptr ? names->Canonicals().ByCodePoint(aCodepoint) : nullptr;
  // The depth limit ends the recursion even if the table's entries lead back to each other.
  if (pair == nullptr || aDepth > 8) {
    aOut.push_back(aCodepoint);
    return;
  }
  // Just the first half can decompose further here; the second is taken as it is. U+1EA4 gives
  // U+00C2 and U+0301, and U+00C2 gives U+0041 and U+0302, so the output is 0041, 0302, 0301. A
  // second half of 0 marks a mapping to one character.
  DecomposeCanonical(pair->fDecompositionMapping1, aOut, aDepth + 1);
  if (pair->fDecompositionMapping2 != 0) aOut.push_back(pair->fDecompositionMapping2);
}

TText GlyphNamesText(const std::vector<TGlyphContainer*>& aGlyphs) {
  TText text;
  for (TGlyphContainer* glyph : aGlyphs) text += u" " + glyph->Name();
  return text;
}

}  // namespace

// Takes ownership of the record; aIndex equal to Count appends. RecordAdded must follow each
// insertion, as it keeps the list of records in sequence in step with fRecords.
TGlyphPositioning& TGlyphRunSegment::InsertGlyphPositioning(int32_t aIndex,
                                                            std::unique_ptr<TGlyphPositioning> aGlyphPositioning) {
  if (aIndex < 0 || aIndex > Count()) RaiseError(u"List index out of bounds (%d)", {aIndex});
  aGlyphPositioning->SetScriptSegment(this);
  TGlyphPositioning& record = *fRecords.Insert(size_t(aIndex), std::move(aGlyphPositioning));
  RecordAdded(record, aIndex);
  return record;
}

// The order matters: the mark check has to see the marks as separate records, before normalisation
// merges them into their bases.
void TGlyphRunSegment::ScriptShapeOpenType() {
  ApplyCharacterMirroring();
  CheckInvalidCombiningMarks();
  NormalizeSegment();
}

void TGlyphRunSegment::ApplyCharacterMirroring() {
  const TUnicodeOMPL* mirroring = UnicodeOMPL();
  // A segment whose direction is still unknown counts as left to right and keeps its glyphs.
  if (LTR() || mirroring == nullptr) return;
  TFontContainer& font = fRoot->FontContainer();
  for (int32_t i = 0; i < Count(); ++i) {
    TGlyphPositioning& record = Record(i);
    uint32_t partner = 0;
    if (!record.IncludeGSUB || record.OriginalCodepoint() < 0 ||
        !mirroring->Exists(record.OriginalCodepoint(), partner))
      continue;
    TGlyphContainer* glyph = nullptr;
    // A font without the mirrored character shows its glyph 0 instead of a bracket facing the
    // wrong way; an empty font leaves the record as it was.
    if (!font.GlyphByCodepoint(partner, glyph) || glyph == nullptr) glyph = font.Count() > 0 ? font.Glyph(0) : nullptr;
    if (glyph == nullptr) continue;
    // Traced before the replacement, while the record still names its old glyph.
    fDebugData->StoreCharacterLevelMirroring(
        SafeFormat(u"Index: %d - %s -> %s", {i, record.Glyph()->Name(), glyph->Name()}));
    record.ReplaceGlyph(glyph);
  }
}

// An index outside the segment answers false, so callers may ask about aIndex - 2 at the start of
// a segment. Spacing combining marks are marks here, not spacing characters.
bool TGlyphRunSegment::IsSpacingCharAt(int32_t aIndex) const {
  if (!ValidIndex(aIndex)) return false;
  const TUnicodeMapping* data = Record(aIndex).UnicodeMapping();
  return data != nullptr && !IsMarkCategory(data->GeneralCategory);
}

bool TGlyphRunSegment::IsNonspacingMarkAt(int32_t aIndex) const {
  if (!ValidIndex(aIndex)) return false;
  const TUnicodeMapping* data = Record(aIndex).UnicodeMapping();
  return data != nullptr && data->GeneralCategory == gcNonspacingMark;
}

// Splits sara am into its nasal mark and its vowel aa, for Lao and Thai segments. The font must
// have both parts, else the segment stays as it is. The walks run from the end, so the added
// records do not shift the indexes still to be visited.
void TGlyphRunSegment::DecomposeSaraAm() {
  TFontContainer& font = fRoot->FontContainer();
  const auto isSaraAm = [this](int32_t aIndex, int32_t aCodepoint) {
    const TGlyphPositioning& record = Record(aIndex);
    return record.IncludeGSUB && record.UnicodeMapping() != nullptr && record.OriginalCodepoint() == aCodepoint;
  };
  TGlyphContainer *first = nullptr, *second = nullptr;
  if (fScript.Signature == OTSignature("lao ")) {
    if (!font.GlyphByCodepoint(0x0ECD, first) || !font.GlyphByCodepoint(0x0EB2, second) || !first || !second) return;
    for (int32_t i = Count() - 1; i >= 0; --i) {
      // Lao splits only behind a spacing character and a nonspacing mark, since the nasal mark
      // goes in front of that mark.
      if (i >= Count() || !isSaraAm(i, 0x0EB3) || !IsSpacingCharAt(i - 2) || !IsNonspacingMarkAt(i - 1)) continue;
      fDebugData->StoreInvalidCombiningMarks(SafeFormat(
          u"Analyze characters; index %d : vowelsignam-lao -> niggahitacomb-lao and vowelsignaa-lao", {i}));
      DeleteRecord(i);
      InsertSubGlyph(i, second, nullptr);
      // With consonant, tone mark and sara am at 0, 1 and 2, the vowel goes in at 2 and the nasal
      // mark at 1: consonant, nasal mark, tone mark, vowel.
      InsertSubGlyph(i - 1, first, nullptr);
    }
  } else if (fScript.Signature == OTSignature("thai")) {
    if (!font.GlyphByCodepoint(0x0E4D, first) || !font.GlyphByCodepoint(0x0E32, second) || !first || !second) return;
    for (int32_t i = Count() - 1; i >= 0; --i) {
      if (!isSaraAm(i, 0x0E33)) continue;
      fDebugData->StoreInvalidCombiningMarks(
          SafeFormat(u"Analyze characters; index %d :saraam-thai -> nikhahitcomb-thai and saraaa-thai", {i}));
      DeleteRecord(i);
      InsertSubGlyph(i, second, nullptr);
      // Inserted at the same index as the vowel, the nasal mark pushes it back by one: a consonant
      // at 0 and sara am at 1 become consonant, nasal mark, vowel.
      InsertSubGlyph(i, first, nullptr);
    }
  }
}

void TGlyphRunSegment::CheckInvalidCombiningMarks() {
  if (fRoot->AllInstances()) return;
  // Done before the checker is looked up, so the split does not depend on the script having one.
  DecomposeSaraAm();
  std::unique_ptr<TAbstractInvalidCombiningMarks> checker = InvalidCombiningMarksFor(fScript.Signature);
  if (checker == nullptr) return;
  checker->Reset();
  // Becomes true at the first character that is not a nonspacing mark and stays so. A mark met
  // before that is invalid without asking the checker.
  bool base = false;
  for (int32_t i = 0; i < Count(); ++i) {
    const TGlyphPositioning& record = Record(i);
    const TUnicodeMapping* data = record.UnicodeMapping();
    if (!record.IncludeGSUB || data == nullptr) continue;
    // Whatever is not a nonspacing mark starts a new cluster, spacing marks included; the checker
    // forgets the marks it has gathered.
    if (data->GeneralCategory != gcNonspacingMark) {
      checker->Reset();
      base = true;
      continue;
    }
    bool valid = base;
    if (base) {
      checker->AddMark(record.OriginalCodepoint());
      valid = checker->IsValid();
    }
    if (valid) continue;
    fDebugData->StoreInvalidCombiningMarks(
        SafeFormat(u"Inserted dotted circle at index %d because of invalid combining marks", {i}));
    InsertDottedCircle(i);
    // Without this step the loop would meet the same mark again and, with no base seen yet, insert
    // circles before it without end.
    ++i;  // past the circle; the loop steps past the mark
  }
}

void TGlyphRunSegment::InsertDottedCircle(int32_t aIndex) {
  TFontContainer& font = fRoot->FontContainer();
  TGlyphContainer* glyph = nullptr;
  if (!font.GlyphByCodepoint(kDottedCircle, glyph) || glyph == nullptr) glyph = font.Count() > 0 ? font.Glyph(0) : nullptr;
  if (glyph == nullptr) return;
  InsertGlyphPositioning(aIndex, std::make_unique<TGlyphPositioning>(this, glyph, *fLayerInstance->Layer(),
                                                                     static_cast<const TGlyphPositioning*>(nullptr)));
}

int32_t TGlyphRunSegment::CollectCluster(int32_t aIndex, std::vector<int32_t>& aCodepoints) const {
  aCodepoints.clear();
  const TGlyphPositioning& start = Record(aIndex);
  const TUnicodeMapping* data = start.UnicodeMapping();
  // A cluster starts at a character of combining class 0 that takes part in substitution. The
  // answer 0 is handled by NormalizeSegment like 1: nothing to compose.
  if (!start.IncludeGSUB || data == nullptr || data->CanonicalCombiningClass != 0) return 0;
  DecomposeCanonical(start.OriginalCodepoint(), aCodepoints);
  // Counts records, not code points: U+00E9 followed by one mark gives two records but three code
  // points.
  int32_t taken = 1;
  for (int32_t i = aIndex + 1; i < Count(); ++i, ++taken) {
    const TGlyphPositioning& record = Record(i);
    if (!record.IncludeGSUB || record.UnicodeMapping() == nullptr ||
        record.UnicodeMapping()->CanonicalCombiningClass < 1)
      break;
    aCodepoints.push_back(record.OriginalCodepoint());
  }
  if (taken < 2) return taken;
  TIntegerList list;
  for (int32_t codepoint : aCodepoints) list.Add(codepoint);
  NFCReorder(list);
  // The Arabic reordering works on a list that NFCReorder has already put in order.
  if (fScript.Signature == OTSignature("arab")) ReorderArabicMarks(list);
  aCodepoints.assign(list.begin(), list.end());
  return taken;
}

bool TGlyphRunSegment::ComposeCluster(std::vector<int32_t>& aCodepoints) const {
  const TUnicodeNames* names = UnicodeNames();
  if (names == nullptr || aCodepoints.size() < 2) return false;
  // Canonical composition with the first code point as the starter: a mark
  // composes unless an uncomposed mark of the same or a higher class (or a
  // starter) stands between them.
  std::vector<int32_t> kept{aCodepoints.front()};
  // The class of the last mark kept uncomposed; -1 while nothing stands between the first code
  // point and the mark being tried.
  int32_t lastClass = -1;
  bool composed = false;
  for (size_t i = 1; i < aCodepoints.size(); ++i) {
    const int32_t codepoint = aCodepoints[i];
    const int32_t combiningClass = CombiningClassOf(codepoint);
    // Take x, U+0301, U+0308: x and U+0301 have no composition, so U+0301 is kept with class 230.
    // U+0308 has class 230 too and is blocked, although x with U+0308 alone would make U+1E8D.
    const bool blocked = lastClass >= 0 && (lastClass == 0 || lastClass >= combiningClass);
    const TCanonical* pair = blocked ? nullptr : names->Canonicals().Find(kept.front(), codepoint);
    // An excluded result counts as no pair, so the consonant and nukta that DecomposeNuktaForms
    // has just separated stay apart.
    if (pair != nullptr && IsCompositionExclusion(pair->fUnicodeValue)) pair = nullptr;
    if (pair != nullptr) {
      // The next mark is tried against the composed character, and lastClass stays as it was
      // because this mark is gone. From a, U+0323, U+0302 comes U+1EA1 first and then U+1EAD.
      kept.front() = pair->fUnicodeValue;
      composed = true;
      continue;
    }
    kept.push_back(codepoint);
    lastClass = combiningClass;
  }
  // The caller's list is left untouched when nothing composed.
  if (composed) aCodepoints = std::move(kept);
  return composed;
}

// Replaces the records of a cluster by those of its composed form, provided something composed and
// the font has a glyph for each resulting code point. Hebrew segments are left alone. Nukta forms
// are split first, so that the loop sees consonant and nukta as separate records.
void TGlyphRunSegment::NormalizeSegment() {
  if (fScript.Signature == OTSignature("hebr")) return;
  DecomposeNuktaForms();
  TFontContainer& font = fRoot->FontContainer();
  std::vector<int32_t> codepoints;
  for (int32_t i = 0; i + 1 < Count(); ++i) {
    const int32_t taken = CollectCluster(i, codepoints);
    if (taken < 2) continue;
    const int32_t next = i + taken - 1;
    // A cluster that composes nothing keeps its records in their present order, even where
    // CollectCluster sorted its marks differently. Setting i to the cluster's last record lets the
    // loop go on behind it.
    if (!ComposeCluster(codepoints)) {
      i = next;
      continue;
    }
    std::vector<TGlyphContainer*> glyphs;
    for (int32_t codepoint : codepoints) {
      TGlyphContainer* glyph = nullptr;
      if (!font.GlyphByCodepoint(codepoint, glyph) || glyph == nullptr) break;
      glyphs.push_back(glyph);
    }
    if (glyphs.size() != codepoints.size()) {
      i = next;
      continue;
    }
    std::vector<TGlyphContainer*> old;
    for (int32_t k = i; k <= next; ++k) old.push_back(Record(k).Glyph());
    // Taking a cluster apart and composing it can end where it began: U+00E9 with U+0302 becomes
    // e, U+0301, U+0302 and then U+00E9, U+0302 again. Its records then stay.
    if (old == glyphs) {
      i = next;
      continue;
    }
    fDebugData->StoreNormalization(SafeFormat(u"Index %d : %s -> %s", {i, GlyphNamesText(old), GlyphNamesText(glyphs)}));
    // From the back, so that the indexes of the records still to be deleted hold.
    for (int32_t k = next; k >= i; --k) DeleteRecord(k);
    // Each new record stands for its character, so that it joins and
    // takes the forms its character takes.
    for (size_t k = 0; k < glyphs.size(); ++k)
      InsertGlyphPositioning(i + int32_t(k), std::make_unique<TGlyphPositioning>(this, glyphs[k], *fLayerInstance->Layer(),
                                                                                 nullptr, codepoints[k]));
    // Steps to the last new record. Three records at 4 to 6 that became one leave i at 4, and the
    // loop goes on at 5, the first record behind the cluster.
    i += int32_t(glyphs.size()) - 1;
  }
}

void TGlyphRunSegment::HideJoinControls() {
  TGlyphContainer* space = nullptr;
  if (!fRoot->FontContainer().GlyphByCodepoint(0x20, space)) space = nullptr;
  // From the end, as a deletion moves the records behind it forward.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    TGlyphPositioning& record = Record(i);
    // A substitution's output stands for its glyph's own character.
    if (record.OriginalCodepoint() != kZeroWidthNonJoiner && record.OriginalCodepoint() != kZeroWidthJoiner) continue;
    if (space != nullptr)
      record.HideAs(space);
    else
      DeleteRecord(i);
  }
}

void TGlyphRunSegment::ValidateGlyphType() {
  if (!fDebugData->Tracing()) return;  // it only warns in the trace
  std::set<const TGlyphContainer*> seen;
  for (int32_t i = 0; i < Count(); ++i) {
    const TGlyphPositioning& record = Record(i);
    TGlyphContainer* glyph = record.Glyph();
    // Each glyph is judged once, at its first record, which keeps a repeated glyph from repeating
    // its warning.
    if (!seen.insert(glyph).second) continue;
    const int32_t codepoint = glyph->FirstCodePoint();
    const TUnicodeMapping* data = codepoint > 0 ? CharacterData(codepoint) : nullptr;
    if (data == nullptr) continue;
    const bool nonspacing = data->GeneralCategory == gcNonspacingMark;
    // Compares the glyph's OpenType type with the general category of its first character; glyphs
    // without character data were passed over above.
    switch (glyph->OTTypeUsed()) {
      case TGlyphOpenTypeType::gotBase:
        if (nonspacing)
          fDebugData->StoreWarning(SafeFormat(u"Character %s is known as a nonspacing mark, but is defined as base.",
                                              {glyph->Name()}));
        break;
      case TGlyphOpenTypeType::gotLigature:
        if (nonspacing)
          fDebugData->StoreWarning(SafeFormat(
              u"Character %s is known as a nonspacing mark, but is defined as ligature.", {glyph->Name()}));
        break;
      case TGlyphOpenTypeType::gotMark:
        // This test does not look at the category: a glyph typed as mark is reported for its
        // advance even when its character is not a nonspacing mark.
        if (record.LayerAdvanceWidth() != 0)
          fDebugData->StoreWarning(
              SafeFormat(u"Glyph %s is marked as nonspacing mark, but has a non-zero advance width: %d.",
                         {glyph->Name(), record.LayerAdvanceWidth()}));
        break;
      default:
        break;
    }
  }
}

}  // namespace glyphtide
