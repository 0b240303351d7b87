// Our glyf reader and writer against fontTools on every glyph of three real
// fonts: values, boxes, records decompiled by fontTools, and ots-sanitize
// on a font assembled from our records.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "fontdata/warning_collector.h"
#include "foundation/streams.h"
#include "glyphtide_source_dir.h"
#include "outline/tests/outline_test_font.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::SplitLines;
using testing::SplitWords;

// One font to check: its path, the exact glyph count expected, and whether a font is also
// assembled from our records and sanitized.
struct TFontCase {
  const char* fPath;
  int32_t fGlyphs;
  bool fAssemble;
};

// 17 significant digits are enough for a double to survive the trip through text unchanged, so the
// scales can later be compared exactly.
std::string Number(double aValue) {
  std::ostringstream text;
  text.precision(17);
  text << aValue;
  return text.str();
}

// The glyf numberOfContours of our outline: 0 empty, -1 composite.
int32_t NumberOfContoursOf(const TOutlineBase& aOutline) {
  if (aOutline.IsEmpty()) return 0;
  const TOutlineElements& elements = aOutline.Elements();
  // A single component is enough to make the outline composite.
  for (int32_t i = 0; i < elements.Count(); ++i)
    if (elements[i]->AsComponent()) return -1;
  return aOutline.NumberOfContours();
}

// Our outline in the words of glyf_oracle.py's describe(), bounds apart.
std::vector<std::string> Describe(const TOutlineBase& aOutline) {
  std::vector<std::string> words{std::to_string(NumberOfContoursOf(aOutline))};
  const TOutlineElements& elements = aOutline.Elements();
  // Both loops below use AsPath() without a null check, so this branch relies on an outline with
  // contours holding paths only.
  if (aOutline.HasContours()) {
    words.push_back("e");
    int32_t total = 0;
    for (int32_t i = 0; i < elements.Count(); ++i) {
      // End points are running indices over the whole glyph, not counts: contours of 4 and 3
      // points give 3 and 6.
      total += elements[i]->AsPath()->Contour().Count();
      words.push_back(std::to_string(total - 1));
    }
    words.push_back("p");
    for (int32_t i = 0; i < elements.Count(); ++i)
      for (const TTrueTypePoint* p : elements[i]->AsPath()->Contour()) {
        words.push_back(std::to_string(static_cast<int>(p->Coordinate.X)));
        words.push_back(std::to_string(static_cast<int>(p->Coordinate.Y)));
        words.push_back(p->OnCurve ? "1" : "0");
      }
  }
  for (int32_t i = 0; i < elements.Count(); ++i) {
    const TOutlineComponent* c = elements[i]->AsComponent();
    if (!c) continue;
    const TCompositeMember& m = c->Component();
    // Rebuilds the glyf flag word from the separate booleans, so rounding plus metrics gives
    // 0x204, printed as 516. Argument size, scale form and the more-members bit are left out
    // because they describe the encoding and not the member.
    const int flags = (m.UseRound ? 0x4 : 0) | (m.UseMetrics ? 0x200 : 0) | (m.OverlapCompound ? 0x400 : 0) |
                      (m.ScaledComponentOffset ? 0x800 : 0) | (m.UnscaledComponentOffset ? 0x1000 : 0);
    // Either kind of member gives nine words. An offset member starts with "c" and carries its
    // offsets, a matched one starts with "m" and carries its two point numbers.
    const bool xy = m.AreXYValues;
    words.insert(words.end(),
                 {xy ? "c" : "m", std::to_string(c->MemberGlyphIndex()),
                  xy ? std::to_string(static_cast<int>(m.offsetX)) : std::to_string(m.Match1),
                  xy ? std::to_string(static_cast<int>(m.offsetY)) : std::to_string(m.Match2), std::to_string(flags),
                  Number(m.xScale), Number(m.scale01), Number(m.scale10), Number(m.yScale)});
  }
  // The marker is written even without instructions, so such an outline ends in a bare "i".
  words.push_back("i");
  if (aOutline.HasHintingData()) words.push_back(testing::ToHex(aOutline.InstructionStream()));
  return words;
}

// fontTools prints floats with repr(); compare numbers as numbers.
bool SameWords(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    char* endA;
    char* endB;
    const double x = std::strtod(a[i].c_str(), &endA), y = std::strtod(b[i].c_str(), &endB);
    // Both words must be numbers to their last character. "1" and "1.0" compare equal, while "c"
    // against "m" fails because strtod stops at the first letter.
    if (*endA || *endB || x != y) return false;
  }
  return true;
}

// aAt is the index of the first box word. "none" takes one word and must match an all-zero box;
// otherwise four words follow in the order left, top, right, bottom.
bool SameBox(const TDoubleRect& aBox, const std::vector<std::string>& aWords, size_t aAt) {
  if (aWords[aAt] == "none") return aBox.Left == 0 && aBox.Top == 0 && aBox.Right == 0 && aBox.Bottom == 0;
  const double v[4] = {std::stod(aWords[aAt]), std::stod(aWords[aAt + 1]), std::stod(aWords[aAt + 2]),
                       std::stod(aWords[aAt + 3])};
  return std::abs(aBox.Left - v[0]) < 1e-6 && std::abs(aBox.Top - v[1]) < 1e-6 && std::abs(aBox.Right - v[2]) < 1e-6 &&
         std::abs(aBox.Bottom - v[3]) < 1e-6;
}

class GlyfFontToolsTest : public ::testing::TestWithParam<TFontCase> {};

// Loads the font with our reader, writes each glyph back with our writer, and hands both the font
// file and our records to the Python oracle. The oracle prints one line per glyph, in glyph order,
// followed by summary lines; the loop checks the former and the tail checks the latter.
TEST_P(GlyfFontToolsTest, EveryGlyphReadsAndWritesAsFontToolsSeesIt) {
  const TFontCase& font = GetParam();
  const testing::TGlyfFile file(font.fPath);
  ASSERT_EQ(file.GlyphCount(), font.fGlyphs);
  testing::TTestFont ours;
  TWarningCapture warnings;
  testing::LoadGlyfFont(file, ours);
  // The count is tested again in the message so that an empty warning list is not indexed.
  EXPECT_EQ(warnings.Count(), 0u) << (warnings.Count() ? testing::Show(warnings.Warnings()[0]) : "");

  // Our records, then fontTools' dump of the font and its decoding of them.
  testing::TempDir dir;
  const auto records = dir.path() / "records.txt";
  {
    // The inner block closes the file, which flushes it before Python reads it.
    std::ofstream out(records);
    std::vector<uint8_t> record;
    for (int32_t i = 0; i < ours.GlyphCount(); ++i) {
      ours[i].fOutline.SaveToStreamTTF(record, false, true);
      out << i << ' ' << testing::ToHex(record) << '\n';
    }
  }
  // The script's argument count stays fixed: "-" takes the place of the output path when nothing
  // is to be assembled.
  const std::string assembled = font.fAssemble ? (dir.path() / "assembled.ttf").string() : "-";
  std::string output;
  ASSERT_EQ(testing::RunPython(testing::ReadText(GLYPHTIDE_TEST_DATA + "/glyf_oracle.py"), {font.fPath, records.string(), assembled},
                               output),
            0)
      << output.substr(0, 2000);
  const std::vector<std::string> lines = SplitLines(output);
  ASSERT_GE(lines.size(), static_cast<size_t>(font.fGlyphs));

  int32_t valueMismatches = 0, boxMismatches = 0;
  for (int32_t gid = 0; gid < font.fGlyphs; ++gid) {
    const std::vector<std::string> words = SplitWords(lines[static_cast<size_t>(gid)]);
    ASSERT_GE(words.size(), 3u);
    const TOutlineBase& outline = ours[gid].fOutline;
    // The line holds two words that are skipped, then the description, then "b" with the point
    // box, then "b" with the ink box.
    const size_t boxes = static_cast<size_t>(std::find(words.begin(), words.end(), "b") - words.begin());
    const std::vector<std::string> expected(words.begin() + 2, words.begin() + static_cast<long>(boxes));
    // The counter rises on each mismatch, but only the first three are printed; the total is
    // checked after the loop.
    if (!SameWords(Describe(outline), expected) && valueMismatches++ < 3)
      ADD_FAILURE() << "glyph " << gid << " reads as " << ::testing::PrintToString(Describe(outline));
    // The second marker has to be searched for, as the first box takes either one word or four.
    const size_t ink = static_cast<size_t>(std::find(words.begin() + static_cast<long>(boxes) + 1, words.end(), "b") - words.begin());
    if ((!SameBox(outline.BoundingBox(), words, boxes + 1) || !SameBox(outline.BoundingBoxInk(), words, ink + 1)) &&
        boxMismatches++ < 3)
      ADD_FAILURE() << "glyph " << gid << " boxes " << ::testing::PrintToString(outline.BoundingBox()) << " "
                    << ::testing::PrintToString(outline.BoundingBoxInk()) << " differ: " << lines[static_cast<size_t>(gid)].substr(0, 200);
  }
  EXPECT_EQ(valueMismatches, 0);
  EXPECT_EQ(boxMismatches, 0);
  std::string tail;
  for (size_t i = static_cast<size_t>(font.fGlyphs); i < lines.size(); ++i) tail += lines[i] + "\n";
  // The summary must name the full glyph count, so records that were skipped cannot pass as zero
  // differences.
  EXPECT_NE(tail.find("decompiled " + std::to_string(font.fGlyphs) + " differs 0"), std::string::npos) << tail;
  if (font.fAssemble) EXPECT_NE(tail.find("ots 0"), std::string::npos) << tail;
}

// The glyph counts tie each case to a particular build of the installed font; a build with another
// count stops at the first assertion.
INSTANTIATE_TEST_SUITE_P(Fonts, GlyfFontToolsTest,
                         ::testing::Values(TFontCase{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 6253, true},
                                           TFontCase{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 6196, false},
                                           TFontCase{"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                                                     2620, false}));

}  // namespace
}  // namespace glyphtide
