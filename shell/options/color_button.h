// A guide-line colour button of the options dialog: its face shows the
// colour, its drop-down menu offers eight named colours and "More
// Colors..." (the system colour dialog, preset with the current colour).
#pragma once

#include <array>
#include <functional>
#include <optional>

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include "fontdata/color_functions.h"
#include "foundation/text.h"

namespace glyphtide {

struct TNamedGuideLineColor {
  const char16_t* Name;
  TColor Color;  // red in the lowest byte
};

constexpr TColor RgbColor(uint8_t aRed, uint8_t aGreen, uint8_t aBlue) {
  return TColor(uint32_t(aRed) | uint32_t(aGreen) << 8 | uint32_t(aBlue) << 16);
}

// "Default" first, marked as the menu's default item.
inline constexpr std::array<TNamedGuideLineColor, 8> kGuideLineColors{{
    {u"Default", RgbColor(255, 255, 0)},
    {u"Yellow", RgbColor(255, 255, 0)},
    {u"Light Yellow", RgbColor(255, 255, 153)},
    {u"Light Green", RgbColor(204, 255, 204)},
    {u"Light Turquoise", RgbColor(204, 255, 255)},
    {u"Sky Blue", RgbColor(166, 202, 240)},
    {u"Light Red", RgbColor(255, 174, 174)},
    {u"Light Gray", RgbColor(224, 224, 224)},
}};

// (G x 174 + R x 61 + B x 21) >> 8 of the resolved colour.
int32_t GuideLineLuminance(TColor aColor);
inline constexpr int32_t kLightEnoughLuminance = 192;
// Adds 2 to red, green and blue (each clamped at 255) until the luminance
// reaches kLightEnoughLuminance.
TColor LightenGuideLineColor(TColor aColor);

class TColorButton : public QPushButton {
  Q_OBJECT
 public:
  explicit TColorButton(QWidget* aParent);

  TColor Color() const { return fColor; }
  // Repaints; emits ColorChosen only for a choice of the user's (menu).
  void SetColor(TColor aColor);

  // Ticks the item whose colour is the current one (none when none is).
  void UpdateMenuChecks();
  QMenu* ColorMenu() const { return fMenu; }
  QAction* MenuItem(int32_t aIndex) const { return fItems.at(size_t(aIndex)); }
  QAction* MoreColorsItem() const { return fMoreColors; }

  // The colour dialog; tests replace it. Empty when cancelled.
  std::function<std::optional<TColor>(QWidget* aOwner, TColor aCurrent)> ChooseColor;

  // The face's colour rectangle at the widget's DPI, and the colour it is
  // filled with (mixed with the button face when disabled).
  QRect FaceRect() const;
  TColor FaceColor() const;

 signals:
  void ColorChosen(TColor aColor);

 protected:
  void paintEvent(QPaintEvent* aEvent) override;

 private:
  void Choose(TColor aColor);

  TColor fColor = 0;
  QMenu* fMenu;
  std::array<QAction*, kGuideLineColors.size()> fItems{};
  QAction* fMoreColors;
};

}  // namespace glyphtide
