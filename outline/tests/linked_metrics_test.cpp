// Linked-metrics expressions evaluated on layers of a small font: side
// references by name and master, over-determined advances, members, snaps,
// self() after positioning, cycles, deep chains and hostile texts.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <memory>
#include <vector>

#include "outline/linked_metrics_owner.h"
#include "outline/outline_base.h"
#include "outline/outline_metrics.h"
#include "variations/base_layer.h"
#include "fontdata/var_tuple.h"

namespace glyphtide {
namespace {

// Evaluates linked-metrics expressions on box-shaped glyphs kept in a small font with two masters.
// A layer fixture is the owner that its TOutlineMetrics asks for glyphs, masters, font heights and
// auto-attach state, and a request to evaluate another glyph goes on to TLinkedFont, which
// evaluates that glyph at both masters. The pass and these nested requests share one set of
// processed glyphs, which keeps a glyph from being evaluated twice until the set is cleared. A
// test adds glyphs first, then sets expressions on a layer, then evaluates either that layer
// directly or through the font.
class TLinkedFont;

// One layer of a glyph: an outline, its metrics and the glyph's expressions.
class TLinkedLayerFixture : public TObjectEx, public IOutlineMetricsOwner, public ILinkedMetricsOwner {
 public:
  TLinkedLayerFixture(TLinkedFont& aFont, TText aName, const TBaseLayer& aLayer)
      : fFont(aFont), fName(std::move(aName)), fLayer(aLayer) {}

  TOutlineBase& MetricsOutline() const override { return fOutline; }
  // Glyphs made by Add hold one path and no members, so there is nothing to move along.
  void MoveCompositeMembers(double) override {}
  TText GlyphExpression(TExpressionDestination aSide) const override { return fGlyphExpressions[size_t(aSide)]; }
  // The interface wants a non-const owner from a const method. The cast is well defined because
  // Add creates the fixtures as non-const objects.
  ILinkedMetricsOwner* LinkedMetricsOwner() const override { return const_cast<TLinkedLayerFixture*>(this); }

  const TObjectEx* LinkedGlyph() const override;
  const TBaseLayer* LinkedBaseLayer() const override { return &fLayer; }
  bool GlyphAutoAttachProcessed() const override { return fAutoAttached; }
  const TObjectEx* LinkedGlyphByName(TTextView aName) const override;
  const TBaseLayer* LinkedMasterByName(TTextView aName) const override;
  // The heights are the same at both masters. The cap height lies 20 above the 700-unit boxes,
  // which gives the snap test its expected value.
  bool LinkedFontMetrics(const TBaseLayer&, TLinkedFontMetrics& aMetrics) const override {
    aMetrics.CapHeight = 720;
    aMetrics.xHeight = 500;
    return true;
  }
  void UpdateGlyphLinkedMetrics(const TObjectEx* aGlyph) override;
  TLinkedLayer LinkedGlyphLayer(const TObjectEx* aGlyph, const TBaseLayer& aLayer) const override;
  double LinkedItalicAngle(const TBaseLayer&) const override { return 0; }

  // The layers keep references to the font and to its masters, so a font must stay where it was
  // built once a glyph has been added.
  TLinkedFont& fFont;
  TText fName;
  const TBaseLayer& fLayer;
  // Mutable because MetricsOutline() is const but hands out an outline that can be changed.
  mutable TOutlineBase fOutline;
  // Holds a pointer back to this fixture, so the fixture must keep its address; TLinkedFont
  // therefore stores it behind a unique_ptr. Declared after fOutline, it is built after the
  // outline and destroyed before it.
  TOutlineMetrics fMetrics{this};
  // Indexed by the numeric value of TExpressionDestination. The tests set their expressions on the
  // layer's metrics, so these texts stay empty.
  std::array<TText, 6> fGlyphExpressions;
  bool fAutoAttached = false;
};

class TLinkedFont {
 public:
  // The addresses of the two masters identify them in the map keys and in LinkedMasterByName.
  // Declared before fLayers, they outlive the layers that refer to them.
  TLayerInterpolated fRegular{TVarTuple()};
  TLayerInterpolated fBold{TVarTuple()};

  // A glyph with a box outline on both masters (Bold 10 units wider).
  TLinkedLayerFixture& Add(TText aName, double aLeft, double aRight, double aAW) {
    TLinkedLayerFixture* regular = nullptr;
    for (const TBaseLayer* layer : {static_cast<const TBaseLayer*>(&fRegular), static_cast<const TBaseLayer*>(&fBold)}) {
      auto glyph = std::make_unique<TLinkedLayerFixture>(*this, aName, *layer);
      // Ink and advance grow by the same 10 units, so both side bearings are equal at the two
      // masters: o has a right side of 500 - 470 = 30 at Regular and 510 - 480 = 30 at Bold.
      const double extra = layer == &fBold ? 10 : 0;
      TContour& c = glyph->fOutline.Elements().AddPath(bcQuadraticTTF)->Contour();
      c.AddNewPointDouble(aLeft, 0, true);
      c.AddNewPointDouble(aLeft, 700, true);
      c.AddNewPointDouble(aRight + extra, 700, true);
      c.AddNewPointDouble(aRight + extra, 0, true);
      glyph->fOutline.Changed();
      glyph->fMetrics.InitAW(aAW + extra);
      // Regular comes first in the list, so the layer returned, which also stands for the glyph,
      // is the Regular one.
      if (!regular) regular = glyph.get();
      // Adding a name a second time destroys its earlier layers, so references returned for them
      // would dangle. Use distinct names within a font.
      fLayers[{aName, layer}] = std::move(glyph);
    }
    fGlyphs[aName] = regular;
    return *regular;
  }
  TLinkedLayerFixture& At(const TText& aName, const TBaseLayer& aLayer) { return *fLayers.at({aName, &aLayer}); }
  // The pass over the font: each glyph evaluated once.
  void UpdateAll() {
    fProcessed.clear();
    for (auto& [name, glyph] : fGlyphs) Update(glyph);
  }
  // Evaluates both masters whichever layer asked, since the processed set knows glyphs and not
  // layers.
  void Update(const TObjectEx* aGlyph) {
    // The glyph is marked before it is evaluated, not after. When A names B and B names A, the
    // nested request for A returns here and B reads A's present value; marking afterwards would
    // let the two call each other without end.
    if (!fProcessed.insert(aGlyph).second) return;
    const auto* glyph = static_cast<const TLinkedLayerFixture*>(aGlyph);
    for (const TBaseLayer* layer : {static_cast<const TBaseLayer*>(&fRegular), static_cast<const TBaseLayer*>(&fBold)})
      At(glyph->fName, *layer).fMetrics.UpdateLinkedMetrics();
  }

  std::map<std::pair<TText, const TBaseLayer*>, std::unique_ptr<TLinkedLayerFixture>> fLayers;
  // Borrowed pointers to the Regular layers that fLayers owns. UpdateAll follows the key order of
  // this map, which the cycle and chain tests depend on.
  std::map<TText, TLinkedLayerFixture*> fGlyphs;
  std::set<const TObjectEx*> fProcessed;
};

// Both layers of a glyph return the same pointer, so fProcessed counts them as one glyph.
const TObjectEx* TLinkedLayerFixture::LinkedGlyph() const { return fFont.fGlyphs.at(fName); }
// An unknown name gives null, which is how lsb(nothing) becomes invalid.
const TObjectEx* TLinkedLayerFixture::LinkedGlyphByName(TTextView aName) const {
  const auto found = fFont.fGlyphs.find(TText(aName));
  return found == fFont.fGlyphs.end() ? nullptr : found->second;
}
const TBaseLayer* TLinkedLayerFixture::LinkedMasterByName(TTextView aName) const {
  if (aName == u"Bold") return &fFont.fBold;
  if (aName == u"Regular") return &fFont.fRegular;
  return nullptr;
}
void TLinkedLayerFixture::UpdateGlyphLinkedMetrics(const TObjectEx* aGlyph) { fFont.Update(aGlyph); }
TLinkedLayer TLinkedLayerFixture::LinkedGlyphLayer(const TObjectEx* aGlyph, const TBaseLayer& aLayer) const {
  TLinkedLayerFixture& layer = fFont.At(static_cast<const TLinkedLayerFixture*>(aGlyph)->fName, aLayer);
  // The last value is true just when the lookup leads back to the asking layer. From n at Regular,
  // n at Bold is a different layer and gives false.
  return {nullptr, &layer.fMetrics, &layer.fOutline, &layer == this};
}

void SetLayerExpression(TLinkedLayerFixture& aLayer, TExpressionDestination aSide, TTextView aText) {
  aLayer.fMetrics.SetTarget(aSide, etLayer);
  aLayer.fMetrics.SetExpression(aSide, aText);
}

TEST(LinkedMetrics, SidesFollowOtherGlyphsAtTheLayerOrAtAMaster) {
  struct Case {
    const char16_t* expression;
    TExpressionDestination side;
    bool valid;
    // For an invalid expression these are the untouched starting values 50, 50 and 500. A valid
    // left side keeps the right side and changes the advance: lsb(o) gives 30 + 400 + 50 = 480.
    // The halves 12.5 and 13.5 expect 12 and 14, so ties go to the even unit.
    int32_t lsb, rsb, aw;
  };
  // o: ink 30..470, advance 500 (Bold: 30..480, 510); n: ink 50..450, advance 500.
  const Case cases[] = {
      {u"lsb(o)", edLSB, true, 30, 50, 480},
      {u"o", edLSB, true, 30, 50, 480},
      {u"\"o\"", edLSB, true, 30, 50, 480},
      {u"lsb(o,Bold)", edLSB, true, 30, 50, 480},
      {u"rsb(o,Bold)", edRSB, true, 50, 30, 480},
      {u"lsb(,Bold)", edLSB, false, 50, 50, 500},  // looks for a glyph named Bold
      {u"lsb()", edLSB, false, 50, 50, 500},       // its own side
      {u"rsb()", edLSB, true, 50, 50, 500},
      {u"lsb (o)", edLSB, false, 50, 50, 500},
      {u"lsb(o,Bold,x)", edLSB, false, 50, 50, 500},
      {u"lsb(o,Black)", edLSB, false, 50, 50, 500},
      {u"lsb(nothing)", edLSB, false, 50, 50, 500},
      {u"12.5", edLSB, true, 12, 50, 462},
      {u"13.5", edLSB, true, 14, 50, 464},
      {u"bw(o)/2 - 200", edLSB, true, 20, 50, 470},
      {u"1/0", edLSB, false, 50, 50, 500},
      {u"lsb(", edLSB, false, 50, 50, 500},
      {u"99999999999*99999999999", edLSB, false, 50, 50, 500},
      {u"+=10", edLSB, false, 50, 50, 500},  // self() outside positioning
      {u"aw(o)+10", edAW, true, 50, 60, 510},
  };
  for (const Case& c : cases) {
    // A new font for each case keeps expressions, moved outlines and the processed set from
    // reaching the next one.
    TLinkedFont font;
    font.Add(u"o", 30, 470, 500);
    TLinkedLayerFixture& n = font.Add(u"n", 50, 450, 500);
    SetLayerExpression(n, c.side, c.expression);
    n.fMetrics.UpdateLinkedMetrics();
    const auto text = ToUtf8(c.expression);
    EXPECT_EQ(n.fMetrics.ExpressionValid(c.side), c.valid) << text;
    EXPECT_EQ(n.fMetrics.IntValueLSB(), c.lsb) << text;
    EXPECT_EQ(n.fMetrics.IntValueRSB(), c.rsb) << text;
    EXPECT_EQ(n.fMetrics.IntValueAW(), c.aw) << text;
  }
}

// Results are whole units: a fractional side that already rounds to its
// result is not moved, so evaluating again and again never shifts the
// outline; one that rounds elsewhere is set exactly.
TEST(LinkedMetrics, ASideThatRoundsToItsResultStands) {
  struct Case {
    const char16_t* expression;
    TExpressionDestination side;
    double left, aw;
  };
  // n: ink 50.3..450, advance 500.4.
  const Case cases[] = {
      {u"50", edLSB, 50.3, 500.4},
      {u"lsb(n,Bold)", edLSB, 50.3, 500.4},
      {u"51", edLSB, 51, 501.1},
      {u"50.4", edRSB, 50.3, 500.4},
      {u"52", edRSB, 50.3, 502},
      {u"500", edAW, 50.3, 500.4},
      {u"501", edAW, 50.3, 501},
  };
  // A left side of 50.3 already rounds to 50 and stays. For 51 it moves by 0.7, which carries the
  // advance from 500.4 to 501.1. The right side starts at 500.4 - 450 = 50.4, so 50.4 changes
  // nothing, while 52 makes the advance 450 + 52 = 502.
  for (const Case& c : cases) {
    TLinkedFont font;
    TLinkedLayerFixture& n = font.Add(u"n", 50.3, 450, 500.4);
    SetLayerExpression(n, c.side, c.expression);
    // The second pass starts from the result of the first and must leave it as it is.
    for (int pass = 0; pass < 2; ++pass) {
      n.fMetrics.UpdateLinkedMetrics();
      const auto text = ToUtf8(c.expression) + " pass " + std::to_string(pass);
      EXPECT_TRUE(n.fMetrics.ExpressionValid(c.side)) << text;
      EXPECT_NEAR(n.fOutline.BoundingBoxInk().Left - n.fMetrics.HorizontalOffset(), c.left, 1e-9) << text;
      EXPECT_NEAR(n.fMetrics.ValueAW(), c.aw, 1e-9) << text;
    }
  }
}

TEST(LinkedMetrics, NestedParenthesesFailCleanly) {
  TLinkedFont font;
  TLinkedLayerFixture& n = font.Add(u"n", 50, 450, 500);
  // The parentheses balance, so the depth of nesting is the only reason for this text to be
  // invalid.
  SetLayerExpression(n, edLSB, TText(10000, u'(') + u"1" + TText(10000, u')'));
  n.fMetrics.UpdateLinkedMetrics();
  EXPECT_FALSE(n.fMetrics.ExpressionValidLSB());
  EXPECT_EQ(n.fMetrics.IntValueLSB(), 50);
}

TEST(LinkedMetrics, AnAdvanceWithBothSidesIsOverDetermined) {
  TLinkedFont font;
  TLinkedLayerFixture& n = font.Add(u"n", 50, 450, 500);
  SetLayerExpression(n, edLSB, u"20");
  SetLayerExpression(n, edRSB, u"30");
  SetLayerExpression(n, edAW, u"900");
  // The sides win: 20 + 400 + 30 = 450, which leaves no room for an advance of 900, so only the
  // advance is marked invalid.
  n.fMetrics.UpdateLinkedMetrics();
  EXPECT_TRUE(n.fMetrics.ExpressionValidLSB());
  EXPECT_TRUE(n.fMetrics.ExpressionValidRSB());
  EXPECT_FALSE(n.fMetrics.ExpressionValidAW());
  EXPECT_EQ(n.fMetrics.IntValueLSB(), 20);
  EXPECT_EQ(n.fMetrics.IntValueRSB(), 30);
  EXPECT_EQ(n.fMetrics.IntValueAW(), 450);
  // Only the invalid advance falls back to a plain value; the valid left side keeps its layer
  // expression.
  n.fMetrics.ClearInvalidExpressions();
  EXPECT_EQ(n.fMetrics.TargetAW(), etValue);
  EXPECT_EQ(n.fMetrics.TargetLSB(), etLayer);
}

TEST(LinkedMetrics, RightSideAndWidthWithoutLeftMoveTheOutline) {
  TLinkedFont font;
  TLinkedLayerFixture& n = font.Add(u"n", 50, 450, 500);
  SetLayerExpression(n, edRSB, u"30");
  SetLayerExpression(n, edAW, u"600");
  // The ink must end at 600 - 30 = 570. Being 400 wide, it then starts at 170 instead of 50.
  n.fMetrics.UpdateLinkedMetrics();
  EXPECT_EQ(n.fMetrics.IntValueAW(), 600);
  EXPECT_EQ(n.fMetrics.IntValueRSB(), 30);
}

TEST(LinkedMetrics, SnapPutsTheInkTopAtAFontMetric) {
  TLinkedFont font;
  TLinkedLayerFixture& n = font.Add(u"n", 50, 450, 500);
  SetLayerExpression(n, edTSB, u"snap(capheight)");
  SetLayerExpression(n, edLSB, u"snap(capheight)");
  n.fMetrics.UpdateLinkedMetrics();
  EXPECT_TRUE(n.fMetrics.ExpressionValidTSB());
  // Cap height 720 less the ink top at 700. The same text on the left side is invalid.
  EXPECT_EQ(n.fMetrics.IntValueTSB(), 20);
  EXPECT_FALSE(n.fMetrics.ExpressionValidLSB());
}

TEST(LinkedMetrics, SelfIsValidOnlyRightAfterPositioning) {
  TLinkedFont font;
  TLinkedLayerFixture& n = font.Add(u"n", 50, 450, 500);
  SetLayerExpression(n, edLSB, u"+=10");
  // Without this flag the same +=10 is invalid, as the table in the first test shows; with it the
  // left side becomes 50 + 10 = 60.
  n.fAutoAttached = true;
  n.fMetrics.UpdateLinkedMetrics();
  EXPECT_TRUE(n.fMetrics.ExpressionValidLSB());
  EXPECT_EQ(n.fMetrics.IntValueLSB(), 60);
}

TEST(LinkedMetrics, GlyphsNamingEachOtherEnd) {
  TLinkedFont font;
  TLinkedLayerFixture& a = font.Add(u"A", 10, 490, 500);
  TLinkedLayerFixture& b = font.Add(u"B", 40, 460, 500);
  SetLayerExpression(a, edLSB, u"lsb(B)");
  SetLayerExpression(b, edLSB, u"lsb(A)");
  font.UpdateAll();
  // A is reached first, evaluates B, which takes A's value as it stood.
  EXPECT_EQ(b.fMetrics.IntValueLSB(), 10);
  EXPECT_EQ(a.fMetrics.IntValueLSB(), 10);
}

TEST(LinkedMetrics, ADeepChainOfReferencesIsInvalidPastTheLimit) {
  TLinkedFont font;
  const int32_t count = 3000;
  for (int32_t i = 0; i < count; ++i) {
    // Numbers from 100000 up keep the same count of digits, so the key order of the names is also
    // the order of the chain.
    TLinkedLayerFixture& glyph = font.Add(FromUtf8("g" + std::to_string(100000 + i)), 50, 450, 500);
    if (i > 0) SetLayerExpression(glyph, edLSB, u"lsb(" + FromUtf8("g" + std::to_string(100000 + i - 1)) + u")+1");
  }
  const auto name = [](int32_t i) { return FromUtf8("g" + std::to_string(100000 + i)); };
  TLinkedLayerFixture& last = font.At(name(count - 1), font.fRegular);
  font.fProcessed.clear();
  // Starting at the last glyph makes every reference wait for the one before it, which drives the
  // nesting to the limit.
  font.Update(font.fGlyphs.at(last.fName));
  // The reference past the limit is invalid; those above it build on it.
  const TOutlineMetrics& deepest = font.At(name(count - 1 - kMaxLinkedMetricsDepth), font.fRegular).fMetrics;
  EXPECT_FALSE(deepest.ExpressionValidLSB());
  EXPECT_EQ(deepest.IntValueLSB(), 50);
  EXPECT_TRUE(last.fMetrics.ExpressionValidLSB());
  // The deepest glyph keeps its 50, and each glyph from there up to the last adds 1.
  EXPECT_EQ(last.fMetrics.IntValueLSB(), 50 + kMaxLinkedMetricsDepth);
  // The rest of the chain evaluates in the font's pass, from its start.
  font.UpdateAll();
  EXPECT_EQ(font.At(name(1), font.fRegular).fMetrics.IntValueLSB(), 51);
}

}  // namespace
}  // namespace glyphtide
