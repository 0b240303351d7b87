// The base of the shell's data modules: a non-visual object carrying our
// mark, translated when made and registered until destroyed.
#pragma once

#include <QObject>

namespace glyphtide {

class TQVDataModule : public QObject {
  Q_OBJECT
 public:
  TQVDataModule();
  ~TQVDataModule() override;

  // Translates the module and enters it into the window registry.
  void Register();
};

}  // namespace glyphtide
