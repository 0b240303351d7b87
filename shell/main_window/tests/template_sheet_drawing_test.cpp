/*
 * Tests how template sheets look once they reach paper, by reading back the PDF they are printed
 * to. One test draws the same page twice, saved as a PNG and printed then rasterised, and compares
 * where the dark lines fall. The other prints a whole job, then a single sheet, and looks for the
 * expected words on the pages. Both draw through the fixture's drawer callback, which joins the
 * settings, the built-in logo and one template, and both need poppler's command line tools.
 */
#include "shell/main_window/template_sheet_drawing.h"

#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QPrinter>

#include <gtest/gtest.h>

#include "handwriting/font_templates.h"
#include "services/app_settings.h"
#include "shell/picture_saving.h"
#include "shell/preview/print_preview.h"
#include "shell/preview/template_picture_export.h"
#include "shell/preview/tests/pdf_sheets.h"
#include "shell/templates/template_pictures.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using glyphtide::testing::CommandOutput;
using glyphtide::testing::ShellQuoted;

class SheetDrawingTest : public ::testing::Test {
 protected:
  SheetDrawingTest() { fTemplates.AddBuiltInTemplates(); }
  // An unknown name fails the test without stopping it: a function that returns a reference cannot
  // use the ASSERT macros, so the first template is returned to let the caller run on.
  const TFontTemplate& Template(const char16_t* aName) const {
    for (int32_t i = 0; i < fTemplates.Count(); ++i)
      if (fTemplates.Items(i)->Name() == aName) return *fTemplates.Items(i);
    ADD_FAILURE() << "no template " << ToUtf8(aName);
    return *fTemplates.Items(0);
  }
  // The callback keeps a reference to aTemplate and a pointer to the fixture, so it must not
  // outlive either.
  TTemplateSheetDrawer Drawer(const TFontTemplate& aTemplate) {
    return [this, &aTemplate](TPrintPreview& aPreview, const TTemplateSheet& aSheet) {
      DrawTemplateSheet(aPreview, aSheet, TTemplateDrawingSources{fSettings, BuiltInLogo()}, aTemplate);
    };
  }

  TFontTemplates fTemplates;
  TAppSettings fSettings;
  glyphtide::testing::TempDir fDir;
};

// The centres of the dark runs along row y (or column x) of a grey picture.
std::vector<double> DarkRuns(const QImage& aPicture, int aLine, bool aAlongRow) {
  std::vector<double> centres;
  const int length = aAlongRow ? aPicture.width() : aPicture.height();
  int start = -1;
  // Runs one step past the end, where dark is false without a pixel being read, so that a run
  // touching the last pixel is closed too.
  for (int i = 0; i <= length; ++i) {
    const bool dark = i < length && qGray(aAlongRow ? aPicture.pixel(i, aLine) : aPicture.pixel(aLine, i)) < 128;
    if (dark && start < 0) start = i;
    if (!dark && start >= 0) {
      // The run covers start to i - 1. Dark pixels 225 to 228 end at i = 229 and give 226.5.
      centres.push_back((start + i - 1) / 2.0);
      start = -1;
    }
  }
  return centres;
}

// Printed to PDF and rasterised by pdftoppm at 300 dpi, a template page
// has its grid lines within 2 pixels of the page saved as a picture.
TEST_F(SheetDrawingTest, PrintedPageMatchesTheSavedPicture) {
  const TFontTemplate& basic = Template(u"Basic Character Set");
  TPrintPreview preview;
  const auto picturePath = fDir.path() / "page.png";
  SaveTemplatePagesAsPictures(preview, 1, Drawer(basic), picturePath, psfPng, 300);
  const QImage picture =
      QImage(QString::fromStdString(picturePath.string())).convertToFormat(QImage::Format_Grayscale8);
  // Letter paper, 8.5 by 11 inches, at 300 dpi.
  ASSERT_EQ(picture.size(), QSize(2550, 3300));

  const std::string pdf = (fDir.path() / "page.pdf").string();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf));
  printer.setPageSize(QPageSize(QPageSize::Letter));
  // The printer's page size has to be set before this, because the preview takes its paper from
  // the printer here.
  preview.SetPaperFromDevice(printer);
  PrintSheets(preview, printer, {TTemplateSheet{1, basic.NumPages(), tsmPage}}, Drawer(basic));
  int status = 0;
  const std::string raster = (fDir.path() / "printed").string();
  // With -singlefile pdftoppm adds no page number to the name, and -gray makes it write a .pgm,
  // hence the file name read below.
  CommandOutput("pdftoppm -r 300 -gray -singlefile " + ShellQuoted(pdf) + " " + ShellQuoted(raster), status);
  ASSERT_EQ(status, 0) << "pdftoppm (poppler-utils) missing or failed";
  const QImage printed = QImage(QString::fromStdString(raster + ".pgm")).convertToFormat(QImage::Format_Grayscale8);
  ASSERT_EQ(printed.size(), QSize(2550, 3300));

  // The frame's outer edges at x 225 and 2325: a row through the grid and a
  // column through it, their lines compared run by run.
  for (const auto& [line, alongRow] : {std::pair{2000, true}, std::pair{1000, false}, std::pair{1234, false}}) {
    const std::vector<double> saved = DarkRuns(picture, line, alongRow);
    const std::vector<double> fromPdf = DarkRuns(printed, line, alongRow);
    SCOPED_TRACE(::testing::Message() << (alongRow ? "row " : "column ") << line);
    // Two blank lines would agree with each other, so a minimum number of runs shows that the grid
    // was really crossed.
    ASSERT_GE(saved.size(), 10u);
    // Fatal, because the loop below indexes both lists with the same i.
    ASSERT_EQ(saved.size(), fromPdf.size());
    for (size_t i = 0; i < saved.size(); ++i) EXPECT_NEAR(saved[i], fromPdf[i], 2.0) << "line " << i;
    if (alongRow) {
      // The margins are equal: 225 pixels are 0.75 inch at 300 dpi, and 2550 - 225 = 2325.
      EXPECT_NEAR(saved.front(), 225, 3);
      EXPECT_NEAR(saved.back(), 2325, 3);
    }
  }
}

TEST_F(SheetDrawingTest, TheSheetsOfATwoPageTemplatePrintInOrder) {
  const TFontTemplate* twoPages = nullptr;
  for (int32_t i = 0; i < fTemplates.Count() && !twoPages; ++i)
    if (fTemplates.Items(i)->NumPages() == 2) twoPages = fTemplates.Items(i);
  ASSERT_NE(twoPages, nullptr);
  const std::string pdf = (fDir.path() / "sheets.pdf").string();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf));
  TPrintPreview preview;
  // Two template pages, the guidelines and the instructions make the four sheets counted below.
  TTemplatePrintJob(2, true, true).Print(preview, printer, TPrintAnswer(), Drawer(*twoPages));
  int status = 0;
  const std::string info = CommandOutput("pdfinfo " + ShellQuoted(pdf), status);
  // The run of spaces is pdfinfo's own column padding and has to match exactly.
  EXPECT_NE(info.find("Pages:           4"), std::string::npos) << info;
  const char* labels[] = {"Page 1 of 2", "Page 2 of 2", "Guidelines", "Instructions"};
  for (int page = 1; page <= 4; ++page) {
    const std::string text = glyphtide::testing::PdfPageText(pdf, page);
    EXPECT_NE(text.find(labels[page - 1]), std::string::npos) << page << ": " << text;
  }
  // The instruction page alone: the page names no template page.
  const std::string alone = (fDir.path() / "alone.pdf").string();
  // The same printer serves again under a new file name, so the four-sheet document is not
  // overwritten.
  printer.setOutputFileName(QString::fromStdString(alone));
  PrintSheets(preview, printer, {TTemplateSheet{0, 0, tsmInstructionsAlone}}, Drawer(*twoPages));
  const std::string text = glyphtide::testing::PdfPageText(alone, 1);
  EXPECT_NE(text.find("Instructions"), std::string::npos) << text;
  EXPECT_EQ(text.find("Page 1"), std::string::npos) << text;
}

}  // namespace
}  // namespace glyphtide
