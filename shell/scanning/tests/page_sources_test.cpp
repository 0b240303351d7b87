/*
 * Checks the rules that turn dropped URLs, file names and clipboard data into page pictures. The
 * first tests compare plain lists and strings. The later ones put data into a QMimeData, encoded
 * through a helper or as a ready image, and let PictureFromMimeData fill a bitmap. That call has
 * three outcomes: true with the page filled, false when there is no picture, and EInvalidGraphic
 * for a bad one. After the last two the page must be unchanged.
 */
#include "shell/scanning/page_sources.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QMimeData>

#include "foundation/text.h"
#include "outline/drawing/picture_errors.h"

namespace glyphtide {
namespace {

TEST(PageSources, DropsTakeLocalFilesOnly) {
  // "e.png" has no scheme and so is no local file either. The accepted paths keep their order.
  const QList<QUrl> urls = {QUrl::fromLocalFile("/tmp/a page.png"), QUrl("https://example.org/b.png"),
                            QUrl("file:///tmp/c.tif"), QUrl("ftp://host/d.png"), QUrl("e.png")};
  EXPECT_EQ(LocalFilesOfUrls(urls), (std::vector<std::filesystem::path>{"/tmp/a page.png", "/tmp/c.tif"}));
}

// The match is case-sensitive and needs the dot: "a.tif" passes with MultiPage set, "PAGE.TIF" and
// "tif" do not. "a.jpg" passes even without MultiPage.
TEST(PageSources, FrameByFrameByTheExtensionAsWritten) {
  struct TCase {
    const char* Name;
    bool MultiPage;
    bool FrameByFrame;
  };
  const TCase cases[] = {
      {"a.jpg", false, true},  {"a.jpeg", true, true},    {"a.tif", true, true},  {"a.tiff", true, true},
      {"a.tif", false, false}, {"PAGE.TIF", true, false}, {"a.JPG", true, false}, {"a.png", true, false},
      {"a.jpe", false, false}, {"tif", true, false},
  };
  for (const TCase& test : cases) {
    EXPECT_EQ(OpensFrameByFrame(test.Name, test.MultiPage), test.FrameByFrame) << test.Name << " " << test.MultiPage;
  }
}

TEST(PageSources, TheFilterOffersNoMetafiles) {
  const std::string filter = ToUtf8(kCompletedPageFilter);
  EXPECT_EQ(filter.find("emf"), std::string::npos);
  EXPECT_EQ(filter.find("wmf"), std::string::npos);
  EXPECT_NE(filter.find("*.tif;*.tiff"), std::string::npos);
}

QByteArray Encoded(const QImage& aImage, const char* aFormat) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
  EXPECT_TRUE(aImage.save(&buffer, aFormat));
  return bytes;
}

TEST(PageSources, ClipboardPicturesGoThroughTheDecoders) {
  QImage image(3, 2, QImage::Format_ARGB32);
  image.fill(qRgba(0, 0, 0, 255));
  image.setPixel(1, 1, qRgba(0, 0, 0, 0));  // transparent: white on the page

  QMimeData encoded;
  encoded.setData("image/png", Encoded(image, "PNG"));
  TBitmap32 page;
  ASSERT_TRUE(PictureFromMimeData(encoded, page));
  ASSERT_EQ(page.Width(), 3);
  ASSERT_EQ(page.Height(), 2);
  EXPECT_EQ(page.Pixel(0, 0), clBlack32);
  EXPECT_EQ(page.Pixel(1, 1), clWhite32);

  // The same picture as a ready image instead of PNG bytes: both ways must give equal pages, the
  // transparent pixel included.
  QMimeData held;
  held.setImageData(image);
  TBitmap32 heldPage;
  ASSERT_TRUE(PictureFromMimeData(held, heldPage));
  EXPECT_TRUE(heldPage == page);
}

TEST(PageSources, NoPictureOrABadOneLeavesThePage) {
  TBitmap32 page(2, 2);
  page.Clear(Color32(5, 6, 7));
  const TBitmap32 before = page;

  QMimeData text;
  text.setText("not a picture");
  EXPECT_FALSE(PictureFromMimeData(text, page));

  QByteArray png = Encoded(QImage(40, 40, QImage::Format_RGB32), "PNG");
  // Half the file still starts with the PNG signature, so it is taken for a picture and fails in
  // decoding.
  png.truncate(png.size() / 2);
  QMimeData truncated;
  truncated.setData("image/png", png);
  EXPECT_THROW(PictureFromMimeData(truncated, page), EInvalidGraphic);

  QMimeData wide;
  // Wider than a scanned page can be, within what other pictures may be.
  wide.setImageData(QImage(int(kMaxPageSide) + 1, 1, QImage::Format_RGB32));
  // Caught by hand to compare the message. At 12001 x 1 just the limit on a side is passed, not
  // the one on all pixels.
  try {
    PictureFromMimeData(wide, page);
    ADD_FAILURE() << "taken";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(ToUtf8(e.Message()),
              "The page picture is too large (12001 x 1 pixels): a page may have up to 12000 pixels a side and "
              "84000000 pixels in all, 600 dpi of A3 paper with a margin.");
  }
  EXPECT_TRUE(page == before);
}

}  // namespace
}  // namespace glyphtide
