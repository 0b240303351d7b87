/*
 * Carries table data between objects, raw bytes, font files and an independent decoder, so that
 * tests can compare exact bytes. Tables are saved to and loaded from memory streams, and expected
 * bytes are built up in big-endian order by chained calls. Whole fonts are split into a list of
 * tagged tables, which a test can change and write back with a new directory. For a second
 * opinion, a table is handed to fontTools in a Python process, whose printed lines are turned into
 * a map of fields.
 */
#include "tables/tests/table_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/file_streams.h"
#include "foundation/streams.h"
#include "testing/test_support.h"

namespace glyphtide::testing {

namespace {

// Decodes one table file and prints its fields.
constexpr char kDecodeScript[] = R"(
import sys
from fontTools.ttLib import TTFont, newTable
tag, path, numGlyphs, nhm, nvm, locFormat = sys.argv[1:7]
numGlyphs, nhm, nvm, locFormat = int(numGlyphs), int(nhm), int(nvm), int(locFormat)
font = TTFont()
font.setGlyphOrder(['glyph%d' % i for i in range(numGlyphs)])
for t, field, value in (('maxp', 'numGlyphs', numGlyphs), ('hhea', 'numberOfHMetrics', nhm),
                        ('vhea', 'numberOfVMetrics', nvm), ('head', 'indexToLocFormat', locFormat)):
    if t != tag:
        table = newTable(t)
        setattr(table, field, value)
        font[t] = table
table = newTable(tag)
table.decompile(open(path, 'rb').read(), font)
if tag in ('hmtx', 'vmtx'):
    for i, name in enumerate(font.getGlyphOrder()):
        print('%d=%d,%d' % ((i,) + tuple(table.metrics[name])))
elif tag == 'loca':
    for i, offset in enumerate(table.locations):
        print('%d=%d' % (i, offset))
elif tag == 'post':
    for key, value in sorted(vars(table).items()):
        if key in ('mapping', 'glyphOrder', 'extraNames', 'tableTag'):
            continue
        print('%s=%r' % (key, value))
    mapping = getattr(table, 'mapping', {})
    for i, name in enumerate(getattr(table, 'glyphOrder', [])):
        print('%d=%s' % (i, mapping.get(name, name)))
else:
    for key, value in sorted(vars(table).items()):
        if key == 'panose':
            value = [getattr(value, k) for k in ('bFamilyType', 'bSerifStyle', 'bWeight', 'bProportion', 'bContrast',
                     'bStrokeVariation', 'bArmStyle', 'bLetterForm', 'bMidline', 'bXHeight')]
        if key != 'tableTag':
            print('%s=%s' % (key, value))
)";

}  // namespace

Bytes SaveTable(const TFontTable& aTable) {
  TMemoryStream stream;
  aTable.SaveToStream(stream);
  return stream.Bytes();
}

// The stream starts at the first byte and holds this table alone. Counts the table takes from
// elsewhere, such as the number of glyphs, must be set on aTable before the call.
void LoadTable(TFontTable& aTable, const Bytes& aBytes) {
  TMemoryStream stream(aBytes);
  aTable.LoadFromStream(stream);
}

// The low 8 bits are kept and the rest is dropped. The wider writers rely on this, and it lets
// signed values be passed: -5 given to U16 comes out as FF FB.
TBytesBuilder& TBytesBuilder::U8(uint32_t aValue) {
  fBytes.push_back(static_cast<uint8_t>(aValue));
  return *this;
}
TBytesBuilder& TBytesBuilder::U16(uint32_t aValue) { return U8(aValue >> 8).U8(aValue); }
TBytesBuilder& TBytesBuilder::U32(uint32_t aValue) { return U16(aValue >> 16).U16(aValue); }
TBytesBuilder& TBytesBuilder::I64(int64_t aValue) {
  // The shift is done on the unsigned form, so a negative value keeps its two's complement bits in
  // both halves.
  const auto bits = static_cast<uint64_t>(aValue);
  return U32(static_cast<uint32_t>(bits >> 32)).U32(static_cast<uint32_t>(bits));
}
// The bytes go in as they are, with neither a length nor a terminator.
TBytesBuilder& TBytesBuilder::Text(const std::string& aText) {
  fBytes.insert(fBytes.end(), aText.begin(), aText.end());
  return *this;
}
// aText may have at most 255 bytes, as its length must fit the single byte in front.
TBytesBuilder& TBytesBuilder::Pascal(const std::string& aText) { return U8(aText.size()).Text(aText); }
TBytesBuilder& TBytesBuilder::Zeros(size_t aCount) {
  fBytes.insert(fBytes.end(), aCount, 0);
  return *this;
}

// Reads aSize bytes, at most 4, with the highest first: 01 02 gives 0x0102. The checked at()
// raises std::out_of_range when the data ends too soon.
uint32_t BigEndianAt(const Bytes& aBytes, size_t aAt, int aSize) {
  uint32_t value = 0;
  for (int i = 0; i < aSize; ++i) value = (value << 8) | aBytes.at(aAt + i);
  return value;
}

// The reference points into Tables and holds until that entry is replaced or the list changes.
const Bytes& TSfntFile::Table(const std::string& aTag) const {
  for (const auto& [tag, bytes] : Tables) {
    if (tag == aTag) return bytes;
  }
  throw std::runtime_error("no table " + aTag);
}

// The entry keeps its place in the list. A tag that is not there leaves the file unchanged, and
// tags must be unique because aBytes is moved into the entry found.
void TSfntFile::Replace(const std::string& aTag, Bytes aBytes) {
  for (auto& [tag, bytes] : Tables) {
    if (tag == aTag) bytes = std::move(aBytes);
  }
}

// aFont must be a single intact sfnt file, whose directory ranges are used as they stand. The
// tables keep the order of the directory.
TSfntFile ReadSfntFile(const std::filesystem::path& aFont) {
  TMemoryStream file;
  LoadMemoryStreamFromFile(file, aFont);
  const Bytes& font = file.Bytes();
  TSfntFile result;
  result.SfntVersion = BigEndianAt(font, 0, 4);
  const uint32_t numTables = BigEndianAt(font, 4, 2);
  for (uint32_t i = 0; i < numTables; ++i) {
    // A 12-byte header comes first, then 16 bytes per table: tag, checksum, offset from the start
    // of the file, and length. The checksum is passed over, as WriteSfntFile computes a new one.
    const size_t record = 12 + 16 * i;
    const uint32_t offset = BigEndianAt(font, record + 8, 4);
    const uint32_t length = BigEndianAt(font, record + 12, 4);
    result.Tables.emplace_back(std::string(font.begin() + record, font.begin() + record + 4),
                               Bytes(font.begin() + offset, font.begin() + offset + length));
  }
  return result;
}

void WriteSfntFile(const TSfntFile& aFont, const std::filesystem::path& aPath) {
  const auto numTables = static_cast<uint32_t>(aFont.Tables.size());
  // power becomes the largest power of two not above the table count and selector its exponent.
  // Ten tables give 8 and 3, so the header fields are 8 * 16 = 128, 3 and 160 - 128 = 32. At least
  // one table is expected.
  uint32_t power = 1, selector = 0;
  while (power * 2 <= numTables) power *= 2, ++selector;
  TBytesBuilder header;
  header.U32(aFont.SfntVersion).U16(numTables).U16(power * 16).U16(selector).U16(numTables * 16 - power * 16);
  Bytes data;
  uint32_t offset = 12 + 16 * numTables;
  for (const auto& [tag, bytes] : aFont.Tables) {
    Bytes padded = bytes;
    // Each table is filled with zeros to a multiple of 4, so 10 bytes become 12. The checksum adds
    // up whole 32-bit words and the next table must start on such a boundary.
    padded.resize((bytes.size() + 3) / 4 * 4, 0);
    uint32_t checksum = 0;
    for (size_t i = 0; i < padded.size(); i += 4) checksum += BigEndianAt(padded, i, 4);
    // The directory gets the length without padding, while the offset below advances by the padded
    // size.
    header.Text(tag).U32(checksum).U32(offset).U32(static_cast<uint32_t>(bytes.size()));
    data.insert(data.end(), padded.begin(), padded.end());
    offset += static_cast<uint32_t>(padded.size());
  }
  Bytes file = header.Get();
  file.insert(file.end(), data.begin(), data.end());
  SaveMemoryStreamToFile(TMemoryStream(file), aPath);
}

std::map<std::string, std::string> DecodeWithFontTools(const std::string& aTag, const Bytes& aBytes,
                                                       const TDecodeCounts& aCounts) {
  TempDir dir;
  const auto path = dir.path() / "table.bin";
  SaveMemoryStreamToFile(TMemoryStream(aBytes), path);
  std::string output;
  const int rc = RunPython(kDecodeScript,
                           {aTag, path.string(), std::to_string(aCounts.NumGlyphs),
                            std::to_string(aCounts.NumberOfHMetrics), std::to_string(aCounts.NumberOfVMetrics),
                            std::to_string(aCounts.IndexToLocFormat)},
                           output);
  // A failing script is reported with its output but does not stop the function, which still
  // returns the fields it can find.
  EXPECT_EQ(rc, 0) << output;
  std::map<std::string, std::string> fields;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    // The last line may lack its newline and then runs to the end of the output.
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(start, end - start);
    const size_t equals = line.find('=');
    // The split is at the first equals sign, so a value may contain others. Lines without one are
    // passed over, and a repeated key keeps its last value.
    if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 1);
    start = end + 1;
  }
  return fields;
}

}  // namespace glyphtide::testing
