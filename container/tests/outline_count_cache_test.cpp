// The cached counts, "has outlines" and composite point boxes against the
// outlines' own walks: on every glyph of DejaVu Sans and on member
// structures the walks refuse (cycles, deep nesting) or answer through
// interpolated layers.
#include "container/outline_count_cache.h"

#include <gtest/gtest.h>

#include <map>

#include "container/tests/layers_test_support.h"
#include "fontdata/warning_collector.h"
#include "geometry/outline_contours.h"
#include "outline/member_walk.h"
#include "testing/sfnt_container_loader.h"
#include "testing/sfnt_test_support.h"

namespace glyphtide {
namespace {

using testing::AddSquare;
using testing::FirstPath;
using testing::SetMembers;
using testing::TLayersFont;

// The counts as the outline's own walks give them.
TOutlineCounts PlainCounts(const TOutlineBase& aOutline) {
  return {aOutline.NumberOfPoints(),           aOutline.NumberOfContours(),
          aOutline.NumberOfCompositePoints(),  aOutline.NumberOfCompositeContours(),
          aOutline.NumberOfComponentDepth(),   aOutline.NumberOfComponentsElements()};
}

// The point box of the outline's decomposition, whose members' points are
// each transformed on their own.
TDoubleRect DecomposedPointBox(const TOutlineBase& aOutline) {
  TOutlineContours contours;
  aOutline.ConvertToSimple(contours);
  TPointBoxUnion box;
  for (int32_t i = 0; i < contours.Count(); ++i) box.Add(*contours[i]);
  return box.Box();
}

void ExpectSameRect(const TDoubleRect& aActual, const TDoubleRect& aExpected, const std::string& aWhat) {
  EXPECT_EQ(aActual.Left, aExpected.Left) << aWhat;
  EXPECT_EQ(aActual.Top, aExpected.Top) << aWhat;
  EXPECT_EQ(aActual.Right, aExpected.Right) << aWhat;
  EXPECT_EQ(aActual.Bottom, aExpected.Bottom) << aWhat;
}

// A composite's box from its members' boxes, where the cache gives one.
bool ExpectDecomposedBox(TOutlineCountCache& aCache, const TOutlineBase& aOutline, const std::string& aWhat) {
  if (!aOutline.HasComposites()) return false;
  const std::optional<TDoubleRect> box = aCache.CompositePointBox(aOutline);
  if (box) ExpectSameRect(*box, DecomposedPointBox(aOutline), aWhat + ", box");
  return box.has_value();
}

// True when the box came from the members' boxes.
bool ExpectPlainAnswers(TOutlineCountCache& aCache, const TOutlineBase& aOutline, const std::string& aWhat) {
  const TOutlineCounts cached = aCache.Counts(aOutline), plain = PlainCounts(aOutline);
  EXPECT_EQ(cached.Points, plain.Points) << aWhat;
  EXPECT_EQ(cached.Contours, plain.Contours) << aWhat;
  EXPECT_EQ(cached.CompositePoints, plain.CompositePoints) << aWhat;
  EXPECT_EQ(cached.CompositeContours, plain.CompositeContours) << aWhat;
  EXPECT_EQ(cached.ComponentDepth, plain.ComponentDepth) << aWhat;
  EXPECT_EQ(cached.ComponentElements, plain.ComponentElements) << aWhat;
  EXPECT_EQ(aCache.HasOutlines(aOutline), aOutline.HasOutlines()) << aWhat;
  return ExpectDecomposedBox(aCache, aOutline, aWhat);
}

TEST(OutlineCountCacheTest, EveryDejaVuSansGlyphAsItsOwnWalks) {
  testing::EnsureFontData();
  TFontContainer font;
  testing::LoadSfntGlyphs(testing::ReadSfntFile(testing::kDejaVuSans), font);
  ASSERT_GT(font.Count(), 6000);
  TOutlineCountCache cache(font.OutlineFont());
  int32_t composites = 0, boxed = 0;
  for (int32_t i = 0; i < font.Count(); ++i) {
    const TOutlineBase& outline = *font.Items(i)->MainOutline();
    composites += outline.HasComposites();
    boxed += ExpectPlainAnswers(cache, outline, "glyph " + std::to_string(i));
  }
  EXPECT_GT(composites, 500);
  EXPECT_GT(boxed, 500);

  // Edits of members and composites, each as an editor makes it; the
  // outlines' kept counts follow, so a new calculation agrees again.
  font.BeginUpdate();
  int32_t edited = 0;
  for (int32_t i = 0; i < font.Count() && edited < 200; ++i) {
    TOutlineBase& outline = *font.Items(i)->MainOutline();
    int32_t first = 0;
    while (first < outline.Elements().Count() && !outline.Elements()[first]->AsComponent()) ++first;
    if (first == outline.Elements().Count()) continue;
    const TOutlineComponent* component = outline.Elements()[first]->AsComponent();
    auto* member = const_cast<TOutlineBase*>(font.OutlineFont().MainOutline(component->Component().fGlyph));
    TOutlinePath* path = nullptr;
    switch (edited++ % 4) {
      case 0:  // a member loses a point
        if (member && member->Elements().FindFirstPath(path) && path->Contour().Count() > 0) {
          path->Contour().Delete(0);
          member->Changed();
        }
        break;
      case 1:  // a member gains a contour
        if (member) AddSquare(*member, 0, 0, 10);
        break;
      case 2:  // the composite loses its first member
        outline.Elements().Delete(first);
        break;
      default:  // the member is emptied
        if (member) member->Clear();
    }
  }
  font.EndUpdate();
  TOutlineCountCache after(font.OutlineFont());
  for (int32_t i = 0; i < font.Count(); ++i)
    ExpectPlainAnswers(after, *font.Items(i)->MainOutline(), "after the edits, glyph " + std::to_string(i));
}

// a, b: squares; the rest members of each other as each case binds them.
TEST(OutlineCountCacheTest, MemberStructuresAsTheWalksAnswerThem) {
  struct Case {
    const char* name;
    void (*bind)(TLayersFont&, std::vector<TGlyphContainer*>&);
  };
  const Case cases[] = {
      {"shared members", [](TLayersFont&, std::vector<TGlyphContainer*>& g) {
         SetMembers(TLayersFont::Main(*g[2]), {g[0], g[1], g[0]});
         SetMembers(TLayersFont::Main(*g[3]), {g[2], g[2], g[1]});
         SetMembers(TLayersFont::Main(*g[4]), {g[3], g[2]});
       }},
      {"member referring to itself", [](TLayersFont&, std::vector<TGlyphContainer*>& g) {
         SetMembers(TLayersFont::Main(*g[2]), {g[0], g[2]});
         SetMembers(TLayersFont::Main(*g[3]), {g[2], g[1]});
       }},
      {"members referring to each other", [](TLayersFont&, std::vector<TGlyphContainer*>& g) {
         SetMembers(TLayersFont::Main(*g[2]), {g[3], g[0]});
         SetMembers(TLayersFont::Main(*g[3]), {g[4], g[1]});
         SetMembers(TLayersFont::Main(*g[4]), {g[2]});
       }},
      {"only empty members", [](TLayersFont&, std::vector<TGlyphContainer*>& g) {
         SetMembers(TLayersFont::Main(*g[3]), {g[5]});
         SetMembers(TLayersFont::Main(*g[4]), {g[3], g[5]});
       }},
      {"nesting past the walk's depth", [](TLayersFont& f, std::vector<TGlyphContainer*>& g) {
         TGlyphContainer* inner = g[0];
         for (int i = 0; i < kMaxMemberDepth + 4; ++i) {
           TGlyphContainer& outer = f.Glyph(u"n" + IntToText(i));
           testing::GiveLayers(outer);
           SetMembers(TLayersFont::Main(outer), {inner, g[1]});
           g.push_back(&outer);
           inner = &outer;
         }
       }},
  };
  for (const Case& c : cases) {
    TLayersFont f;
    std::vector<TGlyphContainer*> glyphs;
    for (const char16_t* name : {u"a", u"b", u"c", u"d", u"e", u"empty"}) {
      TGlyphContainer& glyph = f.Glyph(name);
      testing::GiveLayers(glyph);
      glyphs.push_back(&glyph);
    }
    AddSquare(TLayersFont::Main(*glyphs[0]).Outline(), 0, 0, 100);
    AddSquare(TLayersFont::Main(*glyphs[1]).Outline(), 0, 0, 50);
    AddSquare(TLayersFont::Main(*glyphs[1]).Outline(), 60, 0, 50);
    c.bind(f, glyphs);
    f.font.UpdateIndexes();
    TOutlineCountCache cache(f.font.OutlineFont());
    for (TGlyphContainer* glyph : glyphs)
      ExpectPlainAnswers(cache, TLayersFont::Main(*glyph).Outline(),
                         std::string(c.name) + ", " + std::string(glyph->Name().begin(), glyph->Name().end()));
  }
}

// At a second master where a member has no layer of its own, the walk
// decides by an interpolated layer of the member.
TEST(OutlineCountCacheTest, MembersWithoutTheOwnersLayer) {
  TLayersFont f(true);
  TGlyphContainer& a = f.Glyph(u"a");
  TGlyphContainer& b = f.Glyph(u"b");
  TGlyphContainer& c = f.Glyph(u"c");
  for (TGlyphContainer* glyph : {&a, &b, &c}) testing::GiveLayers(*glyph);
  AddSquare(TLayersFont::Main(a).Outline(), 0, 0, 100);
  TGlyphLayerMaster& boldB = b.Layers()->ForceMaster(*f.bold, false);
  TGlyphLayerMaster& boldC = c.Layers()->ForceMaster(*f.bold, false);
  SetMembers(boldB, {&a});
  SetMembers(boldC, {&b});
  SetMembers(TLayersFont::Main(c), {&b, &a});
  f.font.UpdateIndexes();
  TOutlineCountCache cache(f.font.OutlineFont());
  for (const TOutlineBase* outline : {&boldB.Outline(), &boldC.Outline(), &TLayersFont::Main(c).Outline()})
    ExpectPlainAnswers(cache, *outline, "bold and main layers");
}

// Results kept from one calculation to the next follow every kind of edit:
// a font of squares a, b and composites c = {a, b}, d = {c, a}, each glyph
// with a layer at both masters; each case asks everything once (so results
// are kept), edits, and asks again.
TEST(OutlineCountCacheTest, KeptResultsFollowEdits) {
  struct TFixture {
    TLayersFont f{true};
    TGlyphContainer* a = nullptr;
    TGlyphContainer* b = nullptr;
    TGlyphContainer* c = nullptr;
    TGlyphContainer* d = nullptr;
    std::vector<const TOutlineBase*> Outlines() const {
      std::vector<const TOutlineBase*> all;
      for (TGlyphContainer* glyph : {a, b, c, d})
        for (int32_t i = 0; i < glyph->Layers()->Count(); ++i) all.push_back(&glyph->Layers()->Items(i).Outline());
      return all;
    }
  };
  struct Case {
    const char* name;
    bool changesCounts;  // the plain answers of some composite differ afterwards
    void (*edit)(TFixture&);
  };
  const Case cases[] = {
      {"a member's point moves", false, [](TFixture& x) {
         TOutlineBase& outline = TLayersFont::Main(*x.a).Outline();
         FirstPath(outline)->Contour()[0]->Coordinate.X += 7;
         outline.Changed();
       }},
      {"a member loses a point", true, [](TFixture& x) {
         TOutlineBase& outline = TLayersFont::Main(*x.b).Outline();
         FirstPath(outline)->Contour().Delete(0);
         outline.Changed();
       }},
      {"a member gains a contour", true, [](TFixture& x) { AddSquare(TLayersFont::Main(*x.a).Outline(), 200, 0, 10); }},
      {"a member is emptied", true, [](TFixture& x) { TLayersFont::Main(*x.b).Outline().Clear(); }},
      {"a composite names another glyph", true, [](TFixture& x) {
         TOutlineBase& outline = TLayersFont::Main(*x.c).Outline();
         outline.Elements()[0]->AsComponent()->Component().SetGlyph(x.b);
       }},
      {"a member's main layer is deleted", true, [](TFixture& x) {
         x.b->Layers()->Delete(x.b->Layers()->IndexByLayer(*x.f.regular));
       }},
      {"the default master moves", true, [](TFixture& x) { x.f.font.FontMasters().SetDefaultMaster(*x.f.bold); }},
  };
  for (const Case& c : cases) {
    TFixture x;
    x.a = &x.f.Glyph(u"a");
    x.b = &x.f.Glyph(u"b");
    x.c = &x.f.Glyph(u"c");
    x.d = &x.f.Glyph(u"d");
    for (TGlyphContainer* glyph : {x.a, x.b, x.c, x.d}) {
      testing::GiveLayers(*glyph);
      glyph->Layers()->ForceMaster(*x.f.bold, false);
    }
    TGlyphLayerMaster& boldA = *x.a->Layers()->FindByMaster(*x.f.bold);
    TGlyphLayerMaster& boldB = *x.b->Layers()->FindByMaster(*x.f.bold);
    AddSquare(TLayersFont::Main(*x.a).Outline(), 0, 0, 100);
    AddSquare(TLayersFont::Main(*x.b).Outline(), 0, 0, 50);
    AddSquare(TLayersFont::Main(*x.b).Outline(), 60, 0, 50);
    AddSquare(boldA.Outline(), 0, 0, 120);
    AddSquare(boldB.Outline(), 0, 0, 70);
    for (TGlyphLayerMaster* layer : {&TLayersFont::Main(*x.c), x.c->Layers()->FindByMaster(*x.f.bold)})
      SetMembers(*layer, {x.a, x.b});
    for (TGlyphLayerMaster* layer : {&TLayersFont::Main(*x.d), x.d->Layers()->FindByMaster(*x.f.bold)})
      SetMembers(*layer, {x.c, x.a});
    x.f.font.UpdateIndexes();

    std::map<const TOutlineBase*, TOutlineCounts> before;
    TOutlineCountCache first(x.f.font.OutlineFont());
    for (const TOutlineBase* outline : x.Outlines()) {
      ExpectPlainAnswers(first, *outline, std::string(c.name) + ", before");
      before[outline] = PlainCounts(*outline);
    }
    x.f.font.BeginUpdate();
    c.edit(x);
    x.f.font.EndUpdate();
    TOutlineCountCache second(x.f.font.OutlineFont());
    bool differs = false;
    const std::vector<const TOutlineBase*> outlines = x.Outlines();
    for (size_t i = 0; i < outlines.size(); ++i) {
      ExpectPlainAnswers(second, *outlines[i], std::string(c.name) + ", after, outline " + std::to_string(i));
      const TOutlineCounts now = PlainCounts(*outlines[i]);
      const auto was = before.find(outlines[i]);
      if (was != before.end() && outlines[i]->HasComposites())
        differs = differs || now.CompositePoints != was->second.CompositePoints ||
                  now.CompositeContours != was->second.CompositeContours;
    }
    EXPECT_EQ(differs, c.changesCounts) << c.name;
  }
}

// Composite point boxes: the members' boxes moved where the walk meets only
// moved members; the walk itself (with its warning) for everything else.
// a: a square, b: two squares, e: an empty contour and a square; c and d
// as each case binds them. The outline's own walk answers the same.
TEST(OutlineCountCacheTest, CompositeBoxesFromMovedMembers) {
  struct TMember {
    int glyph;  // index in the glyphs, -1: unbound
    double dx, dy;
    double scale = 1;
  };
  struct Case {
    const char* name;
    std::vector<TMember> c, d;
    bool fromMembers;  // the cache answers d
    bool warns;
    TDoubleRect box;  // d's box
  };
  const Case cases[] = {
      {"moved members, nested", {{0, 10, 20}, {1, -5, 7}}, {{2, 100, 0}, {0, 0, -30}}, true, false, {0, -30, 210, 157}},
      {"a member with an empty contour", {{4, 50, 60}}, {{2, 0, 0}}, true, false, {0, 0, 360, 370}},
      {"an unbound member", {{-1, 5, 5}, {0, 1, 2}}, {{2, 0, 0}}, true, false, {1, 2, 101, 102}},
      {"a scaled member", {{0, 0, 0, 2}}, {{2, 10, 0}, {1, 0, 0}}, false, false, {0, 0, 210, 200}},
      {"a member referring to itself", {{0, 0, 0}, {2, 0, 0}}, {{2, 0, 0}}, false, true, {0, 0, 100, 100}},
      {"members referring to each other", {{3, 0, 0}}, {{2, 0, 0}, {0, 500, 0}}, false, true, {500, 0, 600, 100}},
  };
  for (const Case& k : cases) {
    TLayersFont f;
    std::vector<TGlyphContainer*> g;
    for (const char16_t* name : {u"a", u"b", u"c", u"d", u"e"}) {
      TGlyphContainer& glyph = f.Glyph(name);
      testing::GiveLayers(glyph);
      g.push_back(&glyph);
    }
    AddSquare(TLayersFont::Main(*g[0]).Outline(), 0, 0, 100);
    AddSquare(TLayersFont::Main(*g[1]).Outline(), 0, 0, 50);
    AddSquare(TLayersFont::Main(*g[1]).Outline(), 60, 100, 50);
    TLayersFont::Main(*g[4]).Outline().Elements().AddPath(bcQuadraticTTF);
    AddSquare(TLayersFont::Main(*g[4]).Outline(), 300, 300, 10);
    f.font.UpdateIndexes();
    for (const auto& [owner, members] : {std::pair{g[2], &k.c}, std::pair{g[3], &k.d}}) {
      TOutlineBase& outline = TLayersFont::Main(*owner).Outline();
      for (const TMember& m : *members) {
        TCompositeMember& member = outline.Elements().AddComponent()->Component();
        if (m.glyph >= 0) member.BindGlyph(g[size_t(m.glyph)], g[size_t(m.glyph)]->GlyphIndex());
        member.offsetX = m.dx;
        member.offsetY = m.dy;
        member.xScale = member.yScale = m.scale;
      }
      outline.Changed();
    }
    const TOutlineBase& d = TLayersFont::Main(*g[3]).Outline();
    TOutlineCountCache cache(f.font.OutlineFont());
    TWarningCapture warnings;
    const std::optional<TDoubleRect> fromMembers = cache.CompositePointBox(d);
    EXPECT_EQ(fromMembers.has_value(), k.fromMembers) << k.name;
    EXPECT_EQ(warnings.Count(), 0u) << k.name << ": the cache itself never warns";
    const TDoubleRect box = cache.PointBox(d);
    EXPECT_EQ(warnings.Count(), k.warns ? 1u : 0u) << k.name;
    ExpectSameRect(box, k.box, k.name);
    if (fromMembers) ExpectSameRect(*fromMembers, k.box, std::string(k.name) + ", from the members");
    if (!k.warns) ExpectSameRect(DecomposedPointBox(d), k.box, std::string(k.name) + ", decomposed");
    TLayersFont::Main(*g[3]).Outline().Changed();
    ExpectSameRect(d.BoundingBox(), k.box, std::string(k.name) + ", by the outline's own walk");
  }
}

// At a master where a member has no layer of its own, only an interpolated
// layer answers: the composite's box comes from the walk.
TEST(OutlineCountCacheTest, CompositeBoxThroughAnInterpolatedMember) {
  TLayersFont f(true);
  TGlyphContainer& a = f.Glyph(u"a");
  TGlyphContainer& c = f.Glyph(u"c");
  for (TGlyphContainer* glyph : {&a, &c}) testing::GiveLayers(*glyph);
  AddSquare(TLayersFont::Main(a).Outline(), 0, 0, 100);
  TGlyphLayerMaster& boldC = c.Layers()->ForceMaster(*f.bold, false);
  SetMembers(boldC, {&a});
  SetMembers(TLayersFont::Main(c), {&a});
  f.font.UpdateIndexes();
  TOutlineCountCache cache(f.font.OutlineFont());
  EXPECT_FALSE(cache.CompositePointBox(boldC.Outline()).has_value());
  ASSERT_TRUE(cache.CompositePointBox(TLayersFont::Main(c).Outline()).has_value());
  ExpectSameRect(*cache.CompositePointBox(TLayersFont::Main(c).Outline()), {0, 0, 100, 100}, "main layer");
  ExpectSameRect(cache.PointBox(boldC.Outline()), DecomposedPointBox(boldC.Outline()), "bold layer");
}

}  // namespace
}  // namespace glyphtide
