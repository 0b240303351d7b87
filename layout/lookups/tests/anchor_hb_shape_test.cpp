// Mark and cursive lookups read into the model and written by us, shaped by
// HarfBuzz in the original font and in the font of our subtables, and by
// our own shaping: DejaVu Sans and Noto Sans (subset by fontTools to 'mark'
// and 'mkmk') on every base-mark and mark-mark pair their cmaps reach; a
// small feaLib font of cursive joins, with and without RightToLeft, and of
// marks on ligatures that our ligature substitution made. The glyphs and
// positions HarfBuzz gives both fonts are equal, our attachments are
// HarfBuzz's, and ots-sanitize accepts the font of our subtables.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "container/glyph_container.h"
#include "fontdata/font_data_module.h"
#include "foundation/file_streams.h"
#include "glyphtide_source_dir.h"
#include "layout/lookups/tests/anchor_lookup_test_font.h"
#include "layout/lookups/tests/gsub_test_font.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/shaping/glyph_run.h"
#include "layout/shaping/tests/shaping_trace_context.h"
#include "testing/test_support.h"
#include "variations/font_masters.h"

namespace glyphtide {
namespace {

std::string Oracle(const std::vector<std::string>& aArguments) {
  std::ifstream in(std::string(GLYPHTIDE_TEST_DATA) + "/anchor_shaping_oracle.py");
  std::stringstream text;
  text << in.rdbuf();
  std::string script = "import sys\nsys.argv = ['oracle'";
  for (const std::string& argument : aArguments) script += ", '" + argument + "'";
  std::string output;
  EXPECT_EQ(testing::RunPython(script + "]\n" + text.str(), output), 0) << "fontTools or hb-shape failed:\n" << output;
  return output;
}

std::vector<int32_t> Ints(std::istream& aLine) {
  std::vector<int32_t> values;
  for (int32_t value = 0; aLine >> value;) values.push_back(value);
  return values;
}

std::vector<int32_t> CommaInts(const std::string& aText) {
  std::vector<int32_t> values;
  std::istringstream in(aText);
  for (std::string part; std::getline(in, part, ',');) values.push_back(std::stoi(part));
  return values;
}

// One glyph of an hb-shape line.
struct THbGlyph {
  int32_t Id = 0, Cluster = 0, Advance = 0, X = 0, Y = 0;
  bool operator==(const THbGlyph&) const = default;
};

// "[gid=cluster@dx,dy+ax|...]": the glyphs of one line in logical order
// (a right-to-left line comes in visual order: aBackward is set).
std::vector<THbGlyph> ParseHbLine(const std::string& aLine, bool& aBackward) {
  std::vector<THbGlyph> glyphs;
  aBackward = false;
  if (aLine.size() < 2 || aLine.front() != '[' || aLine.back() != ']') return glyphs;
  std::istringstream entries(aLine.substr(1, aLine.size() - 2));
  for (std::string entry; std::getline(entries, entry, '|');) {
    THbGlyph glyph;
    char separator = 0;
    std::istringstream in(entry);
    in >> glyph.Id >> separator >> glyph.Cluster >> separator;
    if (separator == '@') in >> glyph.X >> separator >> glyph.Y >> separator;
    in >> glyph.Advance;
    glyphs.push_back(glyph);
  }
  if (glyphs.size() > 1 && glyphs.front().Cluster > glyphs.back().Cluster) {
    aBackward = true;
    std::reverse(glyphs.begin(), glyphs.end());
  }
  return glyphs;
}

struct TOffset {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TOffset&) const = default;
};

// Where HarfBuzz put glyph aChild against glyph aParent (logical order):
// the offsets' difference plus the advances between them, the parent's in
// a left-to-right line, the child's in a right-to-left one.
TOffset HarfBuzzOffset(const std::vector<THbGlyph>& aGlyphs, size_t aParent, size_t aChild, bool aBackward) {
  TOffset offset{aGlyphs[aChild].X - aGlyphs[aParent].X, aGlyphs[aChild].Y - aGlyphs[aParent].Y};
  for (size_t k = aParent; k < aChild; ++k) offset.X += aBackward ? -aGlyphs[k + 1].Advance : aGlyphs[k].Advance;
  return offset;
}

// What the oracle's prepare and small modes print.
struct TPrepared {
  struct TLookup {
    int32_t Index, Type, Flags, Set;
  };
  int32_t Glyphs = 0;
  std::vector<TLookup> GSUB, GPOS;
  std::vector<int32_t> Marks, Ligatures;
  std::map<int32_t, std::vector<int32_t>> Sets;
  std::map<std::string, std::vector<int32_t>> ScriptLookups;
  std::vector<std::pair<std::string, std::string>> Inputs;  // script, "id,id,..."
};

TPrepared Parse(const std::string& aOutput) {
  TPrepared out;
  std::istringstream lines(aOutput);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string word;
    fields >> word;
    if (word == "glyphs") {
      fields >> out.Glyphs;
    } else if (word == "script") {
      std::string tag;
      fields >> tag;
      out.ScriptLookups[tag] = Ints(fields);
    } else if (word == "lookup" || word == "gsub") {
      TPrepared::TLookup lookup{0, 0, 0, -1};
      fields >> lookup.Index >> lookup.Type >> lookup.Flags >> lookup.Set;
      (word == "gsub" ? out.GSUB : out.GPOS).push_back(lookup);
    } else if (word == "marks") {
      out.Marks = Ints(fields);
    } else if (word == "ligatures") {
      out.Ligatures = Ints(fields);
    } else if (word == "set") {
      int32_t k = 0;
      fields >> k;
      out.Sets[k] = Ints(fields);
    } else if (word == "input") {
      std::string tag, ids;
      fields >> tag >> ids;
      out.Inputs.emplace_back(tag, ids);
    }
  }
  return out;
}

// The files of one lookup's subtables, in order.
std::vector<std::filesystem::path> LookupFiles(const std::filesystem::path& aFolder, const char* aPrefix,
                                               int32_t aIndex) {
  char prefix[24];
  std::snprintf(prefix, sizeof prefix, "%s%05d_", aPrefix, aIndex);
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(aFolder))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The model of the oracle's lookups; GPOS lookups written by us into a folder.
class TModel {
 public:
  TModel(const TPrepared& aPrepared, const std::filesystem::path& aOriginal) : fFont(aPrepared.Glyphs, 4) {
    fFont.font.ForceDefaultInstance();
    for (const int32_t mark : aPrepared.Marks) fFont.font.Glyph(mark)->SetOTType(gotMark);
    for (const int32_t ligature : aPrepared.Ligatures) fFont.font.Glyph(ligature)->SetOTType(gotLigature);
    std::map<int32_t, TGlyphClass*> sets;
    for (const auto& [k, ids] : aPrepared.Sets) {
      std::unique_ptr<TGlyphClass> owned = Set().GlyphClasses().AddGlyphClass(gcsUser, u"set" + IntToText(k));
      for (const int32_t id : ids) owned->AddGlyphByID(id);
      sets[k] = owned.get();
      Set().GlyphClasses().Add(std::move(owned));
    }
    for (const TPrepared::TLookup& at : aPrepared.GSUB) {
      EXPECT_EQ(at.Type, 4) << "only ligature substitution";
      TAbstractFeatureSetLookup& lookup = *Set().AddLookup(u"TGSUBLigatureLookup");
      lookup.SetFlags(TOTLFLookupFlags(at.Flags));
      for (const std::filesystem::path& file : LookupFiles(aOriginal, "gsub_", at.Index))
        testing::ReadSubTable(*lookup.AddSubTable(), ReadFileBytes(file));
      fGSUB.push_back(&lookup);
    }
    for (const TPrepared::TLookup& at : aPrepared.GPOS) {
      TAbstractFeatureSetLookup& lookup =
          *Set().AddLookup(TOpenTypeFeatureSet::GetGPOSLookupType(static_cast<uint16_t>(at.Type)));
      lookup.SetFlags(TOTLFLookupFlags(at.Flags));
      if (at.Set >= 0) lookup.SetFilterClass(sets.at(at.Set));
      for (const std::filesystem::path& file : LookupFiles(aOriginal, "", at.Index))
        testing::ReadAnchorSubTable(*lookup.AddSubTable(), ReadFileBytes(file));
      fGPOS[at.Index] = &lookup;
    }
    for (const auto& [tag, indexes] : aPrepared.ScriptLookups)
      for (const int32_t index : indexes) fScriptLookups[tag].push_back(fGPOS.at(index));
  }

  TOpenTypeFeatureSet& Set() { return fFont.Set(); }
  TFontContainer& Font() { return fFont.font; }
  size_t LookupCount() const { return fGPOS.size(); }

  void WriteGPOS(const std::filesystem::path& aFolder) {
    for (const auto& [index, lookup] : fGPOS) {
      lookup->PrepareForFontSave();
      lookup->PrepareForSave();
      for (int32_t part = 0; part < lookup->SubTables().Count(); ++part) {
        char name[40];
        std::snprintf(name, sizeof name, "%05d_%03d.%d.bin", index, part, lookup->GetLookupType());
        WriteFileBytes(aFolder / name, testing::WriteAnchorSubTable(*lookup->SubTables()[part]));
      }
    }
  }

  // The GSUB lookups, then the script's GPOS lookups, in index order.
  void Shape(TGlyphRunSegment& aSegment, const std::string& aScript) {
    for (TAbstractFeatureSetLookup* lookup : fGSUB) lookup->ApplyToRunFull(aSegment, 0);
    for (TAbstractFeatureSetLookup* lookup : fScriptLookups.at(aScript)) lookup->ApplyToRunFull(aSegment, 0);
  }

 private:
  testing::TAnchorLookupFont fFont;
  std::vector<TAbstractFeatureSetLookup*> fGSUB;
  std::map<int32_t, TAbstractFeatureSetLookup*> fGPOS;
  std::map<std::string, std::vector<TAbstractFeatureSetLookup*>> fScriptLookups;
};

struct TTally {
  int32_t Inputs = 0;
  int32_t Listed = 0;  // listed differences found
  int32_t Marks = 0;    // mark attachments of ours
  int32_t Joins = 0;    // cursive joins of ours
  int32_t Failures = 0;
};

// Our shaping of every input beside HarfBuzz's lines of both fonts. The
// inputs aListed (ids as the oracle prints them) must differ.
TTally Compare(TModel& aModel, const std::string& aShaped, const char* aWhat, bool aRightToLeft,
               const std::set<std::string>& aListed = {}) {
  TTally tally;
  const TBaseLayer& layer = *aModel.Font().FontMasters().DefaultMaster();
  TGlyphRun run(aModel.Font());
  testing::TTraceContext context(&aModel.Set());
  std::istringstream shaped(aShaped);
  for (std::string line; std::getline(shaped, line);) {
    std::istringstream fields(line);
    std::string word, tag, ids, originalLine, writtenLine;
    fields >> word;
    if (word == "OTS") {
      ADD_FAILURE() << aWhat << ": ots-sanitize refuses the font of our subtables: " << line;
      continue;
    }
    if (word != "R") {
      ADD_FAILURE() << aWhat << ": " << line;
      continue;
    }
    fields >> tag >> ids >> originalLine >> writtenLine;
    bool backward = false, ourBackward = false;
    const std::vector<THbGlyph> original = ParseHbLine(originalLine, backward);
    const std::vector<THbGlyph> ofOurs = ParseHbLine(writtenLine, ourBackward);
    run.ClearAndInit(false);
    TGlyphRunSegment& segment = run.AddSegment(TOpenTypeScriptTag(OTSignature("latn")), bcLeftToRight, layer);
    for (const int32_t id : CommaInts(ids))
      segment.AddGlyphPositioning(
          std::make_unique<TGlyphPositioning>(&segment, aModel.Font().Glyph(id), layer, nullptr, -1));
    context.Open(segment);
    aModel.Shape(segment, tag);
    ++tally.Inputs;
    std::ostringstream wrong;
    if (ofOurs != original) wrong << " HarfBuzz shapes the font of our subtables otherwise: " << writtenLine << ";";
    if (segment.Count() != int32_t(original.size())) {
      wrong << " " << segment.Count() << " glyphs of ours;";
    } else {
      for (int32_t k = 0; k < segment.Count(); ++k) {
        const TGlyphPositioning& record = segment.Record(k);
        if (record.Glyph()->GlyphIndex() != original[size_t(k)].Id) wrong << " glyph " << k << " differs;";
        const TGlyphPositioning* parent = record.PlacementGlyphMarkPos();
        const bool cursive = record.ConnectGlyphCursPrev() != nullptr;
        if (parent == nullptr && cursive) parent = record.ConnectGlyphCursPrev();
        if (parent == nullptr) {
          // Unattached: no offset of its own, unless a cursive join moves it.
          if (k + 1 < segment.Count() && segment.Record(k + 1).ConnectGlyphCursPrev() == &record) continue;
          if (original[size_t(k)].Y != 0 && !aRightToLeft) wrong << " glyph " << k << " moved by HarfBuzz only;";
          continue;
        }
        const int32_t p = segment.IndexOf(parent);
        const TOffset theirs = HarfBuzzOffset(original, size_t(p), size_t(k), backward);
        if (cursive) {
          ++tally.Joins;
          // The vertical difference of the join; horizontally HarfBuzz moves
          // the advances, which our shaping leaves to the drawing.
          if (record.YPlacement() != theirs.Y) wrong << " join " << k << ": " << record.YPlacement() << ";";
          if (record.CursiveAdjust() != aRightToLeft) wrong << " join " << k << " without the RightToLeft adjustment;";
        } else {
          ++tally.Marks;
          const TOffset ours{record.XPlacementMrk(), record.YPlacement()};
          if (!(ours == theirs)) wrong << " mark " << k << ": " << ours.X << "," << ours.Y << ";";
        }
      }
    }
    if (aListed.count(ids) != 0) {
      if (wrong.str().empty())
        ADD_FAILURE() << aWhat << " " << ids << ": the listed difference from HarfBuzz is gone";
      else
        ++tally.Listed;
      continue;
    }
    if (!wrong.str().empty() && ++tally.Failures <= 20)
      ADD_FAILURE() << aWhat << " " << tag << " " << ids << " " << originalLine << ":" << wrong.str();
  }
  return tally;
}

std::string InputFile(const TPrepared& aPrepared, const std::filesystem::path& aPath) {
  std::ofstream out(aPath);
  for (const auto& [tag, ids] : aPrepared.Inputs) out << tag << ' ' << ids << '\n';
  return aPath.string();
}

void CheckFont(const char* aFont, int32_t aMinimumPairs) {
  ASSERT_TRUE(std::filesystem::exists(aFont)) << aFont << " is missing (scripts/install-deps.sh)";
  testing::TempDir work, original, written;
  const std::string subset = (work.path() / "subset.ttf").string();
  const TPrepared prepared = Parse(Oracle({"prepare", aFont, subset, original.path().string()}));
  ASSERT_GT(prepared.Glyphs, 0) << aFont;
  ASSERT_FALSE(prepared.GPOS.empty()) << aFont;
  TModel model(prepared, original.path());
  model.WriteGPOS(written.path());
  const std::string inputs = InputFile(prepared, work.path() / "inputs.txt");
  const TTally tally = Compare(model, Oracle({"shape", subset, written.path().string(), inputs}), aFont, false);
  EXPECT_EQ(tally.Failures, 0) << aFont;
  EXPECT_EQ(tally.Inputs, int32_t(prepared.Inputs.size())) << aFont;
  EXPECT_GE(tally.Inputs, aMinimumPairs) << aFont;
  EXPECT_GT(tally.Marks, tally.Inputs / 2) << aFont;
  std::printf("%s: %zu mark lookups, %d pairs shaped, %d attached\n", aFont, model.LookupCount(), tally.Inputs,
              tally.Marks);
}

TEST(AnchorHarfBuzz, DejaVuSansMarksAttachAsHarfBuzzAttachesThem) {
  if (GlobalDataModule() == nullptr) InitFontData();
  CheckFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 60000);
}

TEST(AnchorHarfBuzz, NotoSansMarksAttachAsHarfBuzzAttachesThem) {
  if (GlobalDataModule() == nullptr) InitFontData();
  CheckFont("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 400000);
}

TEST(AnchorHarfBuzz, CursiveJoinsAndMarksOnOurLigaturesAreHarfBuzzs) {
  if (GlobalDataModule() == nullptr) InitFontData();
  for (const bool rightToLeft : {false, true}) {
    const char* what = rightToLeft ? "small font, RightToLeft" : "small font";
    testing::TempDir work, original, written;
    const std::string font = (work.path() / "small.ttf").string();
    const TPrepared prepared = Parse(Oracle({"small", font, original.path().string(), rightToLeft ? "1" : "0"}));
    ASSERT_EQ(prepared.GSUB.size(), 1u) << what;
    ASSERT_EQ(prepared.GPOS.size(), 4u) << what;
    TModel model(prepared, original.path());
    model.WriteGPOS(written.path());
    const std::string inputs = InputFile(prepared, work.path() / "inputs.txt");
    // Our cursive attachment passes over marks to the glyph before them
    // (whatever the flags); HarfBuzz's stops at the mark: a b c with acute
    // after a joins b to a only in ours.
    const TTally tally =
        Compare(model, Oracle({"shape", font, written.path().string(), inputs}), what, rightToLeft, {"1,8,2,3"});
    EXPECT_EQ(tally.Failures, 0) << what;
    EXPECT_EQ(tally.Listed, 1) << what;
    EXPECT_EQ(tally.Inputs, int32_t(prepared.Inputs.size())) << what;
    EXPECT_GE(tally.Joins, 6) << what;
    EXPECT_GE(tally.Marks, 10) << what;
    std::printf("%s: %d inputs, %d joins, %d marks\n", what, tally.Inputs, tally.Joins, tally.Marks);
  }
}

}  // namespace
}  // namespace glyphtide
