/*
 * Checks that a four-character OpenType tag survives as one 32-bit signature and comes back as the
 * same text. Signatures built with OTSignature are wrapped in feature, script or language tags,
 * then compared and printed. Free text takes another path: StringToTag validates and pads it
 * before it sets a tag, and the parameter group and index are then worked out from that tag's
 * characters.
 */
#include "fontdata/ot_tag.h"

#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

// For "kern" the bytes are 6B 65 72 6E, so 'k' lands in the low byte and the number reads
// 0x6E72656B, the reverse of the order on the page.
TEST(OTTag, SignatureHoldsTheFirstCharacterInTheLowestByte) {
  EXPECT_EQ(OTSignature("kern"), 0x6E72656Bu);
  EXPECT_EQ(OTSignature("latn"), 0x6E74616Cu);
  const TOpenTypeFeatureTagRec kern(OTSignature("kern"));
  EXPECT_EQ(kern.Tag(), (std::array<char, 4>{'k', 'e', 'r', 'n'}));
  EXPECT_EQ(kern.ToAnsiString(), "kern");
  EXPECT_EQ(kern.ToWideString(), u"kern");
  EXPECT_EQ(uint32_t(kern.Feature()), 0x6E72656Bu);
  EXPECT_EQ(TOpenTypeFeatureTagRec(TOpenTypeFeatureEnum(0x6E72656B)), kern);
}

TEST(OTTag, TextFormsKeepAllFourCharacters) {
  const TOpenTypeScriptTag lao(OTSignature("lao "));
  EXPECT_EQ(lao.ToAnsiString2(), "lao ");
  EXPECT_EQ(lao.ToString(), u"lao ");
  // A byte above 127 read from a font comes out as the Latin-1 character.
  const TOpenTypeFeatureTagRec odd(OTSignature("ab\xE9 "));
  EXPECT_EQ(odd.ToWideString(), u"ab\u00E9 ");
  EXPECT_EQ(odd.ToAnsiString(), "ab\xE9 ");
}

TEST(OTTag, SameComparesSignatures) {
  const TOpenTypeScriptTag latn(OTSignature("latn"));
  EXPECT_TRUE(latn.IsSame(TOpenTypeScriptTag(0x6E74616C)));
  EXPECT_FALSE(latn.IsSame(TOpenTypeScriptTag(OTSignature("Latn"))));
  const TOpenTypeLanguageTag deu(OTSignature("DEU "));
  EXPECT_TRUE(deu.IsSame(TOpenTypeLanguageTag(OTSignature("DEU "))));
  // The mask clears the top byte, which holds the fourth character, so this compares a trailing
  // blank (0x20) with a nul. Padding is part of a tag's identity.
  EXPECT_FALSE(deu.IsSame(TOpenTypeLanguageTag(OTSignature("DEU ") & 0x00FFFFFF)));
}

TEST(OTTag, DefaultLanguageIsSignatureZeroWrittenDFLT) {
  EXPECT_EQ(cDefaultLanguageTag.Signature, 0u);
  EXPECT_TRUE(cDefaultLanguageTag.IsDefault());
  EXPECT_EQ(cDefaultLanguageTag.ToAnsiString(), "DFLT");
  EXPECT_EQ(cDefaultLanguageTag.ToWideString(), u"DFLT");
  // The tag whose characters are DFLT is another tag.
  const TOpenTypeLanguageTag dflt(OTSignature("DFLT"));
  EXPECT_FALSE(dflt.IsDefault());
  EXPECT_FALSE(dflt.IsSame(cDefaultLanguageTag));
}

struct TStringToTagCase {
  TText Text;
  bool Valid;
  const char* Tag;
};

// Valid text has one to four characters from blank to '~', at least one of them not blank. Short
// text is padded on the right, while a leading blank stays in place: " ab" becomes " ab ".
TEST(OTTag, StringToTag) {
  const TStringToTagCase cases[] = {
      {u"ab", true, "ab  "},          {u"kern", true, "kern"},  {u" ab", true, " ab "},   {u"a", true, "a   "},
      {u"~!{}", true, "~!{}"},        {u"", false, ""},         {u"    ", false, ""},     {u" ", false, ""},
      {u"abcde", false, ""},          {u"a\tb", false, ""},     {u"ab\u00E9", false, ""}, {u"\u007F", false, ""},
      {TText(u"ab\0", 3), false, ""}, {u"ab\u0430", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Show(c.Text));
    EXPECT_EQ(IsValidTagString(c.Text), c.Valid);
    // Starts from a recognisable value so that a rejected text can be shown to leave the caller's
    // tag untouched.
    TOpenTypeFeatureTagRec tag(OTSignature("xxxx"));
    EXPECT_EQ(StringToTag(c.Text, tag), c.Valid);
    if (c.Valid) {
      EXPECT_EQ(tag.ToAnsiString(), c.Tag);
    } else {
      EXPECT_EQ(tag, TOpenTypeFeatureTagRec(OTSignature("xxxx")));  // left alone
    }
  }
}

struct TParamGroupCase {
  const char* Tag;
  TFeatureParamGroup Group;
  int Index;
};

// The index comes from the last two characters when both are digits, whatever the prefix: "jp04"
// gives 4 and "SS01" gives 1, though neither has a group. The ss and cv groups need lower case and
// two digits, so "ssty" and "cv/0" get no group and index -1.
TEST(OTTag, FeatureParamGroupAndTagIndex) {
  const TParamGroupCase cases[] = {
      {"size", TFeatureParamGroup::fpgOpticalSize, -1},      {"ss01", TFeatureParamGroup::fpgStylisticSet, 1},
      {"ss20", TFeatureParamGroup::fpgStylisticSet, 20},     {"ss00", TFeatureParamGroup::fpgStylisticSet, 0},
      {"ss99", TFeatureParamGroup::fpgStylisticSet, 99},     {"cv07", TFeatureParamGroup::fpgCharacterVariants, 7},
      {"cv00", TFeatureParamGroup::fpgCharacterVariants, 0}, {"cv99", TFeatureParamGroup::fpgCharacterVariants, 99},
      {"jp04", TFeatureParamGroup::fpgUndefined, 4},         {"kern", TFeatureParamGroup::fpgUndefined, -1},
      {"ssty", TFeatureParamGroup::fpgUndefined, -1},        {"ss1 ", TFeatureParamGroup::fpgUndefined, -1},
      {"cv/0", TFeatureParamGroup::fpgUndefined, -1},        {"SS01", TFeatureParamGroup::fpgUndefined, 1},
      {"Size", TFeatureParamGroup::fpgUndefined, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Tag);
    TOpenTypeFeatureTagRec tag;
    ASSERT_TRUE(StringToTag(FromLatin1(c.Tag), tag));
    EXPECT_EQ(tag.FeatureParamGroup(), c.Group);
    EXPECT_EQ(tag.TagIndex(), c.Index);
  }
}

}  // namespace
}  // namespace glyphtide
