// The live forms and data modules in creation order: what a language
// switch re-translates. The base form and data module classes enter
// themselves when created and leave when destroyed.
#pragma once

#include <QObject>
#include <QPointer>
#include <QVector>

#include "services/language_manager.h"

namespace glyphtide {

class TLocalizedWindows {
 public:
  static TLocalizedWindows& Instance();

  void Add(QObject* aWindow);
  void Remove(QObject* aWindow);
  bool Contains(const QObject* aWindow) const;
  // The forms, then the data modules, each in creation order.
  QVector<QObject*> Forms() const;
  QVector<QObject*> DataModules() const;
  // Translates every form, then every data module, from a snapshot: one
  // freed or removed meanwhile is not visited.
  void RetranslateAll(TLanguageManager& aManager);

 private:
  QVector<QPointer<QObject>> fWindows;
};

}  // namespace glyphtide
