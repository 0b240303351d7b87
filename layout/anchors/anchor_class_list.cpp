/*
 * Keeps a font's anchor classes in order, finds them by name or position, makes new ones with
 * unique names, and reads and writes them. A created class takes its position as its id, which
 * lets another list find its counterpart without a scan. The cursive entry/exit class lives beside
 * the items, so loops, counts and saving pass over it and only index -1 reaches it. Both stream
 * readers gather all the names first and replace the list only afterwards. The free functions at
 * the end rank classes by the keywords in their names.
 */
#include "layout/anchors/anchor_class_list.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "fontdata/font_data_module.h"
#include "fontdata/font_stream.h"
#include "fontdata/stream_bytes.h"
#include "fontdata/unicode_names.h"
#include "foundation/format.h"
#include "layout/model/project_stream_reading.h"

namespace glyphtide {

namespace {

struct TImportanceKeyword {
  const char16_t* Keyword;
  int Bit;
};

// Each keyword has its own bit, so scores add up without colliding and the highest keyword decides
// first. "topright" holds "top" and "right" and scores 0x8000 + 0x1000 = 0x9000, above a plain
// "top" with 0x8000.
constexpr TImportanceKeyword kImportanceKeywords[] = {
    {u"stacked", 20}, {u"top", 15},  {u"bottom", 14}, {u"left", 13}, {u"right", 12}, {u"cedilla", 11},
    {u"ogonek", 10},  {u"horn", 9},  {u"hook", 8},    {u"ring", 7},  {u"caron", 6},  {u"overlay", 5},
};

// The base-side and mark-side class names for a mark character.
struct TMarkClassNames {
  const char16_t* Base = nullptr;
  const char16_t* Mark = nullptr;
};

// A null name means that side gets no class. Combining class 202 is shared by the cedilla (U+0327)
// and the ogonek (U+0328), so there the code point decides; for the other combining classes it is
// not looked at.
TMarkClassNames MarkClassNames(int32_t aCodePoint, int32_t aCombiningClass) {
  switch (aCombiningClass) {
    case 1: return {nullptr, u"center"};
    case 202:
      if (aCodePoint == 0x0327) return {u"cedilla", u"cedilla"};
      if (aCodePoint == 0x0328) return {nullptr, u"ogonek"};
      return {nullptr, u"bottom"};
    case 216: return {nullptr, u"horn"};
    case 220: return {u"bottom", u"bottom"};
    case 230: return {u"top", u"top"};
    case 232: return {nullptr, u"topright"};
    default: return {};
  }
}

// A name of aLength UTF-16 characters, little-endian or big-endian.
TText ReadUtf16(TStream& aStream, int64_t aLength, bool aBigEndian) {
  // aLength counts UTF-16 units, not bytes, so a surrogate pair counts as two and takes four
  // bytes.
  std::vector<uint8_t> bytes;
  project_stream::ReadBytes(aStream, aLength * 2, bytes, u"Anchor class name");
  TText result(static_cast<size_t>(aLength), u'\0');
  for (size_t i = 0; i < result.size(); ++i) {
    const uint8_t b0 = bytes[2 * i], b1 = bytes[2 * i + 1];
    // The bytes 00 41 give u'A' in big-endian order, 41 00 in little-endian order.
    result[i] = static_cast<char16_t>(aBigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0));
  }
  return result;
}

}  // namespace

TAnchorClassList::TAnchorClassList(bool aOwnsObjects)
    : TObjectList<TAnchorClass>(aOwnsObjects), fEntryExitClass(std::make_unique<TAnchorClassCursive>()) {}

void TAnchorClassList::Assign(const TAnchorClassList& aSource) {
  // Without this test, Clear would empty the source when a list is assigned to itself. The
  // entry/exit class and the name counter are not copied; they stay this list's own.
  if (&aSource == this) return;
  Clear();
  for (TAnchorClass* source : aSource) {
    if (!OwnsObjects()) {
      AddRef(source);
      continue;
    }
    auto copy = std::make_unique<TAnchorClass>();
    copy->SetName(source->Name());
    copy->SetId(source->Id());
    Add(std::move(copy));
  }
}

void TAnchorClassList::Merge(const TAnchorClassList& aSource) {
  if (&aSource == this) return;
  // A class whose name is already here stays as it is; a new one is appended with its position in
  // this list as its id, not the source's. Source classes of the same name end up as one.
  for (TAnchorClass* source : aSource) ForceClass(source->Name());
}

bool TAnchorClassList::Matches(const TAnchorClassList& aOther) const { return Values() == aOther.Values(); }

void TAnchorClassList::RebuildIds() const {
  for (int32_t i = 0; i < Count(); ++i) Items(i)->SetId(i);
}

void TAnchorClassList::ClearReferences() const {
  for (TAnchorClass* anchorClass : *this) anchorClass->ClearReferences();
}

void TAnchorClassList::ForceValidNames() const {
  for (TAnchorClass* anchorClass : *this) anchorClass->ForceValidName();
}

TAnchorClass* TAnchorClassList::FindClass(TTextView aName) const {
  // Names may repeat in the list, since CreateClass does not check for them; the first match wins.
  for (TAnchorClass* anchorClass : *this)
    if (anchorClass->Name() == aName) return anchorClass;
  return nullptr;
}

TAnchorClass* TAnchorClassList::FindClassByIndex(int32_t aIndex) const {
  if (aIndex == -1) return fEntryExitClass.get();
  if (aIndex < 0 || aIndex >= Count()) return nullptr;
  return Items(aIndex);
}

TAnchorClass* TAnchorClassList::CounterpartOf(const TAnchorClass& aSource) const {
  // The id is tried as a position first, which saves a scan and tells classes of the same name
  // apart. An outdated id fails the name test and falls back to the search by name. Negative ids
  // are held back because FindClassByIndex would answer -1 with the entry/exit class.
  TAnchorClass* atPosition = aSource.Id() >= 0 ? FindClassByIndex(aSource.Id()) : nullptr;
  return atPosition != nullptr && atPosition->Name() == aSource.Name() ? atPosition : FindClass(aSource.Name());
}

TAnchorClass* TAnchorClassList::ForceClass(TTextView aName) {
  if (TAnchorClass* found = FindClass(aName)) return found;
  return CreateClass(aName);
}

TAnchorClass* TAnchorClassList::CreateClass(TTextView aName) {
  auto anchorClass = std::make_unique<TAnchorClass>();
  anchorClass->SetName(TText(aName));
  // Count() is read before the class is added, so the id equals the position it is about to take.
  anchorClass->SetId(Count());
  TAnchorClass* result = anchorClass.get();
  Add(std::move(anchorClass));
  return result;
}

TText TAnchorClassList::GetUniqueClassName() {
  for (;;) {
    // The counter is not wound back when a class is removed. Starting from 0 with Anchor_1 and
    // Anchor_2 in the list, the result is Anchor_3 and the counter stays at 3.
    ++fAnchorCounter;
    TText candidate = Format(u"Anchor_%d", {fAnchorCounter});
    if (FindClass(candidate) == nullptr) return candidate;
  }
}

TAnchorClass* TAnchorClassList::CreateUniqueClass() { return CreateClass(GetUniqueClassName()); }

std::vector<TAnchorClass*> TAnchorClassList::CreateUniqueClasses(int32_t aCount) {
  // The set stands in for a FindClass scan per candidate, which would make a large batch
  // quadratic. New names join it too, so it stays in step with the list.
  std::unordered_set<TText> names;
  for (const TAnchorClass* anchorClass : *this) names.insert(anchorClass->Name());
  std::vector<TAnchorClass*> result;
  // A negative aCount would turn into a huge size_t; clamped to 0 it reserves nothing, and the
  // loop below does not run.
  result.reserve(static_cast<size_t>(std::max(aCount, 0)));
  for (int32_t i = 0; i < aCount; ++i) {
    TText name;
    do name = Format(u"Anchor_%d", {++fAnchorCounter});
    while (names.count(name) != 0);
    names.insert(name);
    result.push_back(CreateClass(name));
  }
  return result;
}

TMarkAnchorClasses TAnchorClassList::GetMarkAnchorClasses(int32_t aMasterCodePoint) const {
  TMarkAnchorClasses result;
  const TUnicodeNames* names = UnicodeNames();
  const TUnicodeMapping* info = names ? names->GetUnicodeCodePointInfo(aMasterCodePoint) : nullptr;
  // Both sides stay null when there is no Unicode data, the code point is not in it or the
  // character is not a nonspacing mark. Past this point classes are only looked up, never created,
  // so a side is also null when the list lacks the name.
  if (info == nullptr || info->GeneralCategory != gcNonspacingMark) return result;
  const TMarkClassNames classNames = MarkClassNames(aMasterCodePoint, info->CanonicalCombiningClass);
  if (classNames.Base) result.AnchorClassBase = FindClass(classNames.Base);
  if (classNames.Mark) result.AnchorClassMark = FindClass(classNames.Mark);
  return result;
}

void TAnchorClassList::LoadFromStreamTL14(TStream& aStream) {
  const int32_t count = project_stream::ReadCount(aStream, 2, u"Anchor class");
  std::vector<TText> names;
  names.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    if (aStream.Remaining() < 2) RaiseError(u"Anchor class %d does not fit the stream", {i});
    const uint16_t byteLength = static_cast<uint16_t>(stream_bytes::ReadBigEndian<2>(aStream));
    if (byteLength % 2 != 0) RaiseError(u"Anchor class name of an odd byte length (%d)", {byteLength});
    names.push_back(ReadUtf16(aStream, byteLength / 2, true));
  }
  Clear();
  for (const TText& name : names) CreateClass(name);
  RebuildIds();
}

void TAnchorClassList::SaveToStreamTL14(TStream& aStream) const {
  stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(Count()));
  for (const TAnchorClass* anchorClass : *this) {
    const TText& name = anchorClass->Name();
    // The byte length must fit 16 bits: 0x7FFF characters take 0xFFFE bytes, one more would need
    // 0x10000.
    if (name.size() > 0x7FFF) RaiseError(u"Anchor class name too long to save (%d characters)", {name.size()});
    WriteUInt16BE(aStream, static_cast<int32_t>(name.size() * 2));
    for (const char16_t c : name) WriteUInt16BE(aStream, c);
  }
}

void TAnchorClassList::LoadFromStreamTL13(TStream& aStream) {
  const int32_t count = project_stream::ReadInt32(aStream);
  std::vector<TText> names;
  // A count of zero or less reads no entries and leaves the list empty.
  if (count > 0) {
    // Each entry takes at least its 4-byte length, so a count that cannot fit is refused before
    // the loop; the product is 64-bit and cannot overflow.
    if (int64_t(count) * 4 > aStream.Remaining())
      RaiseError(u"Anchor class count %d does not fit the stream", {count});
    for (int32_t i = 0; i < count; ++i) {
      const int32_t length = project_stream::ReadInt32(aStream);
      if (length < 0 || int64_t(length) * 2 > aStream.Remaining())
        RaiseError(u"Anchor class name length %d does not fit the stream", {length});
      TText name = ReadUtf16(aStream, length, false);
      // Entry 0 is still read in full, to move the stream past it. A count of 3 thus gives two
      // classes, with ids 0 and 1.
      if (i > 0) names.push_back(std::move(name));
    }
  }
  Clear();
  for (const TText& name : names) {
    auto anchorClass = std::make_unique<TAnchorClass>();
    // An empty stored name leaves the class with whatever name its constructor gave it.
    if (!name.empty()) anchorClass->SetName(name);
    anchorClass->SetId(Count());
    Add(std::move(anchorClass));
  }
}

// Keywords match anywhere in the name and case-sensitively: "stopper" counts as "top", "Top"
// scores 0.
uint32_t AnchorClassImportance(const TAnchorClass& aClass) {
  uint32_t result = 0;
  for (const TImportanceKeyword& keyword : kImportanceKeywords)
    if (aClass.Name().find(keyword.Keyword) != TText::npos) result |= uint32_t(1) << keyword.Bit;
  return result;
}

void SortByImportance(TAnchorClassRefs& aClasses) {
  std::stable_sort(aClasses.begin(), aClasses.end(), [](const TAnchorClass* a, const TAnchorClass* b) {
    return AnchorClassImportance(*a) > AnchorClassImportance(*b);
  });
}

}  // namespace glyphtide
