// The preview font of the main window: an exported font registered with
// Qt for this process only, under the family Qt reads from it, until it is
// removed or the loader goes.
#pragma once

#include <cstdint>
#include <vector>

#include <QFont>
#include <QString>

#include "fontdata/font_enums.h"

namespace glyphtide {

class TPreviewFontLoader {
 public:
  TPreviewFontLoader() = default;
  ~TPreviewFontLoader() { Remove(); }
  TPreviewFontLoader(const TPreviewFontLoader&) = delete;
  TPreviewFontLoader& operator=(const TPreviewFontLoader&) = delete;

  // Removes the font registered before, then registers the font's bytes;
  // false when Qt refuses them, nothing then being registered.
  bool Load(const std::vector<uint8_t>& aFontBytes);
  // Unregisters the font; nothing when none is.
  void Remove();

  bool Active() const { return fId >= 0; }
  // Qt's id of the registered font; -1 without one.
  int Handle() const { return fId; }
  // The family Qt reports for the registered font; empty without one.
  const QString& Family() const { return fFamily; }

  // The family at aPointSize with the style's weight and slant.
  QFont FontOf(TFontSubfamilyStyle aStyle, int aPointSize) const;

 private:
  int fId = -1;
  QString fFamily;
};

}  // namespace glyphtide
