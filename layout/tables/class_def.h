// The ClassDef model: one glyph-id list per class value, class 0 included
// (class 0 is implicit in OpenType and never written).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/font_reader.h"
#include "foundation/exceptions.h"
#include "foundation/streams.h"
#include "layout/tables/glyph_id_list.h"
#include "layout/tables/otlf_table_reader_error.h"

namespace glyphtide {

class TGlyphClass;

class TOTGlyphClass : public TGlyphIdList {
 public:
  void Assign(const TOTGlyphClass& aSource) { AssignIds(aSource); }
  void SortClass() { Sort(); }
};

class TOTGlyphClassList {
 public:
  int32_t Count() const { return static_cast<int32_t>(fClasses.size()); }
  // Raises the list's index error outside the list.
  TOTGlyphClass& Items(int32_t aIndex) const;
  TOTGlyphClass& Add();
  void Clear() { fClasses.clear(); }
  void Assign(const TOTGlyphClassList& aSource);
  void SortClasses();

 private:
  std::vector<std::unique_ptr<TOTGlyphClass>> fClasses;
};

class TOTClassDef : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EOTLFTableReaderException)

  TOTClassDef() { Clear(); }

  int32_t ClassCount() const { return fClasses.Count(); }
  TOTGlyphClass& GetClass(int32_t aIndex) const { return fClasses.Items(aIndex); }
  // The lowest class value whose list holds the glyph; -1 when none.
  int32_t ClassOf(TGlyphID aGlyphId) const;
  void ForceClass(int32_t aClassId);
  void AddSingle(int32_t aClassId, TGlyphID aGlyphId);
  void ForceValue(int32_t aClassId, TGlyphID aValue) { AddSingle(aClassId, aValue); }
  void AddRange(int32_t aClassId, TGlyphID aStart, TGlyphID aEnd);
  // A new class value holding the glyph indexes of a feature-set class.
  void AddFromGlyphClass(const TGlyphClass& aClass);
  void MoveToClass(TGlyphID aGlyphId, int32_t aOldClass, int32_t aNewClass);
  void Assign(const TOTClassDef& aClassDef) { fClasses.Assign(aClassDef.fClasses); }
  void Clear();
  void ClearFull() { fClasses.Clear(); }

  // Clear, then read a ClassDef at the reader's position. An unknown format
  // leaves class 0 only; counts past the table's end raise.
  void LoadFromStream(TFontReader& aReader);
  // The smaller format that can hold the classes (ties to format 2); sorts
  // every class from value 1 on. Raises when neither format can.
  void SaveToStream(TStream& aStream);

 private:
  TOTGlyphClassList fClasses;
};

}  // namespace glyphtide
