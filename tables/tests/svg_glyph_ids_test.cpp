// Glyph ids inside SVG documents renumbered for a new glyph order: ids and
// the references to them change in one pass, what only looks like a glyph
// id stays, and the ids of glyphs gone name no other glyph.
#include "tables/svg_glyph_ids.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace glyphtide {
namespace {

// Glyph 1 is gone; 2, 3 and 4 move down by one.
const std::vector<int32_t> kDroppedOne = {0, -1, 1, 2, 3};

std::optional<std::string> Renumbered(const std::string& aDocument, const std::vector<int32_t>& aNewIndexes) {
  const std::vector<uint8_t> bytes(aDocument.begin(), aDocument.end());
  const std::optional<std::vector<uint8_t>> result = RenumberSVGGlyphIds(bytes, aNewIndexes);
  if (!result) return std::nullopt;
  std::string text(result->begin(), result->end());
  const std::string declaration = "<?xml version=\"1.0\"?>";
  if (text.rfind(declaration, 0) == 0) text.erase(0, declaration.size());
  return text;
}

TEST(SVGGlyphIds, IdsAndReferencesFollowTheNewOrder) {
  const struct {
    const char* Document;
    const char* Expected;  // nullptr: nothing to change
  } cases[] = {
      {R"d(<svg id="glyph2"/>)d", R"d(<svg id="glyph1"/>)d"},
      // One pass: glyph 3 becomes 2 while glyph 2 becomes 1.
      {R"d(<svg><g id="glyph2"/><g id="glyph3"/><g id="glyph4"/></svg>)d",
       R"d(<svg><g id="glyph1"/><g id="glyph2"/><g id="glyph3"/></svg>)d"},
      {R"d(<svg xmlns:xlink="x"><use href="#glyph3"/><use xlink:href="#glyph4"/><rect fill="url(#glyph2)"/></svg>)d",
       R"d(<svg xmlns:xlink="x"><use href="#glyph2"/><use xlink:href="#glyph3"/><rect fill="url(#glyph1)"/></svg>)d"},
      {R"d(<svg><style>#glyph3 { fill: red } #glyph4, #glyph30 {}</style><g id="glyph3"/></svg>)d",
       R"d(<svg><style>#glyph2 { fill: red } #glyph3, #unused-glyph30 {}</style><g id="glyph2"/></svg>)d"},
      // A glyph gone and an index past the old order name no glyph.
      {R"d(<svg><g id="glyph1"/><use href="#glyph1"/><g id="glyph9"/></svg>)d",
       R"d(<svg><g id="unused-glyph1"/><use href="#unused-glyph1"/><g id="unused-glyph9"/></svg>)d"},
      // Not the table's ids: leading zeros, longer names, no digits, past 16 bits.
      {R"d(<svg><g id="glyph02"/><g id="glyph3a"/><use href="#glyph3.b"/><g id="glyphs"/><g id="glyph70000"/></svg>)d",
       nullptr},
      {R"d(<svg><g id="dot"/><use href="#dot"/></svg>)d", nullptr},
      {R"d(<svg><g id="glyph2">)d", nullptr},  // not XML
      {"not a document", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Document);
    const std::optional<std::string> result = Renumbered(c.Document, kDroppedOne);
    if (c.Expected == nullptr) {
      EXPECT_FALSE(result) << *result;
    } else {
      ASSERT_TRUE(result);
      EXPECT_EQ(*result, c.Expected);
    }
  }
}

TEST(SVGGlyphIds, AnUnchangedOrderChangesNothing) {
  EXPECT_FALSE(Renumbered(R"d(<svg><g id="glyph0"/><g id="glyph3"/><use href="#glyph3"/></svg>)d", {0, 1, 2, 3}));
}

}  // namespace
}  // namespace glyphtide
