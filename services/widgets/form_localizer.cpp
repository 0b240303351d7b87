/*
 * Translates an object tree depth-first: PerformLocalization builds the root's element from prefix
 * and name, handles the root, then hands its children to WalkChildren. Components stay keyed to
 * that one element however deep they sit, while a frame starts again under its own prefix.
 * Applying a translation can free objects, so the walk holds guarded pointers and tests them again
 * after each step.
 */
#include "services/widgets/form_localizer.h"

#include <QMenu>
#include <QPointer>
#include <QVector>

#include "services/widgets/control_handlers.h"
#include "services/widgets/localization_marks.h"

namespace glyphtide {

namespace {

void LocalizeComponent(TLanguageManager& aManager, TTextView aBasePath, TTextView aName, QObject* aComponent) {
  const TControlHandlers& handlers = TControlHandlers::Instance();
  // Collecting comes before SetProperties, so the handler sees the object as it was before this
  // entry is applied.
  if (aManager.Collect()) {
    TLangProperties properties;
    handlers.AddProperties(aComponent, properties);
    if (!properties.Found().IsEmpty()) {
      aManager.Collector().Collect(TText(aBasePath) + u"." + TText(aName), properties);
    }
  }
  if (const TTranslationItemEx* entry = aManager.FindElement(aBasePath, aName)) {
    handlers.SetProperties(aComponent, *entry);
  }
}

// A window below the root is a form of its own; a menu, though a window in
// Qt, belongs to its form.
bool IsChildForm(const QObject* aObject) {
  return LocalizationKindOf(aObject) == TLocalizationKind::Form && !qobject_cast<const QMenu*>(aObject);
}

void WalkChildren(TLanguageManager& aManager, TTextView aElement, QObject* aParent) {
  // A snapshot: a caption change may set off a slot that frees a child.
  QVector<QPointer<QObject>> children;
  for (QObject* child : aParent->children()) children.push_back(child);
  for (const QPointer<QObject>& child : children) {
    if (!child) continue;
    const TLocalizationKind kind = LocalizationKindOf(child);
    if (kind == TLocalizationKind::Frame) {
      // A marked frame of class TOptionsFrame is keyed as Frames.OptionsFrame, not under the form
      // that holds it.
      PerformLocalization(aManager, child);
      continue;
    }
    if (IsChildForm(child) || kind == TLocalizationKind::DataModule) continue;
    const TText name = LocalizationNameOf(child);
    // An unnamed container is not translated itself, but its children are still walked under the
    // same element.
    if (!name.empty()) LocalizeComponent(aManager, aElement, name, child);
    if (child) WalkChildren(aManager, aElement, child);
  }
}

}  // namespace

void PerformLocalization(TLanguageManager& aManager, QObject* aRoot) {
  PerformLocalization(aManager, LocalizationPrefixOf(LocalizationKindOf(aRoot)), aRoot);
}

void PerformLocalization(TLanguageManager& aManager, TTextView aPrefix, QObject* aComponent) {
  const TText name = LocalizationNameOf(aComponent);
  // Without a name there is no key to build, so the whole subtree is left alone.
  if (name.empty()) return;
  const TText element = TText(aPrefix) + u"." + name;
  if (aManager.Collect() && LocalizationKindOf(aComponent) != TLocalizationKind::Component) aManager.Touch(element);
  QPointer<QObject> guard(aComponent);
  LocalizeComponent(aManager, aPrefix, name, aComponent);
  if (guard) WalkChildren(aManager, element, aComponent);
}

}  // namespace glyphtide
