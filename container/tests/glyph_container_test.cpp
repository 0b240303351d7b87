/*
 * Checks what a glyph of TFontContainer derives from its name, code points, flags and members: its
 * preferred code point, whether it counts as used, and its release name. Glyphs are named and
 * mapped through one font, as a release name can also draw on other glyphs. One test takes its
 * expected names from a Python process and fails when fontTools or the font is missing. The last
 * test covers the name parser on its own, without a font.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "container/complex_glyph_name.h"
#include "container/font_container.h"
#include "container/tests/container_test_support.h"

namespace glyphtide {
namespace {

using testing::GiveLayers;

TEST(GlyphContainer, PreferredCodePointAndSortedList) {
  TFontContainer font;
  font.SetGlyphCount(1);
  TGlyphContainer& glyph = *font.Items(0);
  EXPECT_EQ(glyph.PreferredCodePoint(), -1);
  EXPECT_EQ(glyph.FirstCodePoint(), -1);
  struct TCase {
    std::vector<int32_t> codepoints;
    int32_t expected;
  };
  // Which code point wins depends on its kind. The ordinary 0x41 beats the private-use 0xE000,
  // private use beats the control code 9, and 13 beats the controls 5 and 20. Of 0x62 and 0x61 the
  // lower wins, but of the private-use 0xE005 and 0xE000 the higher.
  const TCase cases[] = {{{9, 0xE001}, 0xE001},     {{5, 13}, 13},      {{13, 20}, 13},
                         {{0x41, 0xE000}, 0x41},    {{0xE005, 0xE000}, 0xE005}, {{0x62, 0x61}, 0x61}};
  for (const TCase& c : cases) {
    glyph.CodePoints().Clear();
    for (int32_t codepoint : c.codepoints) glyph.CodePoints().Add(codepoint);
    EXPECT_EQ(glyph.PreferredCodePoint(), c.expected);
    EXPECT_TRUE(std::is_sorted(glyph.CodePoints().begin(), glyph.CodePoints().end()));
  }
  glyph.CodePoints().Clear();
}

TEST(GlyphContainer, IsUsed) {
  TFontContainer font;
  font.SetGlyphCount(3);
  font.AddCharacter(0, 2);
  EXPECT_FALSE(font.Items(2)->IsUsed());
  font.Items(0)->SetName(u".notdef");
  EXPECT_TRUE(font.Items(0)->IsUsed());
  // Glyph 0 counts as used with or without its name, while glyph 1 gains nothing from being called
  // .notdef: the index decides.
  font.Items(0)->SetName(u"");
  EXPECT_TRUE(font.Items(0)->IsUsed());
  font.Items(1)->SetName(u".notdef");
  EXPECT_FALSE(font.Items(1)->IsUsed());
  // The gfOTLFGPOS flag alone leaves the glyph unused; gfOTLFGSUB is what makes it used.
  font.Items(1)->DoFlagChange({gfOTLFGPOS}, {});
  EXPECT_FALSE(font.Items(1)->IsUsed());
  font.Items(1)->DoFlagChange({gfOTLFGSUB}, {});
  EXPECT_TRUE(font.Items(1)->IsUsed());
}

TEST(GlyphContainer, NameAndPropertySetters) {
  TFontContainer font;
  font.SetGlyphCount(6);
  TGlyphContainer& glyph = *font.Items(5);
  EXPECT_EQ(glyph.DisplayName(), u"#5");
  font.BeginUpdate();
  glyph.SetName(u"a\nb");
  EXPECT_EQ(glyph.Name(), u"a");
  // Starts from empty states inside the update, so the next checks show that setting an equal
  // value marks nothing, while SetExpressionLSB marks a change even for an empty text.
  glyph.ResetStates();
  glyph.SetName(u"a");
  EXPECT_TRUE(glyph.States().Empty());
  glyph.SetOTType(gotAuto);
  EXPECT_TRUE(glyph.States().Empty());
  glyph.SetExpressionLSB(u"");
  EXPECT_TRUE(glyph.States().Contains(gsPropertyChanged));
  glyph.SetName(u"A");
  font.EndUpdate();
  EXPECT_EQ(glyph.DisplayName(), u"#5 A");
  glyph.SetOTType(gotLigature);
  glyph.SetLigaCompCount(0);
  EXPECT_EQ(glyph.LigaCompCountUsed(), 1);
  glyph.SetOTType(gotAuto);
  // With the type on gotAuto the count comes from the Calc values instead; either way a count of 0
  // is read as 1.
  glyph.SetOTTypeCalc(gotLigature);
  glyph.SetLigaCompCountCalc(0);
  EXPECT_EQ(glyph.LigaCompCountUsed(), 1);
  glyph.SetLigaCompCountCalc(3);
  EXPECT_EQ(glyph.LigaCompCountUsed(), 3);
  EXPECT_FALSE(glyph.CanAutoAttach());
  glyph.SetAutoAttach(true);
  EXPECT_FALSE(glyph.CanAutoAttach());  // no members
}

TEST(GlyphContainer, ReleaseNames) {
  testing::EnsureFontData();
  TFontContainer font;
  font.BeginUpdate();
  auto named = [&](const char16_t* aName, std::vector<int32_t> aCodepoints) {
    TGlyphContainer* glyph = font.AddGlyph();
    glyph->SetName(aName);
    for (int32_t c : aCodepoints) font.AddCharacter(c, glyph->GlyphIndex());
    return glyph;
  };
  named(u".notdef", {});
  named(u"f", {0x66});
  named(u"i", {0x69});
  named(u"a", {0x61});
  named(u"eacute", {0xE9});
  TGlyphContainer* capitalA = named(u"A", {0x41});
  TGlyphContainer* acute = named(u"acutecomb", {0x301});
  TGlyphContainer* fi = named(u"f_i", {});
  // The part eacute turns into uni00E9 inside the joined name, though the glyph eacute on its own
  // keeps its name.
  TGlyphContainer* aEacute = named(u"a_eacute", {});
  TGlyphContainer* composite = named(u"", {});
  // An unnamed glyph of two members gets their code points in a row, 0041 and 0301 as uni00410301.
  // One with a single member gets u0041.alt, which keeps it apart from A itself.
  testing::SetMembers(GiveLayers(*composite), {capitalA, acute});
  TGlyphContainer* single = named(u"", {});
  testing::SetMembers(GiveLayers(*single), {capitalA});
  TGlyphContainer* logo = named(u"logo", {0xE000});
  TGlyphContainer* mylogo = named(u"mylogo_ext", {});
  TGlyphContainer* suffixed = named(u"f_i.liga", {});
  TGlyphContainer* loopA = named(u"", {});
  TGlyphContainer* loopB = named(u"", {});
  testing::SetMembers(GiveLayers(*loopA), {loopB});
  testing::SetMembers(GiveLayers(*loopB), {loopA});
  font.EndUpdate();

  EXPECT_FALSE(loopA->ReleaseName().empty());  // a cycle of members ends
  EXPECT_EQ(fi->ReleaseName(), u"f_i");
  EXPECT_EQ(aEacute->ReleaseName(), u"a_uni00E9");
  EXPECT_EQ(composite->ReleaseName(), u"uni00410301");
  EXPECT_EQ(single->ReleaseName(), u"u0041.alt");
  EXPECT_EQ(logo->ReleaseName(), u"logo");
  EXPECT_EQ(mylogo->ReleaseName(), u"mylogo_ext");
  EXPECT_EQ(suffixed->ReleaseName(), u"f_i.liga");
  EXPECT_EQ(font.Items(4)->ReleaseName(), u"eacute");
}

// The release name of a glyph mapped to each code point of DejaVu Sans's
// cmap against fontTools' AGLFN (Debian's).
TEST(GlyphContainer, ReleaseNamesMatchFontToolsAglfn) {
  testing::EnsureFontData();
  const char* script =
      "/usr/bin/python3 -c \"from fontTools.ttLib import TTFont\n"
      "from fontTools.agl import UV2AGL\n"
      "for c in sorted(TTFont('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf').getBestCmap()):\n"
      "  if 0xE000 <= c <= 0xF8FF: continue\n"
      "  n = UV2AGL.get(c) or (('u%04X' if c > 0xFFFF else 'uni%04X') % c)\n"
      "  print(c, n)\" 2>/dev/null";
  FILE* pipe = popen(script, "r");
  ASSERT_NE(pipe, nullptr);
  std::map<int32_t, std::string> expected;
  int32_t c = 0;
  // Holds 127 characters and the terminator, which is why the scan below stops at %127s.
  char name[128];
  while (std::fscanf(pipe, "%d %127s", &c, name) == 2) expected[c] = name;
  // The oracle is installed by scripts/install-deps.sh: without it the test fails.
  ASSERT_EQ(pclose(pipe), 0) << "fontTools or DejaVu Sans missing";
  ASSERT_FALSE(expected.empty()) << "fontTools or DejaVu Sans missing";

  TFontContainer font;
  font.SetGlyphCount(static_cast<int32_t>(expected.size()));
  int32_t glyph = 0;
  // Glyphs are numbered in the map's order and the loop below walks the same map, so glyph and
  // code point stay paired. The glyphs are given no names, which leaves the code point as the
  // source of the release name.
  for (const auto& [codepoint, release] : expected) font.AddCharacter(codepoint, glyph++);
  glyph = 0;
  int32_t mismatches = 0;
  for (const auto& [codepoint, release] : expected) {
    const TText ours = font.Items(glyph++)->ReleaseName();
    // Each mismatch is counted, but only the first nine are reported one by one.
    if (ToUtf8(ours) != release && ++mismatches < 10) ADD_FAILURE() << codepoint << ": " << ToUtf8(ours) << " vs " << release;
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(expected.size(), 5000u);
}

TEST(ComplexGlyphName, Parsing) {
  const TComplexGlyphName name(u" beh-ar.init.ss01 ");
  EXPECT_EQ(name.Base(), u"beh");
  EXPECT_EQ(name.Script(), u"ar");
  EXPECT_EQ(name.Suffixes(), u"init.ss01");
  EXPECT_EQ(name.LigatureWithoutSuffix(0), u"beh-ar");
  const TComplexGlyphName part(u"_part.alt");
  EXPECT_TRUE(part.Ligatures().empty());
  EXPECT_EQ(part.GlyphName(), u"");
  TComplexGlyphName he(u"x-he");
  // A name of script he refuses a part of script ar, while the plain f, which has no script,
  // accepts it.
  EXPECT_FALSE(he.AddGlyph(u"alef-ar"));
  TComplexGlyphName f(u"f");
  EXPECT_TRUE(f.AddGlyph(u"alef-ar"));
  EXPECT_EQ(f.GlyphName(), u"f_alef-ar");
  // The name now has parts 0 and 1, so index 2 is out of range and throws.
  EXPECT_THROW(f.LigatureWithoutSuffix(2), Exception);
}

}  // namespace
}  // namespace glyphtide
