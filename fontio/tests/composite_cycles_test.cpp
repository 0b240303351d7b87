// Members that close a cycle of composite glyphs are removed.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fontdata/warning_collector.h"
#include "fontio/composite_cycles.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"

namespace glyphtide {
namespace {

using TGraph = std::vector<std::vector<int32_t>>;

// Outlines holding one member per edge, and the edges left after the removal.
TGraph RemoveCycles(const TGraph& aGraph, int32_t& aRemoved, size_t& aWarnings) {
  // Row i becomes the outline of glyph i. The removal changes these outlines in place through the
  // pointers the callback hands out, so they must live until the edges are read back.
  std::vector<std::unique_ptr<TOutlineBase>> outlines;
  for (const std::vector<int32_t>& members : aGraph) {
    outlines.push_back(std::make_unique<TOutlineBase>());
    for (int32_t member : members) outlines.back()->Elements().AddComponent()->Component().GlyphIndexOrg = member;
  }
  TWarningCapture warnings;
  aRemoved = RemoveCompositeCycles(static_cast<int32_t>(outlines.size()),
                                   [&](int32_t i) { return outlines[static_cast<size_t>(i)].get(); });
  aWarnings = warnings.Count();
  // Sized up front, so that a glyph that lost all its members still has an empty row to compare.
  TGraph left(aGraph.size());
  for (size_t i = 0; i < outlines.size(); ++i) {
    for (int32_t e = 0; e < outlines[i]->Elements().Count(); ++e) {
      TOutlineComponent* component = nullptr;
      if (outlines[i]->Elements().ElementAsComponent(e, component))
        left[i].push_back(component->Component().GlyphIndexOrg);
    }
  }
  return left;
}

TEST(CompositeCycles, MembersClosingACycleGoTheRestStays) {
  // A is glyph 0, B is 1, C is 2. A member goes when it leads back to a glyph on the path from A:
  // C's members 0 and 1 both do, so both go and A -> B -> C stays. A member used twice leads to no
  // such glyph.
  const struct {
    const char* fName;
    TGraph fGraph;
    TGraph fLeft;
  } cases[] = {
      {"no cycle", {{1, 2}, {2}, {}}, {{1, 2}, {2}, {}}},
      {"A -> A", {{0, 1}, {}}, {{1}, {}}},
      {"A -> B -> A", {{1}, {0}}, {{1}, {}}},
      {"A -> B -> C -> A, C also -> B", {{1}, {2}, {0, 1}}, {{1}, {2}, {}}},
      {"shared member twice is no cycle", {{2, 2}, {2}, {}}, {{2, 2}, {2}, {}}},
      {"member outside the font is left to the walks", {{7}}, {{7}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fName);
    int32_t removed = 0;
    size_t warnings = 0;
    EXPECT_EQ(RemoveCycles(c.fGraph, removed, warnings), c.fLeft);
    size_t before = 0, after = 0;
    for (const auto& m : c.fGraph) before += m.size();
    for (const auto& m : c.fLeft) after += m.size();
    // Each removed member counts once and gives one warning: with C's two members, 4 edges before
    // and 2 after make 2 of each.
    EXPECT_EQ(static_cast<size_t>(removed), before - after);
    EXPECT_EQ(warnings, before - after);
  }
}

TEST(CompositeCycles, ALongChainIsWalkedWithoutRecursion) {
  TGraph chain(65535);
  for (int32_t i = 0; i + 1 < 65535; ++i) chain[static_cast<size_t>(i)] = {i + 1};
  // Glyph 65534 points back to 0, so the cycle runs through the whole chain and a recursive walk
  // would nest 65,535 calls deep.
  chain.back() = {0};
  int32_t removed = 0;
  size_t warnings = 0;
  const TGraph left = RemoveCycles(chain, removed, warnings);
  EXPECT_EQ(removed, 1);
  EXPECT_TRUE(left.back().empty());
}

}  // namespace
}  // namespace glyphtide
