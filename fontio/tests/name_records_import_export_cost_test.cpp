// A font whose name table holds 65,535 records of one name in as many
// languages (1 MB): its import filled and its export read the name lists
// with a search of the list per language (10.5 s in the optimised build
// before the export's clear error; now 0.2 s, and 1.4 s under the
// sanitizers). The import and the export run in a child process with a
// limit of processor time and memory.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "container/font_container.h"
#include "fontio/export_options.h"
#include "fontio/open_type_exporter.h"
#include "fontio/tests/import_capture.h"
#include "foundation/file_streams.h"
#include "foundation/streams.h"
#include "testing/bounded_run.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

constexpr unsigned kNamesSecondsAllowed = testing::kBoundedSeconds;
constexpr int64_t kNamesMegabytesAllowed = testing::kBoundedMegabytes;

// Two box glyphs and a name table of records of name id 1 on (3, 1),
// languages 0 to 65534, each a distinct two-character text (the 16-bit
// string offset wraps, as a table of that many records must).
constexpr char kManyNamesBuild[] = R"(
import struct, sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables.DefaultTable import DefaultTable
pen = TTGlyphPen(None)
pen.moveTo((100, 0)); pen.lineTo((100, 700)); pen.lineTo((500, 700)); pen.lineTo((500, 0)); pen.closePath()
box = pen.glyph()
fb = FontBuilder(1000, isTTF=True)
order = ['.notdef', 'A']
fb.setupGlyphOrder(order)
fb.setupCharacterMap({0x41: 'A'})
fb.setupGlyf({g: box for g in order})
fb.setupHorizontalMetrics({g: (600, 100) for g in order})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Many Names', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost()
count = int(sys.argv[2])
data = struct.pack('>HHH', 0, count, (6 + 12 * count) & 0xFFFF)
data += b''.join(struct.pack('>6H', 3, 1, i, 1, 4, (4 * i) & 0xFFFF) for i in range(count))
data += b''.join(struct.pack('>HH', 0x4E00 + (i >> 8), 0x4E00 + (i & 0xFF)) for i in range(count))
name = DefaultTable('name')
name.data = data
fb.font['name'] = name
fb.font.save(sys.argv[1])
)";

TEST(NameRecordsImportExportCost, SixtyFiveThousandLanguagesImportAndExportInLinearTime) {
  testing::TempDir dir;
  const std::filesystem::path font = dir.path() / "names.ttf";
  std::string output;
  ASSERT_EQ(testing::RunPython(kManyNamesBuild, {font.string(), "65535"}, output), 0) << output;
  const std::vector<uint8_t> bytes = ReadFileBytes(font);
  const testing::TBoundedRun run = testing::RunBounded(
      [&] {
        const testing::TImported imported = testing::ImportCapturing(bytes);
        if (!imported.fError.empty()) return "import error: " + ToUtf8(imported.fError);
        std::string answer = std::to_string(imported.fFont->GlobalMetrics().FontName().Count());
        TCustomTTFExportOptions options;
        TMemoryStream out;
        try {
          TOpenTypeExporter(*imported.fFont, options, nullptr).ExportToStream(out);
        } catch (const Exception& e) {
          answer += " " + ToUtf8(e.Message());
        }
        return answer + " " + std::to_string(out.Size());
      },
      kNamesSecondsAllowed);
  ASSERT_TRUE(run.Finished) << "not done within " << kNamesSecondsAllowed << " s";
  EXPECT_LT(run.AddedMegabytes, kNamesMegabytesAllowed);
  // Every language reaches the family name; the export refuses the table
  // with the error naming the first record beyond its limit.
  EXPECT_EQ(run.Answer.substr(0, run.Answer.find(' ')), "65535") << run.Answer;
  EXPECT_NE(run.Answer.find("The name table cannot hold"), std::string::npos) << run.Answer;
  EXPECT_EQ(run.Answer.substr(run.Answer.size() - 2), " 0") << run.Answer;
  std::cout << "import and export: " << run.Seconds << " s, " << run.AddedMegabytes << " MB\n";
}

}  // namespace
}  // namespace glyphtide
