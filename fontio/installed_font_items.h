// The records of the installed-fonts list: one face found in a font file,
// the faces of one file, and a batch of scanned files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "fontdata/font_enums.h"
#include "foundation/text.h"

namespace glyphtide {

class TGeneralFontInfoItem;

class TBaseFontItem {
 public:
  virtual ~TBaseFontItem() = default;

  // Family, style, kind, weight, regular and italic.
  void Assign(const TBaseFontItem& aSource);

  TText FontFamilyName;
  TText Style;
  TFontDataType FVFontType = fdtUnknown;
  int32_t Weight = 0;
  bool Regular = false;
  bool Italic = false;
};

// One face found in a file.
class TRegistryFontInfoItem : public TBaseFontItem {
 public:
  TText FullFontNameKnownByWindows;
  TText FontNameForRegistry;
  int32_t CollectionIndex = -1;  // -1 for a single font
};

// One font file and its faces.
class TRegistryFontFileItem {
 public:
  explicit TRegistryFontFileItem(std::filesystem::path aFileName) : FileName(std::move(aFileName)) {}

  // Fills the faces: one record for a single font (of kind fdtError when
  // its inspection fails), one per face for a collection (none when its
  // listing fails), none for anything else or a missing file.
  void ProcessFiles();

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TRegistryFontInfoItem& Get(int32_t aIndex) const { return *fItems.at(static_cast<size_t>(aIndex)); }

  std::filesystem::path FileName;
  int64_t FileSize = 0;

 private:
  TRegistryFontInfoItem& AddFace(const TGeneralFontInfoItem& aInfo, int32_t aCollectionIndex);

  std::vector<std::unique_ptr<TRegistryFontInfoItem>> fItems;
};

using TRegistryFontFileItems = std::vector<std::unique_ptr<TRegistryFontFileItem>>;

}  // namespace glyphtide
