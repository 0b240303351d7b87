/*
 * Drives a TPrintPreview through its public calls and checks its paper, zoom, page numbering,
 * document states and printed output. A document is recorded between BeginDoc and EndDoc, with
 * NewPage between its pages and Canvas as the painter, and RenderPage then turns a recorded page
 * into an image whose pixels the tests read. With direct print on, the same calls go to a print
 * device instead, and the resulting PDF is read with the poppler command line tools. The tests
 * that show the widget or send it events need a running QApplication.
 */
#include "shell/preview/print_preview.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QPdfWriter>
#include <QPrinter>
#include <QScrollBar>

#include "shell/preview/tests/command_output.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using glyphtide::testing::CommandOutput;
using glyphtide::testing::ShellQuoted;

// One inch in hundredths of a millimetre.
constexpr int32_t kInch = TPrintPreview::kHiMetricPerInch;

// A document of one page per colour, each page filled with its colour.
void MakeFilledPages(TPrintPreview& aPreview, std::initializer_list<QColor> aColours) {
  // BeginDoc already opens the first page, so NewPage is called only between colours; calling it
  // for the first one too would leave an empty page in front. Three colours give three pages. An
  // empty list would still give one page, an empty one.
  aPreview.BeginDoc();
  bool first = true;
  for (const QColor& colour : aColours) {
    if (!first) aPreview.NewPage();
    first = false;
    // The canvas takes coordinates in the preview's own units, so the paper's width and height
    // cover the whole sheet whichever units are set.
    aPreview.Canvas().fillRect(QRect(0, 0, aPreview.PaperWidth(), aPreview.PaperHeight()), colour);
  }
  aPreview.EndDoc();
}

// Samples the middle of a small picture, far from the borders, so it tells the colour of a page
// filled evenly but says nothing of its edges. Pages are counted from 1.
QColor CentreColour(const TPrintPreview& aPreview, int32_t aPage) {
  const QImage picture = aPreview.RenderPage(aPage, QSize(40, 50));
  return picture.pixelColor(20, 25);
}

TEST(PrintPreview, StartsOnLetterAtOneHundredPercentWithoutPages) {
  TPrintPreview preview;
  // Letter in hundredths of a millimetre: 8.5 x 2540 = 21590 and 11 x 2540 = 27940.
  EXPECT_EQ(preview.PaperSize(), QSize(21590, 27940));
  EXPECT_EQ(preview.Units(), mmHiMetric);
  EXPECT_EQ(preview.Zoom(), 100);
  EXPECT_EQ(preview.ZoomStep(), 25);
  EXPECT_EQ(preview.ZoomState(), zsZoomOther);
  EXPECT_EQ(preview.TotalPages(), 0);
  // Zero stands for no current page; as soon as there are pages the number runs from 1.
  EXPECT_EQ(preview.CurrentPage(), 0);
  EXPECT_FALSE(preview.Busy());
}

// The lower limit is 10 and the upper one 400 until it is set, so 5 and -30 both end at 10 and 401
// ends at 400. A zoom outside the limits is moved to the nearer one and raises no error.
TEST(PrintPreview, ZoomIsClampedToItsLimits) {
  struct Case {
    int32_t zoomMax;
    int32_t asked;
    int32_t expected;
  };
  const Case cases[] = {{400, 250, 250},      {400, 5, 10},    {400, -30, 10}, {400, 401, 400},
                        {400, 99999999, 400}, {600, 500, 500}, {600, 601, 600}};
  for (const Case& c : cases) {
    TPrintPreview preview;
    // The limit has to be set before the zoom: asking for 500 under the starting limit of 400
    // would be cut to 400, and raising the limit afterwards would not bring the 500 back.
    preview.SetZoomMax(c.zoomMax);
    preview.SetZoom(c.asked);
    EXPECT_EQ(preview.Zoom(), c.expected) << c.asked << " under " << c.zoomMax;
  }
}

TEST(PrintPreview, LoweringTheLimitPullsTheZoomIn) {
  TPrintPreview preview;
  preview.SetZoom(300);
  preview.SetZoomMax(200);
  EXPECT_EQ(preview.Zoom(), 200);
  // A lower limit above the upper one takes the upper one along. With the maximum at 200, a
  // minimum of 250 makes both limits 250, and the zoom of 200 has to rise to 250 as well.
  preview.SetZoomMin(250);
  EXPECT_EQ(preview.ZoomMin(), 250);
  EXPECT_EQ(preview.ZoomMax(), 250);
  EXPECT_EQ(preview.Zoom(), 250);
}

TEST(PrintPreview, ZoomChangesAreSignalledOnce) {
  TPrintPreview preview;
  int32_t spy = 0;
  QObject::connect(&preview, &TPrintPreview::ZoomChanged, [&] { ++spy; });
  preview.SetZoom(150);
  preview.SetZoom(150);
  EXPECT_EQ(spy, 1);
  // The signal depends on the zoom after clamping, not on the number asked for. 1000 becomes 400
  // and signals; asking for 400 next changes nothing and stays silent, so the count ends at 2.
  preview.SetZoom(1000);
  preview.SetZoom(400);
  EXPECT_EQ(spy, 2);
}

TEST(PrintPreview, SheetFollowsZoomAndPaper) {
  TPrintPreview preview;
  // Changing the units converts the paper's measures instead of reading the old numbers in the new
  // unit: 21590 x 96 / 2540 = 816.
  preview.SetUnits(mmPixel);
  // Letter at 96 pixels per inch.
  EXPECT_EQ(preview.PaperSize(), QSize(816, 1056));
  preview.SetPaperSize(794, 1123);
  preview.SetZoom(50);
  // Half of 794 is 397; half of 1123 is 561.5, which is rounded up to 562.
  EXPECT_EQ(preview.SheetPixelSize(), QSize(397, 562));
  // The inner widget is larger than the sheet by one margin on either side, which is why the
  // margin counts twice in both directions.
  EXPECT_EQ(preview.widget()->size(),
            QSize(397 + 2 * TPrintPreview::kSheetMargin, 562 + 2 * TPrintPreview::kSheetMargin));
  // Both sides must lie between 1 and kMaxPaperSide. A refused size must leave the earlier paper
  // in place, as the check after these two calls shows.
  EXPECT_THROW(preview.SetPaperSize(0, 100), EPrintPreviewError);
  EXPECT_THROW(preview.SetPaperSize(100, TPrintPreview::kMaxPaperSide + 1), EPrintPreviewError);
  EXPECT_EQ(preview.PaperSize(), QSize(794, 1123));
  // A number that is none of the zoom states is refused with an exception and not clamped as a
  // zoom would be.
  EXPECT_THROW(preview.SetZoomState(7), EPrintPreviewError);
}

// The fitting states against the view's free space, for view sizes from
// wide to tall.
TEST(PrintPreview, FittingStatesFollowTheViewOnResize) {
  const int32_t margins = 2 * TPrintPreview::kSheetMargin;
  for (TZoomState state : {zsZoomToWidth, zsZoomToHeight, zsZoomToFit}) {
    TPrintPreview preview;
    preview.SetUnits(mmPixel);
    preview.SetPaperSize(800, 1000);
    preview.resize(300, 300);
    preview.show();
    // The state is set before the signal is connected, so the zoom change of this first fitting is
    // not counted.
    preview.SetZoomState(state);
    int32_t spy = 0;
    QObject::connect(&preview, &TPrintPreview::ZoomChanged, [&] { ++spy; });
    for (QSize size : {QSize(600, 400), QSize(420, 900), QSize(1200, 1600), QSize(200, 150)}) {
      preview.resize(size);
      // Layout and scroll bar changes may be posted as events; they have to be handled before the
      // sizes and the scroll bars' visibility are read.
      QApplication::processEvents();
      // This is the viewport's size as if no scroll bar were shown, so the limits computed from it
      // do not depend on whether one is visible at the moment.
      const QSize view = preview.maximumViewportSize();
      const QSize sheet = preview.SheetPixelSize();
      const int32_t zoom = preview.Zoom();
      SCOPED_TRACE(::testing::Message() << "state " << state << ", view " << view.width() << " x " << view.height());
      EXPECT_EQ(preview.ZoomState(), state);
      // Whole number division rounds down, which keeps the sheet from growing past the free space.
      // With 580 free pixels for a sheet of 800 the result is 72, and the sheet is 576 pixels
      // wide; rounding up to 73 would make it 584 and call for a scroll bar.
      const int32_t byWidth = 100 * (view.width() - margins) / 800;
      const int32_t byHeight = 100 * (view.height() - margins) / 1000;
      if (state == zsZoomToFit) {
        EXPECT_EQ(zoom, std::clamp(std::min(byWidth, byHeight), 10, 400));
        // At 10 percent the lower limit may have stopped the zoom, and then the sheet can be
        // larger than the view. Only above it must the sheet fit and both scroll bars stay away.
        if (zoom > 10) {
          EXPECT_LE(sheet.width() + margins, view.width());
          EXPECT_LE(sheet.height() + margins, view.height());
          EXPECT_FALSE(preview.horizontalScrollBar()->isVisible());
          EXPECT_FALSE(preview.verticalScrollBar()->isVisible());
        }
      } else if (state == zsZoomToWidth) {
        // Where the sheet is taller than the view the scroll bar takes its share.
        EXPECT_LE(zoom, std::clamp(byWidth, 10, 400));
        // Ten points of zoom are 80 pixels of an 800 pixel sheet, which leaves room for a vertical
        // scroll bar without tying the test to the width a style gives it.
        EXPECT_GE(zoom, std::clamp(byWidth - 10, 10, 400));
        if (zoom > 10) EXPECT_LE(sheet.width() + margins, preview.viewport()->width());
        if (zoom > 10) EXPECT_FALSE(preview.horizontalScrollBar()->isVisible());
      } else {
        // The mirror image of fitting the width: here a horizontal scroll bar may take from the
        // height, and ten points are 100 pixels of the 1000 pixel sheet.
        EXPECT_LE(zoom, std::clamp(byHeight, 10, 400));
        EXPECT_GE(zoom, std::clamp(byHeight - 10, 10, 400));
        if (zoom > 10) EXPECT_LE(sheet.height() + margins, preview.viewport()->height());
        if (zoom > 10) EXPECT_FALSE(preview.verticalScrollBar()->isVisible());
      }
    }
    // One signal for each of the four sizes. Neighbouring sizes need different zooms, so none is
    // skipped, and a scroll bar that appears during the fitting must not cause a second signal.
    EXPECT_EQ(spy, 4);
  }
}

TEST(PrintPreview, AnOwnZoomStaysOnResize) {
  TPrintPreview preview;
  preview.SetUnits(mmPixel);
  preview.resize(300, 300);
  preview.show();
  preview.SetZoomState(zsZoomToFit);
  const int32_t fitted = preview.Zoom();
  // Setting a zoom by number leaves the fitting state, so the later resize has nothing to refit. A
  // view of 300 pixels shows the 816 pixel sheet at less than 40 percent, so 50 more stays well
  // within the limits.
  preview.SetZoom(fitted + 50);
  EXPECT_EQ(preview.ZoomState(), zsZoomOther);
  preview.resize(900, 900);
  QApplication::processEvents();
  EXPECT_EQ(preview.Zoom(), fitted + 50);
}

TEST(PrintPreview, DocumentIsBusyWhileBeingMade) {
  TPrintPreview preview;
  // There is a canvas only while a page is being drawn, so asking for one before BeginDoc or after
  // EndDoc throws.
  EXPECT_THROW(preview.Canvas(), EPrintPreviewError);
  preview.BeginDoc();
  EXPECT_TRUE(preview.Busy());
  EXPECT_EQ(preview.State(), psCreating);
  // While a document is being made, calls that would disturb it are refused in two ways: BeginDoc,
  // Clear and SetDirectPrint throw, whereas BeginEdit returns false. Callers of BeginEdit have to
  // test its result.
  EXPECT_THROW(preview.BeginDoc(), EPrintPreviewError);
  EXPECT_THROW(preview.Clear(), EPrintPreviewError);
  EXPECT_THROW(preview.SetDirectPrint(true), EPrintPreviewError);
  EXPECT_FALSE(preview.BeginEdit(1));
  preview.NewPage();
  preview.EndDoc();
  EXPECT_FALSE(preview.Busy());
  // One page comes from BeginDoc and one from NewPage, though nothing was drawn on either. EndDoc
  // leaves the first page as the current one.
  EXPECT_EQ(preview.TotalPages(), 2);
  EXPECT_EQ(preview.CurrentPage(), 1);
  EXPECT_THROW(preview.Canvas(), EPrintPreviewError);
  EXPECT_THROW(preview.NewPage(), EPrintPreviewError);

  // A document begun at once ended holds one empty page.
  preview.BeginDoc();
  preview.EndDoc();
  // A new document replaces the pages of the one before; they would add up to three otherwise.
  EXPECT_EQ(preview.TotalPages(), 1);
  EXPECT_EQ(CentreColour(preview, 1), QColor(Qt::white));
  preview.Clear();
  EXPECT_EQ(preview.TotalPages(), 0);
  EXPECT_EQ(preview.CurrentPage(), 0);
}

TEST(PrintPreview, AbortDropsOnlyThePageBeingDrawn) {
  TPrintPreview preview;
  preview.BeginDoc();
  preview.Canvas().fillRect(QRect(0, 0, preview.PaperWidth(), preview.PaperHeight()), Qt::red);
  preview.NewPage();
  preview.Canvas().fillRect(QRect(0, 0, preview.PaperWidth(), preview.PaperHeight()), Qt::blue);
  // NewPage has already finished the red page, so Abort discards just the blue one and ends the
  // document with what was complete.
  preview.Abort();
  EXPECT_FALSE(preview.Busy());
  EXPECT_EQ(preview.TotalPages(), 1);
  EXPECT_EQ(CentreColour(preview, 1), QColor(Qt::red));

  ASSERT_TRUE(preview.BeginEdit(1));
  preview.Canvas().fillRect(QRect(0, 0, preview.PaperWidth(), preview.PaperHeight()), Qt::green);
  // Aborting an edit drops the new drawing and not the page: the page keeps the picture it had
  // before BeginEdit.
  preview.Abort();
  EXPECT_FALSE(preview.Busy());
  EXPECT_EQ(CentreColour(preview, 1), QColor(Qt::red));
  preview.Abort();  // nothing being made: nothing happens
  EXPECT_EQ(preview.TotalPages(), 1);
}

TEST(PrintPreview, CurrentPageStaysAmongThePages) {
  TPrintPreview preview;
  MakeFilledPages(preview, {Qt::red, Qt::green, Qt::blue});
  int32_t spy = 0;
  QObject::connect(&preview, &TPrintPreview::CurrentPageChanged, [&] { ++spy; });
  preview.SetCurrentPage(3);
  EXPECT_EQ(preview.CurrentPage(), 3);
  // 9 is moved to the last page, which is already current, so no signal follows. -1 is moved to
  // page 1. The two signals are those for 1 to 3 and 3 to 1.
  preview.SetCurrentPage(9);
  EXPECT_EQ(preview.CurrentPage(), 3);
  preview.SetCurrentPage(-1);
  EXPECT_EQ(preview.CurrentPage(), 1);
  EXPECT_EQ(spy, 2);
}

TEST(PrintPreview, EditRedrawsOnePage) {
  TPrintPreview preview;
  MakeFilledPages(preview, {Qt::red, Qt::blue});
  int32_t changed = 0;
  // Connected after the pages are made, so the count covers the edit alone, from BeginEdit to
  // EndEdit.
  QObject::connect(&preview, &TPrintPreview::Changed, [&] { ++changed; });
  ASSERT_TRUE(preview.BeginEdit(2));
  EXPECT_TRUE(preview.Busy());
  EXPECT_EQ(preview.State(), psEditing);
  // The old contents lie beneath what is drawn now.
  preview.Canvas().fillRect(QRect(0, 0, preview.PaperWidth() / 2, preview.PaperHeight()), Qt::green);
  preview.EndEdit();
  EXPECT_FALSE(preview.Busy());
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(preview.TotalPages(), 2);
  EXPECT_EQ(CentreColour(preview, 1), QColor(Qt::red));
  // Green covers the left half, pixels 0 to 19 of the 40. The probe at 5 lies in it, while the one
  // at 35 still shows the blue of the old contents.
  const QImage second = preview.RenderPage(2, QSize(40, 50));
  EXPECT_EQ(second.pixelColor(5, 25), QColor(Qt::green));
  EXPECT_EQ(second.pixelColor(35, 25), QColor(Qt::blue));

  // Page numbers outside 1 to 2 give false, and the preview must not be left in the editing state.
  EXPECT_FALSE(preview.BeginEdit(0));
  EXPECT_FALSE(preview.BeginEdit(3));
  EXPECT_FALSE(preview.Busy());
}

TEST(PrintPreview, PagesRenderAtPrintResolution) {
  TPrintPreview preview;
  EXPECT_EQ(preview.PagePixelSizeAt(300), QSize(2550, 3300));
  EXPECT_EQ(preview.PagePixelSizeAt(600), QSize(5100, 6600));
  // trunc, not round: 21590 x 299 / 2540 = 2541.5...
  EXPECT_EQ(preview.PagePixelSizeAt(299), QSize(2541, 3289));
  // A resolution of zero and one far too high both throw, so a caller gets no size that could not
  // be rendered.
  EXPECT_THROW(preview.PagePixelSizeAt(0), EPrintPreviewError);
  EXPECT_THROW(preview.PagePixelSizeAt(100000), EPrintPreviewError);

  preview.BeginDoc();
  // One inch square, one inch from the paper's top left corner.
  preview.Canvas().fillRect(QRect(kInch, kInch, kInch, kInch), Qt::black);
  preview.EndDoc();
  const QImage page = preview.RenderPage(1, preview.PagePixelSizeAt(300));
  ASSERT_EQ(page.size(), QSize(2550, 3300));
  // At 300 dpi the square covers pixels 300 to 599 in both directions. The probes come in pairs on
  // either side of each edge, so a shift by a single pixel fails the test. The last probe is the
  // bottom right corner of the 2550 x 3300 picture.
  const struct {
    int x, y;
    QColor colour;
  } probes[] = {{299, 450, Qt::white}, {300, 450, Qt::black}, {599, 450, Qt::black},
                {600, 450, Qt::white}, {450, 299, Qt::white}, {450, 300, Qt::black},
                {450, 599, Qt::black}, {450, 600, Qt::white}, {2549, 3299, Qt::white}};
  for (const auto& probe : probes)
    EXPECT_EQ(page.pixelColor(probe.x, probe.y), probe.colour) << probe.x << ", " << probe.y;

  EXPECT_THROW(preview.RenderPage(2, QSize(10, 10)), EPrintPreviewError);
  EXPECT_THROW(preview.RenderPage(1, QSize(0, 10)), EPrintPreviewError);
  // A side of 40000 is refused although the picture would have just 400,000 pixels; the next call
  // is about area, as 30000 x 30000 is 900 million pixels.
  EXPECT_THROW(preview.RenderPage(1, QSize(40000, 10)), EPrintPreviewError);
  EXPECT_THROW(preview.RenderPage(1, QSize(30000, 30000)), EPrintPreviewError);
}

// Text drawn in paper units keeps its size whatever the picture's
// resolution: the recorded page knows no screen.
TEST(PrintPreview, TextScalesWithThePage) {
  TPrintPreview preview;
  preview.BeginDoc();
  QFont font("DejaVu Sans");
  // A pixel here is one unit of the canvas, so 2540 of them are an inch of paper. A size in points
  // would bring in the resolution of the paint device.
  font.setPixelSize(kInch);  // one inch high
  preview.Canvas().setFont(font);
  preview.Canvas().drawText(QRect(0, 0, preview.PaperWidth(), 2 * kInch), Qt::AlignLeft | Qt::AlignTop, "HHHH");
  preview.EndDoc();
  for (int32_t dpi : {75, 300}) {
    const QImage page = preview.RenderPage(1, preview.PagePixelSizeAt(dpi));
    // The first and last rows with a dark pixel give the height of the letters; -1 means that no
    // such row has been found yet. A row is left at its first dark pixel, since one is enough. If
    // nothing were drawn the height would come out as one pixel, far from the expected value.
    int32_t top = -1, bottom = -1;
    for (int32_t y = 0; y < 2 * dpi; ++y) {
      for (int32_t x = 0; x < 4 * dpi; ++x) {
        if (qGray(page.pixel(x, y)) < 128) {
          if (top < 0) top = y;
          bottom = y;
          break;
        }
      }
    }
    // DejaVu Sans capitals are 0.73 of the pixel size high.
    const double capHeight = double(bottom - top + 1) / dpi;
    // A row at 75 dpi is 0.013 inch high, so the tolerance allows about two rows there and nine at
    // 300 dpi.
    EXPECT_NEAR(capHeight, 0.73, 0.03) << dpi << " dpi";
  }
}

TEST(PrintPreview, PixelPaperRendersAtItsOwnSize) {
  TPrintPreview preview;
  preview.SetUnits(mmPixel);
  preview.SetPaperSize(794, 1123);
  EXPECT_EQ(preview.PagePixelSizeAt(96), QSize(794, 1123));
  // The paper counts as 96 pixels per inch: 794 x 300 / 96 = 2481.25 and 1123 x 300 / 96 =
  // 3509.375, both cut to whole pixels. At 96 dpi the size comes back unchanged.
  EXPECT_EQ(preview.PagePixelSizeAt(300), QSize(2481, 3509));
}

TEST(PrintPreview, KeysReachTheHandlerFirst) {
  TPrintPreview preview;
  int32_t seen = 0;
  QObject::connect(&preview, &TPrintPreview::KeyDown, [&](QKeyEvent* aEvent) {
    ++seen;
    if (aEvent->modifiers() & Qt::ControlModifier) aEvent->accept();
  });
  QKeyEvent ctrlMinus(QEvent::KeyPress, Qt::Key_Minus, Qt::ControlModifier);
  // sendEvent delivers the event before it returns, so whether it was accepted can be read
  // straight away. The handler sees both keys but accepts just the one with Ctrl.
  QApplication::sendEvent(&preview, &ctrlMinus);
  EXPECT_TRUE(ctrlMinus.isAccepted());
  QKeyEvent plain(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  QApplication::sendEvent(&preview, &plain);
  EXPECT_EQ(seen, 2);
}

TEST(PrintPreview, DirectPrintWithoutPrinterFails) {
  TPrintPreview preview;
  // Direct print can be switched on without a target; the error comes from BeginDoc, which must
  // leave the preview idle when it throws.
  preview.SetDirectPrint(true);
  EXPECT_THROW(preview.BeginDoc(), EPrintPreviewError);
  EXPECT_FALSE(preview.Busy());
}

// Direct printing into a PDF file: pdfinfo counts the pages and reads the
// title, pdftotext finds each page's text on its own sheet and pdftoppm
// shows the square where the paper units put it.
TEST(PrintPreview, DirectPrintSendsThePagesToThePrinter) {
  glyphtide::testing::TempDir dir;
  const std::string pdf = (dir.path() / "printed.pdf").string();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf));
  printer.setPageSize(QPageSize(QPageSize::Letter));

  TPrintPreview preview;
  // The red page is made before direct print is switched on, so it is recorded for the screen. It
  // must still be there, unchanged, after the three printed pages.
  MakeFilledPages(preview, {Qt::red});
  preview.SetPrintTarget(&printer);
  preview.SetDirectPrint(true);
  preview.SetTitle("Glyphtide Template");
  preview.BeginDoc();
  EXPECT_EQ(preview.State(), psPrinting);
  QFont font("DejaVu Sans");
  font.setPixelSize(kInch / 2);
  for (int32_t page = 1; page <= 3; ++page) {
    if (page > 1) preview.NewPage();
    QPainter& canvas = preview.Canvas();
    canvas.setFont(font);
    // The text's baseline is four inches down, clear of the square, which lies between one and two
    // inches. The square moves right with the page number, so swapped pages would show.
    canvas.drawText(QPoint(kInch, 4 * kInch), QString("Sheet %1").arg(page));
    canvas.fillRect(QRect(page * kInch, kInch, kInch, kInch), Qt::black);
  }
  preview.EndDoc();
  EXPECT_FALSE(preview.Busy());
  EXPECT_EQ(preview.PrintedPages(), 3);
  // The pages on screen stay.
  EXPECT_EQ(preview.TotalPages(), 1);
  EXPECT_EQ(preview.CurrentPage(), 1);
  EXPECT_EQ(CentreColour(preview, 1), QColor(Qt::red));

  int status = 0;
  // Read after EndDoc, which completes the file. The blanks in the expected strings are those of
  // pdfinfo's aligned columns and have to match exactly.
  const std::string info = CommandOutput("pdfinfo " + ShellQuoted(pdf), status);
  ASSERT_EQ(status, 0) << "pdfinfo (poppler-utils) missing or failed";
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  EXPECT_NE(info.find("Title:           Glyphtide Template"), std::string::npos) << info;
  // PDF points are 72 to the inch: 8.5 x 72 = 612 and 11 x 72 = 792.
  EXPECT_NE(info.find("612 x 792 pts (letter)"), std::string::npos) << info;
  for (int32_t page = 1; page <= 3; ++page) {
    const std::string n = std::to_string(page);
    const std::string text = CommandOutput("pdftotext -f " + n + " -l " + n + " " + ShellQuoted(pdf) + " -", status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(text.find("Sheet " + n), std::string::npos) << text;

    // At 10 dpi an inch is 10 pixels: the square spans page..page+1 inches
    // across and 1..2 inches down.
    const std::string ppm = (dir.path() / ("p" + n)).string();
    // With -singlefile the tool adds no page number to the file name, and -gray makes it a .pgm,
    // so the name of the result is known: p2.pgm for page 2.
    CommandOutput(
        "pdftoppm -r 10 -gray -f " + n + " -l " + n + " -singlefile " + ShellQuoted(pdf) + " " + ShellQuoted(ppm),
        status);
    ASSERT_EQ(status, 0);
    QImage sheet(QString::fromStdString(ppm + ".pgm"));
    ASSERT_EQ(sheet.size(), QSize(85, 110));
    // For page 2 the probes are (25, 15) inside the square, (17, 15) to its left and (25, 8) above
    // it. The thresholds leave room for grey edges from smoothing.
    EXPECT_LT(qGray(sheet.pixel(page * 10 + 5, 15)), 64) << page;
    EXPECT_GT(qGray(sheet.pixel(page * 10 - 3, 15)), 192) << page;
    EXPECT_GT(qGray(sheet.pixel(page * 10 + 5, 8)), 192) << page;
  }
}

TEST(PrintPreview, PrintableAreaKeepsThePrintersLeastMargins) {
  glyphtide::testing::TempDir dir;
  QPdfWriter writer(QString::fromStdString((dir.path() / "margins.pdf").string()));
  // The page has margins of 10 mm set, but the device needs no more than 5, 6, 7 and 8 mm at left,
  // top, right and bottom. The expected area follows the second group, and 5 mm are 500 units.
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                   QPageLayout::Millimeter, QMarginsF(5, 6, 7, 8)));
  TPrintPreview preview;
  preview.SetPrintTarget(&writer);
  // Without direct print the target's margins do not count and the whole paper is returned.
  EXPECT_EQ(preview.PrintableArea(), QRect(0, 0, 21590, 27940));
  preview.SetDirectPrint(true);
  // A QRect made from two points includes the second one, hence the -1: the last column is 21590 -
  // 700 - 1 = 20889.
  EXPECT_EQ(preview.PrintableArea(), QRect(QPoint(500, 600), QPoint(21590 - 700 - 1, 27940 - 800 - 1)));
}

TEST(PrintPreview, PaperComesFromTheDevice) {
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Landscape);
  TPrintPreview preview;
  preview.SetPaperFromDevice(printer);
  // A4 is 210 x 297 mm; landscape swaps the sides, so orientation is taken over along with size.
  EXPECT_EQ(preview.PaperSize(), QSize(29700, 21000));
  preview.SetUnits(mmPixel);
  // 29700 x 96 / 2540 = 1122.5 and 21000 x 96 / 2540 = 793.7; the paper's size is rounded here,
  // unlike the size of a rendered page, which is cut.
  EXPECT_EQ(preview.PaperSize(), QSize(1123, 794));
}

}  // namespace
}  // namespace glyphtide
