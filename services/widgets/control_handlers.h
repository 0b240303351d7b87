// Control handlers: one per family of Qt classes, asked in registry order;
// the first that recognises an object records what it offers translators
// (AddProperties) or applies a translation entry (SetProperties).
#pragma once

#include <memory>
#include <vector>

#include <QObject>

#include "services/translation.h"
#include "services/translation_collector.h"

namespace glyphtide {

class TControlHandler {
 public:
  virtual ~TControlHandler() = default;
  virtual bool AddProperties(QObject* aComponent, TLangProperties& aProperties) { return false; }
  virtual bool SetProperties(QObject* aComponent, const TTranslationItemEx& aEntry) { return false; }
};

class TControlHandlers {
 public:
  // The registry: form, button, label, basic, edit, combo, action, menu.
  static TControlHandlers& Instance();

  void AddHandler(std::unique_ptr<TControlHandler> aHandler) { fHandlers.push_back(std::move(aHandler)); }
  // True when a handler recognised the component.
  bool AddProperties(QObject* aComponent, TLangProperties& aProperties) const;
  bool SetProperties(QObject* aComponent, const TTranslationItemEx& aEntry) const;

 private:
  TControlHandlers();

  std::vector<std::unique_ptr<TControlHandler>> fHandlers;
};

}  // namespace glyphtide
