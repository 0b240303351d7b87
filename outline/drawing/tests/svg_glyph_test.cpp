/*
 * Draws SVG documents from memory streams onto a canvas and checks where they land, what they may
 * refer to and which documents are refused. Placement is read from pixels just inside and outside
 * the expected edges. Image references are judged by the area they cover, with an embedded picture
 * as the control. Size limits and malformed text are judged by the returned flag together with the
 * background.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/streams.h"
#include "glyphtide_source_dir.h"
#include "outline/drawing/bitmap_drawing.h"
#include "outline/drawing/canvas_bitmap.h"
#include "outline/drawing/tests/drawing_test_support.h"

namespace glyphtide {
namespace {

// No terminating zero is added, so the stream holds exactly the text's length, which the size
// limit test depends on.
std::vector<uint8_t> BytesOf(const std::string& aText) { return {aText.begin(), aText.end()}; }

TOutlinePositionScaleTransformData SvgTransform(float aX, float aY, double aScale) {
  TOutlinePositionScaleTransformData t;
  t.Origin = {aX, aY};
  t.Scale = aScale;
  return t;
}

const char* const kRedSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg"><rect x="0" y="0" width="100" height="100" fill="red"/></svg>)";

// tests/data/red_8x8.png as a data address.
const char* const kRedPictureData =
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAgAAAAICAYAAADED76LAAAAEklEQVR4nGP4z8DwHx9mGBkKAMLXf4EvceABAAAAAElFTkSuQmCC";

TEST(SvgGlyphTest, RedSquareLandsAtTheOriginAndScale) {
  TCanvasBitmap bitmap(100, 100);
  TMemoryStream document(BytesOf(kRedSquare));
  // At scale 0.5 the 100 unit square becomes 50 pixels wide, starting at the origin (10, 20). The
  // assertion ends the test on failure, since the pixel checks would mean nothing then.
  ASSERT_TRUE(DrawSvgGlyph(bitmap.Canvas(), document, 1000, testing::FillOptions(), SvgTransform(10, 20, 0.5)));
  // The square spans x 10..60, y 20..70; SVG's y axis points down.
  EXPECT_EQ(bitmap.Pixel(10, 20), claRed);
  EXPECT_EQ(bitmap.Pixel(59, 69), claRed);
  EXPECT_EQ(bitmap.Pixel(60, 40), 0u);
  EXPECT_EQ(bitmap.Pixel(30, 70), 0u);
  EXPECT_EQ(bitmap.Pixel(9, 40), 0u);
  EXPECT_NEAR(testing::CoveredArea(bitmap), 2500, 0.5);
}

// The image fills the 80 x 80 canvas at scale 1, so a picture that is drawn gives 6400 and one
// that is not gives 0. The result of the drawing call is left aside because the document itself
// may be accepted without its image.
double ImageCoverage(const std::string& aHref) {
  const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink">)"
                          R"(<image x="0" y="0" width="80" height="80" xlink:href=")" +
                          aHref + R"("/></svg>)";
  TCanvasBitmap bitmap(80, 80);
  TMemoryStream document(BytesOf(svg));
  DrawSvgGlyph(bitmap.Canvas(), document, 80, testing::FillOptions(), SvgTransform(0, 0, 1));
  return testing::CoveredArea(bitmap);
}

TEST(SvgGlyphTest, ImagesNamingFilesOrUrlsOpenNothing) {
  // The same picture inside the document is drawn.
  EXPECT_NEAR(ImageCoverage(kRedPictureData), 6400, 1);
  const std::string png = std::string(GLYPHTIDE_TEST_DATA) + "/red_8x8.png";
  // The forms are a plain path, a file URL, a web address and a relative name. The embedded
  // picture above shows that images do work, so zero here is down to the reference.
  for (const std::string& href : {png, "file://" + png, std::string("http://127.0.0.1:9/red.png"),
                                   std::string("red_8x8.png")})
    EXPECT_EQ(ImageCoverage(href), 0) << href;
}

TEST(SvgGlyphTest, EmptyAndOversizedDocumentsAreNotDrawn) {
  std::string padded = kRedSquare;
  // The closing tag is 6 characters long, so the spaces go in just before it and the document
  // stays well formed at exactly 16384 bytes.
  padded.insert(padded.size() - 6, std::string(16384 - padded.size(), ' '));
  ASSERT_EQ(padded.size(), 16384u);
  struct Case {
    std::string text;
    bool drawn;
  };
  // 16384 bytes is the largest size still drawn. One more trailing space is refused although the
  // markup is unchanged.
  for (const Case& c : {Case{"", false}, Case{padded, true}, Case{padded + " ", false}, Case{"<svg", false}}) {
    TCanvasBitmap bitmap(50, 50);
    TMemoryStream document(BytesOf(c.text));
    TOutlineDrawOptions options = testing::FillOptions();
    options.BackgroundColor = 0xFF0000FF;
    EXPECT_EQ(DrawSvgGlyph(bitmap.Canvas(), document, 1000, options, SvgTransform(0, 0, 0.5)), c.drawn) << c.text.size();
    EXPECT_EQ(bitmap.Pixel(5, 5), c.drawn ? claRed : 0xFF0000FFu);  // the background is drawn either way
  }
}

}  // namespace
}  // namespace glyphtide
