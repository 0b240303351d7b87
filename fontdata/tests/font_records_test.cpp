/*
 * Covers the small value types of the font code: 16.16 fixed numbers and their texts, glyph
 * metrics that remember which setter filled them, skew transforms, records with initialisers, enum
 * sets and the font exception. The initialiser tests fill a record with unusual values first, so a
 * field that is not reset, or one that must survive, shows up. The types are mostly independent of
 * each other; the display format settings, however, are shared by the process and have to be put
 * back after use.
 */
#include "fontdata/font_records.h"

#include <numbers>

#include "fontdata/font_types.h"
#include "foundation/value_formatting.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

TEST(FixedRec, RawValueAndDouble) {
  // The upper half is signed and the lower half is an unsigned fraction that is always added: -1 +
  // 0x8000 / 65536 = -0.5.
  const TFixedRec half = TFixedRec::FromRaw(static_cast<int32_t>(0xFFFF8000u));
  EXPECT_EQ(half.Major, -1);
  EXPECT_EQ(half.Minor, 0x8000);
  EXPECT_DOUBLE_EQ(half.ToDouble(), -0.5);
  TFixedRec f;
  f.FromDouble(1.5);
  EXPECT_EQ(f.AsRaw(), 0x00018000);
  // The whole part is rounded down, so -1.5 is stored as -2 + 0.5, which gives 0xFFFE8000.
  f.FromDouble(-1.5);
  EXPECT_EQ(static_cast<uint32_t>(f.AsRaw()), 0xFFFE8000u);
  EXPECT_DOUBLE_EQ(f.ToDouble(), -1.5);
  EXPECT_TRUE(f.Equals(TFixedRec::FromRaw(static_cast<int32_t>(0xFFFE8000u))));
  EXPECT_FALSE(f.Equals(half));
  EXPECT_TRUE(SameFixedValue(0x10000, 0x10000));
  EXPECT_FALSE(SameFixedValue(0x10000, 0x10001));
}

TEST(FixedRec, InfinityMarkers) {
  TFixedRec f;
  // The largest and the smallest raw value serve as the infinity markers, so neither is shown as a
  // number.
  f.SetIsMax();
  EXPECT_TRUE(f.IsMax());
  EXPECT_FALSE(f.IsMin());
  EXPECT_EQ(f.Major, 0x7FFF);
  EXPECT_EQ(f.Minor, 0xFFFF);
  EXPECT_EQ(Show(f.ToStringDec()), "INF");
  EXPECT_EQ(Show(f.ToStringUI()), "INF");
  f.SetIsMin();
  EXPECT_TRUE(f.IsMin());
  EXPECT_EQ(f.Major, -32768);
  EXPECT_EQ(f.Minor, 0);
  EXPECT_EQ(Show(f.ToStringDec()), "-INF");
  EXPECT_EQ(Show(f.ToStringUI()), "-INF");
}

TEST(FixedRec, Texts) {
  struct Case {
    int16_t major;
    uint16_t minor;
    const char* version;
  };
  // The three decimals are cut, not rounded: 65535 / 65536 is 0.99998, and 2.99998 must give 2.999
  // instead of 3.000. 6554 / 65536 is 0.10001 and gives .100.
  const Case cases[] = {
      {1, 32768, "1.500"}, {1, 0, "1.000"}, {2, 65535, "2.999"}, {0, 66, "0.001"}, {3, 6554, "3.100"}};
  // The braces take the fraction first and the whole part second.
  for (const Case& c : cases) EXPECT_EQ(Show(TFixedRec{c.minor, c.major}.ToFontVersionString()), c.version);
  EXPECT_EQ(Show(TFixedRec{32768, -2}.ToStringDec()), "-1.5");
  TFormatSettings comma;
  comma.DecimalSeparator = u',';
  comma.ThousandSeparator = u'.';
  // ToStringUI follows these process-wide settings while ToStringDec keeps the point. They are
  // saved here and restored at the end for the other tests.
  const TFormatSettings saved = DisplayFormatSettings();
  SetDisplayFormatSettings(comma);
  EXPECT_EQ(Show(TFixedRec{16384, 2}.ToStringUI()), "2,25");
  EXPECT_EQ(Show(TFixedRec{16384, 2}.ToStringDec()), "2.25");
  SetDisplayFormatSettings(saved);
}

TEST(GlyphMetrics, OriginsFollowTheSetters) {
  TGlyphMetrics m;
  m.Suffix = u".sc";
  m.BaseR = 12;
  m.CapHeightR = 700;
  EXPECT_EQ(m.Base(), 0);  // assigned directly, no moSuffixBase
  // Unlike Base, CapHeight returns the stored number even though no origin has been recorded for
  // it.
  EXPECT_EQ(m.CapHeight(), 700);
  m.SetBase(-10);
  EXPECT_EQ(m.Base(), -10);
  m.SetDefaultCap(650);
  m.SetX(480);
  // Each setter has added its own origin; the direct assignments to BaseR and CapHeightR above
  // added none.
  EXPECT_EQ(m.fMetricsOrigin, (TMetricsOrigins{moSuffixBase, moDefaultCap, moSuffixX}));
  m.SetCap(660);
  m.SetDefaultX(470);
  EXPECT_TRUE(m.fMetricsOrigin.Contains(moSuffixCap));
  EXPECT_TRUE(m.fMetricsOrigin.Contains(moDefaultX));
  EXPECT_EQ(m.CapHeight(), 660);
  EXPECT_EQ(m.xHeight(), 470);
  // Init clears the numbers and the origins but keeps the suffix.
  m.Init();
  EXPECT_TRUE(m.fMetricsOrigin.Empty());
  EXPECT_EQ(m.CapHeightR + m.xHeightR + m.BaseR, 0);
  EXPECT_EQ(Show(m.Suffix), ".sc");
}

TEST(SkewRecord, SkewsAboutThePerformPoint) {
  // The first member is the point that stays in place. With 45 degrees, a point 10 units above it
  // moves sideways by 10 * tan(45) = 10, so (100, 60) becomes (110, 60).
  TSkewRecord skew{{100, 50}, std::numbers::pi / 4, 0};
  const TCM m = skew.Matrix();
  const TCoordinatePoint fixed = MatrixTransformCoordinate(m, {100, 50});
  EXPECT_NEAR(fixed.X, 100, 1e-9);
  EXPECT_NEAR(fixed.Y, 50, 1e-9);
  const TCoordinatePoint moved = MatrixTransformCoordinate(m, {100, 60});
  EXPECT_NEAR(moved.X, 110, 1e-9);
  EXPECT_NEAR(moved.Y, 60, 1e-9);
  // The angles are held in radians but rounded in whole degrees: 10.4 becomes 10, and the half in
  // -2.5 goes to -2, not away from zero to -3.
  skew.AngleX = 10.4 * std::numbers::pi / 180;
  skew.AngleY = -2.5 * std::numbers::pi / 180;
  skew.RoundToDegrees();
  EXPECT_NEAR(skew.AngleX, 10 * std::numbers::pi / 180, 1e-12);
  EXPECT_NEAR(skew.AngleY, -2 * std::numbers::pi / 180, 1e-12);
}

TEST(RecordInitialisers, PreviewDrawColors) {
  TPreviewDrawColors colors{true, 1, 2, 3, 4, false};
  InitPreviewDrawColors(colors);
  EXPECT_FALSE(colors.ColorByGlyphType);
  EXPECT_EQ(colors.TextColor, 0xFF000000u);
  EXPECT_EQ(colors.SelectedColor, 0xFFFF0000u);
  EXPECT_EQ(colors.BaseColor, 0xFF000000u);
  EXPECT_EQ(colors.MarkColor, 0xFF000000u);
  EXPECT_TRUE(colors.KeepFillColor);
}

TEST(RecordInitialisers, OutlineDrawOptions) {
  TOutlineDrawOptions o;
  // InitEx leaves the two slant fields as they are, while ShowNodes and BackgroundColor are reset.
  o.SlantOffset = 17;
  o.SlantAngle = 0.25;
  o.ShowNodes = true;
  o.BackgroundColor = 0x12345678;
  o.InitEx(96);
  EXPECT_FLOAT_EQ(o.PenWidth, 1.0f);  // 0.7 raised to 1
  EXPECT_EQ(o.SlantOffset, 17);
  EXPECT_EQ(o.SlantAngle, 0.25);
  EXPECT_FALSE(o.ShowNodes);
  EXPECT_EQ(o.BackgroundColor, 0u);
  EXPECT_EQ(o.GlyphDrawMode, gdmMonochrome);
  EXPECT_EQ(o.GlyphOutlineMode, gomFMX_Winding);
  EXPECT_EQ(o.OpenContourMode, ocmClose);
  EXPECT_EQ(o.LineColor, 0xFF000000u);
  EXPECT_EQ(o.FillColor, 0xFF000000u);
  EXPECT_EQ(o.NodeColor, 0xFF000000u);
  EXPECT_TRUE(o.FillOutline);
  EXPECT_TRUE(o.DrawLine);
  EXPECT_FLOAT_EQ(o.StrokeWidth, 10.0f);
  EXPECT_FLOAT_EQ(o.NodeRadiusOn, 2.0f);
  EXPECT_FLOAT_EQ(o.NodeRadiusOff, 1.5f);
  // The pen width grows with the argument: 288 is three times 96, so 0.7 * 3 = 2.1, which is above
  // the minimum of 1.
  o.InitEx(288);
  EXPECT_FLOAT_EQ(o.PenWidth, 2.1f);
}

TEST(RecordInitialisers, CalculatedProperties) {
  // Init is a partial reset: FirstCharacter and LastCharacterIndex keep their values. The other
  // index fields checked here go to -1, because 0 would be a valid index.
  TCalculatedProperties p;
  p.TotalPoints = 5;
  p.MaxPointsIndex = 3;
  p.AvgCharWidth = 500;
  p.BreakChar = 32;
  p.FirstCharacter = 0x20;
  p.LastCharacterIndex = 99;
  p.BoundingBoxInfo.xMinIndex = 4;
  p.BoundingBoxInfo.BoundingBox.Right = 10;
  p.Init();
  EXPECT_EQ(p.TotalPoints, 0);
  EXPECT_EQ(p.MaxPointsIndex, -1);
  EXPECT_EQ(p.MaxYExtentIndex, -1);
  EXPECT_EQ(p.AvgCharWidth, 0);
  EXPECT_EQ(p.BreakChar, 0);
  EXPECT_EQ(p.FirstCharacter, 0x20);
  EXPECT_EQ(p.LastCharacterIndex, 99);
  EXPECT_EQ(p.BoundingBoxInfo.xMinIndex, -1);
  EXPECT_EQ(p.BoundingBoxInfo.BoundingBox.Right, 0);
}

TEST(EnumSet, IncludeExcludeAndOperators) {
  TGlyphContainerStates s{gsNew, gsGeneric};
  EXPECT_TRUE(s.Contains(gsNew));
  EXPECT_TRUE(s.Contains(gsGeneric));
  EXPECT_FALSE(s.Contains(gsLoading));
  // An enumerator's ordinal is its bit number, here 3 and 16.
  EXPECT_EQ(s.Bits(), (1u << 3) | (1u << 16));
  s.Exclude(gsNew);
  s.Include(gsLoading);
  EXPECT_EQ(s, (TGlyphContainerStates{gsLoading, gsGeneric}));
  // The * operator is the intersection and - the difference. gsChanged is not in s, so only
  // gsGeneric remains.
  EXPECT_EQ((s * TGlyphContainerStates{gsGeneric, gsChanged}), (TGlyphContainerStates{gsGeneric}));
  EXPECT_EQ(s - TGlyphContainerStates{gsGeneric}, (TGlyphContainerStates{gsLoading}));
  EXPECT_EQ(TGlyphContainerStates::FromBits(s.Bits()), s);
  // These fix the ordinals; an enumerator inserted earlier in one of the lists would shift them.
  EXPECT_EQ(static_cast<int>(gpReservedLast), 12);
  EXPECT_EQ(static_cast<int>(fdtPostScriptMM), 12);
  EXPECT_EQ(static_cast<int>(ckRightBottom), 8);
}

TEST(FontException, RaisesWithMessage) {
  try {
    RaiseFontExceptionFmt(u"Table %s at %d", {u"glyf", 12});
    FAIL();
  } catch (const FontException& e) {
    EXPECT_EQ(Show(e.Message()), "Table glyf at 12");
  }
  EXPECT_THROW(RaiseFontException(u"bad"), FontException);
  // A broken format never raises a second, different error.
  EXPECT_THROW(RaiseFontExceptionFmt(u"%d", {u"text"}), FontException);
}

}  // namespace
}  // namespace glyphtide
