// The glyph's mark tests, script and OpenType glyph class.
#include <gtest/gtest.h>

#include <vector>

#include "container/tests/layers_test_support.h"
#include "fontdata/ot_tag.h"
#include "outline/outline_base.h"

namespace glyphtide {
namespace {

using testing::SetMembers;
using testing::TLayersFont;

constexpr int32_t kUnmapped = -1;

TGlyphContainer& MappedGlyph(TLayersFont& aFont, TTextView aName, int32_t aCodepoint) {
  TGlyphContainer& glyph = aFont.Glyph(aName);
  if (aCodepoint >= 0) aFont.font.AddCharacter(aCodepoint, glyph.GlyphIndex());
  return glyph;
}

TOpenTypeScriptTag Script(const char (&aTag)[5]) { return TOpenTypeScriptTag(TOpenTypeScript(OTSignature(aTag))); }

TEST(GlyphClasses, MarkTests) {
  struct Case {
    int32_t codepoint;
    TGlyphOpenTypeType otType;
    bool isMark, isMarkEx, isMarkOrModifier;
  };
  const Case cases[] = {
      {0x0301, gotAuto, true, true, true},         // combining acute: nonspacing mark
      {0x0041, gotAuto, false, false, false},      // a letter
      {0x00B4, gotAuto, false, false, true},       // acute accent: modifier symbol
      {0x02C6, gotAuto, false, false, false},      // modifier circumflex: modifier letter
      {kUnmapped, gotAuto, false, false, false},   // unmapped
      {kUnmapped, gotMark, false, true, true},     // the user class alone
      {0x0041, gotMark, false, true, true},
  };
  for (const Case& c : cases) {
    TLayersFont f;
    TGlyphContainer& glyph = MappedGlyph(f, u"g", c.codepoint);
    f.font.BeginUpdate();
    glyph.SetOTType(c.otType);
    f.font.EndUpdate(false);
    EXPECT_EQ(glyph.IsMark(), c.isMark) << std::hex << c.codepoint;
    EXPECT_EQ(glyph.IsMarkEx(), c.isMarkEx) << std::hex << c.codepoint;
    EXPECT_EQ(glyph.IsMarkOrModifer(), c.isMarkOrModifier) << std::hex << c.codepoint;
  }
}

TEST(GlyphClasses, ScriptOfCodePointOrNameComponents) {
  TLayersFont f;
  MappedGlyph(f, u"f", 0x66);
  MappedGlyph(f, u"i", 0x69);
  MappedGlyph(f, u"alef", 0x0627);
  TGlyphContainer& cyrillic = MappedGlyph(f, u"a-cy", 0x0430);
  TGlyphContainer& fi = MappedGlyph(f, u"f_i", kUnmapped);
  TGlyphContainer& mixed = MappedGlyph(f, u"f_alef", kUnmapped);
  TGlyphContainer& unknown = MappedGlyph(f, u"mylogo_ext", kUnmapped);
  TGlyphContainer& digit = MappedGlyph(f, u"one", 0x31);  // Common
  EXPECT_EQ(cyrillic.GetScriptEnum(), Script("cyrl"));
  EXPECT_EQ(fi.GetScriptEnum(), Script("latn"));
  EXPECT_EQ(mixed.GetScriptEnum().Signature, 8u);
  EXPECT_EQ(unknown.GetScriptEnum().Signature, 4u);
  EXPECT_EQ(digit.GetScriptEnum().Signature, 1u);

  // The cached script follows a new code point and a new name.
  f.font.BeginUpdate();
  f.font.AddCharacter(0x0431, fi.GlyphIndex());
  EXPECT_EQ(fi.GetScriptEnum(), Script("cyrl"));
  unknown.SetName(u"i_f");
  EXPECT_EQ(unknown.GetScriptEnum(), Script("latn"));
  f.font.EndUpdate(false);
}

TEST(GlyphClasses, UsedWithScriptIncludesSharedBlocks) {
  struct Case {
    int32_t codepoint;
    const char* script;
    bool used;
  };
  const Case cases[] = {
      {0x0301, "cyrl", true}, {0x0301, "latn", true}, {0x0301, "arab", false},
      {0x0041, "latn", true}, {0x0041, "cyrl", false}, {0x0640, "arab", true},  // tatweel: Common
      {0x0640, "latn", false}, {0x1AB0, "grek", true}, {0x1AB0, "arab", false},
  };
  for (const Case& c : cases) {
    TLayersFont f;
    TGlyphContainer& glyph = MappedGlyph(f, u"g", c.codepoint);
    char tag[5] = {};
    std::copy_n(c.script, 4, tag);
    EXPECT_EQ(glyph.UsedWithScript(Script(tag)), c.used) << std::hex << c.codepoint << " " << c.script;
  }
}

TEST(GlyphClasses, CalculatedClassFromCodePointOrRelatedGlyph) {
  TLayersFont f;
  TGlyphContainer& early = MappedGlyph(f, u"A.sc", kUnmapped);  // before A in glyph order
  TGlyphContainer& a = MappedGlyph(f, u"A", 0x41);
  TGlyphContainer& acute = MappedGlyph(f, u"acutecomb", 0x0301);
  TGlyphContainer& space = MappedGlyph(f, u"space", 0x20);
  TGlyphContainer& digit = MappedGlyph(f, u"one", 0x31);
  TGlyphContainer& smallCap = MappedGlyph(f, u"a.sc", kUnmapped);
  MappedGlyph(f, u"a", 0x61);
  TGlyphContainer& ligature = MappedGlyph(f, u"A_A", kUnmapped);
  TGlyphContainer& logo = MappedGlyph(f, u"logo", kUnmapped);
  a.SetLigaCompCountCalc(3);

  f.font.InitOTTypeCalc(true);
  EXPECT_EQ(a.OTTypeCalc(), gotBase);
  EXPECT_EQ(a.LigaCompCountCalc(), 0);
  EXPECT_EQ(acute.OTTypeCalc(), gotMark);
  EXPECT_EQ(space.OTTypeCalc(), gotUnassigned);  // a separator, no strong direction
  EXPECT_EQ(digit.OTTypeCalc(), gotBase);        // European number
  EXPECT_EQ(early.OTTypeCalc(), gotUnassigned);  // A had no class yet
  EXPECT_EQ(smallCap.OTTypeCalc(), gotUnassigned);
  EXPECT_EQ(ligature.OTTypeCalc(), gotBase);     // its first component
  EXPECT_EQ(logo.OTTypeCalc(), gotUnassigned);

  f.font.InitOTTypeCalc(true);  // now A and a have theirs
  EXPECT_EQ(early.OTTypeCalc(), gotBase);
  EXPECT_EQ(smallCap.OTTypeCalc(), gotBase);

  a.SetLigaCompCountCalc(3);
  acute.SetOTTypeCalc(gotLigature);
  f.font.InitOTTypeCalc(false);
  EXPECT_EQ(a.LigaCompCountCalc(), 0);
  EXPECT_EQ(acute.OTTypeCalc(), gotLigature);  // kept without a recalculation
}

// Unmapped glyphs take the class of the glyph their name leads to; names
// without separators, quotes or blanks are looked up as they stand.
TEST(GlyphClasses, CalculatedClassFollowsTheNamedGlyph) {
  struct Case {
    const char16_t* name;
    TGlyphOpenTypeType presetClass;
    TGlyphOpenTypeType expected;
  };
  const Case cases[] = {
      {u"acutecomb", gotUnassigned, gotMark},      // the first glyph of that name, not itself
      {u"logo", gotLigature, gotLigature},         // only itself: its own class stays
      {u"logo2", gotUnassigned, gotUnassigned},
      {u"\u00C4rger", gotBase, gotBase},           // non-ASCII letters, still one component
      {u"", gotBase, gotUnassigned},               // no name: no component to follow
      {u"\"A\"", gotUnassigned, gotBase},          // quoted: the component is A
      {u" A", gotUnassigned, gotBase},             // blanks trimmed before the lookup
      {u"A-latn", gotUnassigned, gotUnassigned},   // the name with its script is itself
      {u"acutecomb.alt", gotUnassigned, gotMark},  // the name without suffix
      {u"_A", gotUnassigned, gotUnassigned},       // no components at all
      {u"A_acutecomb", gotUnassigned, gotBase},    // the first component
  };
  TLayersFont f;
  MappedGlyph(f, u"A", 0x41);
  MappedGlyph(f, u"acutecomb", 0x0301);
  std::vector<TGlyphContainer*> glyphs;
  for (const Case& c : cases) glyphs.push_back(&MappedGlyph(f, c.name, kUnmapped));
  for (size_t i = 0; i < glyphs.size(); ++i) glyphs[i]->SetOTTypeCalc(cases[i].presetClass);
  f.font.InitOTTypeCalc(true);
  for (size_t i = 0; i < glyphs.size(); ++i)
    EXPECT_EQ(glyphs[i]->OTTypeCalc(), cases[i].expected) << i << " " << glyphs[i]->Name().size();
}

TEST(GlyphClasses, ComplexClassOfLigatureComponents) {
  TLayersFont f;
  MappedGlyph(f, u"f", 0x66);
  TGlyphContainer& mark = MappedGlyph(f, u"dotmark", kUnmapped);
  TGlyphContainer& fi = MappedGlyph(f, u"f_i", kUnmapped);
  TGlyphContainer& markLig = MappedGlyph(f, u"dotmark_dotmark.alt", kUnmapped);
  TGlyphContainer& single = MappedGlyph(f, u"f.alt", kUnmapped);
  f.font.BeginUpdate();
  mark.SetOTType(gotMark);
  f.font.EndUpdate(false);
  EXPECT_EQ(fi.OTTypeComplex(), gotBase);
  EXPECT_EQ(markLig.OTTypeComplex(), gotMark);
  EXPECT_EQ(single.OTTypeComplex(), gotUnassigned);  // one component: its own code point only
  EXPECT_EQ(mark.OTTypeComplex(), gotMark);
}

TEST(GlyphClasses, CompositeClassFromMembers) {
  struct Case {
    std::vector<const char16_t*> members;
    TGlyphOpenTypeType otType;
    int32_t ligaCompCount;
  };
  const Case cases[] = {
      {{u"A", u"acutecomb"}, gotBase, 0},
      {{u"f", u"i"}, gotLigature, 2},
      {{u"f", u"f", u"i"}, gotLigature, 3},
      {{u"f", u"f_i"}, gotLigature, 2},
      {{u"f", u"f", u"f_i"}, gotLigature, 4},  // a calculated ligature counts its components
      {{u"acutecomb", u"A"}, gotAuto, 0},
  };
  for (const Case& c : cases) {
    TLayersFont f;
    for (auto [name, codepoint] : std::vector<std::pair<const char16_t*, int32_t>>{
             {u"A", 0x41}, {u"acutecomb", 0x301}, {u"f", 0x66}, {u"i", 0x69}})
      MappedGlyph(f, name, codepoint);
    TGlyphContainer& ffi = MappedGlyph(f, u"f_i", kUnmapped);
    TGlyphContainer& composite = MappedGlyph(f, u"composite", kUnmapped);
    std::vector<TGlyphContainer*> members;
    for (const char16_t* name : c.members) {
      TGlyphContainer* member = nullptr;
      ASSERT_TRUE(f.font.GlyphByName(name, member));
      members.push_back(member);
    }
    SetMembers(TLayersFont::Main(composite), members);
    f.font.BeginUpdate();
    ffi.SetOTTypeCalc(gotLigature);
    ffi.SetLigaCompCountCalc(2);
    composite.SetOTType(gotMark);
    composite.SetOTType2BasedOnCompositeMembers();
    f.font.EndUpdate(false);
    EXPECT_EQ(composite.OTType(), c.otType) << c.members.size();
    EXPECT_EQ(composite.LigaCompCount(), c.ligaCompCount) << c.members.size();
  }
}

}  // namespace
}  // namespace glyphtide
