// What a Qt object is to the translation walk: a form (a QDialog or a
// QMainWindow), a frame or a data module (objects carrying our mark), or a
// component named by its objectName.
#pragma once

#include <QObject>

#include "foundation/text.h"

namespace glyphtide {

enum class TLocalizationKind { Component, Form, Frame, DataModule };

void MarkAsFrame(QObject* aObject);
void MarkAsDataModule(QObject* aObject);
TLocalizationKind LocalizationKindOf(const QObject* aObject);

// Forms, frames and data modules: the class name without namespace and
// leading "T"; components: the objectName, empty for Qt's own "qt_" ones.
TText LocalizationNameOf(const QObject* aObject);
// The element prefix of a root: "Forms", "Frames" or "DataModules".
TText LocalizationPrefixOf(TLocalizationKind aKind);

}  // namespace glyphtide
