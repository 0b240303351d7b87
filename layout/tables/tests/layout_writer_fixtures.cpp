/*
 * Puts lookups, pair subtables and glyph classes into the feature set of an in-memory font, and
 * turns tables already written into text lines that tests can compare. For the second job the
 * table bytes become hex text inside a generated Python program, which unpacks them to temporary
 * files and passes their names to layout_summary.py. RunSummary runs that program for both forms
 * of FontToolsSummary, and PairLines builds the matching expected lines from a list of pairs.
 */
#include "layout/tables/tests/layout_writer_fixtures.h"

#include <fstream>
#include <sstream>

#include "fontdata/font_stream.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/tables/table_optimizer.h"
#include "testing/test_support.h"
#include "glyphtide_source_dir.h"

namespace glyphtide::testing {

namespace {

std::string WriterHex(const std::vector<uint8_t>& aBytes) {
  static const char* kDigits = "0123456789abcdef";
  std::string text;
  for (uint8_t b : aBytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

// aArguments is pasted into a Python list literal behind the script's name, so it has to start
// with a comma and hold Python expressions. aPrelude runs first, which lets those expressions use
// the variables it defines.
std::vector<std::string> RunSummary(const std::string& aArguments, const std::string& aPrelude) {
  std::string script = aPrelude + "import sys\nsys.argv = ['layout_summary.py'" + aArguments + "]\n" +
                       "exec(open('" + GLYPHTIDE_SOURCE_DIR + "/layout/tables/tests/data/layout_summary.py').read())\n";
  std::string output;
  const int code = RunPython(script, output);
  // A failed run is recorded without leaving the function, so the caller still gets whatever was
  // printed, split into lines.
  EXPECT_EQ(code, 0) << "fontTools could not read the tables:\n" << output;
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

std::vector<uint8_t> Words(std::initializer_list<uint32_t> aWords) {
  std::vector<uint8_t> bytes;
  for (uint32_t w : aWords) {
    bytes.push_back(static_cast<uint8_t>(w >> 8));
    bytes.push_back(static_cast<uint8_t>(w));
  }
  return bytes;
}

// An odd last byte is left out: five bytes give two words.
std::vector<uint32_t> WordsOf(const std::vector<uint8_t>& aBytes) {
  std::vector<uint32_t> words;
  for (size_t i = 0; i + 1 < aBytes.size(); i += 2) words.push_back(uint32_t{aBytes[i]} << 8 | aBytes[i + 1]);
  return words;
}

TLayoutTestFont::TLayoutTestFont(int32_t aGlyphs) { fFont.SetGlyphCount(aGlyphs); }

TTestPairLookup& TLayoutTestFont::AddPairLookup(TTextView aName) {
  auto lookup = std::make_unique<TTestPairLookup>(&Set());
  lookup->SetName(TText(aName));
  // The reference is taken before the move, because lookup is null afterwards while the object
  // itself stays at the same address.
  TTestPairLookup& result = *lookup;
  Set().Lookups().Add(std::move(lookup));
  return result;
}

TTestSingleSubstLookup& TLayoutTestFont::AddSingleSubstLookup(TTextView aName) {
  auto lookup = std::make_unique<TTestSingleSubstLookup>(&Set());
  lookup->SetName(TText(aName));
  TTestSingleSubstLookup& result = *lookup;
  Set().Lookups().Add(std::move(lookup));
  return result;
}

TTestPairSub& TLayoutTestFont::AddPairSub(TTestPairLookup& aLookup, std::vector<TTestPair> aPairs) {
  // The cast is unchecked and relies on this lookup's AddSubTable creating a TTestPairSub.
  auto& sub = static_cast<TTestPairSub&>(*aLookup.AddSubTable());
  sub.fPairs = std::move(aPairs);
  return sub;
}

void TLayoutTestFont::AddToFeature(uint32_t aScript, uint32_t aFeature, TAbstractFeatureSetLookup& aLookup) {
  Set().AddLookupToFeature(TOpenTypeScriptTag(aScript), TOpenTypeFeatureTagRec(aFeature), &aLookup, false);
}

TGlyphClass& TLayoutTestFont::AddClass(std::initializer_list<int32_t> aGlyphs) {
  auto glyphClass = std::make_unique<TGlyphClass>(&Set(), gcsUser);
  for (int32_t g : aGlyphs) glyphClass->AddGlyphByID(g);
  TGlyphClass& result = *glyphClass;
  Set().GlyphClasses().Add(std::move(glyphClass));
  return result;
}

// The values run from -1 down to -50 and then start over: first glyph 49 gets -50, 50 gets -1 and
// 51 gets -2.
std::vector<TTestPair> ChainPairs(TGlyphID aFirst, TGlyphID aLast) {
  std::vector<TTestPair> pairs;
  for (int32_t g = aFirst; g <= aLast; ++g)
    pairs.emplace_back(static_cast<TGlyphID>(g), static_cast<TGlyphID>(g + 1), static_cast<int16_t>(-(g % 50) - 1));
  return pairs;
}

std::vector<std::string> FontToolsSummary(int32_t aGlyphs,
                                          const std::vector<std::pair<std::string, std::vector<uint8_t>>>& aTables) {
  std::string prelude = "import binascii, tempfile, os\n_files = []\n";
  std::string arguments = ", '" + std::to_string(aGlyphs) + "'";
  for (size_t i = 0; i < aTables.size(); ++i) {
    const std::string var = "_t" + std::to_string(i);
    // delete=False keeps the file on disk after close(), so that the script can open it by name.
    prelude += var + " = tempfile.NamedTemporaryFile(delete=False)\n" + var + ".write(binascii.unhexlify('" +
               WriterHex(aTables[i].second) + "'))\n" + var + ".close()\n";
    // Adds an expression such as 'GSUB=' + _t0.name, which Python evaluates after the prelude has
    // made the file.
    arguments += ", '" + aTables[i].first + "=' + " + var + ".name";
  }
  return RunSummary(arguments, prelude);
}

std::vector<std::string> FontToolsSummary(const std::string& aFontFile) {
  return RunSummary(", '" + aFontFile + "'", "");
}

// The value stands third of four numbers: the pair (1, 2, -2) gives "pair 1 2 0,0,-2,0 -".
std::vector<std::string> PairLines(const std::vector<TTestPair>& aPairs) {
  std::vector<std::string> lines;
  for (const auto& [first, second, value] : aPairs)
    lines.push_back("pair " + std::to_string(first) + " " + std::to_string(second) + " 0,0," + std::to_string(value) +
                    ",0 -");
  return lines;
}

}  // namespace glyphtide::testing
