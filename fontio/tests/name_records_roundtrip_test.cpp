// Name records through import and export, read back by fontTools: a
// subfamily named in other languages only on Windows (its English text on
// the Macintosh list) keeps every language, and name ids 18 and 20 on
// Windows stay there. The English record an export adds is named in a
// warning at import.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "container/font_container.h"
#include "fontdata/warning_collector.h"
#include "fontio/export_options.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

// Windows: family (English), the subfamily in Czech, German and French
// only, ids 18 and 20 (English and German); Macintosh: family and
// subfamily in English.
constexpr char kLocalizedNamesBuild[] = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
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
fb.setupNameTable({'familyName': 'Klaver', 'styleName': 'Regular'}, mac=True)
name = fb.font['name']
name.removeNames(nameID=2, platformID=3)
for lang, text in ((0x405, 'obyčejné'), (0x407, 'Standard'), (0x40C, 'Normal')):
    name.setName(text, 2, 3, 1, lang)
name.setName('Klaver Compatible', 18, 3, 1, 0x409)
name.setName('Klaver Kompatibel', 18, 3, 1, 0x407)
name.setName('Klaver-CID', 20, 3, 1, 0x409)
fb.setupOS2()
fb.setupPost()
fb.font.save(sys.argv[1])
)";

// The records of name ids 1, 2, 18 and 20, one per line: id, platform, language, text.
constexpr char kNameRecords[] = R"(
import sys
from fontTools.ttLib import TTFont
for n in sorted(TTFont(sys.argv[1])['name'].names, key=lambda n: (n.nameID, n.platformID, n.langID)):
    if n.nameID in (1, 2, 18, 20):
        print(n.nameID, n.platformID, hex(n.langID), n.toUnicode())
)";

std::vector<std::string> Records(const fs::path& aFont) {
  std::string output;
  EXPECT_EQ(testing::RunPython(kNameRecords, {aFont.string()}, output), 0) << output;
  return testing::SplitLines(output);
}

TEST(NameRecordsRoundTrip, LocalizedSubfamilyAndCompatibleNamesAreKept) {
  testing::TempDir dir;
  const fs::path source = dir.path() / "localized.ttf";
  std::string output;
  ASSERT_EQ(testing::RunPython(kLocalizedNamesBuild, {source.string()}, output), 0) << output;
  ASSERT_EQ(Records(source),
            (std::vector<std::string>{"1 1 0x0 Klaver", "1 3 0x409 Klaver", "2 1 0x0 Regular", "2 3 0x405 obyčejné",
                                      "2 3 0x407 Standard", "2 3 0x40c Normal", "18 3 0x407 Klaver Kompatibel",
                                      "18 3 0x409 Klaver Compatible", "20 3 0x409 Klaver-CID"}));
  // Every source record, and the English subfamily the warning names; the
  // Macintosh list, where written, takes each id's English text.
  const std::vector<std::string> windows = {"1 3 0x409 Klaver",
                                            "2 3 0x405 obyčejné",
                                            "2 3 0x407 Standard",
                                            "2 3 0x409 Regular",
                                            "2 3 0x40c Normal",
                                            "18 3 0x407 Klaver Kompatibel",
                                            "18 3 0x409 Klaver Compatible",
                                            "20 3 0x409 Klaver-CID"};
  const std::vector<std::string> withMac = {"1 1 0x0 Klaver",
                                            "1 3 0x409 Klaver",
                                            "2 1 0x0 Regular",
                                            "2 3 0x405 obyčejné",
                                            "2 3 0x407 Standard",
                                            "2 3 0x409 Regular",
                                            "2 3 0x40c Normal",
                                            "18 1 0x0 Klaver Compatible",
                                            "18 3 0x407 Klaver Kompatibel",
                                            "18 3 0x409 Klaver Compatible",
                                            "20 1 0x0 Klaver-CID",
                                            "20 3 0x409 Klaver-CID"};
  for (const bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "with the Macintosh names" : "Windows names only");
    const fs::path exported = dir.path() / (legacy ? "legacy.ttf" : "windows.ttf");
    {
      TFontContainer font;
      TWarningCapture capture;
      TOpenTypeImporter(font).ImportFromFile(source);
      EXPECT_TRUE(capture.Contains(u"The Windows names lack name ids 2 in English (United States)"))
          << capture.Count() << " warnings";
      TCustomTTFExportOptions options;
      options.ExistingFiles = efaOverwrite;
      options.ExcludeLegacyFontData = !legacy;
      TOpenTypeExporter(font, options, nullptr).ExportToFile(exported);
    }
    EXPECT_EQ(Records(exported), legacy ? withMac : windows);
  }
}

}  // namespace
}  // namespace glyphtide
