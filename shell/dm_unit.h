// The data module of the embedded Unicode data, the accent font and the
// program's icons at 16, 24, 32 and 48 pixels.
#pragma once

#include <array>

#include <QIcon>

#include "fontdata/resource_inline.h"
#include "services/widgets/image_list.h"
#include "shell/data_module.h"

namespace glyphtide {

class Tdm : public TQVDataModule {
  Q_OBJECT
 public:
  // Loads the icons; fills the process-wide Unicode names and scripts from
  // the packed copies when they are empty. Needs the character-data module.
  Tdm();

  const TImageList& ilIcons16() const { return fIconLists[0]; }
  const TImageList& ilIcons24() const { return fIconLists[1]; }
  const TImageList& ilIcons32() const { return fIconLists[2]; }
  const TImageList& ilIcons48() const { return fIconLists[3]; }
  // The menu-size or large list for a scale percentage.
  const TImageList& GetScaledIcons(int32_t aScalePercent, bool aMenu) const;
  // The icon at every size, for controls that pick their own.
  QIcon Icon(int aIndex) const;

  // The accent font's group; empty until the build packs it.
  const TqvcResourceGroupInline& qvcResourceGroupInline1() const { return fqvcResourceGroupInline1; }

 private:
  void LoadCharacterData();
  void LoadIcons();

  TqvcResourceGroupInline fqvcResourceGroupInline1{u"qvcResourceGroupInline1"};
  TqvcResourceInline friUnicode{u"riUnicode"};
  TqvcResourceInline friScripts{u"riScripts"};
  std::array<TImageList, 4> fIconLists{TImageList(16), TImageList(24), TImageList(32), TImageList(48)};
};

}  // namespace glyphtide
