/*
 * Builds small fonts for the substitution tests and turns their lookups into forms that are easy
 * to compare. A test makes a font, gets classes from it and adds items; Describe and DescribeItems
 * then show the model as text. WriteSubTable and ReadSubTable carry a subtable through its binary
 * form, and ModelMapping lists what each glyph or glyph sequence becomes. For an outside opinion,
 * FontToolsDecode and FontToolsExtract run a Python script with fontTools and parse the lines it
 * prints.
 */
#include "glyphtide_source_dir.h"
#include "layout/lookups/tests/gsub_test_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "container/glyph_container.h"
#include "foundation/streams.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/tables/table_optimizer.h"
#include "testing/test_support.h"
#include "variations/font_masters.h"

namespace glyphtide::testing {

namespace {

std::string SubstOracleScript() {
  std::ifstream in(std::string(GLYPHTIDE_TEST_DATA) + "/gsub_simple_oracle.py");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Puts an assignment to sys.argv before the script's text, so it sees its arguments as if started
// from a command line, for example ['oracle', 'decode', folder, '64']. A failed run is reported
// through EXPECT and the output is still returned, since ASSERT cannot be used in a function with
// a result.
std::string RunSubstOracle(const std::vector<std::string>& aArguments) {
  std::string script = "import sys\nsys.argv = ['oracle'";
  for (const std::string& argument : aArguments) script += ", '" + argument + "'";
  script += "]\n" + SubstOracleScript();
  std::string output;
  EXPECT_EQ(RunPython(script, output), 0) << "the fontTools oracle failed:\n" << output;
  return output;
}

std::string Join(const std::vector<int32_t>& aIds) {
  std::string text;
  for (const int32_t id : aIds) text += (text.empty() ? "" : " ") + std::to_string(id);
  return text;
}

}  // namespace

// The lookup classes are registered first because the tests ask for lookups by class name. This
// runs for every font, and a test may hold two, so registering again must do no harm.
TSubstTestFont::TSubstTestFont(int32_t aGlyphs) {
  RegisterLookupClasses();
  font.SetGlyphCount(aGlyphs);
  for (int32_t i = 0; i < aGlyphs; ++i) font.Items(i)->SetName(u"g" + IntToText(i));
  font.FontMasters().AddDefault();
}

TOpenTypeFeatureSet& TSubstTestFont::Set() { return font.FeatureSet(); }

TGlyphContainer* TSubstTestFont::Glyph(int32_t aGlyphId) { return font.Items(aGlyphId); }

TGlyphClass* TSubstTestFont::Single(int32_t aGlyphId) { return Set().GlyphClasses().ForceByGlyphId(aGlyphId); }

// Makes a new class on each call, even for glyphs that already share one. The set's class list
// owns it; the returned pointer survives the move. The unique name is chosen once the class is in
// the list.
TGlyphClass* TSubstTestFont::Class(std::initializer_list<int32_t> aGlyphIds) {
  auto made = std::make_unique<TGlyphClass>(&Set(), gcsUser);
  for (const int32_t id : aGlyphIds) made->AddGlyphByID(id);
  TGlyphClass* result = made.get();
  Set().GlyphClasses().Add(std::move(made));
  Set().GlyphClasses().CreateUniqueAutoClassName(*result, u"User");
  return result;
}

// Appends the item without sorting or checking it, so tests control the order and can build
// unusual items, such as one without input. The subtable owns the item, and the pointer is good
// only as long as it stays there.
TGSUBSimpleItem* TSubstTestFont::AddItem(TAbstractGSUBSimpleLookupSub& aSub, std::initializer_list<TGlyphClass*> aInput,
                                         std::initializer_list<TGlyphClass*> aOutput) {
  auto item = std::make_unique<TGSUBSimpleItem>(&Set());
  for (TGlyphClass* glyphClass : aInput) item->Input().AddRef(glyphClass);
  for (TGlyphClass* glyphClass : aOutput) item->Output().AddRef(glyphClass);
  TGSUBSimpleItem* result = item.get();
  aSub.Items().Add(std::move(item));
  return result;
}

// Prints one bracket for each class, such as "[10 11] [40]". The numbers are the glyphs' current
// indexes, so they change when the font is renumbered.
std::string Describe(const TGlyphClassReferenceList& aClasses) {
  std::string text;
  for (const TGlyphClass* glyphClass : aClasses) {
    std::vector<int32_t> ids;
    for (const TGlyphContainer* glyph : glyphClass->Glyphs()) ids.push_back(glyph->GlyphIndex());
    text += (text.empty() ? "[" : " [") + Join(ids) + "]";
  }
  return text;
}

std::vector<std::string> DescribeItems(const TAbstractGSUBSimpleLookupSub& aSub) {
  std::vector<std::string> items;
  for (const TGSUBSimpleItem* item : aSub.Items()) items.push_back(Describe(item->Input()) + " > " + Describe(item->Output()));
  return items;
}

std::vector<uint8_t> WriteSubTable(TAbstractFeatureSetLookupSub& aSub) {
  TOpenTypeFeatureFontStream stream;
  TTableOptimizer optimizer(stream, 0);
  aSub.SaveToFontStream(stream, &optimizer);
  // ProcessAll has to follow the saving, which is given the optimizer, and starts where that left
  // the stream. The bytes are complete only afterwards.
  optimizer.ProcessAll(stream, stream.Position());
  return stream.Bytes();
}

void ReadSubTable(TAbstractFeatureSetLookupSub& aSub, const std::vector<uint8_t>& aBytes) {
  TOpenTypeFeatureFontStream stream;
  stream.WriteBuffer(aBytes.data(), static_cast<int64_t>(aBytes.size()));
  // Writing leaves the position at the end, so the stream is rewound before loading.
  stream.Seek(0, soBeginning);
  aSub.LoadFromFontStream(stream);
}

// Here aType is 1 for single, 2 for multiple, 3 for alternate and 4 for ligature substitution. It
// selects both the rule for picking output glyphs and the letter that opens each line; a single
// pair reads "S 10 40".
std::vector<std::string> ModelMapping(const TAbstractGSUBSimpleLookupSub& aSub, int32_t aType) {
  std::vector<std::pair<int32_t, std::string>> lines;
  std::set<int32_t> seen;
  for (const TGSUBSimpleItem* item : aSub.Items()) {
    if (item->Input().Empty() || item->HasInvalidClass()) continue;
    if (aType == 4) {
      const int64_t combinations = item->InputCombinations();
      for (int64_t k = 0; k < combinations; ++k) {
        std::vector<int32_t> ids;
        for (const TGlyphContainer* glyph : CombinationGlyphs(item->Input(), k)) ids.push_back(glyph->GlyphIndex());
        // The same k selects the input glyphs and the ligature, so both sides describe one
        // combination.
        const TGlyphContainer* ligature =
            item->Output().Empty() ? nullptr : OutputGlyphFor(*item->Output().First(), k, combinations, ogrLigature);
        if (ligature != nullptr)
          lines.emplace_back(ids.front(), "L " + Join(ids) + " > " + std::to_string(ligature->GlyphIndex()));
      }
      continue;
    }
    const TGlyphContainerList& input = item->Input().First()->Glyphs();
    for (int32_t k = 0; k < input.Count(); ++k) {
      const int32_t glyph = input.Items(k)->GlyphIndex();
      // The first item that covers a glyph decides, across the whole subtable. The glyph is
      // recorded even if that item then yields no output, so a later item cannot step in.
      if (!seen.insert(glyph).second) continue;
      std::vector<int32_t> outputs;
      const TOutputGlyphRule rule = aType == 3 ? ogrAlternate : ogrPositional;
      for (const TGlyphClass* output : item->Output()) {
        if (aType == 1 && !outputs.empty()) break;
        if (const TGlyphContainer* substitute = OutputGlyphFor(*output, k, input.Count(), rule))
          outputs.push_back(substitute->GlyphIndex());
      }
      // A single or alternate substitution without output gives no line. A multiple one does, such
      // as "M 10", because there an empty sequence is a result of its own.
      if (aType == 1 && outputs.empty()) continue;
      if (aType == 3 && outputs.empty()) continue;
      const char* kind = aType == 1 ? "S " : aType == 2 ? "M " : "A ";
      lines.emplace_back(glyph, kind + std::to_string(glyph) + (outputs.empty() ? "" : " " + Join(outputs)));
    }
  }
  // Lines are ordered by first glyph only. The sort must be stable, because ligatures that start
  // with the same glyph have to keep their order in the subtable.
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> result;
  for (auto& line : lines) result.push_back(std::move(line.second));
  return result;
}

std::map<std::string, std::vector<std::string>> FontToolsDecode(const std::filesystem::path& aFolder,
                                                                int32_t aGlyphs) {
  const std::string output = RunSubstOracle({"decode", aFolder.string(), std::to_string(aGlyphs)});
  std::map<std::string, std::vector<std::string>> files;
  std::istringstream lines(output);
  std::string line;
  std::vector<std::string>* current = nullptr;
  while (std::getline(lines, line)) {
    if (line.rfind("file ", 0) == 0) {
      // Skips the five characters of "file " and keeps the name. The entry is created even if no
      // lines follow. The pointer stays valid while more files are added, since std::map doesn't
      // move its elements.
      current = &files[line.substr(5)];
    } else if (current != nullptr && !line.empty()) {
      current->push_back(line);
    }
  }
  return files;
}

std::vector<TExtractedSubTable> FontToolsExtract(const std::filesystem::path& aFont,
                                                 const std::filesystem::path& aFolder) {
  const std::string output = RunSubstOracle({"extract", aFont.string(), aFolder.string()});
  std::vector<TExtractedSubTable> subtables;
  std::istringstream lines(output);
  TExtractedSubTable entry;
  int32_t number = 0;
  // Each record is three numbers, and reading stops at the end or at the first thing that isn't a
  // number.
  while (lines >> number >> entry.Type >> entry.Glyphs) {
    char name[32];
    // Number 7 with type 4 gives "00007.4.bin". This must agree with the names under which the
    // script writes the files; the folder is not part of it.
    std::snprintf(name, sizeof name, "%05d.%d.bin", number, entry.Type);
    entry.File = name;
    subtables.push_back(entry);
  }
  return subtables;
}

}  // namespace glyphtide::testing
