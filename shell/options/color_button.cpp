/*
 * Shows a guide-line colour on a button and lets the user pick another from its menu or the colour
 * dialog. A pick goes through Choose, which stores the colour and emits ColorChosen, while
 * SetColor alone stays silent, so code can preset the button without being told of its own change.
 * The luminance functions stand apart from the button and serve to make a colour light enough.
 */
#include "shell/options/color_button.h"

#include <algorithm>

#include <QColorDialog>
#include <QPainter>

#include "services/widgets/dpi_helpers.h"
#include "services/widgets/qt_text.h"

namespace glyphtide {

namespace {

QColor ToQColor(TColor aColor) {
  const TColor resolved = ResolveColor(aColor);
  return QColor(ColorRed(uint32_t(resolved)), ColorGreen(uint32_t(resolved)), ColorBlue(uint32_t(resolved)));
}

TColor FromQColor(const QColor& aColor) {
  return RgbColor(uint8_t(aColor.red()), uint8_t(aColor.green()), uint8_t(aColor.blue()));
}

std::optional<TColor> SystemColorDialog(QWidget* aOwner, TColor aCurrent) {
  const QColor chosen = QColorDialog::getColor(ToQColor(aCurrent), aOwner);
  if (!chosen.isValid()) return std::nullopt;
  return FromQColor(chosen);
}

}  // namespace

// The weights sum to 256, so white gives 255. Yellow (255, 255, 0) gives 59925 >> 8 = 234, and
// pure blue only 5355 >> 8 = 20.
int32_t GuideLineLuminance(TColor aColor) {
  const auto c = uint32_t(ResolveColor(aColor));
  return int32_t((ColorGreen(c) * 174u + ColorRed(c) * 61u + ColorBlue(c) * 21u) >> 8);
}

// Pure blue (0, 0, 255) takes 94 steps: (186, 186, 255) still gives 191, and (188, 188, 255) gives
// 193 and is returned. A colour already light enough comes back resolved but otherwise unchanged.
TColor LightenGuideLineColor(TColor aColor) {
  const auto c = uint32_t(ResolveColor(aColor));
  int32_t red = ColorRed(c);
  int32_t green = ColorGreen(c);
  int32_t blue = ColorBlue(c);
  TColor result = RgbColor(uint8_t(red), uint8_t(green), uint8_t(blue));
  // White reaches 255, so the loop ends within 128 steps.
  while (GuideLineLuminance(result) < kLightEnoughLuminance) {
    red = std::min(red + 2, 255);
    green = std::min(green + 2, 255);
    blue = std::min(blue + 2, 255);
    result = RgbColor(uint8_t(red), uint8_t(green), uint8_t(blue));
  }
  return result;
}

TColorButton::TColorButton(QWidget* aParent) : QPushButton(aParent), ChooseColor(SystemColorDialog) {
  setAutoDefault(false);
  setMinimumWidth(64);
  fMenu = new QMenu(this);
  for (size_t i = 0; i < kGuideLineColors.size(); ++i) {
    QAction* item = fMenu->addAction(ToQString(kGuideLineColors[i].Name));
    item->setCheckable(true);
    const TColor color = kGuideLineColors[i].Color;
    connect(item, &QAction::triggered, this, [this, color] { Choose(color); });
    fItems[i] = item;
  }
  fMenu->setDefaultAction(fItems[0]);
  fMenu->addSeparator();
  fMoreColors = fMenu->addAction("More Colors...");
  connect(fMoreColors, &QAction::triggered, this, [this] {
    if (const std::optional<TColor> chosen = ChooseColor(this, fColor)) Choose(*chosen);
  });
  // The ticks are set just before the menu opens, so SetColor need not touch them.
  connect(fMenu, &QMenu::aboutToShow, this, [this] { UpdateMenuChecks(); });
  setMenu(fMenu);
}

void TColorButton::SetColor(TColor aColor) {
  fColor = aColor;
  update();
}

void TColorButton::Choose(TColor aColor) {
  SetColor(aColor);
  emit ColorChosen(aColor);
}

void TColorButton::UpdateMenuChecks() {
  const TColor current = ResolveColor(fColor);
  bool ticked = false;
  for (size_t i = 0; i < fItems.size(); ++i) {
    // Only the first of equal colours ("Default" and "Yellow") is ticked.
    const bool match = !ticked && kGuideLineColors[i].Color == current;
    fItems[i]->setChecked(match);
    ticked = ticked || match;
  }
}

QRect TColorButton::FaceRect() const {
  const int32_t ppi = int32_t(logicalDpiX() * devicePixelRatioF());
  const int dx = ScaleFromDefaultPPI(6, ppi);
  const int dy = ScaleFromDefaultPPI(5, ppi);
  const int arrow = ScaleFromDefaultPPI(10, ppi);
  return rect().adjusted(dx, dy, -dx - arrow, -dy);
}

// When disabled, each channel is 96/256 of the colour and 160/256 of the button face: 255 over a
// face of 240 gives 62880 >> 8 = 245.
TColor TColorButton::FaceColor() const {
  const auto color = uint32_t(ResolveColor(fColor));
  if (isEnabled()) return TColor(color);
  const QColor face = palette().color(QPalette::Button);
  auto mix = [](uint32_t aColor, int aFace) { return uint8_t((aColor * 96 + uint32_t(aFace) * 160) >> 8); };
  return RgbColor(mix(ColorRed(color), face.red()), mix(ColorGreen(color), face.green()),
                  mix(ColorBlue(color), face.blue()));
}

void TColorButton::paintEvent(QPaintEvent* aEvent) {
  QPushButton::paintEvent(aEvent);
  QPainter painter(this);
  const QRect face = FaceRect();
  // The frame takes one pixel on each side, so a face of two pixels or less has no room for
  // colour.
  if (face.width() <= 2 || face.height() <= 2) return;
  painter.setPen(QColor(172, 168, 153));
  painter.setBrush(Qt::NoBrush);
  // A one-pixel pen draws the right and bottom edges just outside the given rectangle; the shrink
  // by one keeps them within the face.
  painter.drawRect(face.adjusted(0, 0, -1, -1));
  painter.fillRect(face.adjusted(1, 1, -1, -1), ToQColor(FaceColor()));
}

}  // namespace glyphtide
