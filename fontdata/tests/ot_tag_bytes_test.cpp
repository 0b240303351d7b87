#include "fontdata/ot_tag_bytes.h"

#include <vector>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

struct TTagPairCase {
  TTag Tag;            // as font data holds it
  uint32_t Signature;  // as the layout model keeps it
  const char* Padded;  // the four characters both stand for
};

TEST(OTTagBytes, TheTwoFormsHoldTheSameCharacters) {
  const TTagPairCase cases[] = {
      {"kern", 0x6E72656Bu, "kern"},
      {"latn", OTSignature("latn"), "latn"},
      {"yi", OTSignature("yi  "), "yi  "},  // a short tag is padded
      {"DEU ", OTSignature("DEU "), "DEU "},
      {"DFLT", OTSignature("DFLT"), "DFLT"},  // the tag DFLT, not the default language
      {TTag(std::string_view("\xE9\x01\x80z", 4)), 0x7A8001E9u, "\xE9\x01\x80z"},
  };
  for (const TTagPairCase& c : cases) {
    const TOpenTypeTagValue model = TagToOpenTypeTag(c.Tag);
    EXPECT_EQ(model.Signature, c.Signature) << c.Padded;
    EXPECT_EQ(model.CharsAsAnsi(), c.Padded);
    const TTag back = OpenTypeTagToTag(model);
    EXPECT_EQ(back, TTag(std::string_view(c.Padded, 4))) << c.Padded;
    EXPECT_EQ(TagToUInt32(back), TagToUInt32(c.Tag)) << c.Padded;
  }
}

TEST(OTTagBytes, TheDefaultLanguageSystemIsFourNulCharacters) {
  const TTag tag = OpenTypeTagToTag(cDefaultLanguageTag);
  EXPECT_EQ(tag.Length(), 4u);
  EXPECT_EQ(TagToUInt32(tag), 0u);
  EXPECT_TRUE(TOpenTypeLanguageTag(TagToOpenTypeTag(tag).Signature).IsDefault());
}

TEST(OTTagBytes, ReadsTheModelsFormFromFontBytes) {
  const std::vector<uint8_t> bytes = {'l', 'i', 'g', 'a', 'a', 'r', 'a', 'b', 'x'};
  TFontReader reader(bytes);
  const auto feature = ReadOpenTypeTag<TOpenTypeFeatureTagRec>(reader);
  EXPECT_EQ(feature, TOpenTypeFeatureTagRec(OTSignature("liga")));
  EXPECT_EQ(ReadOpenTypeTag<TOpenTypeScriptTag>(reader), TOpenTypeScriptTag(OTSignature("arab")));
  EXPECT_TRUE(reader.Ok());
  EXPECT_EQ(ReadOpenTypeTag(reader).Signature, 0u);  // one byte left
  EXPECT_TRUE(reader.Failed());
  // The same bytes read as a TTag convert to the same model tag.
  TFontReader again(bytes);
  EXPECT_EQ(TagToOpenTypeTag(again.ReadTag()).Signature, OTSignature("liga"));
}

}  // namespace
}  // namespace glyphtide
