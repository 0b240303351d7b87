// The plain, universal and index streams of an element list.
#include <algorithm>

#include "fontdata/font_stream.h"
#include "fontdata/project_stream_values.h"
#include "foundation/streams.h"
#include "outline/outline_elements.h"
#include "outline/outline_font.h"

namespace glyphtide {

namespace {

// Both element loaders end their switch here. Because it never returns, LoadElementFromStream
// cannot reach element->LoadFromStream with a null element.
[[noreturn]] void RaiseUnexpectedElementType() { RaiseErrorAs<EReadError>(u"Unexpected element type"); }

// A count that the bytes left cannot hold (each record has at least one byte).
int32_t ReadElementCount(TStream& aStream) {
  // Position() is compared after the count itself has been read, so only the bytes behind it
  // matter: with 10 bytes left a count of 10 passes and 11 raises. This bounds the loading loops
  // before they start.
  const int32_t count = ReadInteger(aStream);
  if (count < 0 || count > aStream.Size() - aStream.Position())
    RaiseErrorAs<EReadError>(u"Invalid element count in outline stream");
  return count;
}

}  // namespace

void TOutlineElements::SaveToStreamEx(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (int32_t i = 0; i < Count(); ++i) SaveElementToStream(aStream, i);
}

void TOutlineElements::LoadFromStreamEx(TStream& aStream) {
  // The old elements go before the count is read, so a refused count leaves an empty list and not
  // the former one.
  Clear();
  const int32_t count = ReadElementCount(aStream);
  for (int32_t i = 0; i < count; ++i) LoadElementFromStream(aStream, i);
}

void TOutlineElements::SaveElementToStream(TStream& aStream, int32_t aIndex) const {
  const TOutlineElement& element = *Items(aIndex);
  // LoadElementFromStream switches on this byte to choose what to create, so it has to come before
  // the element's own data.
  WriteByte(aStream, static_cast<int32_t>(element.ElementType()));
  element.SaveToStream(aStream);
}

TOutlineElement* TOutlineElements::LoadElementFromStream(TStream& aStream, int32_t aIndex) {
  TOutlineElement* element = nullptr;
  switch (ReadByte(aStream)) {
    case 0: element = InsertPath(aIndex, bcQuadraticTTF); break;
    case 1: element = InsertComponent(aIndex); break;
    default: RaiseUnexpectedElementType();
  }
  element->LoadFromStream(aStream);
  return element;
}

void TOutlineElements::SaveToStreamUniversal(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (int32_t i = 0; i < Count(); ++i) SaveElementToStreamUniversal(aStream, i);
}

void TOutlineElements::LoadFromStreamUniversal(TStream& aStream) {
  Clear();
  const int32_t count = ReadElementCount(aStream);
  for (int32_t i = 0; i < count; ++i) LoadElementFromStreamUniversal(aStream);
}

void TOutlineElements::SaveElementToStreamUniversal(TStream& aStream, int32_t aIndex) const {
  // No type byte is written here although the universal loader reads one first; the element's own
  // method has to write it.
  Items(aIndex)->SaveToStreamUniversal(aStream);
}

TOutlineElement* TOutlineElements::LoadElementFromStreamUniversal(TStream& aStream) {
  switch (ReadByte(aStream)) {
    case 0: {
      TOutlinePath* path = AddPath(bcQuadraticTTF);
      path->LoadFromStream(aStream);
      return path;
    }
    case 1: {
      TCompositeMember member;
      const TText name = member.LoadFromStreamUniversal(aStream);
      IOutlineFont* font = Font();
      // The member's record has been read completely by now, so a null result still leaves the
      // stream at the next record. Without a font, two paths and one component load as two
      // elements.
      return font ? AddBoundCopy(member, font->GlyphByName(name), {}) : nullptr;
    }
    default: RaiseUnexpectedElementType();
  }
}

void TOutlineElements::SaveIndexesToStream(TStream& aStream) const {
  // No count is stored. RestoreIndexesFromStream reads one integer per element it holds, in list
  // order, so the list must have the same elements in the same order as here.
  for (const auto& element : fItems) WriteInteger(aStream, element->fElementIndex);
}

void TOutlineElements::RestoreIndexesFromStream(TStream& aStream) {
  ForceValidIndexes();
  // Checked before any fRevertIndex changes: three elements need 12 bytes. The product is taken in
  // 64 bits because a large count times 4 would overflow 32.
  if (int64_t{Count()} * 4 > aStream.Size() - aStream.Position())
    RaiseErrorAs<EReadError>(u"Index stream shorter than the element list");
  for (const auto& element : fItems) element->fRevertIndex = ReadInteger(aStream);
  SortByRevertIndex();
}

void TOutlineElements::SortByRevertIndex() {
  // Revert indexes 2, 0, 1 on A, B, C give B, C, A. Elements with equal indexes keep their present
  // order, which is why the sort is a stable one.
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const auto& a, const auto& b) { return a->fRevertIndex < b->fRevertIndex; });
  DoChange();
}

}  // namespace glyphtide
