/*
 * Keeps a list of vendors keyed by four-character identifiers and fills it from a text stream. A
 * load empties the list, passes each line through AddLine, lays the built-in vendors over the
 * result and sorts it. Both sources go through AddOrUpdateVendor, which pads the identifier and
 * renames an existing entry instead of adding a second one.
 */
#include "fontdata/font_vendors.h"

#include <algorithm>

#include "fontdata/data_file_text.h"
#include "fontdata/number_list.h"
#include "foundation/file_streams.h"

namespace glyphtide {

namespace {

constexpr size_t cIdLength = 4;
constexpr size_t cMaxNameLength = 255;

struct TBuiltInVendor {
  const char16_t* fId;
  const char16_t* fName;
};

constexpr TBuiltInVendor BuiltInVendors[] = {
    {u"AIM ", u"Association for Insight Meditation"},
    {u"DP  ", u"Dana Pemberton"},
    {u"DTPS", u"DTP-Software / Made with Type-Designer"},
    {u"QV  ", u"Quorvane / Made with Typeloom"},
    {u"PFED", u"FontForge / Made with  FontForge"},
    {u"PYRS", u"Fontlab Ltd. / Made with FontLab"},
    {u"SFT ", u"Softy / Made with Softy"},
    {u"INKH", u"Inkhollow / Made with Inkhollow"},
};

// Blank-padded and cut to exactly four characters.
TText PaddedId(TTextView aId) {
  TText id(aId.substr(0, cIdLength));
  id.resize(cIdLength, u' ');
  return id;
}

TText ReplaceFirstAmpersandEntity(TTextView aName) {
  TText name(aName);
  const size_t at = name.find(u"&amp;");
  if (at != TText::npos) name.replace(at, 5, u"&");
  return name;
}

}  // namespace

TFontVendor& TFontVendors::Get(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseErrorAs<EListError>(SafeFormat(u"List index out of bounds (%d)", {aIndex}));
  return *TheFontVendorList[static_cast<size_t>(aIndex)];
}

void TFontVendors::LoadFromFile(const std::filesystem::path& aFilename) {
  // Opening comes before the list is cleared: when it fails, the exception leaves the current
  // vendors untouched.
  TFileStream file(aFilename, fmOpenRead);
  LoadFromStream(file);
}

void TFontVendors::AddLine(TTextView aLine) {
  const TText line = Trim(aLine);
  if (line.empty() || line[0] == u';') return;
  size_t separator = line.find(u'\t');
  // A tab anywhere wins over an earlier blank, so an identifier may itself hold blanks when a tab
  // follows it. Without a tab, "QV Name" splits at its first blank.
  if (separator == TText::npos) separator = line.find(u' ');
  if (separator == TText::npos) return;
  // "ABCDEF" is cut to "ABCD"; a shorter identifier loses its padding again here and regains it in
  // AddOrUpdateVendor.
  const TText id = Trim(PaddedId(TTextView(line).substr(0, separator)));
  const TText name = Trim(ReplaceFirstAmpersandEntity(TTextView(line).substr(separator + 1, cMaxNameLength)));
  AddOrUpdateVendor(id, name);
}

void TFontVendors::LoadFromStream(TStream& aStream) {
  Clear();
  try {
    for (const TText& line : ReadDataFileLines(aStream)) AddLine(line);
  } catch (const Exception&) {
    // An unreadable stream leaves the vendors read so far.
  }
  AddBuiltInVendors();
  // Identifiers that differ only in case are separate entries yet compare equal here; the stable
  // sort keeps them in order of insertion.
  std::stable_sort(TheFontVendorList.begin(), TheFontVendorList.end(),
                   [](const auto& a, const auto& b) { return CompareTextAscii(a->Id, b->Id) < 0; });
}

void TFontVendors::AddBuiltInVendors() {
  for (const TBuiltInVendor& vendor : BuiltInVendors) AddOrUpdateVendor(vendor.fId, vendor.fName);
}

int32_t TFontVendors::IndexOf(TTextView aId) const {
  for (int32_t i = Count() - 1; i >= 0; --i) {
    // The comparison is exact, so callers pass the padded form: "QV" does not match the stored "QV
    // ".
    if (TheFontVendorList[static_cast<size_t>(i)]->Id == aId) return i;
  }
  return -1;
}

TText TFontVendors::GetVendor(TTextView aId) const {
  const int32_t index = IndexOf(aId);
  return index >= 0 ? TheFontVendorList[static_cast<size_t>(index)]->Name : TText();
}

void TFontVendors::AddOrUpdateVendor(TTextView aId, TTextView aName) {
  if (Trim(aId).empty()) return;
  const TText id = PaddedId(aId);
  const int32_t index = IndexOf(id);
  if (index >= 0) {
    TheFontVendorList[static_cast<size_t>(index)]->Name = TText(aName);
  } else {
    // A new entry goes to the end; the list is sorted again only by the next load.
    TheFontVendorList.push_back(std::make_unique<TFontVendor>(id, TText(aName)));
  }
}

}  // namespace glyphtide
