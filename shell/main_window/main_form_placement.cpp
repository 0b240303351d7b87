// The window's placement in the registry store: saved at close, restored
// at start when it lies on a screen, otherwise 90 % of the nearest screen.
#include <cmath>
#include <limits>

#include <QGuiApplication>
#include <QScreen>

#include "foundation/integer_text.h"
#include "foundation/registry_store.h"
#include "foundation/text.h"
#include "services/widgets/qt_text.h"
#include "shell/main_window/main_form.h"

namespace glyphtide {

namespace {

// Held in 64 bits, so values outside the int range can be compared before they are narrowed.
constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();

bool InIntRange(int64_t aValue) { return aValue >= kIntMin && aValue <= kIntMax; }

// The screen whose work area holds aPoint; none when no screen does.
QScreen* ScreenHolding(QPoint aPoint) {
  // Uses the work area, so a point under a taskbar or panel belongs to no screen.
  for (QScreen* screen : QGuiApplication::screens())
    if (screen->availableGeometry().contains(aPoint)) return screen;
  return nullptr;
}

// The screen nearest to aPoint (the primary one when there is no other).
QScreen* ScreenNearest(QPoint aPoint) {
  // Stays the result only if the loop finds no screen; it is null when there is none at all.
  QScreen* nearest = QGuiApplication::primaryScreen();
  int64_t best = std::numeric_limits<int64_t>::max();
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->availableGeometry();
    // The gap to the area along one axis, 0 within it. QRect::right() is the last pixel inside:
    // for an area from 0 to 1919, x = 2000 gives 81.
    const int64_t dx = aPoint.x() < area.left()    ? area.left() - aPoint.x()
                       : aPoint.x() > area.right() ? aPoint.x() - area.right()
                                                   : 0;
    const int64_t dy = aPoint.y() < area.top()      ? area.top() - aPoint.y()
                       : aPoint.y() > area.bottom() ? aPoint.y() - area.bottom()
                                                    : 0;
    const int64_t distance = dx * dx + dy * dy;
    // Strictly less, so of two equally near screens the first listed wins. Squared distances order
    // the same way as real ones, so no root is needed.
    if (distance < best) {
      best = distance;
      nearest = screen;
    }
  }
  return nearest;
}

}  // namespace

// Reads "visible,maximized,left,top,width,height": "1,0,100,50,800,600" gives a window of 800 x
// 600 at 100, 50, not maximized. The first field must be a number but is otherwise ignored.
// aPlacement is written only on success.
bool ParseWindowPlacement(TTextView aText, TWindowPlacementRec& aPlacement) {
  std::vector<int64_t> fields;
  size_t start = 0;
  // Stops after six fields, so further text is ignored. After a trailing comma start equals the
  // text's length, for which substr gives an empty field instead of throwing.
  while (fields.size() < 6) {
    const size_t end = aText.find(u',', start);
    const TTextView field = aText.substr(start, end == TTextView::npos ? TTextView::npos : end - start);
    int64_t value = 0;
    if (!TryParseIntegerText(field, TIntegerTextFormat(), value)) return false;
    fields.push_back(value);
    if (end == TTextView::npos) break;
    start = end + 1;
  }
  if (fields.size() < 6) return false;
  const int64_t left = fields[2], top = fields[3], width = fields[4], height = fields[5];
  if (!InIntRange(fields[1]) || !InIntRange(left) || !InIntRange(top) || !InIntRange(width) || !InIntRange(height))
    return false;
  // The far edges must fit as well: left 2147483000 with width 800 ends at 2147483800, above the
  // int maximum of 2147483647, and is rejected.
  if (width <= 0 || height <= 0 || !InIntRange(left + width) || !InIntRange(top + height)) return false;
  aPlacement.Maximized = fields[1] != 0;
  aPlacement.Left = static_cast<int32_t>(left);
  aPlacement.Top = static_cast<int32_t>(top);
  aPlacement.Width = static_cast<int32_t>(width);
  aPlacement.Height = static_cast<int32_t>(height);
  return true;
}

void TMainFormGlyphtide::SaveWindowPlacement(TTextView aKey, bool aRecordMaximized) {
  // For a maximized window this is the size it returns to, so the flag and the normal size are
  // kept separately. Without a valid normal geometry the current one is used.
  const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
  const bool maximized = aRecordMaximized && isMaximized();
  // The order of the fields must match the indexes in ParseWindowPlacement.
  const TText text = Format(u"%s,%s,%d,%d,%d,%d", {TText(isVisible() ? u"1" : u"0"), TText(maximized ? u"1" : u"0"),
                                                   normal.left(), normal.top(), normal.width(), normal.height()});
  const std::string bytes = ToUtf8(text);
  TRegistryStore(TRegistryStore::FileOf(rrCurrentUser))
      .WriteValue(aKey, kPlacementValue, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// False for a missing value, text that does not parse or a place off every screen. The window is
// untouched in each case, so a default can still be applied.
bool TMainFormGlyphtide::RestoreWindowPlacement(TTextView aKey, bool aMayMaximize, bool aSetShowState) {
  std::vector<uint8_t> bytes;
  if (!TRegistryStore(TRegistryStore::FileOf(rrCurrentUser)).ReadValue(aKey, kPlacementValue, bytes)) return false;
  TWindowPlacementRec placement;
  if (!ParseWindowPlacement(FromUtf8(std::string(bytes.begin(), bytes.end())), placement)) return false;
  return ApplyWindowPlacement(placement, aMayMaximize, aSetShowState);
}

bool TMainFormGlyphtide::ApplyWindowPlacement(const TWindowPlacementRec& aPlacement, bool aMayMaximize,
                                              bool aSetShowState) {
  // The centre decides: a window partly off screen is restored as long as its middle lies in a
  // work area. Left 100 and width 800 give 500.
  const int64_t centreX = int64_t{aPlacement.Left} + aPlacement.Width / 2;
  const int64_t centreY = int64_t{aPlacement.Top} + aPlacement.Height / 2;
  QScreen* screen = ScreenHolding(QPoint(static_cast<int>(centreX), static_cast<int>(centreY)));
  if (screen == nullptr) return false;
  // Cleared before the geometry is set, so that the stored rectangle is given to a normal window;
  // maximizing comes last.
  setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
  move(screen->availableGeometry().topLeft());
  setGeometry(aPlacement.Left, aPlacement.Top, aPlacement.Width, aPlacement.Height);
  if (aSetShowState && aMayMaximize && aPlacement.Maximized) setWindowState(windowState() | Qt::WindowMaximized);
  return true;
}

void TMainFormGlyphtide::DefaultWindowPlacement() {
  // Judged by the window's present top left corner, not by the stored placement.
  QScreen* screen = ScreenNearest(geometry().topLeft());
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const double w = area.width();
  const double h = area.height();
  setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
  // A margin of 5 % on each side leaves 90 %: a work area of 1920 x 1080 at 0, 0 gives a window of
  // 1728 x 972 at 96, 54.
  setGeometry(area.left() + static_cast<int>(std::lround(0.05 * w)),
              area.top() + static_cast<int>(std::lround(0.05 * h)), static_cast<int>(std::lround(0.9 * w)),
              static_cast<int>(std::lround(0.9 * h)));
}

}  // namespace glyphtide
