/*
 * Checks how a list of glyph offsets is turned into the short or the long form of the loca table,
 * and how both forms are saved and loaded. A list is filled with Add, Finalize chooses the form
 * and works out the padded offsets, and only then is it saved. Loading appends to a list and
 * leaves its format alone. The last test hands the saved short form to fontTools as an independent
 * reader.
 */
#include "fontdata/offsets.h"

#include <vector>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

using Bytes = std::vector<uint8_t>;

void FillOffsets(TOffsets& aOffsets, std::initializer_list<int32_t> aValues) {
  for (int32_t v : aValues) aOffsets.Add(v);
}

TEST(Offsets, FinalizeChoosesTheForm) {
  // The 16-bit offsets are the padded byte offsets before they are halved, and the list is empty
  // when the long form is chosen.
  struct Case {
    std::vector<int32_t> offsets;
    TOffsetFormat format;
    std::vector<int32_t> offsets16;
  };
  // The short form stores half of each offset, so each glyph length is rounded up to an even
  // number first: lengths 3, 3 and 4 become 4, 4 and 4. The largest offset it reaches is 131,070,
  // since half of that is 65,535. In the last long case the lengths 1 and 131,069 both grow by one
  // and end at 131,072.
  const std::vector<Case> cases = {
      {{0, 3, 6, 10}, ofuint16, {0, 4, 8, 12}},
      {{0, 2, 4}, ofuint16, {0, 2, 4}},
      {{0, 1, 1, 2}, ofuint16, {0, 2, 2, 4}},  // an empty glyph keeps its padded place
      {{0, 131070}, ofuint16, {0, 131070}},
      {{0, 131072}, ofuint32, {}},
      {{0, 131071}, ofuint32, {}},     // the padded last offset reaches 131072
      {{0, 1, 131070}, ofuint32, {}},  // padding pushes it over
      {{}, ofuint16, {}},
  };
  for (const Case& c : cases) {
    TOffsets offsets;
    for (int32_t v : c.offsets) offsets.Add(v);
    offsets.Finalize();
    EXPECT_EQ(offsets.Format(), c.format) << ::testing::PrintToString(c.offsets);
    EXPECT_EQ(offsets.Offsets16().Values(), c.offsets16) << ::testing::PrintToString(c.offsets);
    EXPECT_EQ(offsets.Values(), c.offsets) << "the offsets themselves stay";
    EXPECT_EQ(offsets.Size(), static_cast<int32_t>(c.offsets.size()) * (c.format == ofuint16 ? 2 : 4));
  }
}

TEST(Offsets, SaveAndLoadBothForms) {
  TOffsets shortForm;
  FillOffsets(shortForm, {0, 3, 6, 10});
  shortForm.Finalize();
  TMemoryStream s;
  shortForm.SaveToFontStream(s);
  // The padded offsets 0, 4, 8 and 12, each halved.
  EXPECT_EQ(s.Bytes(), (Bytes{0, 0, 0, 2, 0, 4, 0, 6}));

  TOffsets longForm;
  FillOffsets(longForm, {0, 131072});
  longForm.Finalize();
  TMemoryStream l;
  longForm.SaveToFontStream(l);
  EXPECT_EQ(l.Bytes(), (Bytes{0, 0, 0, 0, 0, 2, 0, 0}));

  TOffsets loaded;
  s.SetPosition(0);
  // The count is one less than the number of entries: 3 glyphs have 4 offsets. The rewind is
  // needed because saving left the position behind the data.
  EXPECT_TRUE(loaded.LoadFromFontStream(s, 3, ofuint16));
  // Loading doubles the stored values and gives the padded offsets; the original 3, 6 and 10
  // cannot be recovered.
  EXPECT_EQ(loaded.Values(), (std::vector<int32_t>{0, 4, 8, 12}));
  EXPECT_EQ(loaded.Format(), ofuint16);
  l.SetPosition(0);
  EXPECT_TRUE(loaded.LoadFromFontStream(l, 1, ofuint32));  // appends
  EXPECT_EQ(loaded.Values(), (std::vector<int32_t>{0, 4, 8, 12, 0, 131072}));
  EXPECT_EQ(loaded.Format(), ofuint16) << "the format is not recorded";
}

// The four bytes hold two short entries, enough for a count of 1 only. One long glyph needs 8
// bytes. The largest count is there because adding one to it overflows 32 bits.
TEST(Offsets, LoadRefusesCountsBeyondTheStream) {
  TMemoryStream s(Bytes{0, 1, 0, 2});
  TOffsets offsets;
  FillOffsets(offsets, {7});
  EXPECT_FALSE(offsets.LoadFromFontStream(s, 2, ofuint16));  // needs 3 items
  EXPECT_FALSE(offsets.LoadFromFontStream(s, 1, ofuint32));
  EXPECT_FALSE(offsets.LoadFromFontStream(s, -1, ofuint16));
  EXPECT_FALSE(offsets.LoadFromFontStream(s, 0x7FFFFFFF, ofuint32));
  EXPECT_EQ(offsets.Values(), (std::vector<int32_t>{7}));
  // A refused load moves neither the list nor the position, so the good load below still reads
  // from the first byte.
  EXPECT_EQ(s.Position(), 0);
  EXPECT_TRUE(offsets.LoadFromFontStream(s, 1, ofuint16));
  EXPECT_EQ(offsets.Values(), (std::vector<int32_t>{7, 2, 4}));
}

// fontTools reads our short loca back to the padded offsets.
TEST(Offsets, ShortFormReadByFontTools) {
  TOffsets offsets;
  FillOffsets(offsets, {0, 3, 6, 10, 10, 101});
  offsets.Finalize();
  TMemoryStream s;
  offsets.SaveToFontStream(s);
  std::string hex;
  // Two hex digits per byte, the high half first; the comma keeps both appends inside the loop
  // body.
  for (uint8_t b : s.Bytes()) hex += "0123456789abcdef"[b >> 4], hex += "0123456789abcdef"[b & 15];
  const std::string script =
      "from fontTools.ttLib import newTable\n"
      "class Font(dict):\n"
      "    def __init__(self):\n"
      "        super().__init__()\n"
      "        self['head'] = type('H', (), {'indexToLocFormat': 0})()\n"
      "        self['maxp'] = type('M', (), {'numGlyphs': 5})()\n"
      "loca = newTable('loca')\n"
      "loca.decompile(bytes.fromhex('" +
      hex +
      "'), Font())\n"
      "print(list(loca.locations))\n";
  std::string output;
  ASSERT_EQ(testing::RunPython(script, output), 0) << output;
  EXPECT_EQ(output, "[0, 4, 8, 12, 12, 104]\n");
}

}  // namespace
}  // namespace glyphtide
