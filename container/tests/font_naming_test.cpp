/*
 * Checks how a font's name strings are derived, expanded, repaired and read from a binary block.
 * Derivation takes the family from the global metrics and the style and weight from an instance,
 * and writes the results into that instance's name lists. The loading tests write their input byte
 * by byte, read it into empty metrics and an empty instance, and expect EReadError for malformed
 * data.
 */
#include <gtest/gtest.h>

#include "container/font_container.h"
#include "container/font_naming.h"
#include "fontdata/number_list.h"
#include "foundation/date_time.h"
#include "foundation/system_utils.h"

namespace glyphtide {
namespace {

// A font with a default master and instance and a fixed clock and zone.
struct TNamedFont {
  TFontContainer font;
  // Points into font's own instance list, so it is valid just as long as this object, and a copy
  // of the struct would still point into the original.
  TVarInstance* instance = nullptr;
  TNamedFont(TTextView aFamily, TTextView aStyle, int32_t aWeight) {
    TFontMaster& master = font.FontMasters().AddDefault();
    // The instance is placed at the default master's coordinates, which makes it the default
    // instance whose lists the font looks up.
    instance = &font.VarInstances().ForceInstance(master.Coordinates());
    font.GlobalMetrics().FontName().SetDefaultName(aFamily);
    instance->StyleName().SetDefaultName(aStyle);
    instance->SetWeightClass(aWeight);
    TFixedRec revision;
    revision.FromDouble(1.5);
    font.GlobalMetrics().SetFontRevision(revision);
    // 23:00 less two hours is still March 7, while shifting the wrong way would give March 8 and
    // change the version text.
    font.GlobalMetrics().SetModified(DateTimeToLongDateTime(EncodeDateTime(2024, 3, 7, 23, 0, 0, 0)));
    font.NamingZone = [](TDateTime aUniversal) { return aUniversal - 2.0 / 24; };  // UTC-2
    // The clock's year differs from the modified year, so a test can tell which of the two a name
    // used.
    font.NamingClock = [] { return EncodeDateTime(2025, 6, 1, 12, 0, 0, 0); };
  }
};

TEST(FontNaming, NameListsByID) {
  TNamedFont named(u"Sans", u"Regular", 400);
  // An ID without a list of its own gives null, so callers have to check the result. 16 gives the
  // family list of the global metrics and 17 the style list of the default instance, both as live
  // objects.
  EXPECT_EQ(named.font.GetSingleNameListByNameID(15), nullptr);
  EXPECT_EQ(named.font.GetSingleNameListByNameID(26), nullptr);
  EXPECT_EQ(named.font.GetSingleNameListByNameID(16), &named.font.GlobalMetrics().FontName());
  EXPECT_EQ(named.font.GetSingleNameListByNameID(17), &named.instance->StyleName());
}

TEST(FontNaming, DerivedNamesWithFamilyAndExtendedNames) {
  TNamedFont named(u"My Font", u"Light Italic", 300);
  named.font.AutoCalcNaming(false, true, true);
  TVarInstance& v = *named.instance;
  // The basic subfamily has room for regular, bold, italic and bold italic only, so "Light" moves
  // into the family and "Italic" stays. The typographic pair keeps the names undivided.
  EXPECT_EQ(v.NameFontFamily().DefaultName(), u"My Font Light");
  EXPECT_EQ(v.NameFontSubfamily().DefaultName(), u"Italic");
  EXPECT_EQ(v.NameTypographicFamily().DefaultName(), u"My Font");
  EXPECT_EQ(v.NameTypographicSubfamily().DefaultName(), u"Light Italic");
  // Spaces are dropped inside both parts, and a hyphen joins them.
  EXPECT_EQ(v.NamePostScript().DefaultName(), u"MyFont-LightItalic");
  EXPECT_EQ(v.NameFullFontName().DefaultName(), u"My Font Light Italic");
  EXPECT_EQ(v.NameUniqueFontID().DefaultName(), u"My Font Light Italic:Version 1.500");
  EXPECT_EQ(v.NameVersion().DefaultName(), u"Version 1.500;March 7, 2024;" + TSystemUtils::AppName() + u" " +
                                               TSystemUtils::AppVersion() + u" 64-bit");
}

TEST(FontNaming, BoldIsRedundant) {
  TNamedFont named(u"My Font", u"Bold", 700);
  // A stale value is planted so the test can tell a list that was cleared from one that was never
  // written.
  named.instance->NameTypographicFamily().SetDefaultName(u"old");
  named.font.AutoCalcNaming(false, true, true);
  TVarInstance& v = *named.instance;
  EXPECT_FALSE(v.NameTypographicFamily().ContainsDefault());
  EXPECT_FALSE(v.NameTypographicSubfamily().ContainsDefault());
  // "Bold" fits the basic subfamily, so the typographic pair would repeat the same two names and
  // is removed.
  EXPECT_EQ(v.NameFontFamily().DefaultName(), u"My Font");
  EXPECT_EQ(v.NameFontSubfamily().DefaultName(), u"Bold");
}

TEST(FontNaming, VariablesExpandIgnoringCase) {
  TNamedFont named(u"Sans", u"Regular", 400);
  TGlobalMetrics& g = named.font.GlobalMetrics();
  g.FontName().ForceName(1031, u"Serifenlos");
  g.NameDescription().SetDefaultName(u"Made in <year> for <FAMILY>");
  g.NameDescription().ForceName(1031, u"<Family Localized>!");
  // Language 1036 has no family name, so its variable expands to nothing and does not fall back on
  // the default "Sans".
  g.NameDescription().ForceName(1036, u"<Family Localized>!");
  named.font.ReplaceNameVariables();
  EXPECT_EQ(g.NameDescription().DefaultName(), u"Made in 2025 for Sans");
  EXPECT_EQ(g.NameDescription().NameByLanguage(1031), u"Serifenlos!");
  EXPECT_EQ(g.NameDescription().NameByLanguage(1036), u"!");
}

TEST(FontNaming, FixFontNamesAndFileName) {
  TNamedFont named(u"", u"", 400);
  named.instance->NameFontFamily().SetDefaultName(u"My Font");
  named.instance->NameFontSubfamily().SetDefaultName(u"Bold Italic");
  named.font.FixFontNames();
  EXPECT_EQ(named.font.GlobalMetrics().FontName().DefaultName(), u"My Font");
  // The family is moved, not copied: the empty global name receives it and the instance's list is
  // emptied. The style likewise reaches the default master's name.
  EXPECT_EQ(named.instance->NameFontFamily().Count(), 0);
  EXPECT_EQ(named.font.FontMasters().DefaultMaster()->Name(), u"Bold Italic");
  EXPECT_EQ(named.font.CalcFileName(), u"MyFont-BoldItalic");
  EXPECT_FALSE(TFontContainer::ExcludeSubfamily(u"regular", false));
  EXPECT_TRUE(TFontContainer::ExcludeSubfamily(u"", false));
}

void PutInt(TMemoryStream& aStream, int32_t aValue) {
  // Bytes go out lowest first whatever the host's byte order. The casts keep the low eight bits,
  // so -5 becomes FB FF FF FF.
  const uint8_t bytes[4] = {static_cast<uint8_t>(aValue), static_cast<uint8_t>(aValue >> 8),
                            static_cast<uint8_t>(aValue >> 16), static_cast<uint8_t>(aValue >> 24)};
  aStream.WriteBuffer(bytes, 4);
}

void PutText(TMemoryStream& aStream, TTextView aText) {
  // The length counts 16-bit units, not bytes: "Copy" is written as 4 followed by eight bytes.
  PutInt(aStream, static_cast<int32_t>(aText.size()));
  for (const char16_t c : aText) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8)};
    aStream.WriteBuffer(bytes, 2);
  }
}

TEST(FontNaming, LegacyBlockVersionOneAndCustomNames) {
  TGlobalMetrics metrics;
  TVarInstance instance;
  TMemoryStream stream;
  PutInt(stream, 5);
  PutInt(stream, 1);  // one custom name
  PutInt(stream, 1031);
  PutInt(stream, 0);
  PutText(stream, u"Kopie");
  stream.WriteBuffer("\0", 1);
  for (const char16_t* text : {u"Full", u"Family", u"Copy"}) PutText(stream, text);
  // Numbered texts make the read order visible: t1 lands in the family name and t18, the last one,
  // in the description. One read too many or too few would shift them.
  for (int i = 0; i < 19; ++i) PutText(stream, u"t" + IntToText(i));
  stream.Seek(0, soBeginning);
  TFontNaming naming;
  naming.LoadFromStream(stream, metrics, instance);
  EXPECT_EQ(instance.NameFullFontName().DefaultName(), u"Full");
  EXPECT_EQ(metrics.NameCopyright().DefaultName(), u"Copy");
  EXPECT_EQ(metrics.NameCopyright().NameByLanguage(1031), u"Kopie");
  EXPECT_EQ(metrics.FontName().DefaultName(), u"t1");
  EXPECT_EQ(metrics.NameDescription().DefaultName(), u"t18");
}

TEST(FontNaming, HostileLegacyBlocksFailCleanly) {
  // Rewinds the stream, since writing left it at its end, and loads into new objects so the cases
  // cannot affect each other.
  const auto load = [](TMemoryStream& aStream) {
    aStream.Seek(0, soBeginning);
    TGlobalMetrics metrics;
    TVarInstance instance;
    TFontNaming naming;
    naming.LoadFromStream(aStream, metrics, instance);
  };
  TMemoryStream hugeText;
  PutInt(hugeText, 1);
  // The block ends right after this length. Only EReadError passes, so a failure to allocate that
  // much text would fail the test.
  PutInt(hugeText, 0x7FFFFFFF);
  EXPECT_THROW(load(hugeText), EReadError);
  TMemoryStream negativeCount;
  PutInt(negativeCount, 3);
  // A negative count has to be refused too, not treated as an empty list.
  PutInt(negativeCount, -5);
  EXPECT_THROW(load(negativeCount), EReadError);
  TMemoryStream cut;
  PutInt(cut, 1);
  // Promises 10 units, which is 20 bytes, but just 4 bytes follow, so the text breaks off partway.
  PutInt(cut, 10);
  cut.WriteBuffer("a\0b\0", 4);
  EXPECT_THROW(load(cut), EReadError);
}

}  // namespace
}  // namespace glyphtide
