/*
 * Fills the character names and scripts from embedded resources, and loads each icon at four
 * sizes. All of it happens in the constructor, so a missing character data module or icon raises
 * before the object exists.
 */
#include "shell/dm_unit.h"

#include "fontdata/embedded_resources.h"
#include "fontdata/font_data_module.h"
#include "services/widgets/dpi_helpers.h"
#include "services/widgets/qt_text.h"
#include "shell/icons/icon_names.h"

// The icons' Qt resource lives in the static shell library.
static void InitIconResource() { Q_INIT_RESOURCE(glyphtide_icons); }

namespace glyphtide {

Tdm::Tdm() {
  // The accent font is optional: it is loaded only when the resource is found.
  if (FindEmbeddedResource(fqvcResourceGroupInline1.Name()))
    LoadEmbeddedResource(fqvcResourceGroupInline1, fqvcResourceGroupInline1.Name());
  LoadCharacterData();
  LoadIcons();
}

void Tdm::LoadCharacterData() {
  TdmGlobalNon* module = GlobalDataModule();
  if (!module) RaiseErrorAs<Exception>(u"The character data module does not exist.");
  // The tables belong to the global module, so a later Tdm finds them filled and skips the
  // unpacking.
  if (module->Names().Count() == 0) {
    LoadEmbeddedResource(friUnicode, friUnicode.Name());
    TMemoryStream& data = friUnicode.Resource().MemoryStream();
    data.SetPosition(0);
    module->Names().LoadFromStream(data);
  }
  if (module->Scripts().Count() == 0) {
    LoadEmbeddedResource(friScripts, friScripts.Name());
    TMemoryStream& data = friScripts.Resource().MemoryStream();
    data.SetPosition(0);
    module->Scripts().LoadFromStream(data);
  }
}

void Tdm::LoadIcons() {
  // Has to run before the first ":/icons" path is opened, because resources in a static library
  // may not be registered without it.
  InitIconResource();
  for (TImageList& list : fIconLists) {
    for (int index = 0; index < kIconCount; ++index) {
      const QString name = QString::fromLatin1(IconName(index, list.Size()));
      QPixmap image(QString(":/icons/%1/%2.png").arg(list.Size()).arg(name));
      if (image.isNull()) RaiseErrorAs<Exception>(u"Icon " + FromQString(name) + u" is missing.");
      // Every list is filled in the same index order, which is what lets Icon take one index for
      // all four sizes.
      list.Add(name, std::move(image));
    }
  }
}

const TImageList& Tdm::GetScaledIcons(int32_t aScalePercent, bool aMenu) const {
  switch (ScaledIconSize(aScalePercent, aMenu)) {
    case 16:
      return ilIcons16();
    case 24:
      return ilIcons24();
    case 32:
      return ilIcons32();
    // Size 48, and any size without a list of its own, gets the largest icons.
    default:
      return ilIcons48();
  }
}

QIcon Tdm::Icon(int aIndex) const {
  QIcon icon;
  for (const TImageList& list : fIconLists) icon.addPixmap(list.Image(aIndex));
  return icon;
}

}  // namespace glyphtide
