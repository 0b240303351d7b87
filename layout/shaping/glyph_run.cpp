/*
 * Turns characters and glyphs into glyph records, cuts them into segments, and readies those for a
 * shaping pass. Text goes from AddString through AddChar, which finds a glyph or falls back to the
 * font's first one, to AddGlyph, which joins the last segment or opens a new one by script,
 * direction and layer. Prepare must run after filling, since it settles segments whose script is
 * still neutral and starts the time that OutOfTime measures. The run also owns the random
 * generator and the trace root that its segments use.
 */
#include "layout/shaping/glyph_run.h"

#include <chrono>

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "fontdata/code_page_conversion.h"
#include "fontdata/glyph_name_lookup.h"
#include "fontdata/unicode_scripts.h"
#include "fontdata/ot_scripts.h"
#include "variations/base_layer_instance.h"

namespace glyphtide {

namespace {

// Being fixed and set again by Reset, the seed makes the same series of draws repeat after each
// ClearAndInit.
constexpr uint32_t kGeneratorSeed = 123;

bool IsRightToLeftClass(TBidiClass aClass) { return aClass == bcRightToLeft || aClass == bcArabicLetter; }
bool IsStrongClass(TBidiClass aClass) { return aClass == bcLeftToRight || IsRightToLeftClass(aClass); }

TOpenTypeScriptTag ScriptOf(int32_t aCodepoint) {
  const TUnicodeScripts* scripts = UnicodeScripts();
  return scripts != nullptr && aCodepoint >= 0 ? scripts->GetScript(aCodepoint) : TOpenTypeScriptTag();
}

}  // namespace

TGlyphRun::TGlyphRun(TFontContainer& aFontContainer) : fFontContainer(aFontContainer) {
  fDebugRoot = std::make_unique<TOTLFDebugRoot>(this, nullptr);
  Reset();
}

TGlyphRun::~TGlyphRun() {
  // Segments made with tracing on point at trace nodes owned by the debug root, so they go first.
  fSegments.clear();
  fDebugRoot.reset();
}

void TGlyphRun::Reset() {
  fRandom.seed(kGeneratorSeed);
  fDefaultScript = TOpenTypeScriptTag(OTSignature("latn"));
  fLastInternalIndex = 0;
  fLineCount = 0;
}

// The default script returns to latn here, so SetDefaultScript has to be called afterwards. The
// break point index, the trace switch and the clock keep their values.
void TGlyphRun::ClearAndInit(bool aEnableBreakPoint) {
  fEnableBreakPoint = aEnableBreakPoint;
  fMissingChars.clear();
  fDebugRoot->Clear();
  fSegments.clear();
  Reset();
}

int64_t TGlyphRun::Milliseconds() const {
  if (fClock) return fClock();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

TGlyphRunSegment& TGlyphRun::Segment(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseError(u"List index out of bounds (%d)", {aIndex});
  return *fSegments[static_cast<size_t>(aIndex)];
}

int32_t TGlyphRun::FontCodepoint(int32_t aCodepoint) const {
  if (!fFontContainer.IsSymbol() || aCodepoint < 0 || aCodepoint >= 0xF000) return aCodepoint;
  // A character outside the symbol code page stays itself, so that it is
  // reported missing by its own code point.
  const int32_t symbol = UnicodeToSymbolCode(aCodepoint);
  return symbol >= 0 ? symbol : aCodepoint;
}

void TGlyphRun::AddString(TTextView aText, const TBaseLayer& aLayer) {
  const std::u32string codepoints = ToCodepoints(aText);
  for (size_t i = 0; i < codepoints.size(); ++i) {
    // Only a CR directly before LF is dropped; a lone CR goes on to AddChar.
    if (codepoints[i] == U'\r' && i + 1 < codepoints.size() && codepoints[i + 1] == U'\n') continue;
    AddChar(static_cast<int32_t>(codepoints[i]), nullptr, aLayer);
  }
}

TGlyphPositioning* TGlyphRun::AddChar(int32_t aUCS4Char, TSmartChar* aSmartChar, const TBaseLayer& aLayer) {
  int32_t codepoint = FontCodepoint(aUCS4Char);
  // A tab is looked up and recorded as a space, so the trailing blank test in AddGlyph, which
  // compares with 0x20, counts it too.
  if (codepoint == 9) codepoint = 32;
  if (codepoint == 10) return AddPlaceholderGlyph(aSmartChar, 10, aLayer);
  TGlyphContainer* glyph = nullptr;
  if (codepoint != 0 && fFontContainer.GlyphByCodepoint(codepoint, glyph) && glyph != nullptr)
    return &AddGlyph(glyph, aSmartChar, codepoint, true, aLayer);
  // Code 0 also ends here, whatever the font maps it to. The character is listed even when the
  // font has no glyphs and no record results.
  AddMissingChar(codepoint);
  return AddPlaceholderGlyph(aSmartChar, codepoint, aLayer);
}

TGlyphPositioning* TGlyphRun::AddPlaceholderGlyph(TSmartChar* aSmartChar, int32_t aCodepoint,
                                                  const TBaseLayer& aLayer) {
  if (fFontContainer.Count() == 0) return nullptr;
  return &AddGlyph(fFontContainer.Glyph(0), aSmartChar, aCodepoint, false, aLayer);
}

TGlyphPositioning& TGlyphRun::AddGlyph(TGlyphContainer* aGlyph, const TBaseLayer& aLayer) {
  return AddGlyph(aGlyph, nullptr, aGlyph->FirstCodePoint(), true, aLayer);
}

bool TGlyphRun::JoinsLastSegment(TGlyphRunSegment& aSegment, TOpenTypeScriptTag aScript, TBidiClass aBidiClass,
                                 const TBaseLayer& aLayer) const {
  if (!aSegment.LayerInstance().Matches(aLayer) || aSegment.FeatureTagsOnly() || aSegment.EndsWithNewLine())
    return false;
  // Comparing scripts is not enough: a character of neutral script but left-to-right class would
  // pass the last test and join right-to-left text.
  if (IsRightToLeftScript(aSegment.Script()) && aBidiClass == bcLeftToRight) return false;
  if (IsRightToLeftScript(aScript) && aSegment.BidiClass() == bcLeftToRight) return false;
  // A segment of neutral characters takes the script and direction of the first character that has
  // a script: after "12", a Hebrew letter turns the segment Hebrew and right-to-left, and joins
  // it. This follows the refusals, so a refused character leaves the segment as it was.
  if (IsNeutralScript(aSegment.Script()) && !IsNeutralScript(aScript))
    aSegment.UpdateScriptAndDirection(aScript, aBidiClass);
  return IsNeutralScript(aScript) || aScript == aSegment.Script();
}

TGlyphPositioning& TGlyphRun::AddGlyph(TGlyphContainer* aGlyph, TSmartChar* aSmartChar,
                                       int32_t aOriginalCodepoint, bool aAllowGSUB, const TBaseLayer& aLayer) {
  if (aGlyph == nullptr) RaiseError(u"A glyph record needs a glyph");
  // The record reads the character data once; it joins its segment below.
  auto record = std::make_unique<TGlyphPositioning>(nullptr, aGlyph, aLayer, aSmartChar, aOriginalCodepoint);
  // Digits keep their class: in right-to-left text they stay in the
  // segment, and line layout reads them left to right in their place.
  const TBidiClass bidiClass = record->BidiClass();
  const TOpenTypeScriptTag script = ScriptOf(aOriginalCodepoint);
  TGlyphRunSegment* segment = LastSegment();
  if (segment == nullptr || !JoinsLastSegment(*segment, script, bidiClass, aLayer)) {
    TGlyphRunSegment* previous = segment;
    segment = &AddSegment(script, bidiClass, aLayer);
    // Blanks between two directions go with the line's own direction (that
    // of the first segment).
    if (previous != nullptr && IsStrongClass(bidiClass) &&
        IsRightToLeftClass(bidiClass) == IsRightToLeftClass(fSegments.front()->BidiClass())) {
      // In a run that starts with Latin, blanks after a Hebrew word first join the Hebrew segment;
      // when Latin follows, they move to the new Latin segment. If Arabic follows instead they
      // stay, as its direction differs from the first segment's.
      int32_t from = previous->Count();
      while (from > 0 && previous->Record(from - 1).OriginalCodepoint() == 0x20) --from;
      previous->MoveRecordsTo(from, *segment);
    }
  }
  record->SetScriptSegment(segment);
  record->IncludeGSUB = aAllowGSUB;
  record->SetBidiClass(bidiClass);
  return segment->AddGlyphPositioning(std::move(record));
}

TGlyphRunSegment& TGlyphRun::AddSegment(TOpenTypeScriptTag aScript, TBidiClass aBidiClass, const TBaseLayer& aLayer) {
  std::unique_ptr<TGlyphRunSegment> segment;
  // With tracing, the debug root owns the node and the segment borrows it. Without, the segment
  // owns a private node, so its trace calls still have a target.
  if (fTraceEnabled) {
    TOTLFDebugData* data = fDebugRoot->AddChild<TOTLFDebugData>();
    segment = std::make_unique<TGlyphRunSegment>(this, aScript, aBidiClass, aLayer, data);
  } else {
    segment = std::make_unique<TGlyphRunSegment>(this, aScript, aBidiClass, aLayer, nullptr,
                                                 std::make_unique<TOTLFDebugData>(this, nullptr));
  }
  fSegments.push_back(std::move(segment));
  return *fSegments.back();
}

void TGlyphRun::Prepare(int32_t aTimeout) {
  fTimeout = aTimeout;
  fStopWatchStart = Milliseconds();
  // A neutral default would leave neutral segments unsettled below, so it gives way to latn first.
  if (IsNeutralScript(fDefaultScript)) fDefaultScript = TOpenTypeScriptTag(OTSignature("latn"));
  for (const auto& segment : fSegments) {
    if (IsNeutralScript(segment->Script())) segment->UpdateScriptAndDirection(fDefaultScript, segment->BidiClass());
    segment->FixBidi();
  }
}

// With a budget of 500, 500 ms passed is still in time and 501 is not.
bool TGlyphRun::OutOfTime() const { return fTimeout >= 1 && Milliseconds() - fStopWatchStart > fTimeout; }

// Stays true for every index from the break point on, not just at the exact one; a negative break
// point index means none is set.
bool TGlyphRun::AtBreakPoint() const {
  return fEnableBreakPoint && fBreakPointIndex >= 0 && fLastInternalIndex >= fBreakPointIndex;
}

TGlyphPositioning* TGlyphRun::GetCurrent() const {
  for (const auto& segment : fSegments)
    if (TGlyphPositioning* current = segment->GetCurrent()) return current;
  return nullptr;
}

TText TGlyphRun::ToText() const {
  TText text;
  for (const auto& segment : fSegments) text += segment->ToText();
  return text;
}

void TGlyphRun::AddMissingCharsToDebug() {
  if (fMissingChars.empty() || !fTraceEnabled) return;
  TText text = u"Missing characters: ";
  for (int32_t codepoint : fMissingChars) text += u"/" + DefaultGlyphName(codepoint);
  fDebugRoot->StoreInformation(text, dmtPlain, true);
}

void TGlyphRun::StoreExtendedGlyphInfo() {
  for (const auto& segment : fSegments) segment->StoreExtendedGlyphInfo();
}

}  // namespace glyphtide
