// The preview font of the main window: an exported font registered with
// Qt for this process only, under the family Qt reads from it, until it is
// removed or the loader goes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include <QFont>
#include <QString>

#include "fontdata/font_enums.h"

namespace glyphtide {

class TPrivateTempFolder;

class TPreviewFontLoader {
 public:
  TPreviewFontLoader();
  ~TPreviewFontLoader();
  TPreviewFontLoader(const TPreviewFontLoader&) = delete;
  TPreviewFontLoader& operator=(const TPreviewFontLoader&) = delete;

  // Removes the font registered before, then registers the font's bytes;
  // false when Qt refuses them (or they cannot be written), nothing then
  // being registered. Each font goes to a file of its own in the loader's
  // private folder: Qt keeps the faces it opened by file name, and a font
  // given as bytes takes the name of the one removed before it, so its
  // text could be painted in the old face.
  bool Load(const std::vector<uint8_t>& aFontBytes);
  // Unregisters the font and deletes its file; nothing when none is.
  void Remove();

  bool Active() const { return fId >= 0; }
  // Qt's id of the registered font; -1 without one.
  int Handle() const { return fId; }
  // The family Qt reports for the registered font; empty without one.
  const QString& Family() const { return fFamily; }
  // The file of the registered font; empty without one.
  const std::filesystem::path& FileName() const { return fFile; }
  // The private folder of the fonts' files; empty before the first font.
  std::filesystem::path Folder() const;

  // The family at aPointSize with the style's weight and slant.
  QFont FontOf(TFontSubfamilyStyle aStyle, int aPointSize) const;

 private:
  int fId = -1;
  QString fFamily;
  std::filesystem::path fFile;
  std::unique_ptr<TPrivateTempFolder> fFolder;
  uint64_t fFontsLoaded = 0;
};

}  // namespace glyphtide
