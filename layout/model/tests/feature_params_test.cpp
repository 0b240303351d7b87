// Feature parameters: names kept from a font's name records, names and
// tables written for export with their ids, the 'cvNN' and 'size' readers,
// and the project stream forms with hostile records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "container/font_container.h"
#include "fontdata/font_reader.h"
#include "fontdata/name_table_model.h"
#include "fontdata/project_stream_values.h"
#include "fontdata/stream_bytes.h"
#include "fontdata/warning_collector.h"
#include "testing/test_support.h"
#include "layout/model/feature.h"
#include "layout/model/feature_params.h"
#include "layout/model/feature_set.h"

namespace glyphtide {
namespace {

// Takes literals of exactly four characters and the terminating null; other lengths do not
// compile.
TOpenTypeFeatureTagRec Tag(const char (&aTag)[5]) { return TOpenTypeFeatureTagRec(OTSignature(aTag)); }

// Reads the bytes as big-endian 16-bit words, the order of font tables. A last odd byte is
// dropped, so tests that depend on the length check it separately.
std::vector<uint16_t> Words(const TMemoryStream& aStream) {
  std::vector<uint16_t> words;
  const std::vector<uint8_t>& bytes = aStream.Bytes();
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) words.push_back(static_cast<uint16_t>(bytes[i] << 8 | bytes[i + 1]));
  return words;
}

TText NameAt(const TNameList& aNames, uint16_t aLanguage, int32_t aId) {
  TText text;
  const TNamePlatformList* windows = aNames.GetPlatform(3, 1);
  if (windows == nullptr || !windows->GetNameStringEx(aLanguage, static_cast<uint16_t>(aId), text)) return u"<none>";
  return text;
}

// Gives each test an empty font and a separate name list to export into, which already has the
// platform entry that NameAt reads.
class FeatureParams : public ::testing::Test {
 protected:
  void SetUp() override { fNames.AddPlatform(3, 1); }
  TFeatureParams& Params() { return fFont.FeatureSet().FeatureParams(); }
  TOpenTypeFeatureList& Features() { return fFont.FeatureSet().Features(); }
  TOpenTypeFeature* AddFeature(const char (&aTag)[5]) { return fFont.FeatureSet().AddFeature(Tag(aTag), false); }
  // Takes the number of the cvNN tag, which starts at 1, while the items start at 0.
  TCharacterVariant& Variant(int32_t aNumber) {
    return Params().OTLFFeatureParamCharacterVariants().Items(aNumber - 1);
  }

  TFontContainer fFont;
  TNameList fNames;
};

TEST_F(FeatureParams, NamedParametersTakeARunOfIdsThatLaterNamesSkip) {
  TCharacterVariant& cv01 = Variant(1);
  // Within a variant 1 is the label, 2 the tip, and 100 onward the named parameters. Using 100 and
  // 102 without 101 gives a run of three parameters whose middle one has no text. They are added
  // out of order, so the ids must not follow the order of adding.
  cv01.Names().AddName(1033, 102, u"third parameter");
  cv01.Names().AddName(1033, 1, u"Alternates");
  cv01.Names().AddName(1031, 1, u"Varianten");
  cv01.Names().AddName(1033, 100, u"first parameter");
  cv01.Characters().Add(0x41);
  cv01.Characters().Add(0x1F600);
  Variant(2).Names().AddName(1033, 1, u"Second");
  TOpenTypeFeature* f1 = AddFeature("cv01");
  // A second feature with the same tag, which must get the same table without taking ids of its
  // own.
  TOpenTypeFeature* f1b = AddFeature("cv01");
  TOpenTypeFeature* f2 = AddFeature("cv02");
  // Occupies the first id open to font-specific names, so the export has to begin at 257.
  fNames.SetNameString(3, 1, 1033, 256, u"taken");
  Params().AddToName(fNames, Features());

  // Label 257, parameters 258..260 (259 reserved, unnamed), cv02's label 261.
  EXPECT_EQ(cv01.FeatUiLabelNameId(), 257);
  EXPECT_EQ(cv01.FirstParamUiLabelNamedId(), 258);
  EXPECT_EQ(cv01.NumberOfNamedParameters(), 3);
  EXPECT_EQ(Variant(2).FeatUiLabelNameId(), 261);
  EXPECT_EQ(NameAt(fNames, 1033, 257), u"Alternates");
  EXPECT_EQ(NameAt(fNames, 1031, 257), u"Varianten");
  EXPECT_EQ(NameAt(fNames, 1033, 258), u"first parameter");
  EXPECT_EQ(NameAt(fNames, 1033, 259), u"<none>");
  EXPECT_EQ(NameAt(fNames, 1033, 260), u"third parameter");
  EXPECT_EQ(NameAt(fNames, 1033, 261), u"Second");
  // Format, label, tip, sample, parameter count, first parameter, character count, then code
  // points of three bytes each. 0x41 and 0x1F600 are the bytes 00 00 41 01 F6 00, which straddle
  // the words as 0x0000, 0x4101 and 0xF600.
  const std::vector<uint16_t> table = {0, 257, 0, 0, 3, 258, 2, 0x0000, 0x4101, 0xF600};
  EXPECT_EQ(Words(f1->FeatureParams()), table);
  EXPECT_EQ(f1b->FeatureParams().Bytes(), f1->FeatureParams().Bytes());
  // Without named parameters both their count and the first id are 0, and so is the character
  // count.
  EXPECT_EQ(Words(f2->FeatureParams()), (std::vector<uint16_t>{0, 261, 0, 0, 0, 0, 0}));
}

TEST_F(FeatureParams, IdsRiseVariantsThenSizeThenSetsAndAbsentFeaturesWriteNothing) {
  // Only a tip is set, so the label stays 0 and the tip takes id 256 in the third word.
  Variant(3).Names().AddName(1033, 2, u"tip");
  TFeatureParamOpticalSize& size = Params().OTLFFeatureParamOpticalSize();
  size.SetDesignSize(100);
  size.SetSubfamilyValue(1);
  size.SetRangeStartAfter(80);
  size.SetRangeEndAt(120);
  size.Names().AddName(1033, 0, u"Text");
  TFeatureParamStylisticSets& sets = Params().OTLFFeatureParamStylisticSets();
  sets.AddNaming(1033, 2, u"Round");
  // No ss05 feature is added, so this name must neither be written nor use up an id; 259 is
  // therefore still free at the end.
  sets.AddNaming(1033, 5, u"Not in the font");
  TOpenTypeFeature* cv03 = AddFeature("cv03");
  TOpenTypeFeature* sizeFeature = AddFeature("size");
  TOpenTypeFeature* ss02 = AddFeature("ss02");
  TOpenTypeFeature* ss03 = AddFeature("ss03");
  // ss03 has no name of its own, so the export has to empty this table; leaving it would point the
  // feature at whatever name 256 has become.
  ss03->FeatureParams().WriteBuffer("\0\0\1\0", 4);  // stale: names another font's id
  Params().AddToName(fNames, Features());
  EXPECT_EQ(Words(cv03->FeatureParams()), (std::vector<uint16_t>{0, 0, 256, 0, 0, 0, 0}));
  // Design size, subfamily, name id, range start and range end; the name id follows the one given
  // to the variant.
  EXPECT_EQ(Words(sizeFeature->FeatureParams()),
            (std::vector<uint16_t>{100, 1, 257, 80, 120}));
  EXPECT_EQ(Words(ss02->FeatureParams()), (std::vector<uint16_t>{0, 258}));
  EXPECT_EQ(ss03->FeatureParams().Size(), 0);
  EXPECT_EQ(NameAt(fNames, 1033, 257), u"Text");
  EXPECT_EQ(NameAt(fNames, 1033, 258), u"Round");
  EXPECT_EQ(NameAt(fNames, 1033, 259), u"<none>");
}

TEST_F(FeatureParams, SizeWithoutSubfamilyWritesZerosAndWithoutDesignSizeNothing) {
  TFeatureParamOpticalSize& size = Params().OTLFFeatureParamOpticalSize();
  size.SetDesignSize(100);
  // A range without a subfamily value has no meaning in the table, so both ends are written as 0
  // although they are set here.
  size.SetRangeStartAfter(80);
  size.SetRangeEndAt(120);
  TOpenTypeFeature* feature = AddFeature("size");
  Params().AddToName(fNames, Features());
  EXPECT_EQ(Words(feature->FeatureParams()), (std::vector<uint16_t>{100, 0, 0, 0, 0}));
  size.SetDesignSize(0);
  // Emptied by hand, so that a size of 0 afterwards shows that the second export wrote nothing.
  feature->FeatureParams().Clear();
  Params().AddToName(fNames, Features());
  EXPECT_EQ(feature->FeatureParams().Size(), 0);
  EXPECT_FALSE(size.IncludesContent());
}

TEST_F(FeatureParams, NoIdPast32767AndAWarningInstead) {
  // Fills each id from 256 to 32767, the range from which the export takes new ids, so that none
  // is left. The counter is wider than the id type and is narrowed only for the call.
  for (int32_t id = 256; id <= 32767; ++id) fNames.SetNameString(3, 1, 1033, static_cast<uint16_t>(id), u"x");
  Variant(1).Names().AddName(1033, 1, u"label");
  Params().OTLFFeatureParamStylisticSets().AddNaming(1033, 1, u"set");
  TOpenTypeFeature* cv01 = AddFeature("cv01");
  TOpenTypeFeature* ss01 = AddFeature("ss01");
  std::vector<TText> warnings;
  {
    // The warnings are copied out inside the block, while the capture still exists.
    TWarningCapture capture;
    Params().AddToName(fNames, Features());
    warnings = capture.Warnings();
  }
  EXPECT_EQ(cv01->FeatureParams().Size(), 0);
  EXPECT_EQ(ss01->FeatureParams().Size(), 0);
  // The label id stays 0, so a variant that found no id does not refer to a name that was never
  // written.
  EXPECT_EQ(Variant(1).FeatUiLabelNameId(), 0);
  // One warning comes from the variant and one from the stylistic set; running out in the first
  // does not stop the second from being tried.
  EXPECT_EQ(warnings.size(), 2u);
  EXPECT_EQ(NameAt(fNames, 1033, 32768), u"<none>");
}

TEST_F(FeatureParams, NamingKeepsParameterTextsFromAFont) {
  TFeatureParamOpticalSize& size = Params().OTLFFeatureParamOpticalSize();
  size.SetSubfamilyValue(1);
  size.SetUISubfamilyNameID(300);
  // The ids count from 0, so this one belongs to ss04, which IncludesStylisticSet below asks for
  // as 4.
  Params().OTLFFeatureParamStylisticSets().Ids()[3] = 301;
  TCharacterVariant& cv = Variant(7);
  cv.SetFeatUiLabelNameId(302);
  cv.SetNumberOfNamedParameters(2);
  // Two parameters from 0xFFFF would be 0xFFFF and 0x10000. The first is the last id that 16 bits
  // can hold and must still match; the second lies past them.
  cv.SetFirstParamUiLabelNamedId(0xFFFF);
  struct TCase {
    int32_t Language, Id;
    const char16_t* Text;
    bool Kept;
  };
  // ProcessNaming answers whether the name belongs to one of the parameters and was kept. Id 0
  // must be refused although unset ids are 0 as well, or a font's name 0 would be taken for a
  // parameter text.
  for (const TCase& c : std::vector<TCase>{{1033, 300, u"Caption", true},
                                           {1033, 300, u"Second caption", false},  // first per language
                                           {1031, 300, u"Titel", true},
                                           {1033, 301, u"Set four", true},
                                           {1033, 302, u"Label", true},
                                           {1033, 0xFFFF, u"param 0", true},
                                           {1033, 5, u"not a parameter", false},
                                           {1033, 0, u"id 0", false},
                                           {1033, 999, u"unrelated", false}})
    EXPECT_EQ(Params().ProcessNaming(c.Language, c.Id, c.Text), c.Kept) << c.Id;
  // One name for each of the two languages; the second caption for 1033 did not replace the first.
  EXPECT_EQ(size.Names().Count(), 2);
  EXPECT_EQ(size.Names().Get(0).NameString, u"Caption");
  EXPECT_TRUE(Params().OTLFFeatureParamStylisticSets().IncludesStylisticSet(4));
  ASSERT_EQ(cv.Names().Count(), 2);
  // The font's id 0xFFFF is stored as 100, the number of the first named parameter within the
  // variant, so export can give it a new id.
  EXPECT_EQ(cv.Names().Get(1).NameID, 100);
}

TEST_F(FeatureParams, CharacterVariantTablesAreReadWithinTheirBytes) {
  // Seven words, then a count of 5 with room for two code points, one of them a surrogate.
  const std::vector<uint8_t> table = {0, 0, 1, 4, 1, 5, 1, 6, 0, 2, 1, 7, 0, 5, 0x00, 0xD8, 0x00, 0x01, 0xF6, 0x00, 9};
  // The words give label 260 (1, 4), two parameters starting at 263 (1, 7) and a character count
  // of 5. Seven bytes remain, which hold two code points of three bytes and one byte left over.
  TFontReader reader(table);
  TFeatureParamCharacterVariants& variants = Params().OTLFFeatureParamCharacterVariants();
  ASSERT_TRUE(variants.LoadFeatureParamsFromStream(4, reader));
  const TCharacterVariant& cv = variants.Items(4);
  EXPECT_EQ(cv.FeatUiLabelNameId(), 260);
  EXPECT_EQ(cv.FirstParamUiLabelNamedId(), 263);
  // The count is cut to what the bytes hold, 0x00D800 is dropped as a surrogate, and 0x01F600 is
  // kept.
  EXPECT_EQ(std::vector<int32_t>(cv.Characters().begin(), cv.Characters().end()), (std::vector<int32_t>{0x1F600}));
  EXPECT_TRUE(cv.IsAvailable());
  // Three bytes do not fill the seven fixed words, so the read fails and the variant stays
  // unavailable.
  const std::vector<uint8_t> shortTable = {0, 0, 1};
  TFontReader shortReader(shortTable);
  EXPECT_FALSE(variants.LoadFeatureParamsFromStream(5, shortReader));
  EXPECT_FALSE(variants.Items(5).IsAvailable());
  // The items run from 0 to 98 for cv01 to cv99, so 99 lies just past the end and is refused
  // without raising.
  EXPECT_FALSE(variants.LoadFeatureParamsFromStream(99, reader));
  EXPECT_FALSE(variants.IncludesCharacterVariant(99));
  EXPECT_FALSE(variants.IncludesCharacterVariant(-1));
}

TEST_F(FeatureParams, ClearKeepsIdsAndEmptiesContent) {
  Params().OTLFFeatureParamStylisticSets().Ids()[0] = 400;
  Params().OTLFFeatureParamStylisticSets().AddNaming(1033, 1, u"set");
  Params().OTLFFeatureParamOpticalSize().SetDesignSize(90);
  Params().Clear();
  EXPECT_FALSE(Params().OTLFFeatureParamOpticalSize().IncludesContent());
  EXPECT_FALSE(Params().OTLFFeatureParamStylisticSets().IncludesStylisticSet(1));
  EXPECT_EQ(Params().OTLFFeatureParamStylisticSets().Ids()[0], 400);
  // The id kept above does not count as content, so the parameters still report themselves empty.
  EXPECT_TRUE(Params().IsEmpty());
}

// Fills all three kinds, with values at the upper ends: set 20, the variant at index 98 and the
// highest code point, 0x10FFFF. Both stream tests rely on two objects filled this way being
// written as the same bytes.
void FillParams(TFeatureParams& aParams) {
  TFeatureParamOpticalSize& size = aParams.OTLFFeatureParamOpticalSize();
  size.SetDesignSize(120);
  size.SetSubfamilyValue(2);
  size.SetRangeStartAfter(100);
  size.SetRangeEndAt(140);
  size.Names().AddName(1033, 0, u"Subhead");
  aParams.OTLFFeatureParamStylisticSets().AddNaming(1033, 20, u"Last set");
  TCharacterVariant& cv = aParams.OTLFFeatureParamCharacterVariants().Items(98);
  cv.Names().AddName(1036, 3, u"échantillon");
  cv.Characters().Add(0x10FFFF);
}

TEST_F(FeatureParams, ProjectStreamRoundTripsAndTheOlderFormHasAMarker) {
  FillParams(Params());
  TMemoryStream saved;
  Params().SaveToProjectStream(saved);
  TFeatureParams read;
  TMemoryStream in(saved.Bytes());
  read.LoadFromProjectStreamTL14(in);
  // Reading must stop exactly at the end of what was saved, since a project stream may go on with
  // other data.
  EXPECT_EQ(in.Position(), in.Size());
  TMemoryStream again;
  read.SaveToProjectStream(again);
  // Comparing a second save with the first covers each stored field without naming them one by
  // one.
  EXPECT_EQ(again.Bytes(), saved.Bytes());

  // The older form: flag, size, flag, set names, flag, marker, variants.
  const auto older = [&](uint16_t aMarker) {
    TMemoryStream stream;
    const std::vector<uint8_t>& bytes = saved.Bytes();
    // Has the same content as the saved object, so the lengths of its parts also give the offsets
    // within the saved bytes.
    TFeatureParams source;
    FillParams(source);
    stream_bytes::WriteLittleEndian<1>(stream, 1);
    // The size part is 8 bytes of values and the names; find its end by writing it alone.
    TMemoryStream sizeOnly;
    for (const uint16_t v : {uint16_t{120}, uint16_t{2}, uint16_t{100}, uint16_t{140}}) stream_bytes::WriteBigEndian<2>(sizeOnly, v);
    source.OTLFFeatureParamOpticalSize().Names().SaveToStream(sizeOnly);
    TMemoryStream setsOnly;
    source.OTLFFeatureParamStylisticSets().Names().SaveToStream(setsOnly);
    sizeOnly.SaveToStream(stream);
    stream_bytes::WriteLittleEndian<1>(stream, 1);
    setsOnly.SaveToStream(stream);
    stream_bytes::WriteLittleEndian<1>(stream, 1);
    stream_bytes::WriteBigEndian<2>(stream, aMarker);
    // The newer form is size, set names and variants with nothing between them, so the variants
    // start where the lengths of the first two end. They are copied unchanged behind the marker.
    const size_t variantsAt = sizeOnly.Bytes().size() + setsOnly.Bytes().size();
    stream.WriteBuffer(bytes.data() + variantsAt, static_cast<int64_t>(bytes.size() - variantsAt));
    return stream.Bytes();
  };
  TFeatureParams withVariants;
  // The marker decides whether variants follow: with 1244 they are read, with 1243 below they are
  // passed over although the bytes are there.
  TMemoryStream a(older(1244));
  withVariants.LoadFromProjectStreamTL13(a);
  EXPECT_TRUE(withVariants.OTLFFeatureParamCharacterVariants().IncludesCharacterVariant(98));
  EXPECT_EQ(withVariants.OTLFFeatureParamOpticalSize().DesignSize(), 120);
  TFeatureParams keepsVariants;
  // Existing content that the load must leave alone when the marker does not announce variants.
  keepsVariants.OTLFFeatureParamCharacterVariants().Items(0).Characters().Add(0x42);
  TMemoryStream b(older(1243));
  keepsVariants.LoadFromProjectStreamTL13(b);
  EXPECT_TRUE(keepsVariants.OTLFFeatureParamCharacterVariants().IncludesCharacterVariant(0));
  EXPECT_FALSE(keepsVariants.OTLFFeatureParamCharacterVariants().IncludesCharacterVariant(98));
  // The set names come before the marker and are read in both cases.
  EXPECT_TRUE(keepsVariants.OTLFFeatureParamStylisticSets().IncludesStylisticSet(20));
}

TEST_F(FeatureParams, HostileProjectRecordsFailAndChangeNothing) {
  FillParams(Params());
  TMemoryStream saved;
  Params().SaveToProjectStream(saved);
  const std::vector<uint8_t> good = saved.Bytes();
  // Offsets: 8 bytes of size values, then the size names' count at 8, its
  // first entry's text length at 20.
  struct TCase {
    const char* Name;
    size_t Offset;
    int32_t Value;
  };
  std::vector<std::vector<uint8_t>> streams;
  // The first two damage the number of size names, one negative and one far beyond the stream; the
  // third leaves the count intact and claims a text longer than the data.
  for (const TCase& c : std::vector<TCase>{{"name count -1", 8, -1},
                                           {"name count 0x7FFFFFFF", 8, 0x7FFFFFFF},
                                           {"text length 0x7FFFFFFF", 20, 0x7FFFFFFF}}) {
    std::vector<uint8_t> bytes = good;
    // Counts and lengths are stored with the low byte first, unlike the size values before them,
    // so the value is patched in that order.
    for (int i = 0; i < 4; ++i) bytes[c.Offset + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(c.Value) >> (8 * i));
    streams.push_back(bytes);
  }
  // Also cuts the stream short at lengths 1, 8, 15 and so on. The step of 7 is no multiple of the
  // field widths, so the cuts fall within fields as well as between them.
  for (size_t cut = 1; cut < good.size(); cut += 7) streams.emplace_back(good.begin(), good.begin() + static_cast<long>(cut));
  for (const std::vector<uint8_t>& bytes : streams) {
    TMemoryStream in(bytes);
    EXPECT_THROW(Params().LoadFromProjectStreamTL14(in), Exception) << bytes.size();
    TMemoryStream after;
    Params().SaveToProjectStream(after);
    // The object was filled before the load, so equal bytes show that the failed read neither
    // cleared it nor left part of the new content in it.
    EXPECT_EQ(after.Bytes(), good) << bytes.size();
  }
}

}  // namespace
}  // namespace glyphtide

namespace glyphtide {
namespace {

std::string HexOf(const std::vector<uint8_t>& aBytes) {
  static const char* digits = "0123456789abcdef";
  std::string text;
  for (const uint8_t byte : aBytes) {
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

// fontTools decodes the tables AddToName writes, by the feature's kind.
TEST(FeatureParamsFontTools, TheWrittenTablesDecodeAsTheirKinds) {
  TFontContainer font;
  TFeatureParams& params = font.FeatureSet().FeatureParams();
  TCharacterVariant& cv = params.OTLFFeatureParamCharacterVariants().Items(0);
  cv.Names().AddName(1033, 1, u"label");
  cv.Names().AddName(1033, 2, u"tip");
  // Parameter 101 without 100 again leaves a gap: the run starts at 258, which has no text, and
  // "second" gets 259.
  cv.Names().AddName(1033, 101, u"second");
  cv.Characters().Add(0x41);
  cv.Characters().Add(0x1F600);
  TFeatureParamOpticalSize& size = params.OTLFFeatureParamOpticalSize();
  size.SetDesignSize(100);
  size.SetSubfamilyValue(3);
  size.SetRangeStartAfter(80);
  size.SetRangeEndAt(140);
  size.Names().AddName(1033, 0, u"Caption");
  params.OTLFFeatureParamStylisticSets().AddNaming(1033, 4, u"Round dots");
  TOpenTypeFeatureSet& set = font.FeatureSet();
  TOpenTypeFeature* cv01 = set.AddFeature(TOpenTypeFeatureTagRec(OTSignature("cv01")), false);
  TOpenTypeFeature* sizeFeature = set.AddFeature(TOpenTypeFeatureTagRec(OTSignature("size")), false);
  TOpenTypeFeature* ss04 = set.AddFeature(TOpenTypeFeatureTagRec(OTSignature("ss04")), false);
  TNameList names;
  names.AddPlatform(3, 1);
  params.AddToName(names, set.Features());
  const std::string script = R"(
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables
from fontTools.ttLib.tables.otBase import OTTableReader
font = TTFont()
def read(kind, data):
    table = getattr(otTables, kind)()
    table.decompile(OTTableReader(bytes.fromhex(data)), font)
    return table
cv = read('FeatureParamsCharacterVariants', ')" + HexOf(cv01->FeatureParams().Bytes()) + R"(')
print('cv', cv.Format, cv.FeatUILabelNameID, cv.FeatUITooltipTextNameID, cv.SampleTextNameID,
      cv.NumNamedParameters, cv.FirstParamUILabelNameID, cv.CharCount, cv.Character)
size = read('FeatureParamsSize', ')" + HexOf(sizeFeature->FeatureParams().Bytes()) + R"(')
print('size', size.DesignSize, size.SubfamilyID, size.SubfamilyNameID, size.RangeStart, size.RangeEnd)
ss = read('FeatureParamsStylisticSet', ')" + HexOf(ss04->FeatureParams().Bytes()) + R"(')
print('ss', ss.Version, ss.UINameID)
)";
  std::string output;
  // The script's output is added to the failure message, so a Python error such as a missing
  // fontTools module can be seen there.
  ASSERT_EQ(testing::RunPython(script, output), 0) << output;
  // Ids run on from one kind to the next: label 256, tip 257, parameters 258 and 259, size name
  // 260, set name 261. fontTools shows sizes in points where the table has tenths, so 100 reads as
  // 10.0, and 0x1F600 appears as 128512.
  EXPECT_EQ(output,
            "cv 0 256 257 0 2 258 2 [65, 128512]\n"
            "size 10.0 3 260 8.0 14.0\n"
            "ss 0 261\n");
  TText text;
  // The decoded tables show just the ids, so the name list is asked whether the texts really stand
  // under them.
  ASSERT_TRUE(names.GetPlatform(3, 1)->GetNameStringEx(1033, 259, text));
  EXPECT_EQ(text, u"second");
  ASSERT_TRUE(names.GetPlatform(3, 1)->GetNameStringEx(1033, 261, text));
  EXPECT_EQ(text, u"Round dots");
}

}  // namespace
}  // namespace glyphtide
