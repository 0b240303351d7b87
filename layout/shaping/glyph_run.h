// The shaping engine's unit of work: sample text turned into glyph records
// of one font, cut into script segments, with the characters the font
// cannot show, the trace root, the break point and the time budget of a
// shaping pass. A font is shaped by one thread at a time (see
// feature_stages.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "fontdata/int_geometry.h"
#include "fontdata/unicode_mapping.h"
#include "foundation/text.h"
#include "fontdata/ot_tag.h"
#include "layout/shaping/glyph_run_segment.h"
#include "layout/shaping/line_layout.h"
#include "layout/shaping/otlf_debug_data.h"

namespace glyphtide {

class TBaseLayer;
class TFontContainer;
class TSmartText;
class TVariationMetrics;

// Milliseconds of a steady clock.
using TShapingClock = std::function<int64_t()>;

class TGlyphRun : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EShapingError)

  explicit TGlyphRun(TFontContainer& aFontContainer);
  ~TGlyphRun() override;
  TGlyphRun(const TGlyphRun&) = delete;
  TGlyphRun& operator=(const TGlyphRun&) = delete;

  // Empties the run, the missing characters and the trace; reseeds the run's
  // generator.
  void ClearAndInit(bool aEnableBreakPoint);

  // --- filling
  // Text with slash escapes for glyphs and feature settings; aActiveGlyph
  // (or none) stands for "/?".
  void AddText(TTextView aText, TGlyphContainer* aActiveGlyph, const TBaseLayer& aLayer);
  // The items of a smart text, each record linked to its item; answers
  // the record of the current item, or none (glyph_run_smart_text.cpp).
  TGlyphPositioning* AddSmartText(TSmartText& aSmartText, const TBaseLayer& aLayer);
  // Plain text; CR LF gives one line break.
  void AddString(TTextView aText, const TBaseLayer& aLayer);
  TGlyphPositioning* AddChar(int32_t aUCS4Char, TSmartChar* aSmartChar, const TBaseLayer& aLayer);
  TGlyphPositioning& AddGlyph(TGlyphContainer* aGlyph, TSmartChar* aSmartChar, int32_t aOriginalCodepoint,
                              bool aAllowGSUB, const TBaseLayer& aLayer);
  TGlyphPositioning& AddGlyph(TGlyphContainer* aGlyph, const TBaseLayer& aLayer);
  // The font's first glyph, substitutions off; none in a font without glyphs.
  TGlyphPositioning* AddPlaceholderGlyph(TSmartChar* aSmartChar, int32_t aCodepoint, const TBaseLayer& aLayer);
  TGlyphRunSegment& AddSegment(TOpenTypeScriptTag aScript, TBidiClass aBidiClass, const TBaseLayer& aLayer);
  void AddFeatureSettings(TTextView aText);

  // Before shaping: the budget (below 1: none), neutral scripts, FixBidi.
  void Prepare(int32_t aTimeout);
  bool OutOfTime() const;

  // --- segments
  int32_t Count() const { return static_cast<int32_t>(fSegments.size()); }
  TGlyphRunSegment& Segment(int32_t aIndex) const;
  TGlyphRunSegment* LastSegment() const { return fSegments.empty() ? nullptr : fSegments.back().get(); }
  TGlyphPositioning* GetCurrent() const;
  TText ToText() const;

  // --- trace
  TOTLFDebugRoot& DebugRoot() const { return *fDebugRoot; }
  int32_t NextInternalIndex() { return ++fLastInternalIndex; }
  int32_t LastInternalIndex() const { return fLastInternalIndex; }
  int32_t BreakPointIndex() const { return fBreakPointIndex; }
  void SetBreakPoint(int32_t aBreakPointIndex) { fBreakPointIndex = aBreakPointIndex; }
  bool AtBreakPoint() const;
  // Off: no trace node, action or action list is made (break points need
  // the trace); takes effect for segments made afterwards.
  bool TraceEnabled() const { return fTraceEnabled; }
  void SetTraceEnabled(bool aValue) { fTraceEnabled = aValue; }
  void AddMissingCharsToDebug();
  void StoreExtendedGlyphInfo();

  // --- what the run holds
  TFontContainer& FontContainer() const { return fFontContainer; }
  const std::set<int32_t>& MissingChars() const { return fMissingChars; }
  TOpenTypeScriptTag DefaultScript() const { return fDefaultScript; }
  void SetDefaultScript(TOpenTypeScriptTag aValue) { fDefaultScript = aValue; }
  std::mt19937& RandomGenerator() { return fRandom; }
  // The clock of the time budget and of drawing's cut-off; empty: the
  // steady clock.
  void SetClock(TShapingClock aClock) { fClock = std::move(aClock); }
  int64_t Milliseconds() const;

  // --- line layout: line_layout.cpp
  // Lays the run out in aRect from aOrigin (the first baseline; with
  // aFixBaseLine its y grows by the ascent) at aScale pixels per font unit.
  void CalcPositions(const TDoubleRect& aRect, double aScale, TPointF aOrigin, bool aSingleLine, bool aAutoWrap,
                     const TVariationMetrics& aActiveMetrics, bool aFixBaseLine, bool aForceLeftJustify,
                     TGlyphDrawMode aGlyphDrawMode);
  void ResetPositions();
  void Scroll(double aX, double aY);
  void Adjust(double aDX);
  // The record under a device point (none at scale 0), or under a point
  // already divided by the scale; the segments in order, the first wins.
  TGlyphPositioning* GlyphAtPos(double aX, double aY, bool aPrecise) const;
  TGlyphPositioning* GlyphAtPos(const TPointF& aPos, bool aPrecise) const;
  void AddGlyphsInRect(const TRect& aRect, TGlyphPositioningList& aList) const;

  // --- last layout, kept for drawing and line layout
  int32_t Bottom() const { return fBottom; }
  void SetBottom(int32_t aValue) { fBottom = aValue; }
  int32_t LineCount() const { return fLineCount; }
  void SetLineCount(int32_t aValue) { fLineCount = aValue; }
  bool AllInstances() const { return fAllInstances; }
  void SetAllInstances(bool aValue) { fAllInstances = aValue; }
  double Scale() const { return fScale; }
  void SetScale(double aValue) { fScale = aValue; }
  TPointF Origin() const { return fOrigin; }
  void SetOrigin(TPointF aValue) { fOrigin = aValue; }
  bool Underline() const { return fUnderline; }
  void SetUnderline(bool aValue) { fUnderline = aValue; }
  bool StrikeThrough() const { return fStrikeThrough; }
  void SetStrikeThrough(bool aValue) { fStrikeThrough = aValue; }

 private:
  void Reset();
  void AddMissingChar(int32_t aCodepoint) { fMissingChars.insert(aCodepoint); }
  // A code point of the symbol area in a symbol font.
  int32_t FontCodepoint(int32_t aCodepoint) const;
  // The escape at aText[aPos] ("/"); answers where reading goes on.
  size_t AddEscape(const std::u32string& aText, size_t aPos, TGlyphContainer* aActiveGlyph, const TBaseLayer& aLayer);
  // The record of one item's content, linked to aLinkTo; none when the
  // item makes none.
  TGlyphPositioning* AddSmartContent(const TSmartChar& aContent, TSmartChar* aLinkTo, bool aAllowGSUB,
                                     const TBaseLayer& aLayer);
  bool JoinsLastSegment(TGlyphRunSegment& aSegment, TOpenTypeScriptTag aScript, TBidiClass aBidiClass,
                        const TBaseLayer& aLayer) const;

  bool fEnableBreakPoint = false;
  int32_t fBreakPointIndex = -1;
  TOpenTypeScriptTag fDefaultScript{OTSignature("latn")};
  TFontContainer& fFontContainer;
  int32_t fLastInternalIndex = 0;
  std::set<int32_t> fMissingChars;
  std::unique_ptr<TOTLFDebugRoot> fDebugRoot;
  int32_t fBottom = 0;
  int32_t fLineCount = 0;
  bool fAllInstances = false;
  double fScale = 1;
  TPointF fOrigin;
  int64_t fStopWatchStart = 0;
  int32_t fTimeout = 0;
  bool fUnderline = false;
  bool fStrikeThrough = false;
  bool fTraceEnabled = true;
  std::mt19937 fRandom;
  TShapingClock fClock;
  std::vector<std::unique_ptr<TGlyphRunSegment>> fSegments;
};

}  // namespace glyphtide
