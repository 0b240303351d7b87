/*
 * Sets icon sizes throughout a widget tree. Walk does the descent and asks a visitor about each
 * control: true means it is dealt with and its children are left alone, false means go deeper.
 * SwapImageLists and SetButtonImages run the same walk with different visitors, the first entering
 * frames and the second passing them by. Only the size of a list is used here, not its images.
 */
#include "services/widgets/image_list_swap.h"

#include <functional>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QTabBar>
#include <QToolBar>

#include "services/widgets/localization_marks.h"

namespace glyphtide {

namespace {

bool HasIconAction(const QToolBar& aToolBar) {
  for (const QAction* action : aToolBar.actions())
    if (!action->icon().isNull()) return true;
  return false;
}

bool HasTabIcon(const QTabBar& aTabBar) {
  for (int i = 0; i < aTabBar.count(); ++i)
    if (!aTabBar.tabIcon(i).isNull()) return true;
  return false;
}

// Gives aControl its icon size; false for controls the walk should
// descend into.
bool SwapOne(QWidget& aControl, QSize aMenu, QSize aLarge) {
  if (auto* toolBar = qobject_cast<QToolBar*>(&aControl)) {
    // A toolbar without the property yields an invalid QVariant, whose toInt() is 0, so it gets
    // the large size.
    if (HasIconAction(*toolBar)) toolBar->setIconSize(toolBar->property(kTagProperty).toInt() == 1 ? aMenu : aLarge);
    return true;  // its buttons follow the toolbar
  }
  if (auto* button = qobject_cast<QAbstractButton*>(&aControl)) {
    if (!button->icon().isNull()) button->setIconSize(aMenu);
    return true;
  }
  if (auto* tabBar = qobject_cast<QTabBar*>(&aControl)) {
    if (HasTabIcon(*tabBar)) tabBar->setIconSize(aMenu);
    return true;
  }
  if (auto* view = qobject_cast<QAbstractItemView*>(&aControl)) {
    // A view whose icon size was never set reports an invalid QSize and is left to its style. The
    // walk still goes on into the view's own children.
    if (view->iconSize().isValid()) view->setIconSize(aMenu);
  }
  return false;
}

// Visits the controls under aParent, skipping other windows; frames only
// when aIntoFrames.
void Walk(QWidget& aParent, bool aIntoFrames, const std::function<bool(QWidget&)>& aVisit) {
  for (QObject* child : aParent.children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    // A dialog counts as a window even when it has a parent, so its whole subtree is skipped.
    if (!widget || widget->isWindow()) continue;
    if (LocalizationKindOf(widget) == TLocalizationKind::Frame && !aIntoFrames) continue;
    if (!aVisit(*widget)) Walk(*widget, aIntoFrames, aVisit);
  }
}

}  // namespace

void SwapImageLists(QWidget& aRoot, const TImageList& aMenuList, const TImageList& aLargeList) {
  const QSize menu(aMenuList.Size(), aMenuList.Size());
  const QSize large(aLargeList.Size(), aLargeList.Size());
  Walk(aRoot, true, [&](QWidget& aControl) { return SwapOne(aControl, menu, large); });
}

void SetButtonImages(QWidget& aRoot, const TImageList& aList) {
  const QSize size(aList.Size(), aList.Size());
  Walk(aRoot, false, [&](QWidget& aControl) {
    // Ends the descent here, so buttons inside a toolbar keep following the toolbar's icon size.
    if (qobject_cast<QToolBar*>(&aControl)) return true;
    auto* button = qobject_cast<QAbstractButton*>(&aControl);
    if (!button) return false;
    if (!button->icon().isNull()) button->setIconSize(size);
    return true;
  });
}

}  // namespace glyphtide
