/*
 * Keeps an owning list of colour-and-description tags, filled from built-in tables or a stream,
 * and a small tag object holding a type and one 32-bit number. The type decides how the number is
 * read: as a colour, or as a position in the list that TagColor looks up on each call. As only the
 * position is stored, refilling the list can change an object's colour without a signal from that
 * object. The object signals OnChange when its type or data changes; the list signals only from
 * Assign.
 */
#include "fontdata/tag_settings.h"

#include "fontdata/color_functions.h"
#include "fontdata/font_stream_text.h"
#include "fontdata/number_list.h"
#include "fontdata/project_stream_values.h"

namespace glyphtide {

// Stays outside the unnamed namespace because the header declares this type for AddTags; inside,
// it would be a different type.
struct TTagTableRow {
  TAlphaColor fColor;
  const char16_t* fDescription;
};

namespace {

constexpr TTagTableRow DefaultTagTable[] = {
    {0xFFFF6666, u"Important"}, {0xFFFFC066, u"Incomplete"}, {0xFF99FF9A, u"Completed"},
    {0xFFCD99FF, u"Review"},    {0xFF99FEFF, u"Workspace"},
};

constexpr TTagTableRow TagPaletteTable[] = {
    {0xFFE1683F, u"Red"},         {0xFFFDB149, u"Orange"},     {0xFFB8955C, u"Brown"},      {0xFFF9EB33, u"Yellow"},
    {0xFFBCF581, u"Light Green"}, {0xFF3BA73B, u"Dark Green"}, {0xFF3FADFB, u"Cyan"},       {0xFF335CE6, u"Blue"},
    {0xFF9945D4, u"Purple"},      {0xFFFB7DBC, u"Pink"},       {0xFFCCCCCC, u"Light Gray"}, {0xFF666666, u"Dark Gray"},
};

// The colour and the description's count at least.
constexpr int64_t cMinTagSize = 8;

}  // namespace

int32_t TTagEntry::DefaultIndex() const {
  // Compares the whole ARGB value, so the same colour with another alpha gives -1; the description
  // plays no part.
  for (size_t i = 0; i < std::size(DefaultTagTable); ++i) {
    if (DefaultTagTable[i].fColor == fTagColor) return static_cast<int32_t>(i);
  }
  return -1;
}

TTagSettings::TTagSettings() { Reset(); }

TTagEntry& TTagSettings::Get(int32_t aIndex) const {
  if (!ValidIndex(aIndex)) RaiseErrorAs<EListError>(SafeFormat(u"List index out of bounds (%d)", {aIndex}));
  return *fTags[static_cast<size_t>(aIndex)];
}

void TTagSettings::AddTags(const TTagTableRow* aRows, size_t aCount) {
  for (size_t i = 0; i < aCount; ++i)
    fTags.push_back(std::make_unique<TTagEntry>(aRows[i].fColor, aRows[i].fDescription));
}

void TTagSettings::Reset() {
  Clear();
  AddTags(DefaultTagTable, std::size(DefaultTagTable));
}

void TTagSettings::InitGlyphs() {
  Clear();
  AddTags(TagPaletteTable, std::size(TagPaletteTable));
}

TTagEntry& TTagSettings::AddTag() {
  fTags.push_back(std::make_unique<TTagEntry>());
  return *fTags.back();
}

void TTagSettings::Assign(const TTagSettings& aSettings) {
  // On self-assignment Clear would destroy the entries about to be copied. OnChange is still
  // signalled in that case.
  if (&aSettings != this) {
    Clear();
    for (const auto& tag : aSettings.fTags)
      fTags.push_back(std::make_unique<TTagEntry>(tag->fTagColor, tag->fTagDescription));
  }
  if (OnChange) OnChange(*this);
}

int32_t TTagSettings::ForceColor(TAlphaColor aColor) {
  for (size_t i = 0; i < fTags.size(); ++i) {
    if (fTags[i]->fTagColor == aColor) return static_cast<int32_t>(i);
  }
  // Taken before the append, so it is the position of the new entry. With five tags and no colour
  // name found, the entry is called "Tag 5" and 5 is returned.
  const int32_t index = Count();
  TText description = NearestColorName(aColor);
  if (description.empty()) description = u"Tag " + IntToText(index);
  fTags.push_back(std::make_unique<TTagEntry>(aColor, std::move(description)));
  return index;
}

TAlphaColor TTagSettings::TagColor(int32_t aTagIndex) const {
  return ValidIndex(aTagIndex) ? fTags[static_cast<size_t>(aTagIndex)]->fTagColor : 0;
}

void TTagSettings::RebuildIds() {
  // Positions are those at the time of the call; a tag added later has -1 until the next call.
  for (size_t i = 0; i < fTags.size(); ++i) fTags[i]->fItemIndex = static_cast<int32_t>(i);
}

void TTagSettings::LoadFromStream(TStream& aStream) {
  Clear();
  if (ReadCardinal(aStream) != cTagSettingsVersion) return;
  const int32_t count = ReadInteger(aStream);
  if (count <= 0) return;
  // Checked before the loop, so a damaged count raises before any entry is created: 1000 tags need
  // at least 8000 bytes.
  CheckListItemsLeft(aStream, count, cMinTagSize);
  for (int32_t i = 0; i < count; ++i) {
    // Read in a statement of its own, because C++ doesn't fix the order in which call arguments
    // are evaluated and the colour precedes the text in the stream.
    const TAlphaColor color = ReadCardinal(aStream);
    fTags.push_back(std::make_unique<TTagEntry>(color, ReadString(aStream)));
  }
}

void TTagSettings::SaveToStream(TStream& aStream) const {
  WriteCardinal(aStream, cTagSettingsVersion);
  WriteInteger(aStream, Count());
  for (const auto& tag : fTags) {
    WriteCardinal(aStream, tag->fTagColor);
    WriteString(aStream, tag->fTagDescription);
  }
}

void TTagObject::Changed() {
  if (OnChange) OnChange(*this);
}

void TTagObject::SetTagType(TTagType aTagType) {
  if (aTagType == fTagType) return;
  fTagType = aTagType;
  Changed();
}

void TTagObject::SetTagData(uint32_t aTagData) {
  if (aTagData == fTagData) return;
  fTagData = aTagData;
  Changed();
}

TAlphaColor TTagObject::TagColor() const {
  switch (fTagType) {
    case ttCustom:
      return fTagData;
    case ttIndex:
      // An index past the end of the list, or an object without a list, gives colour 0, which
      // Available treats as no tag.
      return fTags ? fTags->TagColor(static_cast<int32_t>(fTagData)) : 0;
    case ttNone:
      break;
  }
  return 0;
}

void TTagObject::SetTagColor(TAlphaColor aColor) {
  // Type and data are set one after the other, so up to two signals are sent; Assign sets both
  // fields first and sends one.
  SetTagType(ttCustom);
  SetTagData(aColor);
}

int32_t TTagObject::TagIndex() const { return fTagType == ttIndex ? static_cast<int32_t>(fTagData) : -1; }

void TTagObject::SetTagIndex(int32_t aIndex) {
  if (aIndex < 0) {
    SetTagType(ttNone);
    return;
  }
  SetTagType(ttIndex);
  SetTagData(static_cast<uint32_t>(aIndex));
}

// The list pointer and OnChange stay those of this object, so a copied index refers to this
// object's own list.
void TTagObject::Assign(const TTagObject& aSource) {
  if (fTagType == aSource.fTagType && fTagData == aSource.fTagData) return;
  fTagType = aSource.fTagType;
  fTagData = aSource.fTagData;
  Changed();
}

bool TTagObject::EqualsEx(const TTagObject& aTagObject) const {
  // Leftover data is ignored here, as SetTagIndex with a negative index keeps the old number.
  if (fTagType == ttNone && aTagObject.fTagType == ttNone) return true;
  return fTagType == ttIndex && aTagObject.fTagType == ttIndex && fTagData == aTagObject.fTagData;
}

void TTagObject::LoadFromStream(TStream& aStream) {
  const uint16_t type = ReadWord(aStream);
  // Both fields are read before a setter runs, so an OnChange handler finds the whole record
  // consumed. The data is kept even when an unknown type, such as 7, turns into none.
  const uint32_t data = ReadCardinal(aStream);
  SetTagType(type <= static_cast<uint16_t>(ttIndex) ? static_cast<TTagType>(type) : ttNone);
  SetTagData(data);
}

void TTagObject::SaveToStream(TStream& aStream) const {
  WriteWord(aStream, static_cast<uint16_t>(fTagType));
  WriteCardinal(aStream, fTagData);
}

}  // namespace glyphtide
