/*
 * Turns the container into a new font with two glyphs, .notdef and space, and default metrics and
 * names. Whatever it held is cleared first. The work runs inside one update bracket, which is
 * closed on failure too before the exception goes on.
 */
#include "container/font_container.h"
#include "foundation/date_time.h"

namespace glyphtide {

namespace {

constexpr int32_t kNewFontUnitsPerEm = 2048;
// A raw 16.16 fixed-point value, which reads as 1.0.
constexpr int32_t kNewFontRevision = 0x00010000;
// Bit 31 alone. It does not fit a positive int32_t, so it is cast here and back to unsigned where
// it is used.
constexpr int32_t kSymbolCodePageRange1 = static_cast<int32_t>(0x80000000u);

// The missing-glyph box of .notdef and the advance of the space.
constexpr int32_t kNotdefWidth = 1024, kNotdefHeight = 1280, kNotdefThickness = 32, kNotdefBearings = 180;
constexpr int32_t kSpaceAdvance = 550;

}  // namespace

void TFontContainer::Init(bool aIsSymbol, int32_t aFontEmbedding) {
  BeginUpdate();
  try {
    ClearAll();
    fIsSymbol = aIsSymbol;
    ForceDefaultInstance();

    // A clock set in InitClock is used as it is, without the conversion from local time. Both
    // dates share this one reading.
    const int64_t now = DateTimeToLongDateTime(InitClock ? InitClock() : LocalToUniversalTime(Now()));
    fGlobalMetrics->SetUnitsPerEm(kNewFontUnitsPerEm);
    fGlobalMetrics->SetFontRevision(TFixedRec::FromRaw(kNewFontRevision));
    fGlobalMetrics->SetCreated(now);
    fGlobalMetrics->SetModified(now);
    fGlobalMetrics->SetFontEmbedding(aFontEmbedding);
    if (aIsSymbol) {
      GetDefaultVarInstance().SetPanose(TPanose{5, 0, 1, 0, 1, 0, 0, 0, 0, 0});
      fGlobalMetrics->SetCodePageRange1(static_cast<uint32_t>(kSymbolCodePageRange1));
    } else {
      GetDefaultVarInstance().SetPanose(TPanose{2, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    }
    fGlobalMetrics->SetVendID("QV  ");

    // Added first, so that it gets index 0.
    TGlyphContainer* notdef = AddGlyph();
    notdef->SetName(u".notdef");
    notdef->Layers()->DefaultMaster()->AddMissingGlyphOutlines(kNotdefWidth, kNotdefHeight, kNotdefThickness,
                                                               kNotdefBearings);
    TGlyphContainer* space = AddGlyph();
    space->SetName(u"space");
    space->DefaultMetrics()->InitMetrics(0, kSpaceAdvance, false);
    if (aIsSymbol) {
      // A symbol font has its space in the private use area, at 0xF000 + 0x20.
      AddCharacter(0xF020, space->GlyphIndex());
    } else {
      // Space and no-break space share one glyph.
      AddCharacter(0x20, space->GlyphIndex());
      AddCharacter(0xA0, space->GlyphIndex());
    }

    fGlobalMetrics->FontName().SetDefaultName(u"New Font");
    GetDefaultVarInstance().NameTypographicSubfamily().SetDefaultName(u"Regular");
    fGaspRanges->AddGaspRange(kGaspLastRangeMaxPPEM, 10);
    fFontMasters->DefaultMaster()->Metrics().SetGasp(0, kGaspLastRangeMaxPPEM);
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

}  // namespace glyphtide
