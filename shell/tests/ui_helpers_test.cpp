/*
 * Exercises the small widget helpers and the panel's painting against real Qt objects. The helper
 * tests compare returned values or read the state back from a live tab widget. The painting tests
 * go through two local functions that draw into an in-memory image, so that results can be
 * compared as whole pictures or as a single pixel. Each test builds its own widgets and shares
 * nothing with the others.
 */
#include "services/widgets/ui_helpers.h"

#include <QImage>
#include <QLabel>

#include "shell/qvc_panel.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(MeasureUnits, ConvertAndDescribe) {
  struct Case {
    double value;
    int32_t from, to;
    double expected;
  };
  // The last two cases give a unit outside the known ones, first as source and then as target; the
  // value must come back unchanged. The others cross each pair of different units in at least one
  // direction.
  for (const Case& c : {Case{1, muInches, muMillimetres, 25.4}, Case{25.4, muMillimetres, muCentimetres, 2.54},
                        Case{1, muInches, muCentimetres, 2.54}, Case{2.54, muCentimetres, muInches, 1},
                        Case{3, muCentimetres, muMillimetres, 30}, Case{25.4, muMillimetres, muInches, 1},
                        Case{7, muCentimetres, muCentimetres, 7}, Case{7, 3, muInches, 7}, Case{7, muInches, -1, 7}}) {
    EXPECT_DOUBLE_EQ(ConvertMeasure(c.value, c.from, c.to), c.expected) << c.value << " " << c.from << "->" << c.to;
  }
  EXPECT_EQ(MeasureUnitName(muInches), u"in");
  EXPECT_EQ(MeasureUnitName(muCentimetres), u"cm");
  EXPECT_EQ(MeasureUnitName(muMillimetres), u"mm");
  EXPECT_EQ(MeasureUnitName(5), u"?");
  EXPECT_DOUBLE_EQ(MeasureUnitStep(muMillimetres), 1);
  EXPECT_DOUBLE_EQ(MeasureUnitStep(muCentimetres), 0.1);
  // An unknown unit steps like centimetres.
  EXPECT_DOUBLE_EQ(MeasureUnitStep(9), 0.1);
  EXPECT_EQ(MeasureUnitDecimals(muMillimetres), 1);
  EXPECT_EQ(MeasureUnitDecimals(muInches), 2);
}

TEST(FontExists, MatchesWeightAndSlant) {
  EXPECT_TRUE(FontExists(u"DejaVu Sans", false, false));
  EXPECT_TRUE(FontExists(u"DejaVu Sans", true, false));
  EXPECT_FALSE(FontExists(u"DejaVu Sans", false, true));  // fonts-dejavu-core has no oblique
  EXPECT_FALSE(FontExists(u"DejaVu Sans", true, true));
  EXPECT_FALSE(FontExists(u"No Such Family Anywhere", false, false));
  // Cut to 31 characters: the family is found under its first 31.
  EXPECT_FALSE(FontExists(u"DejaVu Sans Mono and a long tail that is cut", false, false));
}

TEST(PageTabs, HiddenTabsKeepTheirPages) {
  QTabWidget pages;
  for (const char* name : {"one", "two", "three"}) pages.addTab(new QLabel(name), name);
  SetPageTabsVisible(pages, false);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(pages.isTabVisible(i)) << i;
  // A hidden tab loses only its button: its page can still be made current by index.
  pages.setCurrentIndex(2);
  EXPECT_EQ(pages.currentIndex(), 2);
  SetAllTabsVisible(pages, true);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(pages.isTabVisible(i)) << i;
  SetAllTabsVisible(pages, false);
  EXPECT_FALSE(pages.isTabVisible(0));
}

// Size, background and alignment are fixed so that two results differ only through the text. The
// fill is needed because a new QImage holds uninitialised pixels.
QImage Drawn(TTextView aText) {
  QImage image(120, 30, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  DrawTextOnDC(painter, aText, image.rect(), Qt::AlignLeft | Qt::AlignVCenter);
  return image;
}

TEST(DrawTextOnDC, StopsAtTheFirstZero) {
  // The explicit length keeps the zero and the letters behind it in the string; built from the
  // pointer alone it would end at "AB".
  const TText withZero(u"AB\0CD", 5);
  EXPECT_EQ(Drawn(withZero), Drawn(u"AB"));
  EXPECT_NE(Drawn(withZero), Drawn(u"ABCD"));
  // Guards the equality above, which would also hold if nothing were drawn at all.
  EXPECT_NE(Drawn(u"AB"), Drawn(u""));
}

// The panel drawn over a magenta picture, its own background not drawn.
QImage Rendered(TQvcPanel& aPanel) {
  QImage image(aPanel.size(), QImage::Format_RGB32);
  image.fill(Qt::magenta);
  aPanel.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

TEST(QvcPanel, PaintsItsClientAreaOnlyWhenTold) {
  TQvcPanel panel;
  panel.resize(80, 40);
  QPalette palette = panel.palette();
  palette.setColor(QPalette::Window, QColor(10, 120, 200));
  panel.setPalette(palette);
  EXPECT_TRUE(panel.testAttribute(Qt::WA_NoSystemBackground));
  EXPECT_FALSE(panel.autoFillBackground());
  // The middle of the 80 by 40 panel, well away from the frame, so it shows the client area alone.
  EXPECT_EQ(Rendered(panel).pixelColor(40, 20), QColor(Qt::magenta));  // frame only
  panel.SetPaintThePanel(true);
  EXPECT_EQ(Rendered(panel).pixelColor(40, 20), QColor(10, 120, 200));
  panel.SetCaption("W");
  const QImage captioned = Rendered(panel);
  panel.SetCaption("");
  // Both pictures have the painted background, so the difference comes from the caption.
  EXPECT_NE(captioned, Rendered(panel));
}

}  // namespace
}  // namespace glyphtide
