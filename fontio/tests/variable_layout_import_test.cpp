// The GPOS and GDEF variations of a variable font on import: a varLib build
// over three masters (data/make_variable_layout.py) whose kerning, single
// adjustments, mark, ligature and cursive anchors and ligature carets
// differ. At
// several locations the model's values equal those of fontTools'
// instancer within one unit, also after a project stream round trip; static
// exports at a master write that master's kerning. Damaged VariationIndex
// tables warn and keep the default value.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "container/font_container.h"
#include "fontdata/warning_collector.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/import_capture.h"
#include "fontio/tests/export_test_font.h"
#include "fontio/tests/export_test_support.h"
#include "fontio/tests/gpos_model_probe.h"
#include "fontio/tests/sfnt_fixture.h"
#include "foundation/file_streams.h"
#include "glyphtide_source_dir.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"
#include "variations/base_layer.h"
#include "variations/font_master.h"
#include "variations/font_masters.h"
#include "variations/item_variation_store.h"
#include "variations/variation_axes.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;

constexpr const char* kLocations[] = {"100", "250", "400", "650", "900"};
const std::map<std::string, TGlyphID> kGlyphs = {{"A", 1}, {"V", 2}, {"T", 3}, {"o", 4}, {"f", 5},
                                                 {"i", 6}, {"f_i", 7}, {"acutecomb", 8}};

using testing::TImported;

TImported ImportLayout(const Bytes& aFont) { return testing::ImportCapturing(aFont); }

// The model's lines in the oracle's form at one layer.
class TModelValues : public testing::TGPOSModelProbe {
 public:
  using TGPOSModelProbe::TGPOSModelProbe;

  // The model's answer to one oracle line ("pair A V -80" gives "pair A V " + ours).
  std::string Answer(const std::string& aLine) const {
    std::istringstream in(aLine);
    std::string kind, glyph, other;
    in >> kind >> glyph;
    std::string head = kind + " " + glyph + " ";
    const TGlyphID id = kGlyphs.at(glyph);
    if (kind == "pair") {
      in >> other;
      return head + other + " " + std::to_string(Pair(id, kGlyphs.at(other)));
    }
    if (kind == "single") return head + Single(id);
    if (kind == "base") return head + Anchor(id, false, false, 0);
    if (kind == "mark" || kind == "entry") return head + Anchor(id, true, false, 0);
    if (kind == "exit") return head + Anchor(id, false, false, 0);
    int32_t component = 0;
    in >> component;
    head += std::to_string(component) + " ";
    if (kind == "lig") return head + Anchor(id, false, false, component);
    if (kind == "caret") return head + Anchor(id, false, true, component, false);
    return "unknown line " + aLine;
  }
};

// Every number of the two lines within one unit of the other's.
bool WithinOneUnit(const std::string& aOurs, const std::string& aTheirs) {
  std::istringstream a(aOurs), b(aTheirs);
  std::string x, y;
  while (true) {
    const bool moreA = static_cast<bool>(a >> x), moreB = static_cast<bool>(b >> y);
    if (moreA != moreB) return false;
    if (!moreA) return true;
    if (x == y) continue;
    char* endX = nullptr;
    char* endY = nullptr;
    const double vx = std::strtod(x.c_str(), &endX), vy = std::strtod(y.c_str(), &endY);
    if (*endX != 0 || *endY != 0 || std::fabs(vx - vy) > 1) return false;
  }
}

class VariableLayoutImport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fDir = new testing::TempDir;
    std::vector<std::string> arguments{fDir->path().string()};
    arguments.insert(arguments.end(), std::begin(kLocations), std::end(kLocations));
    fOracle = new std::string;
    ASSERT_EQ(testing::RunPython(testing::ReadText(GLYPHTIDE_TEST_DATA + "/make_variable_layout.py"), arguments, *fOracle),
              0)
        << *fOracle;
  }
  static void TearDownTestSuite() {
    delete fDir;
    delete fOracle;
    fDir = nullptr;
    fOracle = nullptr;
  }
  static Bytes FontBytes() { return ReadFileBytes(fDir->path() / "layout_masters.ttf"); }
  static testing::TSfntFixture Fixture() { return testing::TSfntFixture::FromFile(fDir->path() / "layout_masters.ttf"); }

  static testing::TempDir* fDir;
  static std::string* fOracle;
};

testing::TempDir* VariableLayoutImport::fDir = nullptr;
std::string* VariableLayoutImport::fOracle = nullptr;

// The oracle's lines compared with the model; the count compared.
int32_t CompareWithInstancer(TFontContainer& aFont, const std::string& aOracle) {
  const TVariationAxis& wght = aFont.VariationAxes()[0];
  std::unique_ptr<TLayerInterpolated> layer;
  int32_t compared = 0;
  for (const std::string& line : testing::SplitLines(aOracle)) {
    if (line.rfind("loc ", 0) == 0) {
      layer = std::make_unique<TLayerInterpolated>(TVarTuple({wght.UserToNormalized(std::stod(line.substr(4)))}));
      continue;
    }
    if (layer == nullptr) {
      ADD_FAILURE() << "no location before " << line;
      break;
    }
    const std::string ours = TModelValues(aFont, *layer).Answer(line);
    EXPECT_TRUE(WithinOneUnit(ours, line)) << "at " << layer->Tuple()[0] << ": ours " << ours << ", instancer " << line;
    ++compared;
  }
  return compared;
}

TEST_F(VariableLayoutImport, ValuesAnchorsAndCaretsEqualTheInstancerAtEveryLocation) {
  const TImported imported = ImportLayout(FontBytes());
  ASSERT_TRUE(imported.fError.empty()) << ToUtf8(imported.fError);
  TFontContainer& font = *imported.fFont;
  for (const TText& warning : imported.fWarnings) EXPECT_EQ(warning.find(u"GPOS"), TText::npos) << ToUtf8(warning);
  EXPECT_FALSE(font.ItemVariationStore().IsEmpty()) << "GDEF's store is read";
  EXPECT_EQ(CompareWithInstancer(font, *fOracle), 5 * 14);
  // The font's masters: the default and the two the regions name.
  EXPECT_EQ(font.FontMasters().Count(), 3);
}

TEST_F(VariableLayoutImport, AProjectStreamKeepsTheValuesOfEveryMaster) {
  const TImported imported = ImportLayout(FontBytes());
  ASSERT_TRUE(imported.fError.empty()) << ToUtf8(imported.fError);
  TMemoryStream project;
  imported.fFont->SaveToProjectStreamEx(project);
  project.SetPosition(0);
  TFontContainer loaded;
  loaded.LoadFromProjectStreamEx(project);
  ASSERT_EQ(loaded.FontMasters().Count(), 3);
  EXPECT_EQ(CompareWithInstancer(loaded, *fOracle), 5 * 14);
}

// The oracle's lines per location ("loc W" or "file N" heads a block),
// keyed by what they name (kind, glyphs, component).
std::map<std::string, std::map<std::string, std::string>> Blocks(const std::string& aOutput) {
  static const std::map<std::string, size_t> kKeyWords = {{"pair", 3}, {"single", 2}, {"base", 2},
                                                          {"mark", 2}, {"lig", 3},    {"caret", 3},
                                                          {"entry", 2}, {"exit", 2}};
  std::map<std::string, std::map<std::string, std::string>> blocks;
  std::string head;
  for (const std::string& line : testing::SplitLines(aOutput)) {
    if (line.rfind("loc ", 0) == 0 && head.rfind("file ", 0) == 0) continue;  // a file's own location
    if (line.rfind("loc ", 0) == 0 || line.rfind("file ", 0) == 0) {
      head = line;
      continue;
    }
    std::istringstream in(line);
    std::string word, key;
    in >> word;
    const auto words = kKeyWords.find(word);
    if (words == kKeyWords.end()) continue;
    key = word;
    for (size_t k = 1; k < words->second && in >> word; ++k) key += " " + word;
    blocks[head][key] = line;
  }
  return blocks;
}

// kerning_masters.ttf (the same kerning and single adjustments, no anchors
// or carets) exported static at its default and at its bold master: each
// file holds that master's values.
TEST_F(VariableLayoutImport, StaticExportsAtTheMastersWriteTheirValues) {
  const TImported imported = ImportLayout(ReadFileBytes(fDir->path() / "kerning_masters.ttf"));
  ASSERT_TRUE(imported.fError.empty()) << ToUtf8(imported.fError);
  TFontMaster* bold = nullptr;
  ASSERT_TRUE(imported.fFont->FontMasters().FindByTuple(TVarTuple{1.0}, bold));
  const testing::TScopedTestExportOperations operations;
  const fs::path regular = fDir->path() / "static_regular.ttf", boldFile = fDir->path() / "static_bold.ttf";
  for (const auto& [layer, file] : {std::pair<const TBaseLayer*, fs::path>{nullptr, regular}, {bold, boldFile}}) {
    TCustomTTFExportOptions options;
    options.ExportVar = evSingleInstance;
    TOpenTypeExporter(*imported.fFont, options, layer).ExportToFile(file);
    EXPECT_EQ(testing::RunOts(file), "ots 0") << file;
  }
  const std::vector<uint8_t> script = ReadFileBytes(GLYPHTIDE_TEST_DATA + "/make_variable_layout.py");
  std::string output;
  ASSERT_EQ(testing::RunPython("import sys\nsys.argv = ['', '', '--report', '" + regular.string() + "', '" +
                                   boldFile.string() + "']\n" + std::string(script.begin(), script.end()),
                               output),
            0)
      << output;
  auto ours = Blocks(output);
  auto instancer = Blocks(*fOracle);
  for (const auto& [file, location] : {std::pair<std::string, std::string>{"file 0", "loc 400"}, {"file 1", "loc 900"}}) {
    int32_t compared = 0;
    for (const auto& [key, line] : instancer[location]) {
      if (key.rfind("pair", 0) != 0 && key.rfind("single", 0) != 0) continue;
      EXPECT_TRUE(WithinOneUnit(ours[file][key], line)) << file << ": ours " << ours[file][key] << ", instancer " << line;
      ++compared;
    }
    EXPECT_EQ(compared, 6) << location;
    EXPECT_EQ(ours[file].size(), 6u) << file << ":\n" << output;
  }
}

// A font of ours without the store or with indexes past it: warnings, the
// default values, and no new master.
struct TLayoutHostileCase {
  const char* fName;
  std::function<void(testing::TSfntFixture&)> fDamage;
  const char16_t* fWarning;
};

// The GDEF header's itemVarStoreOffset (version 1.3: at byte 14).
void DropGdefStore(testing::TSfntFixture& aFont) { testing::PutUInt32(aFont.Table("GDEF"), 14, 0); }

// Every VariationIndex table of GPOS (deltaFormat 0x8000 after two
// uint16) gets outer index aOuter.
void SetOuterIndexes(testing::TSfntFixture& aFont, uint16_t aOuter) {
  Bytes& gpos = aFont.Table("GPOS");
  for (size_t at = 0; at + 6 <= gpos.size(); at += 2)
    if (testing::GetUInt16(gpos, at + 4) == 0x8000 && testing::GetUInt16(gpos, at) < 4)
      testing::PutUInt16(gpos, at, aOuter);
}

const TLayoutHostileCase kLayoutHostileCases[] = {
    {"StoreMissing", DropGdefStore, u"names an item variation store, but the font has none"},
    {"OuterPastTheStore", [](testing::TSfntFixture& f) { SetOuterIndexes(f, 0x00F0); },
     u"lies past the item variation store"},
    {"StoreOffsetPastTheTable", [](testing::TSfntFixture& f) { testing::PutUInt32(f.Table("GDEF"), 14, 0x7FFFFFF0); },
     u"GDEF: the item variation store offset"},
};

class HostileLayoutVariations : public VariableLayoutImport, public ::testing::WithParamInterface<TLayoutHostileCase> {};

TEST_P(HostileLayoutVariations, WarnAndKeepTheDefaultValues) {
  const TLayoutHostileCase& c = GetParam();
  testing::TSfntFixture fixture = Fixture();
  c.fDamage(fixture);
  const TImported imported = ImportLayout(fixture.Build());
  ASSERT_TRUE(imported.fError.empty()) << ToUtf8(imported.fError);
  EXPECT_TRUE(imported.Warned(c.fWarning)) << c.fName;
  TFontContainer& font = *imported.fFont;
  const TLayerInterpolated bold(TVarTuple({1.0}));
  const testing::TGPOSModelProbe values(font, bold);
  EXPECT_EQ(values.Pair(kGlyphs.at("A"), kGlyphs.at("V")), -80) << "the default kerning everywhere";
  EXPECT_EQ(values.Anchor(kGlyphs.at("A"), false, false, 0), "300 710");
}

INSTANTIATE_TEST_SUITE_P(LayoutMasters, HostileLayoutVariations, ::testing::ValuesIn(kLayoutHostileCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.fName); });

}  // namespace
}  // namespace glyphtide
