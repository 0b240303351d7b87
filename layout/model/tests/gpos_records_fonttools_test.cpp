// Value records and anchors against fontTools: fontTools decodes the
// records we write, and we read the records fontTools compiles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "container/font_container.h"
#include "fontdata/font_reader.h"
#include "layout/model/feature_set.h"
#include "layout/model/gpos_anchor.h"
#include "layout/model/gpos_lookup_sub.h"
#include "layout/model/gpos_value_layers.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"
#include "variations/font_masters.h"

namespace glyphtide {
namespace {

// In the order of format bits 0 to 3. The values are distinct and of mixed sign and size, so a
// swapped field or a lost sign shows. The script gets the same numbers as literal text, which must
// be kept equal to these.
constexpr int16_t kFields[4] = {11, -22, 333, -4444};

// Line "ours <format> <four fields>" for every record we wrote, then
// "theirs <format> <hex>" for the record fontTools compiles.
constexpr char kScript[] = R"(
from fontTools.ttLib.tables.otBase import ValueRecordFactory, OTTableReader, OTTableWriter, ValueRecord
names = ['XPlacement', 'YPlacement', 'XAdvance', 'YAdvance']
for fmt, data in enumerate(ours):
    record = ValueRecordFactory(fmt).readValueRecord(OTTableReader(bytes.fromhex(data)), None)
    print('ours', fmt, *[getattr(record, n, 0) for n in names])
for fmt in range(16):
    record = ValueRecord()
    for bit, name in enumerate(names):
        if fmt & (1 << bit):
            setattr(record, name, fields[bit])
    writer = OTTableWriter()
    ValueRecordFactory(fmt).writeValueRecord(writer, None, record)
    print('theirs', fmt, writer.getAllData().hex())
)";

// The 16 formats are every subset of the four placement and advance bits. One script run handles
// them all, so Python is started once.
TEST(GPOSValueFontTools, EveryValueFormatOfTheFourFields) {
  TFontContainer font;
  font.FontMasters().AddDefault();
  TGPOSValueLayers layers(&font.FeatureSet());
  TOTGPOSValue& value = layers.ForceMaster(*font.FontMasters().DefaultMaster(), false).Value();
  for (int i = 0; i < 4; ++i) value.SetValueByFormat(kValueMembers[i], kFields[i]);

  std::string script = "ours = [";
  for (uint16_t format = 0; format < 16; ++format) {
    TOpenTypeFeatureFontStream stream;
    // No optimiser is needed: these formats have no device bits, and the single layer leaves
    // nothing to vary.
    TAbstractGPOSLookupSub::WriteValueRecord(stream, ValueFormatsFromWord(format), layers, nullptr);
    script += "'" + testing::ToHex(stream.Bytes()) + "',";
  }
  script += "]\nfields = [11, -22, 333, -4444]\n";
  std::string output;
  ASSERT_EQ(testing::RunPython(script + kScript, output), 0) << output;
  const std::vector<std::string> lines = testing::SplitLines(output);
  // 16 "ours" lines followed by 16 "theirs" lines; the indexes below depend on that order.
  ASSERT_EQ(lines.size(), 32u) << output;

  for (uint16_t format = 0; format < 16; ++format) {
    std::string expected = "ours " + std::to_string(format);
    // A field missing from the format decodes as 0. Format 5, for example, must give "ours 5 11 0
    // 333 0".
    for (int bit = 0; bit < 4; ++bit) expected += " " + std::to_string((format >> bit & 1) ? kFields[bit] : 0);
    EXPECT_EQ(lines[format], expected);

    // The trailing space belongs to the prefix even for format 0, where the hex is empty and the
    // line ends right after it.
    const std::string prefix = "theirs " + std::to_string(format) + " ";
    ASSERT_EQ(lines[16 + format].rfind(prefix, 0), 0u) << lines[16 + format];
    const std::vector<uint8_t> compiled = testing::FromHex(lines[16 + format].substr(prefix.size()));
    TFontReader reader(compiled);
    TGPOSValueLayers read(&font.FeatureSet());
    read.ReadValueRecord(reader, ValueFormatsFromWord(format));
    // Reaching the end shows that our record size agrees with the compiled one; too short a read
    // would leave bytes over.
    EXPECT_TRUE(reader.AtEnd()) << format;
    // Format 0 also makes a layer, with every field 0.
    ASSERT_EQ(read.Count(), 1);
    for (int bit = 0; bit < 4; ++bit)
      EXPECT_EQ(read.First()->Value().ValueByFormat(kValueMembers[bit]), (format >> bit & 1) ? kFields[bit] : 0)
          << format << " " << bit;
  }
}

// Anchor formats 1 to 3 as fontTools compiles them, then our anchor decoded.
constexpr char kAnchorScript[] = R"(
from fontTools.ttLib.tables import otTables
from fontTools.ttLib.tables.otBase import OTTableWriter, OTTableReader
for fmt in (1, 2, 3):
    a = otTables.Anchor()
    a.Format, a.XCoordinate, a.YCoordinate = fmt, -120, 640
    if fmt == 2:
        a.AnchorPoint = 7
    if fmt == 3:
        a.XDeviceTable = a.YDeviceTable = None
    w = OTTableWriter()
    a.compile(w, None)
    print(w.getAllData().hex())
a = otTables.Anchor()
a.decompile(OTTableReader(bytes.fromhex(ours)), None)
print(a.Format, a.XCoordinate, a.YCoordinate)
)";

// The script prints three compiled anchors in hex, then our own anchor as fontTools decodes it.
// The three are read through both the table reader and the stream loader, which must agree.
TEST(GPOSAnchorFontTools, AnchorFormatsReadAsXAndY) {
  TOTGPOSAnchor ours;
  ours.SetXCoord(-3);
  ours.SetYCoord(700);
  TMemoryStream written;
  ours.SaveToStream(written);
  std::string output;
  ASSERT_EQ(testing::RunPython("ours = '" + testing::ToHex(written.Bytes()) + "'\n" + kAnchorScript, output), 0)
      << output;
  const std::vector<std::string> lines = testing::SplitLines(output);
  ASSERT_EQ(lines.size(), 4u) << output;
  // Format and coordinates take 6 bytes; format 2 adds a 2-byte anchor point and format 3 two
  // 2-byte device offsets.
  const size_t sizes[] = {6, 8, 10};
  for (int i = 0; i < 3; ++i) {
    const std::vector<uint8_t> bytes = testing::FromHex(lines[static_cast<size_t>(i)]);
    ASSERT_EQ(bytes.size(), sizes[i]);
    TFontReader reader(bytes);
    TOTGPOSAnchor anchor;
    // Starts as a placeholder, so the read itself has to make the anchor real.
    anchor.SetIsNULL(true);
    ASSERT_TRUE(anchor.ReadAnchorTable(reader)) << i;
    EXPECT_FALSE(anchor.IsNULL());
    EXPECT_EQ(anchor.XCoord(), -120);
    EXPECT_EQ(anchor.YCoord(), 640);
    // The anchor point of format 2 is consumed, but the device offsets of format 3 are left
    // unread, so the reader stops at 6 of 10 bytes.
    EXPECT_EQ(reader.Position(), i == 1 ? 8u : 6u);
    TMemoryStream internal(bytes);
    TOTGPOSAnchor viaStream;
    viaStream.LoadFromStreamInternal(internal);
    EXPECT_EQ(viaStream.XCoord(), -120);
    EXPECT_EQ(viaStream.YCoord(), 640);
  }
  // The leading 1 shows that SaveToStream writes format 1.
  EXPECT_EQ(lines[3], "1 -3 700");
}

}  // namespace
}  // namespace glyphtide
