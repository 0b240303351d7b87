/*
 * Maps OpenType name ids to the name lists of the font-wide metrics and the instance, and fills
 * those lists from a versioned binary block. The loader first reads the custom name records, then
 * the default texts in a fixed order, and last lays the custom records over the lists by id. The
 * records stay in the object, so FillFromCustom can be called again later for a single list.
 */
#include "container/font_naming.h"

#include <array>

#include "fontdata/number_list.h"

namespace glyphtide {

// The pointer leads into one of the two arguments and is valid only as long as that object. Ids 16
// and 17, the typographic family and subfamily of OpenType, are kept as font name and style name.
TSingleNameList* NameListByID(TGlobalMetrics& aGlobalMetrics, TVarInstance& aVarInstance, int32_t aNameID) {
  TGlobalMetrics& g = aGlobalMetrics;
  TVarInstance& v = aVarInstance;
  switch (aNameID) {
    case 0: return &g.NameCopyright();
    case 1: return &v.NameFontFamily();
    case 2: return &v.NameFontSubfamily();
    case 3: return &v.NameUniqueFontID();
    case 4: return &v.NameFullFontName();
    case 5: return &v.NameVersion();
    case 6: return &v.NamePostScript();
    case 7: return &g.NameTrademark();
    case 8: return &g.NameVendor();
    case 9: return &g.NameDesigner();
    case 10: return &g.NameDescription();
    case 11: return &g.NameVendorURL();
    case 12: return &g.NameDesignerURL();
    case 13: return &g.NameLicense();
    case 14: return &g.NameLicenseURL();
    case 16: return &g.FontName();
    case 17: return &v.StyleName();
    case 18: return &v.NameCompatibleFull();
    case 19: return &g.NameSample();
    case 20: return &v.NamePostScriptCIDFindfontName();
    case 21: return &v.NameWWSFamily();
    case 22: return &v.NameWWSSubfamily();
    case 23: return &g.NamePaletteBackgroundLight();
    case 24: return &g.NamePaletteBackgroundDark();
    case 25: return &g.NameVarPostScriptPrefix();
    default: return nullptr;
  }
}

namespace {

int32_t ReadInt32LE(TStream& aStream) {
  uint8_t bytes[4];
  aStream.ReadBuffer(bytes, 4);
  // Built byte by byte, so the result does not depend on the host's byte order. The casts to
  // unsigned come before the shifts because a high byte of 0x80 or more would not fit a signed int
  // after << 24.
  return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                              static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

// An int32 count of UTF-16LE units, then the units; the count is checked first.
TText ReadCheckedText(TStream& aStream) {
  const int32_t count = ReadInt32LE(aStream);
  // Compared in 64 bits, as doubling a large count would overflow an int32. A count of 5 needs 10
  // bytes; with 9 left it raises.
  if (count < 0 || static_cast<int64_t>(count) * 2 > aStream.Remaining())
    RaiseErrorAs<EReadError>(SafeFormat(u"Damaged name block: text of %d characters", {count}));
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * 2);
  if (count > 0) aStream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  TText text(static_cast<size_t>(count), u'\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  return text;
}

// The order of aLists is the order of the texts in the stream. Moving an entry would put every
// text between its old and new place into the wrong list.
void SetTexts(TStream& aStream, std::initializer_list<TSingleNameList*> aLists) {
  for (TSingleNameList* list : aLists) list->SetDefaultName(ReadCheckedText(aStream));
}

}  // namespace

void TFontNaming::LoadFromStream(TStream& aStream, TGlobalMetrics& aGlobalMetrics, TVarInstance& aVarInstance) {
  TGlobalMetrics& g = aGlobalMetrics;
  TVarInstance& v = aVarInstance;
  const int32_t version = ReadInt32LE(aStream);
  if (version >= 3) {
    // The count is only peeked at: a negative one is refused here, then the stream steps back four
    // bytes so that the list's own reader starts at the count.
    const int32_t count = ReadInt32LE(aStream);
    if (count < 0) RaiseErrorAs<EReadError>(SafeFormat(u"Damaged name block: %d names", {count}));
    aStream.Seek(-4, soCurrent);
    fNameInfoList.LoadFromStream(aStream);
    if (version <= 4) fNameInfoList.UpdateTagsToV5();
  }
  if (version >= 4) {
    uint8_t ignored = 0;
    // Read and dropped, to bring the stream to the first text.
    aStream.ReadBuffer(&ignored, 1);
  }
  // The version tests add up: version 1 holds 3 texts, version 2 adds 19 and version 7 another 3,
  // one for each id that NameListByID knows.
  if (version >= 1) SetTexts(aStream, {&v.NameFullFontName(), &v.NameFontFamily(), &g.NameCopyright()});
  if (version >= 2)
    SetTexts(aStream, {&v.NameFontSubfamily(), &g.FontName(), &v.StyleName(), &v.NameWWSFamily(),
                       &v.NameWWSSubfamily(), &v.NameVersion(), &v.NameUniqueFontID(), &v.NamePostScript(),
                       &v.NamePostScriptCIDFindfontName(), &v.NameCompatibleFull(), &g.NameSample(),
                       &g.NameTrademark(), &g.NameLicense(), &g.NameLicenseURL(), &g.NameVendor(),
                       &g.NameVendorURL(), &g.NameDesigner(), &g.NameDesignerURL(), &g.NameDescription()});
  if (version >= 7)
    SetTexts(aStream, {&g.NamePaletteBackgroundLight(), &g.NamePaletteBackgroundDark(), &g.NameVarPostScriptPrefix()});
  // Has to follow the texts, so that the custom records are applied on top of the defaults. Id 15
  // has no list and is skipped.
  for (int32_t id = 0; id <= 25; ++id)
    if (TSingleNameList* list = NameListByID(g, v, id)) FillFromCustom(*list, id);
}

void TFontNaming::FillFromCustom(TSingleNameList& aSingleNameList, int32_t aNameID) const {
  for (int32_t i = 0; i < fNameInfoList.Count(); ++i) {
    const TNameInfo& info = fNameInfoList.Get(i);
    // Several records may share an id, one per language for instance; they are applied in list
    // order.
    if (info.NameID == aNameID) aSingleNameList.ForceName(info.LanguageID, info.NameString);
  }
}

}  // namespace glyphtide
