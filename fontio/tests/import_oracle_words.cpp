/*
 * Flattens imported outlines into lists of words and compares them, together with advance and left
 * side bearing, with what fontTools gives for the same glyphs. DescribeOutline writes one outline
 * in a fixed order: contours, then components, then instructions. CompareGlyphData calls it for
 * each glyph and reports the differences through gtest. The order and the marker words have to
 * match the expected lists, so a change to them must be made on both sides.
 */
#include "fontio/tests/import_oracle_words.h"

#include <gtest/gtest.h>

#include <sstream>

#include "container/font_container.h"
#include "foundation/rounding.h"
#include "outline/composite_member.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "testing/sfnt_test_support.h"

namespace glyphtide {

namespace {

// Seventeen significant digits bring every double back unchanged: 0.1 is written as
// 0.10000000000000001, which strtod reads as the same value as "0.1".
std::string Number(double aValue) {
  std::ostringstream text;
  text.precision(17);
  text << aValue;
  return text.str();
}

// Python's repr of floats and our decimal texts: compare numbers as numbers.
bool SameWords(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Equal text settles markers such as "e" and "p", which are not numbers.
    if (a[i] == b[i]) continue;
    char* endA;
    char* endB;
    const double x = std::strtod(a[i].c_str(), &endA), y = std::strtod(b[i].c_str(), &endB);
    // Both words must parse to their end: "1" equals "1.0", but "c" against "m" stops at the first
    // letter and fails.
    if (*endA || *endB || x != y) return false;
  }
  return true;
}

std::string JoinedWords(const std::vector<std::string>& aWords) {
  std::string text;
  for (const std::string& w : aWords) text += w + " ";
  return text.substr(0, 300);
}

}  // namespace

std::vector<std::string> DescribeOutline(const TOutlineBase& aOutline) {
  const TOutlineElements& elements = aOutline.Elements();
  std::vector<std::string> words;
  if (aOutline.HasContours()) {
    words = {std::to_string(elements.Count()), "e"};
    int32_t total = 0;
    for (int32_t i = 0; i < elements.Count(); ++i) {
      // Writes the index of each contour's last point, counted across the whole glyph: contours of
      // 4 and 3 points give 3 and 6.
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
  } else {
    // As in a glyf header, -1 stands for a composite; an outline without elements gives 0.
    words = {elements.Count() > 0 ? "-1" : "0"};
  }
  for (int32_t i = 0; i < elements.Count(); ++i) {
    const TOutlineComponent* c = elements[i]->AsComponent();
    if (!c) continue;
    const TCompositeMember& m = c->Component();
    // These are the flag bits of a glyf component record, written in decimal: UseRound with
    // UseMetrics is 0x204, so "516". AreXYValues is told by "c" or "m" instead.
    const int flags = (m.UseRound ? 0x4 : 0) | (m.UseMetrics ? 0x200 : 0) | (m.OverlapCompound ? 0x400 : 0) |
                      (m.ScaledComponentOffset ? 0x800 : 0) | (m.UnscaledComponentOffset ? 0x1000 : 0);
    words.insert(words.end(), {m.AreXYValues ? "c" : "m", std::to_string(c->MemberGlyphIndex()),
                               std::to_string(static_cast<int>(m.offsetX)), std::to_string(static_cast<int>(m.offsetY)),
                               std::to_string(flags), Number(m.xScale), Number(m.scale01), Number(m.scale10),
                               Number(m.yScale)});
  }
  words.push_back("i");
  // Pushes a word even without instructions, so the list length stays the same for SameWords.
  words.push_back(aOutline.HasHintingData() ? testing::ToHex(aOutline.InstructionStream()) : "");
  return words;
}

void CompareGlyphData(TFontContainer& aFont, const std::vector<std::pair<int32_t, std::string>>& aMetrics,
                      const std::vector<std::vector<std::string>>& aOutlines) {
  // Both lists are indexed by glyph, so their sizes must match before the loop. A failed ASSERT
  // leaves only this function; the caller goes on.
  ASSERT_EQ(aMetrics.size(), static_cast<size_t>(aFont.Count()));
  ASSERT_EQ(aOutlines.size(), static_cast<size_t>(aFont.Count()));
  int32_t mismatches = 0;
  for (int32_t i = 0; i < aFont.Count(); ++i) {
    const TGlyphContainer& glyph = *aFont.Glyph(i);
    const TOutlineMetrics* metrics = glyph.DefaultMetrics();
    const TOutlineBase* outline = glyph.MainOutline();
    ASSERT_TRUE(metrics != nullptr && outline != nullptr) << "glyph " << i;
    const auto& [advance, lsb] = aMetrics[static_cast<size_t>(i)];
    const std::vector<std::string> ours = DescribeOutline(*outline);
    const bool sameMetrics =
        metrics->IntValueAW() == advance && (lsb == "-" || metrics->IntValueHmxtLSB() == RoundToInt(std::stod(lsb)));
    const bool sameOutline = SameWords(ours, aOutlines[static_cast<size_t>(i)]);
    // Counts every mismatch but prints only the first three; the check after the loop gives the
    // total.
    if ((!sameMetrics || !sameOutline) && mismatches++ < 3) {
      ADD_FAILURE() << "glyph " << i << ": advance " << metrics->IntValueAW() << " lsb " << metrics->IntValueHmxtLSB()
                    << " (fontTools " << advance << " " << lsb << ")\n ours " << JoinedWords(ours) << "\n fontTools "
                    << JoinedWords(aOutlines[static_cast<size_t>(i)]);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace glyphtide
