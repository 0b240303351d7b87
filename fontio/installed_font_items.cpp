/*
 * Turns a font file into face records, trying it first as a single font and then as a collection.
 * Both ways end in AddFace, which copies the inspected values into a record owned by the file
 * item.
 */
#include "fontio/installed_font_items.h"

#include "fontdata/general_font_info.h"
#include "fontio/open_type_light.h"
#include "fontio/true_type_collection.h"
#include "foundation/system_utils.h"

namespace glyphtide {

// Copies the shared face fields alone, so a list entry keeps its own file name, collection index
// and selection when a scan refreshes it.
void TBaseFontItem::Assign(const TBaseFontItem& aSource) {
  FontFamilyName = aSource.FontFamilyName;
  Style = aSource.Style;
  FVFontType = aSource.FVFontType;
  Weight = aSource.Weight;
  Regular = aSource.Regular;
  Italic = aSource.Italic;
}

TRegistryFontInfoItem& TRegistryFontFileItem::AddFace(const TGeneralFontInfoItem& aInfo, int32_t aCollectionIndex) {
  auto face = std::make_unique<TRegistryFontInfoItem>();
  face->FullFontNameKnownByWindows = aInfo.FullFontNameKnownByWindows();
  face->FontNameForRegistry = aInfo.FontNameForRegistry();
  face->FontFamilyName = aInfo.FontFamilyName();
  face->Style = aInfo.FontStyle();
  face->Weight = aInfo.Weight;
  face->Italic = aInfo.Italic != 0;
  face->Regular = aInfo.IsRegular;
  face->FVFontType = aInfo.FVFontType;
  face->CollectionIndex = aCollectionIndex;
  fItems.push_back(std::move(face));
  // The record lives on the heap, so this reference stays valid when fItems grows; ProcessFiles'
  // clear ends it.
  return *fItems.back();
}

void TRegistryFontFileItem::ProcessFiles() {
  fItems.clear();
  std::error_code error;
  if (!std::filesystem::exists(FileName, error)) return;
  FileSize = TSystemUtils::GetFileSize(FileName);
  if (TOpenTypeLight::IsValidOpenTypeFont(FileName)) {
    TOpenTypeLight font;
    bool failed = false;
    try {
      font.ExtractFontInfoFromFile(FileName);
    } catch (const Exception&) {
      failed = true;
    }
    // The face is added even after a failure, with whatever was read before the error, so that a
    // broken font still shows up in the list as fdtError.
    TRegistryFontInfoItem& face = AddFace(font.GeneralFontInfoItem(), -1);
    if (failed) face.FVFontType = fdtError;
    return;
  }
  uint32_t numFonts = 0;
  if (!TTrueTypeCollection::IsValidTrueTypeCollection(FileName, numFonts)) return;
  TTrueTypeCollection collection;
  try {
    collection.ExtractFontInfoFromFile(FileName);
  } catch (const Exception&) {
    return;  // a refused collection lists no face, not those before the error
  }
  const TGeneralFontInfoList& faces = collection.GeneralFontInfoList();
  for (int32_t i = 0; i < faces.Count(); ++i) AddFace(faces.GetGeneralFontInfo(i), i);
}

}  // namespace glyphtide
