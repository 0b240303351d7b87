/*
 * Decides what kind an object is and derives the parts of its translation key from that. The kind
 * comes from the class first and then from a dynamic property, so a dialog stays a form even if it
 * is marked. Other objects must be marked before they are asked about, or they count as
 * components.
 */
#include "services/widgets/localization_marks.h"

#include <QDialog>
#include <QMainWindow>
#include <QMetaObject>
#include <QVariant>

#include "services/widgets/qt_text.h"

namespace glyphtide {

namespace {

constexpr const char* kKindProperty = "glyphtideLocalizationKind";

}  // namespace

void MarkAsFrame(QObject* aObject) { aObject->setProperty(kKindProperty, QStringLiteral("frame")); }

void MarkAsDataModule(QObject* aObject) { aObject->setProperty(kKindProperty, QStringLiteral("datamodule")); }

TLocalizationKind LocalizationKindOf(const QObject* aObject) {
  if (qobject_cast<const QDialog*>(aObject) || qobject_cast<const QMainWindow*>(aObject)) {
    return TLocalizationKind::Form;
  }
  const QString mark = aObject->property(kKindProperty).toString();
  if (mark == QLatin1String("frame")) return TLocalizationKind::Frame;
  if (mark == QLatin1String("datamodule")) return TLocalizationKind::DataModule;
  return TLocalizationKind::Component;
}

TText LocalizationNameOf(const QObject* aObject) {
  if (LocalizationKindOf(aObject) == TLocalizationKind::Component) {
    const QString name = aObject->objectName();
    // An empty name makes the translation walk pass over the object itself while still visiting
    // its children.
    return name.startsWith(QLatin1String("qt_")) ? TText() : FromQString(name);
  }
  TText name = FromUtf8(aObject->metaObject()->className());
  // glyphtide::TOptionsForm is cut after the last colon to TOptionsForm, then loses its T and
  // becomes OptionsForm. className() gives the nearest class that declares Q_OBJECT, so a subclass
  // without the macro shares its base's name.
  if (const size_t colon = name.rfind(u':'); colon != TText::npos) name.erase(0, colon + 1);
  if (!name.empty() && name.front() == u'T') name.erase(0, 1);
  return name;
}

TText LocalizationPrefixOf(TLocalizationKind aKind) {
  switch (aKind) {
    case TLocalizationKind::Form:
      return u"Forms";
    case TLocalizationKind::Frame:
      return u"Frames";
    case TLocalizationKind::DataModule:
      return u"DataModules";
    case TLocalizationKind::Component:
      break;
  }
  return {};
}

}  // namespace glyphtide
