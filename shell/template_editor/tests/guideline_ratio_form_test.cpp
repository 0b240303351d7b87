/*
 * Checks the guide-line ratios as a computed drawing, as a painted picture and in the dialog that
 * edits them. CellDrawing and PageDrawing turn a box and a set of ratios into a list of items, so
 * positions and labels are compared without pixels. PaintDrawing renders such lists into an image,
 * whose pixel brightness the tests then examine. The dialog tests hand over a template before
 * Initialize, and those that check the outcome read it after Finalize; one also carries it through
 * the template store and an XML file.
 */
#include "shell/template_editor/guideline_ratio_form.h"

#include <filesystem>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "handwriting/font_template.h"
#include "handwriting/font_templates.h"
#include "handwriting/template_characters.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

// The margins are 6 at the sides and 5 above and below: 112 - 12 = 100 and 110 - 10 = 100. With
// ratios that add up to 100 and no caption band, one unit is therefore one pixel.
const QRect kBox(0, 0, 112, 110);  // a 100 x 100 drawing rectangle inside

std::vector<int> LinePositions(const std::vector<TDrawnItem>& aItems, TDrawnKind aKind) {
  std::vector<int> positions;
  for (const TDrawnItem& item : aItems) {
    if (item.Kind == aKind) positions.push_back(aKind == dkHorizontalLine ? item.Rect.top() : item.Rect.left());
  }
  return positions;
}

std::vector<std::u16string> Labels(const std::vector<TDrawnItem>& aItems) {
  std::vector<std::u16string> labels;
  for (const TDrawnItem& item : aItems) {
    if (item.Kind == dkLabel) labels.push_back(item.Label);
  }
  return labels;
}

// Each line lies at the top plus the sum of the ratios so far, scaled to the height the caption
// band leaves. Five shares of 20 give 5 + 20 = 25, then 45, 65 and 85. A line whose share is 0, or
// that would fall on the bottom edge, is left out with its label.
TEST(GuidelineDrawingTest, CellLinesFollowTheRunningSum) {
  struct TCase {
    const char* Name;
    TGuidelineRatios Ratios;
    std::vector<int> Horizontal;
    std::vector<int> Vertical;
    std::vector<std::u16string> Labels;
  };
  auto ratios = [](int aPosition, double aCaption, int a, int x, int b, int d, int bottom) {
    TGuidelineRatios r;
    r.CellCaptionPosition = aPosition;
    r.CellRatioCaption = aCaption;
    r.CellRatioHeaderAscender = a;
    r.CellRatioAscenderxHeight = x;
    r.CellRatioxHeightBaseline = b;
    r.CellRatioBaselineDescender = d;
    r.CellRatioDescenderBottom = bottom;
    return r;
  };
  // Rectangle: left 6, top 5, 100 x 100 (Qt's bottom is top + height - 1).
  const TCase cases[] = {
      {"none: all five shares", ratios(4, 20, 20, 20, 20, 20, 20), {25, 45, 65, 85}, {},
       {u"Ascender", u"x-Height", u"Baseline", u"Descender"}},
      {"ascender 0: x-height at its own ratio", ratios(4, 20, 0, 40, 20, 20, 20), {45, 65, 85}, {},
       {u"x-Height", u"Baseline", u"Descender"}},
      {"descender to bottom 0: no descender line", ratios(4, 20, 25, 25, 25, 25, 0), {30, 55, 80}, {},
       {u"Ascender", u"x-Height", u"Baseline"}},
      {"top caption 20 %", ratios(0, 20.9, 20, 20, 20, 20, 20), {25, 41, 57, 73, 89}, {},
       {u"Caption", u"Ascender", u"x-Height", u"Baseline", u"Descender"}},
      {"left caption", ratios(1, 10, 50, 0, 0, 0, 50), {55}, {16}, {u"Caption", u"Ascender"}},
      {"bottom caption", ratios(2, 50, 50, 0, 0, 0, 50), {54, 30}, {}, {u"Caption", u"Ascender"}},
      {"right caption", ratios(3, 25, 50, 0, 0, 0, 50), {55}, {80}, {u"Caption", u"Ascender"}},
  };
  // With a top caption, 20.9 counts as 20 pixels, so its line is at 25 and the other 80 pixels
  // split into shares of 16: 41, 57, 73, 89. Bottom and right bands are measured back from Qt's
  // inclusive edge: 104 - 50 = 54 and 105 - 25 = 80. Lines are compared in drawing order, caption
  // first, hence {54, 30}.
  for (const TCase& c : cases) {
    const std::vector<TDrawnItem> items = CellDrawing(kBox, c.Ratios);
    EXPECT_EQ(LinePositions(items, dkHorizontalLine), c.Horizontal) << c.Name;
    EXPECT_EQ(LinePositions(items, dkVerticalLine), c.Vertical) << c.Name;
    EXPECT_EQ(Labels(items), c.Labels) << c.Name;
  }
  // Side captions are turned, left by 90 and right by 270 degrees. The index 2 depends on the
  // order in which CellDrawing emits its items.
  const std::vector<TDrawnItem> left = CellDrawing(kBox, ratios(1, 10, 50, 0, 0, 0, 50));
  EXPECT_EQ(left[2].Angle, 90);
  EXPECT_EQ(CellDrawing(kBox, ratios(3, 25, 50, 0, 0, 0, 50))[2].Angle, 270);
  // All ratios 0: no line, no division by zero.
  EXPECT_TRUE(LinePositions(CellDrawing(kBox, ratios(4, 0, 0, 0, 0, 0, 0)), dkHorizontalLine).empty());
}

TEST(GuidelineDrawingTest, PageHeaderLine) {
  // The header line lies at 5 + 100 * 1 / (1 + 3) = 30. With a share of 0 below it, it would
  // coincide with the bottom edge, so no line is drawn.
  TGuidelineRatios r;
  r.PageRatioTopHeader = 1;
  r.PageRatioHeaderBottom = 3;
  EXPECT_EQ(LinePositions(PageDrawing(kBox, r), dkHorizontalLine), std::vector<int>{30});
  EXPECT_EQ(Labels(PageDrawing(kBox, r)), std::vector<std::u16string>{u"Header"});
  r.PageRatioHeaderBottom = 0;
  EXPECT_TRUE(LinePositions(PageDrawing(kBox, r), dkHorizontalLine).empty());
}

TEST(GuidelineDrawingTest, RotatedLabelsAreDrawnAcrossTheBand) {
  TGuidelineRatios r;
  r.CellCaptionPosition = 1;
  r.CellRatioCaption = 30;
  // The image starts with undefined pixels, so the light background the scan relies on has to come
  // from PaintDrawing.
  QImage image(kBox.size(), QImage::Format_RGB32);
  QPainter painter(&image);
  PaintDrawing(painter, kBox, CellDrawing(kBox, r));
  painter.end();
  // The vertical label's ink lies inside the band, taller than wide.
  int minX = image.width(), maxX = -1, minY = image.height(), maxY = -1;
  // The left band of 30 reaches from x 6 to its line at 36. Scanning x 7 to 34 and y 6 to 103
  // stays clear of that line and of the rectangle's edges, so dark pixels here belong to the
  // label.
  for (int y = 6; y < 104; ++y) {
    for (int x = 7; x < 35; ++x) {
      if (qGray(image.pixel(x, y)) < 128) {
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
    }
  }
  ASSERT_GE(maxX, 0);
  EXPECT_GT(maxY - minY, 2 * (maxX - minX));
}

// Each guide line is drawn whole: its label stands above it, or hangs below
// it where the room above is too low, and no text crosses a line.
TEST(GuidelineDrawingTest, NoLabelCrossesAGuideLine) {
  TGuidelineRatios designed;
  TGuidelineRatios tight;  // no room above the first line of each drawing
  tight.CellRatioHeaderAscender = 2;
  tight.CellRatioAscenderxHeight = 20;
  tight.CellRatioxHeightBaseline = 40;
  tight.CellRatioBaselineDescender = 14;
  tight.PageRatioTopHeader = 1;
  tight.PageRatioHeaderBottom = 15;
  const QRect box(0, 0, 200, 180);
  for (const TGuidelineRatios* ratios : {&designed, &tight}) {
    for (const bool cell : {true, false}) {
      const std::vector<TDrawnItem> items = cell ? CellDrawing(box, *ratios) : PageDrawing(box, *ratios);
      QImage image(box.size(), QImage::Format_RGB32);
      QPainter painter(&image);
      PaintDrawing(painter, box, items);
      painter.end();
      int lines = 0;
      for (const TDrawnItem& item : items) {
        if (item.Kind != dkHorizontalLine) continue;
        ++lines;
        const int y = item.Rect.top();
        // The rows directly above and below a line must stay light. The limit of 200 is stricter
        // than the 128 used for ink, so it also catches greyish edges of smoothed glyphs.
        for (const int row : {y - 1, y + 1}) {
          for (int x = item.Rect.left() + 2; x < item.Rect.right() - 1; ++x)
            ASSERT_GT(qGray(image.pixel(x, row)), 200) << (cell ? "cell" : "page") << " line at " << y << ", x " << x;
        }
      }
      // Without this the loop above would pass on a drawing that has no lines.
      EXPECT_GE(lines, cell ? 4 : 1);
      // Every label was drawn: the picture holds more ink than the lines.
      int ink = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ink += qGray(image.pixel(x, y)) < 128;
      // Each line counts as a full box width and four more widths are added: a single page line
      // asks for more than (1 + 4) * 200 = 1000 dark pixels.
      EXPECT_GT(ink, (lines + 4) * box.width());
    }
  }
}

class GuidelineRatioFormTest : public ::testing::Test {
 protected:
  // The template has to be set before Initialize, which fills the controls from it. The form keeps
  // a pointer, so aTemplate must outlive the form's use of it.
  std::unique_ptr<TGuidelineRatioForm> MakeForm(TFontTemplate& aTemplate) {
    auto form = CreateForm<TGuidelineRatioForm>();
    form->TheFontTemplate = &aTemplate;
    form->Initialize();
    return form;
  }
};

TEST_F(GuidelineRatioFormTest, AReadOnlyTemplateDisablesEverythingAndKeepsItsValues) {
  TFontTemplates templates;
  templates.AddBuiltInTemplates();
  TFontTemplate& builtIn = *templates.Items(0);
  ASSERT_TRUE(builtIn.ReadOnly);
  const int32_t ascender = builtIn.CellRatioHeaderAscender;
  const double caption = builtIn.CellRatioCaption;
  auto form = MakeForm(builtIn);
  for (QWidget* control : std::initializer_list<QWidget*>{
           form->edPageRatioTopHeader, form->edPageRatioHeaderBottom, form->cbCaptionPosition, form->edRatioCaption,
           form->edRatioHeaderAscender, form->edRatioAscenderxHeight, form->edRatioxHeightBaseline,
           form->edRatioBaselineDescender, form->edRatioDescenderBottom, form->btnRevert}) {
    EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
  }
  EXPECT_TRUE(form->btnOk->isEnabled());
  EXPECT_EQ(form->edRatioHeaderAscender->value(), ascender);
  EXPECT_DOUBLE_EQ(form->edRatioCaption->value(), caption);
  // Whatever the disabled controls came to hold, OK leaves the template as it was.
  const int32_t position = builtIn.CellCaptionPosition;
  const int32_t top = builtIn.PageRatioTopHeader;
  // Disabling a widget stops the user, not setValue, so the controls now differ from the template
  // and Finalize has something it must not write. The caption index is chosen to differ from the
  // current one.
  form->edRatioHeaderAscender->setValue(ascender + 1);
  form->edRatioCaption->setValue(caption + 1);
  form->edPageRatioTopHeader->setValue(top + 1);
  form->cbCaptionPosition->setCurrentIndex(position == 0 ? 1 : 0);
  form->Finalize();
  EXPECT_EQ(builtIn.CellRatioHeaderAscender, ascender);
  EXPECT_DOUBLE_EQ(builtIn.CellRatioCaption, caption);
  EXPECT_EQ(builtIn.PageRatioTopHeader, top);
  EXPECT_EQ(builtIn.CellCaptionPosition, position);
}

TEST_F(GuidelineRatioFormTest, FinalizeWritesTheValuesAndRevertRestoresTheDefaults) {
  TFontTemplate t;
  t.PageRatioTopHeader = 3;
  t.CellCaptionPosition = 2;
  t.CellRatioCaption = 12.5;
  t.CellRatioDescenderBottom = 0;
  auto form = MakeForm(t);
  EXPECT_TRUE(form->edRatioCaption->isEnabled());
  EXPECT_DOUBLE_EQ(form->edRatioCaption->value(), 12.5);
  EXPECT_EQ(form->cbCaptionPosition->currentText(), "Bottom");
  form->edRatioHeaderAscender->setValue(0);
  form->cbCaptionPosition->setCurrentIndex(4);
  // Index 4 is "None". Untouched controls have to give back what they were loaded with, so 3 and
  // 12.5 survive, and dropping the band does not reset its size.
  form->Finalize();
  EXPECT_EQ(t.PageRatioTopHeader, 3);
  EXPECT_EQ(t.CellRatioHeaderAscender, 0);
  EXPECT_EQ(t.CellCaptionPosition, 4);
  EXPECT_DOUBLE_EQ(t.CellRatioCaption, 12.5);
  // No ascender line, and the descender line lies on the bottom.
  EXPECT_EQ(Labels(form->CellItems()), (std::vector<std::u16string>{u"x-Height", u"Baseline"}));
  form->btnRevert->click();
  form->Finalize();
  EXPECT_EQ(t.PageRatioTopHeader, 1);
  EXPECT_EQ(t.PageRatioHeaderBottom, 15);
  EXPECT_EQ(t.CellCaptionPosition, 0);
  EXPECT_DOUBLE_EQ(t.CellRatioCaption, 20);
  EXPECT_EQ(t.CellRatioHeaderAscender, 24);
  EXPECT_EQ(t.CellRatioAscenderxHeight, 12);
  EXPECT_EQ(t.CellRatioxHeightBaseline, 20);
  EXPECT_EQ(t.CellRatioBaselineDescender, 14);
  EXPECT_EQ(t.CellRatioDescenderBottom, 10);
}

TEST_F(GuidelineRatioFormTest, NoneIsStoredReadBackAndShownAgain) {
  testing::TempDir dir;
  // Set before the store is first used, so that it is written below the temporary directory and
  // not among the user's own settings. Locals are destroyed in reverse order, so this one ends
  // before dir does.
  const testing::ScopedEnv config("XDG_CONFIG_HOME", dir.path().string());
  TFontTemplates templates;
  templates.AddBuiltInTemplates();
  auto mine = std::make_unique<TFontTemplate>();
  mine->SetName(u"Mine");
  AssignCharacters(*mine->Characters, u"$41-$5A");
  TFontTemplate& edited = *templates.Add(std::move(mine));
  {
    auto form = MakeForm(edited);
    form->cbCaptionPosition->setCurrentIndex(form->cbCaptionPosition->findText("None"));
    form->btnOk->click();
    ASSERT_EQ(form->result(), mrOk);
    form->Finalize();
  }
  ASSERT_EQ(edited.CellCaptionPosition, TFontTemplate::kNoCaptionBand);
  // The store of the next start.
  templates.SaveToFile();
  TFontTemplates back;
  back.LoadFromFile();
  EXPECT_TRUE(back.Warnings().empty()) << testing::Show(back.Warnings().front());
  ASSERT_EQ(back.Count(), templates.Count());
  TFontTemplate& stored = *back.Items(back.Count() - 1);
  EXPECT_EQ(stored.Name(), u"Mine");
  EXPECT_EQ(stored.CellCaptionPosition, TFontTemplate::kNoCaptionBand);
  for (const auto& entry : std::filesystem::directory_iterator(TFontTemplates::StoreFolder()))
    EXPECT_EQ(entry.path().extension(), ".dat") << "the store was set aside as " << entry.path();
  // Exported and imported again, as the template editor does.
  const std::filesystem::path file = dir.path() / "mine.xml";
  stored.SaveToFile(file);
  TFontTemplate imported;
  imported.LoadFromFile(file);
  EXPECT_EQ(imported.CellCaptionPosition, TFontTemplate::kNoCaptionBand);
  auto again = MakeForm(imported);
  EXPECT_EQ(again->cbCaptionPosition->currentText(), "None");
}

TEST_F(GuidelineRatioFormTest, ChangesRepaintTheirDrawing) {
  TFontTemplate t;
  auto form = MakeForm(t);
  form->show();
  QApplication::processEvents();
  // Taken once the first show has been painted, as the base for the comparisons. A changed value
  // merely schedules a paint event in Qt, so processEvents has to run before each count is read.
  const int32_t page = form->pbPage->PaintCount();
  const int32_t cell = form->pbCell->PaintCount();
  EXPECT_GT(page, 0);
  // The value set here must differ from the starting one, since QSpinBox signals only real
  // changes.
  form->edRatioBaselineDescender->setValue(30);
  QApplication::processEvents();
  EXPECT_GT(form->pbCell->PaintCount(), cell);
  EXPECT_EQ(form->pbPage->PaintCount(), page);
  form->edPageRatioHeaderBottom->setValue(30);
  QApplication::processEvents();
  EXPECT_GT(form->pbPage->PaintCount(), page);
  form->hide();
}

}  // namespace
}  // namespace glyphtide
