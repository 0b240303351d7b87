/*
 * Keeps one list of glyph ids per class value, where a list's position is its value, and converts
 * the lists from and to ClassDef bytes. Loading clears the object, reads the format number and
 * lets that format's reader fill the lists. Saving builds both formats in memory and writes only
 * one of them.
 */
#include "layout/tables/class_def.h"

#include "container/glyph_container.h"
#include "fontdata/font_exception.h"
#include "foundation/object_list.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/tables/class_def_formats.h"
#include "layout/tables/layout_read_work.h"

namespace glyphtide {

TOTGlyphClass& TOTGlyphClassList::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count())
    RaiseErrorAs<EObjectListError>(SafeFormat(u"List index out of bounds (%d)", {aIndex}));
  return *fClasses[static_cast<size_t>(aIndex)];
}

TOTGlyphClass& TOTGlyphClassList::Add() {
  fClasses.push_back(std::make_unique<TOTGlyphClass>());
  return *fClasses.back();
}

void TOTGlyphClassList::Assign(const TOTGlyphClassList& aSource) {
  Clear();
  // Each source list is copied into a new object, so the two lists share nothing afterwards.
  for (const auto& source : aSource.fClasses) Add().Assign(*source);
}

void TOTGlyphClassList::SortClasses() {
  for (const auto& glyphs : fClasses) glyphs->SortClass();
}

int32_t TOTClassDef::ClassOf(TGlyphID aGlyphId) const {
  for (int32_t value = 0; value < ClassCount(); ++value)
    if (GetClass(value).Contains(aGlyphId)) return value;
  return -1;
}

// Values are positions, so the gaps are filled with empty classes: ForceClass(3) on a cleared
// object adds classes 1, 2 and 3.
void TOTClassDef::ForceClass(int32_t aClassId) {
  while (ClassCount() <= aClassId) fClasses.Add();
}

void TOTClassDef::AddSingle(int32_t aClassId, TGlyphID aGlyphId) {
  ForceClass(aClassId);
  GetClass(aClassId).Add(aGlyphId);
}

void TOTClassDef::AddRange(int32_t aClassId, TGlyphID aStart, TGlyphID aEnd) {
  ForceClass(aClassId);
  TOTGlyphClass& glyphs = GetClass(aClassId);
  // aEnd is included. The counter has 32 bits because a 16-bit one would wrap at 65535 and the
  // loop would not end.
  for (int32_t glyph = aStart; glyph <= aEnd; ++glyph) glyphs.Add(static_cast<TGlyphID>(glyph));
}

void TOTClassDef::AddFromGlyphClass(const TGlyphClass& aClass) {
  TOTGlyphClass& glyphs = fClasses.Add();
  for (const TGlyphContainer* glyph : aClass.Glyphs()) glyphs.Add(static_cast<TGlyphID>(glyph->GlyphIndex()));
}

void TOTClassDef::MoveToClass(TGlyphID aGlyphId, int32_t aOldClass, int32_t aNewClass) {
  if (aOldClass == aNewClass) return;
  TOTGlyphClass& oldGlyphs = GetClass(aOldClass);
  // This may grow the vector, but oldGlyphs stays valid because the lists are held by pointer.
  ForceClass(aNewClass);
  oldGlyphs.Delete(oldGlyphs.IndexOf(aGlyphId));
  GetClass(aNewClass).Add(aGlyphId);
}

void TOTClassDef::Clear() {
  fClasses.Clear();
  // Class 0 has to exist after a clear; ClearFull is the variant that leaves no class at all.
  fClasses.Add();
}

void TOTClassDef::LoadFromStream(TFontReader& aReader) {
  Clear();
  const uint16_t format = aReader.ReadUInt16();
  if (aReader.Failed()) RaiseError(u"ClassDef table: the format lies past the table's end");
  if (format == 1) {
    class_def::ReadFormat1Body(aReader, *this);
  } else if (format == 2) {
    class_def::ReadFormat2Body(aReader, *this);
  } else {
    OTLFTrace(SafeFormat(u"Unsupported classtable version %u", {format}));
  }
  // Classes count as well as ids, since one high class value creates many empty lists. Three
  // classes with ten ids in total are charged as 13.
  uint64_t glyphIds = static_cast<uint64_t>(ClassCount());
  for (int32_t i = 0; i < ClassCount(); ++i) glyphIds += static_cast<uint64_t>(GetClass(i).Count());
  ChargeLayoutReadWork(glyphIds);
}

void TOTClassDef::SaveToStream(TStream& aStream) {
  // A builder returns no value when its format cannot hold the classes.
  const std::optional<TTableBytes> format1 = class_def::BuildFormat1(*this);
  const std::optional<TTableBytes> format2 = class_def::BuildFormat2(*this);
  if (format1 && format2) {
    (format1->Size() < format2->Size() ? *format1 : *format2).WriteTo(aStream);
  } else if (format1 || format2) {
    (format1 ? *format1 : *format2).WriteTo(aStream);
  } else {
    RaiseFontException(u"TOTClassDef.SaveToStream failed.");
  }
}

}  // namespace glyphtide
