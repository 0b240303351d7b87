// Every TrueType font of fonts-dejavu-core, fonts-liberation2 and
// fonts-freefont-ttf imports and agrees with fontTools (data/import_oracle.py):
// glyph count, character map, Windows English names, post glyph names,
// advances and side bearings, and every glyph's outline record.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "container/font_container.h"
#include "fontdata/warning_collector.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/import_oracle_words.h"
#include "glyphtide_source_dir.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;
using testing::Show;

// Sorted because directory_iterator gives its entries in no fixed order. Subfolders are not
// entered, and the extension must be lower-case ".ttf".
std::vector<fs::path> FontsIn(const fs::path& aFolder) {
  std::vector<fs::path> fonts;
  for (const auto& entry : fs::directory_iterator(aFolder))
    if (entry.path().extension() == ".ttf") fonts.push_back(entry.path());
  std::sort(fonts.begin(), fonts.end());
  return fonts;
}

// The oracle's lines of one font, by their first word.
struct TOracle {
  int32_t fGlyphs = 0;
  std::map<int64_t, int32_t> fCharacters;
  std::map<int32_t, TText> fNames;
  std::map<int32_t, std::string> fGlyphNames;
  // Held by position, not by glyph number: the n-th "metric" line is taken as glyph n. The same
  // holds for the outlines.
  std::vector<std::pair<int32_t, std::string>> fMetrics;  // advance, lsb or "-"
  std::vector<std::vector<std::string>> fOutlines;
};

// The oracle writes names in hex so that a name with spaces stays one word for the stream reader.
TText FromHexUtf8(const std::string& aHex) {
  const std::vector<uint8_t> bytes = testing::FromHex(aHex);
  return FromUtf8(std::string(bytes.begin(), bytes.end()));
}

// Lines of an unknown kind are passed over. A file that cannot be opened gives an empty oracle
// with fGlyphs 0, which the glyph count check in CompareFont then rejects.
TOracle ReadOracle(const fs::path& aFile) {
  TOracle oracle;
  std::ifstream in(aFile);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "glyphs") {
      words >> oracle.fGlyphs;
    } else if (kind == "char") {
      int64_t code;
      int32_t glyph;
      words >> code >> glyph;
      oracle.fCharacters[code] = glyph;
    } else if (kind == "name") {
      int32_t id;
      std::string hex;
      words >> id >> hex;
      oracle.fNames[id] = FromHexUtf8(hex);
    } else if (kind == "gname") {
      int32_t glyph;
      std::string name;
      words >> glyph >> name;
      oracle.fGlyphNames[glyph] = name;
    } else if (kind == "metric") {
      int32_t glyph, advance;
      std::string lsb;
      // The glyph number is read just to step past it; the record's place in the vector stands for
      // it.
      words >> glyph >> advance >> lsb;
      oracle.fMetrics.emplace_back(advance, lsb);
    } else if (kind == "glyph") {
      int32_t glyph;
      words >> glyph;
      std::vector<std::string> rest;
      for (std::string w; words >> w;) rest.push_back(w);
      // Reading by words cannot yield an empty one, so a line ending in "i" has lost its empty
      // instruction string. It is put back so that the record has the same number of parts as one
      // with instructions.
      if (rest.size() > 0 && rest.back() == "i") rest.push_back("");  // no instructions
      oracle.fOutlines.push_back(rest);
    }
  }
  return oracle;
}

// The imported name of an id: family and subfamily may have moved to the
// font-wide family and the style name (FixFontNames).
TText ImportedName(TFontContainer& aFont, int32_t aNameID) {
  TVarInstance& instance = aFont.GetDefaultVarInstance();
  TText text = aFont.GetSingleNameListByNameID(aNameID)->NameByLanguage(0x409);
  if (text.empty() && aNameID == 1) text = aFont.GlobalMetrics().FontName().NameByLanguage(0x409);
  if (text.empty() && aNameID == 2) text = instance.StyleName().NameByLanguage(0x409);
  return text;
}

void CompareFont(const fs::path& aFont, const TOracle& aOracle) {
  SCOPED_TRACE(aFont.filename().string());
  TFontContainer font;
  TOpenTypeImporter importer(font);
  // Names must stay as the post table has them, since they are compared with fontTools' reading of
  // that table.
  importer.SetFixGlyphNames(fgnNever);
  TWarningCapture warnings;
  importer.ImportFromFile(aFont);
  // Only the notes on tables whose readers come later or that are not
  // kept, and the glyf reader's note on members scaled by other than 1 or -1.
  for (const TText& warning : warnings.Warnings())
    EXPECT_TRUE(warning.find(u"not read yet") != TText::npos || warning.find(u"not converted yet") != TText::npos ||
                warning.find(u"is not imported: the program neither uses nor keeps it") != TText::npos ||
                warning.starts_with(u"Composite glyph member with rare scale"))
        << Show(warning);

  // An assertion that ends the comparison, because the code below fetches glyphs by the oracle's
  // numbers and would reach past a shorter font.
  ASSERT_EQ(font.Count(), aOracle.fGlyphs);
  std::map<int64_t, int32_t> characters;
  for (int32_t i = 0; i < font.Characters().Count(); ++i)
    characters[font.Characters().Items(i)->Codepoint()] = font.Characters().Items(i)->Glyph()->GlyphIndex();
  EXPECT_EQ(characters, aOracle.fCharacters);
  for (const auto& [id, text] : aOracle.fNames) EXPECT_EQ(Show(ImportedName(font, id)), Show(text)) << "name " << id;
  // Counts the wrong names but reports the first three. With ten wrong names there are three
  // messages, and the last check shows the 10.
  int32_t nameMismatches = 0;
  for (const auto& [glyph, name] : aOracle.fGlyphNames)
    if (Show(font.Glyph(glyph)->Name()) != name && nameMismatches++ < 3)
      ADD_FAILURE() << "glyph " << glyph << " named " << Show(font.Glyph(glyph)->Name()) << ", not " << name;
  EXPECT_EQ(nameMismatches, 0);
  CompareGlyphData(font, aOracle.fMetrics, aOracle.fOutlines);
}

// One Python run handles the whole family: its arguments are the output folder and then the font
// paths. For a font "A.ttf" the result is read from "A.ttf.txt" in that folder.
void CompareFamily(const fs::path& aFolder) {
  const std::vector<fs::path> fonts = FontsIn(aFolder);
  // Without this an empty folder would pass, as no font would be compared.
  ASSERT_FALSE(fonts.empty()) << aFolder;
  testing::TempDir dir;
  std::vector<std::string> arguments{dir.path().string()};
  for (const fs::path& font : fonts) arguments.push_back(font.string());
  std::string output;
  ASSERT_EQ(testing::RunPython(testing::ReadText(GLYPHTIDE_TEST_DATA + "/import_oracle.py"), arguments, output), 0) << output;
  for (const fs::path& font : fonts) CompareFont(font, ReadOracle(dir.path() / (font.filename().string() + ".txt")));
}

// These three tests read the system's font folders, so the font packages must be installed: a
// missing folder makes directory_iterator throw.
TEST(ImportCorpus, DejaVu) { CompareFamily("/usr/share/fonts/truetype/dejavu"); }
TEST(ImportCorpus, Liberation) { CompareFamily("/usr/share/fonts/truetype/liberation2"); }
TEST(ImportCorpus, FreeFont) { CompareFamily("/usr/share/fonts/truetype/freefont"); }

}  // namespace
}  // namespace glyphtide
