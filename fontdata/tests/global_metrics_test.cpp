/*
 * Checks the font-wide values of a project: their defaults, copying, comparison and above all
 * their form in a project stream. The stream has no markers between fields, so one read of the
 * wrong size shifts what follows; comparing the final position with the stream's size reveals
 * that. Three stored forms are covered: the current one, version 3, and an older one that starts
 * without a version number. Fields that a form lacks either get fixed values or keep what the
 * object held before loading.
 */
#include "fontdata/global_metrics.h"

#include <vector>

#include "fontdata/font_stream.h"
#include "fontdata/font_stream_text.h"
#include "fontdata/project_stream_values.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using Bytes = std::vector<uint8_t>;

// Uses distinctive values, so that a lost or swapped field shows up in a comparison. The dates
// exceed 2147483647 and some of the ranges have their top bit set, which would expose a signed
// 32-bit step on the way.
void Fill(TGlobalMetrics& aMetrics) {
  // The raw value is 16.16 fixed point: 0x00028000 / 65536 = 2.5.
  aMetrics.SetFontRevision(TFixedRec::FromRaw(0x00028000));
  aMetrics.SetUnitsPerEm(2048);
  aMetrics.SetCreated(3600000000LL);
  aMetrics.SetModified(3700000001LL);
  aMetrics.SetLowestRecPPEM(9);
  aMetrics.SetFlags(0x000B);
  aMetrics.SetDataDlng(u"Latn,Cyrl");
  aMetrics.SetDataSlng(u"Latn");
  aMetrics.SetMaxZones(2);
  aMetrics.SetMaxTwilightPoints(16);
  aMetrics.SetMaxStorage(47);
  aMetrics.SetMaxFunctionDefs(12);
  aMetrics.SetMaxInstructionDefs(1);
  aMetrics.SetMaxStackElements(1024);
  aMetrics.SetMaxSizeOfInstructions(4000);
  aMetrics.SetFontEmbedding(4);
  aMetrics.SetCodePageRange1(0x2000019F);
  aMetrics.SetCodePageRange2(0xFFFF0000u);
  aMetrics.SetUnicodeRange1(0xE00002FF);
  aMetrics.SetUnicodeRange2(0x520020FB);
  aMetrics.SetUnicodeRange3(0x02000000);
  aMetrics.SetUnicodeRange4(0x80000000u);
  // The stored tag has four bytes, so these two characters come back padded with blanks.
  aMetrics.SetVendID("QV");
  aMetrics.SetUseTypoMetrics(false);
  aMetrics.SetLowerOpticalPointSize(6);
  aMetrics.SetUpperOpticalPointSize(72);
  aMetrics.FontName().AddName(1033, u"Glyph Sans");
  aMetrics.FontName().AddName(1031, u"Glyphen Sans");
  aMetrics.NameCopyright().AddName(1033, u"(c) 2024");
  aMetrics.NameVarPostScriptPrefix().AddName(1033, u"GlyphSans");
  aMetrics.NamePaletteBackgroundDark().AddName(1036, u"Fonc\u00E9");
}

TEST(GlobalMetrics, Defaults) {
  TGlobalMetrics metrics;
  EXPECT_EQ(metrics.LowestRecPPEM(), 7);
  EXPECT_EQ(metrics.FontEmbedding(), 8);
  EXPECT_TRUE(metrics.UseTypoMetrics());
  EXPECT_EQ(metrics.UnitsPerEm(), 0);
  // Zero holds for a new object; loading a stream without the limits sets this one to 2.
  EXPECT_EQ(metrics.MaxZones(), 0);
  EXPECT_EQ(metrics.VendID().Length(), 0u);
  EXPECT_EQ(metrics.NameSample().Count(), 0);
}

TEST(GlobalMetrics, LastResortIsBitFourteen) {
  TGlobalMetrics metrics;
  metrics.SetLastResort(true);
  EXPECT_EQ(metrics.Flags(), 16384);
  EXPECT_TRUE(metrics.LastResort());
  // Two unrelated bits join the last-resort bit to show that switching it off leaves them alone:
  // 16384 + 3 becomes 3.
  metrics.SetFlags(metrics.Flags() | 3);
  metrics.SetLastResort(false);
  EXPECT_EQ(metrics.Flags(), 3);
  EXPECT_FALSE(metrics.LastResort());
}

TEST(GlobalMetrics, ProjectStreamRoundTrip) {
  for (bool filled : {false, true}) {
    TGlobalMetrics metrics;
    if (filled) Fill(metrics);
    TMemoryStream stream;
    metrics.SaveToStream(stream);
    // The second argument varies while the bytes stay the same. The results must agree, because
    // the current form carries its own version number.
    for (int32_t enclosing : {15, 0, 40}) {
      stream.SetPosition(0);
      TGlobalMetrics back;
      back.LoadFromStream(stream, enclosing);
      EXPECT_TRUE(back.Equals(metrics)) << filled << " " << enclosing;
      // Reading has to end exactly at the end, or values stored after this object in a project
      // would be misread.
      EXPECT_EQ(stream.Position(), stream.Size());
      if (filled) {
        EXPECT_EQ(back.FontRevision().AsRaw(), 0x00028000);
        EXPECT_EQ(back.Created(), 3600000000LL);
        EXPECT_EQ(back.CodePageRange2(), 0xFFFF0000u);
        EXPECT_EQ(back.VendID(), TTag("QV  "));
        EXPECT_FALSE(back.UseTypoMetrics());
        EXPECT_EQ(back.FontName().NameByLanguage(1031), u"Glyphen Sans");
        EXPECT_EQ(back.NamePaletteBackgroundDark().NameByLanguage(1036), u"Fonc\u00E9");
        EXPECT_EQ(back.DataDlng(), u"Latn,Cyrl");
      }
    }
  }
}

TEST(GlobalMetrics, StoredLayoutOfTheCurrentVersion) {
  TGlobalMetrics metrics;
  Fill(metrics);
  TMemoryStream stream;
  metrics.SaveToStream(stream);
  // Byte orders are mixed: the version and plain integers are little-endian, while the revision,
  // the dates and the text lengths are big-endian. The offsets add up as 4 + 4 + 4 + 8 + 8 + 4 + 4
  // = 36, where the first text begins. Its length 0x12 is 18 bytes for the nine characters of
  // "Latn,Cyrl".
  const Bytes& b = stream.Bytes();
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 8), (Bytes{5, 0, 0, 0, 0x00, 0x02, 0x80, 0x00}));  // version, BE revision
  EXPECT_EQ(Bytes(b.begin() + 8, b.begin() + 12), (Bytes{0x00, 0x08, 0x00, 0x00}));         // unitsPerEm LE
  // 3600000000 is 0xD693A400, which fills the lower half of the eight bytes.
  EXPECT_EQ(Bytes(b.begin() + 12, b.begin() + 20), (Bytes{0, 0, 0, 0, 0xD6, 0x93, 0xA4, 0x00}));  // created BE
  // After the dates, ppem and flags: the meta lists as uint16 BE byte lengths.
  EXPECT_EQ(Bytes(b.begin() + 36, b.begin() + 40), (Bytes{0x00, 0x12, 0x00, 'L'}));
}

TEST(GlobalMetrics, OlderProjectVersionReadsDoubleRevisionAndDefaults) {
  TMemoryStream stream;
  // This form stores the revision as a double; loading turns it into fixed point, 1.5 * 65536 =
  // 0x00018000.
  WriteDouble(stream, 1.5);
  WriteInteger(stream, 1000);
  WriteInt64BE(stream, 11);
  WriteInt64BE(stream, 22);
  WriteInteger(stream, 8);
  WriteInteger(stream, 3);
  // Readable filler is not zero, so a loader that skips the wrong number of bytes picks up
  // conspicuous values.
  stream.Write("twelve bytes", 12);  // skipped in the oldest form
  WriteSizedUnicodeBE(stream, u"dl");
  WriteSizedUnicodeBE(stream, u"sl");
  stream.Write("four", 4);
  stream.Write("eighteen bytes ...", 18);
  WriteInteger(stream, 2);  // embedding
  stream.Write("skip", 4);
  // The first two numbers go to the code page ranges and the other four to the Unicode ranges,
  // which is why UnicodeRange4 is 6 below.
  for (uint32_t range : {1u, 2u, 3u, 4u, 5u, 6u}) WriteCardinal(stream, range);
  stream.Write("ABCD", 4);
  WriteInteger(stream, 10);
  WriteInteger(stream, 20);
  stream.SetPosition(0);

  TGlobalMetrics metrics;
  // The name and the switch are set before loading because this form holds neither, and both must
  // survive.
  metrics.FontName().AddName(1033, u"Kept");
  metrics.SetUseTypoMetrics(false);
  metrics.LoadFromStream(stream, 14);
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_EQ(metrics.FontRevision().AsRaw(), 0x00018000);
  EXPECT_EQ(metrics.UnitsPerEm(), 1000);
  EXPECT_EQ(metrics.Modified(), 22);
  EXPECT_EQ(metrics.Flags(), 3);
  EXPECT_EQ(metrics.DataSlng(), u"sl");
  const std::vector<int32_t> maxp = {metrics.MaxZones(),
                                     metrics.MaxTwilightPoints(),
                                     metrics.MaxStorage(),
                                     metrics.MaxFunctionDefs(),
                                     metrics.MaxInstructionDefs(),
                                     metrics.MaxStackElements(),
                                     metrics.MaxSizeOfInstructions()};
  // The limits are treated differently from the name: loading sets them to fixed values.
  EXPECT_EQ(maxp, (std::vector<int32_t>{2, 500, 1000, 300, 0, 10000, 30000}));
  EXPECT_EQ(metrics.FontEmbedding(), 2);
  EXPECT_EQ(metrics.UnicodeRange4(), 6u);
  EXPECT_EQ(metrics.VendID(), TTag("ABCD"));
  EXPECT_FALSE(metrics.UseTypoMetrics());  // not in this form
  EXPECT_EQ(metrics.UpperOpticalPointSize(), 20);
  EXPECT_EQ(metrics.FontName().DefaultName(), u"Kept");
}

TEST(GlobalMetrics, VersionThreeHasNamesButNoTypoSwitch) {
  TMemoryStream stream;
  WriteInteger(stream, 3);
  WriteFixed(stream, 0x00010000);
  WriteInteger(stream, 512);
  WriteInt64BE(stream, 1);
  WriteInt64BE(stream, 2);
  WriteInteger(stream, 7);
  WriteInteger(stream, 0);
  WriteSizedUnicodeBE(stream, u"");
  WriteSizedUnicodeBE(stream, u"");
  WriteInteger(stream, 8);
  for (int i = 0; i < 6; ++i) WriteCardinal(stream, 0);
  stream.Write("QV  ", 4);
  WriteInteger(stream, 0);
  WriteInteger(stream, 0);
  TSingleNameList name;
  name.AddName(1033, u"Three");
  name.SaveToStream(stream);
  TSingleNameList empty;
  // With the list above these make the fourteen name lists that the form ends with.
  for (int i = 0; i < 13; ++i) empty.SaveToStream(stream);
  stream.SetPosition(0);
  TGlobalMetrics metrics;
  metrics.LoadFromStream(stream, 20);
  EXPECT_EQ(stream.Position(), stream.Size());
  // The stream has no such switch, so the default of the new object stays.
  EXPECT_TRUE(metrics.UseTypoMetrics());
  EXPECT_EQ(metrics.MaxStorage(), 1000);
  EXPECT_EQ(metrics.FontName().DefaultName(), u"Three");
}

TEST(GlobalMetrics, AssignAndEquality) {
  TGlobalMetrics source;
  Fill(source);
  TGlobalMetrics copy;
  // Assigning must replace the names and not merge them, so this one has to disappear.
  copy.NameSample().AddName(1033, u"old");
  copy.Assign(source);
  EXPECT_TRUE(copy.Equals(source));
  EXPECT_TRUE(copy.Equals(static_cast<const TObjectEx*>(&source)));
  EXPECT_EQ(copy.NameSample().Count(), 0);
  copy.NameDesigner().AddName(1033, u"Someone");
  EXPECT_FALSE(copy.Equals(source));
  // Takes the designer name out again, so that the last comparison rests on MaxStorage alone, 48
  // against 47.
  copy.NameDesigner().Clear();
  copy.SetMaxStorage(48);
  EXPECT_FALSE(copy.Equals(source));
}

TEST(GlobalMetrics, DamagedNameCountRaisesBeforeAllocating) {
  TGlobalMetrics metrics;
  TMemoryStream stream;
  metrics.SaveToStream(stream);
  Bytes bytes = stream.Bytes();
  // The stream ends with fourteen name lists, and an empty list is just its four-byte count.
  // Offset 3 is the high byte of the first little-endian count, which becomes 0x7F000000.
  const size_t firstList = bytes.size() - 14 * 4;
  bytes[firstList + 3] = 0x7F;  // two billion entries
  TMemoryStream damaged(bytes);
  TGlobalMetrics back;
  EXPECT_THROW(back.LoadFromStream(damaged, 15), EReadError);
}

}  // namespace
}  // namespace glyphtide
