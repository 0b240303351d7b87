// The engine's page check (which page of the template a page is) on pages
// drawn by the program's own page drawing, with its logo, title and
// header font: saved at 300 dpi and scanned at 150 to 600 dpi, none is
// refused, turned or moved; with captions or with the header alone, a
// turned page, another template's page and a page in another's place are
// told. Where the drawing prints in another face, none is refused either.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QFontDatabase>
#include <QImage>

#include "foundation/text.h"
#include "handwriting/page_analysis.h"
#include "handwriting/page_placement.h"
#include "handwriting/template_characters.h"
#include "shell/templates/template_base_font.h"
#include "shell/templates/tests/template_page_fixtures.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

TBitmap32 BitmapOfDrawnPage(const QImage& aPage) {
  const QImage rgb = aPage.convertToFormat(QImage::Format_RGB32);
  TBitmap32 page(rgb.width(), rgb.height());
  for (int y = 0; y < rgb.height(); ++y) std::memcpy(page.ScanLine(y), rgb.constScanLine(y), size_t(rgb.width()) * 4);
  return page;
}

// The page saved at aSavedDpi as a scanner at aScanDpi sees it.
QImage ScannedAt(const QImage& aPage, int32_t aSavedDpi, int32_t aScanDpi) {
  if (aScanDpi == aSavedDpi) return aPage;
  return aPage.scaled(aPage.width() * aScanDpi / aSavedDpi, aPage.height() * aScanDpi / aSavedDpi,
                      Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Where the page stage places the page given as aGivenPage.
TPagePlacement PlaceProgramPage(const TFontTemplate& aTemplate, const QImage& aPicture, int32_t aGivenPage) {
  const TBitmap32 page = BitmapOfDrawnPage(aPicture);
  TBlackAndWhiteGrid mask;
  mask.SetSize(page.Width(), page.Height());
  EXPECT_GT(FindTemplateFrame(page, mask, BlackThresholdCorners(DetectPageThreshold(page))).Count, 0);
  const TFrameRecord area = FindFrameCorners(mask, aTemplate.PageHeader());
  EXPECT_TRUE(CellAreaUsable(area, aTemplate.TableRows));
  return TPagePlacer(aTemplate).Place(page, mask, area, aGivenPage);
}

constexpr int32_t kSavedDpi = 300;

TEST(ProgramPagePlacement, NoFalseAlarmOnPagesSavedAndScanned) {
  const char16_t* const templates[] = {u"Basic Character Set", u"Basic and Extended Characters", u"Signatures",
                                       u"Symbol or Dingbat"};
  testing::TPageInputs inputs;
  for (const bool captions : {true, false}) {
    testing::TBuiltInTemplates builtIns;
    for (const char16_t* name : templates) {
      TFontTemplate& t = builtIns.Get(name);
      if (!captions) t.CellCaptionPosition = TFontTemplate::kNoCaptionBand;
      for (int32_t page = 1; page <= t.NumPages(); ++page) {
        const QImage saved = testing::DrawPageImage(inputs, t, page, kSavedDpi);
        std::vector<int32_t> scans = {150, kSavedDpi};
        if (page == 1) scans.push_back(600);
        for (const int32_t dpi : scans) {
          const std::string label = ToUtf8(name) + " page " + std::to_string(page) + " at " + std::to_string(dpi) +
                                    " dpi" + (captions ? "" : ", no captions");
          const TPagePlacement placement = PlaceProgramPage(t, ScannedAt(saved, kSavedDpi, dpi), page);
          EXPECT_EQ(placement.TemplatePage, page) << label;
          EXPECT_FALSE(placement.Turned.has_value()) << label;
          EXPECT_TRUE(placement.Checked) << label;
        }
      }
    }
  }
}

TEST(ProgramPagePlacement, TurnedMovedAndOtherTemplatesPagesAreTold) {
  struct TCase {
    const char16_t* DrawnTemplate;
    int32_t DrawnPage;
    const char16_t* GivenTemplate;
    int32_t GivenAs;
    bool Captions;
    bool Turn;
    int32_t ScanDpi;
    int32_t Expected;  // 0: refused
  } cases[] = {
      {u"Basic and Extended Characters", 2, u"Basic Character Set", 1, true, false, 150, 0},
      {u"Basic and Extended Characters", 2, u"Basic Character Set", 1, false, false, 150, 0},
      {u"Symbol or Dingbat", 1, u"Basic and Extended Characters", 2, false, false, 300, 0},
      {u"Basic Character Set", 1, u"Signatures", 1, false, false, 150, 0},
      {u"Basic and Extended Characters", 2, u"Basic and Extended Characters", 1, true, false, 150, 2},
      {u"Basic and Extended Characters", 2, u"Basic and Extended Characters", 1, false, false, 150, 2},
      {u"Symbol or Dingbat", 3, u"Symbol or Dingbat", 1, false, false, 300, 3},
      {u"Basic and Extended Characters", 1, u"Basic and Extended Characters", 2, false, true, 150, 1},
      {u"Basic Character Set", 1, u"Basic Character Set", 1, true, true, 150, 1},
  };
  testing::TPageInputs inputs;
  for (const TCase& c : cases) {
    const std::string label = ToUtf8(c.DrawnTemplate) + " page " + std::to_string(c.DrawnPage) + " as " +
                              ToUtf8(c.GivenTemplate) + " page " + std::to_string(c.GivenAs) +
                              (c.Captions ? "" : ", no captions") + (c.Turn ? ", turned" : "");
    testing::TBuiltInTemplates builtIns;
    TFontTemplate& drawn = builtIns.Get(c.DrawnTemplate);
    TFontTemplate& given = builtIns.Get(c.GivenTemplate);
    if (!c.Captions) {
      drawn.CellCaptionPosition = TFontTemplate::kNoCaptionBand;
      given.CellCaptionPosition = TFontTemplate::kNoCaptionBand;
    }
    QImage page = ScannedAt(testing::DrawPageImage(inputs, drawn, c.DrawnPage, kSavedDpi), kSavedDpi, c.ScanDpi);
    if (c.Turn) page = page.mirrored(true, true);
    const TPagePlacement placement = PlaceProgramPage(given, page, c.GivenAs);
    EXPECT_TRUE(placement.Checked) << label;
    EXPECT_EQ(placement.TemplatePage, c.Expected) << label;
    if (c.Expected > 0) EXPECT_EQ(placement.Turned.has_value(), c.Turn) << label;
  }
}

// A face installed under a family the page drawing asks for (regular and
// bold, as it checks), for the lifetime of the object: the machine the
// page is printed on has that family, here in another design.
class TInstalledStandIn {
 public:
  TInstalledStandIn(const char* aFamily, const char* aRegular, const char* aBold) {
    // fontTools writes the face with the family's names.
    const std::filesystem::path script = fDir.path() / "rename.py";
    std::ofstream(script) << R"(import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
names = font["name"]
style = names.getDebugName(2)
names.names = [n for n in names.names if n.nameID not in (16, 17)]
for nameID, text in ((1, sys.argv[3]), (4, sys.argv[3] + " " + style), (6, sys.argv[3].replace(" ", "") + "-" + style)):
    names.setName(text, nameID, 3, 1, 0x409)
    names.setName(text, nameID, 1, 0, 0)
font.save(sys.argv[2])
)";
    for (const char* file : {aRegular, aBold}) {
      const std::filesystem::path renamed = fDir.path() / std::filesystem::path(file).filename();
      const std::string command = "/usr/bin/python3 '" + script.string() + "' '" + file + "' '" + renamed.string() +
                                  "' '" + aFamily + "'";
      EXPECT_EQ(std::system(command.c_str()), 0) << command;
      const int id = QFontDatabase::addApplicationFont(QString::fromStdString(renamed.string()));
      EXPECT_GE(id, 0) << renamed;
      fIds.push_back(id);
    }
  }
  ~TInstalledStandIn() {
    for (const int id : fIds) QFontDatabase::removeApplicationFont(id);
  }

 private:
  testing::TempDir fDir;
  std::vector<int> fIds;
};

// The program's own page drawing where Verdana, Arial or Times New Roman
// is installed (stood in for by FreeSans, Liberation Sans and Liberation
// Serif under those names): header and captions print in that face. Full
// pages and a short last page, with captions and without, saved and
// scanned: none is refused, turned or moved.
TEST(ProgramPagePlacement, NoFalseAlarmWhereThePageDrawingPrintsInAnotherFace) {
  struct TStandIn {
    const char16_t* Family;
    const char* Regular;
    const char* Bold;
  } standIns[] = {
      {u"Verdana", "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
       "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf"},
      {u"Arial", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
       "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"},
      {u"Times New Roman", "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
       "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf"},
  };
  testing::TPageInputs inputs;
  for (const TStandIn& face : standIns) {
    // Verdana and Arial come before Times New Roman: only one is installed at a time.
    const TInstalledStandIn installed(ToUtf8(face.Family).c_str(), face.Regular, face.Bold);
    ASSERT_EQ(TemplateBaseFont().Family, TText(face.Family));
    for (const int32_t captions : {0, int32_t(TFontTemplate::kNoCaptionBand)}) {
      for (const int32_t extra : {0, 4}) {
        testing::TBuiltInTemplates builtIns;
        TFontTemplate& t = builtIns.Get(extra ? u"Basic Character Set" : u"Basic and Extended Characters");
        t.SetName(u"My Handwriting Set");
        t.CellCaptionPosition = captions;
        if (extra) AssignCharacters(*t.Characters, CharactersToText(*t.Characters) + u",$100-$103");
        for (int32_t page = 1; page <= t.NumPages(); ++page) {
          const QImage saved = testing::DrawPageImage(inputs, t, page, kSavedDpi);
          std::vector<int32_t> scans = {150, kSavedDpi};
          if (page == 1) scans.push_back(600);
          for (const int32_t dpi : scans) {
            const std::string label = ToUtf8(face.Family) + (extra ? ", short last page" : ", full pages") +
                                      ", captions " + std::to_string(captions) + ", page " + std::to_string(page) +
                                      " at " + std::to_string(dpi) + " dpi";
            const TPagePlacement placement = PlaceProgramPage(t, ScannedAt(saved, kSavedDpi, dpi), page);
            EXPECT_EQ(placement.TemplatePage, page) << label;
            EXPECT_FALSE(placement.Turned.has_value()) << label;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace glyphtide
