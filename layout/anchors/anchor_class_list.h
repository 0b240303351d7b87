// The anchor classes of a font: the owning list of the feature set and the
// reference lists of mark subtables, each with its own cursive entry/exit
// class; unique naming, the mark classes of a combining character, the
// ranking of classes by their names and the list's stream forms.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/object_list.h"
#include "foundation/streams.h"
#include "layout/model/anchor_class.h"

namespace glyphtide {

GLYPHTIDE_DECLARE_EXCEPTION(EAnchorClassListError, Exception);

// The classes to use on the base side and the mark side; each may be nil.
struct TMarkAnchorClasses {
  TAnchorClass* AnchorClassBase = nullptr;
  TAnchorClass* AnchorClassMark = nullptr;
};

class TAnchorClassList : public TObjectList<TAnchorClass> {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EAnchorClassListError)

  explicit TAnchorClassList(bool aOwnsObjects);

  TAnchorClassCursive& EntryExitClass() const { return *fEntryExitClass; }
  int32_t AnchorCounter() const { return fAnchorCounter; }

  // Owning lists append a new class with the source's name and id, others
  // the source's class itself.
  void Assign(const TAnchorClassList& aSource);
  void Merge(const TAnchorClassList& aSource);
  // The same class objects at every position.
  bool Matches(const TAnchorClassList& aOther) const;
  void RebuildIds() const;
  void ClearReferences() const;
  void ForceValidNames() const;

  // Exact (case-sensitive) name; never the entry/exit class.
  TAnchorClass* FindClass(TTextView aName) const;
  // -1 gives the entry/exit class, another index outside the list nil.
  TAnchorClass* FindClassByIndex(int32_t aIndex) const;
  // This list's class for aSource of another list (a copy or a merge): the
  // class at aSource's position where it has aSource's name, else the class
  // of that name. Never the entry/exit class.
  TAnchorClass* CounterpartOf(const TAnchorClass& aSource) const;
  TAnchorClass* ForceClass(TTextView aName);
  TAnchorClass* CreateClass(TTextView aName);
  TAnchorClass* CreateUniqueClass();
  // aCount unique classes at once, in linear time (a font reader's batch).
  std::vector<TAnchorClass*> CreateUniqueClasses(int32_t aCount);
  TMarkAnchorClasses GetMarkAnchorClasses(int32_t aMasterCodePoint) const;

  // Little-endian int32 count, then per class a big-endian uint16 byte
  // length and the UTF-16 big-endian name. The reader checks the whole
  // block before it clears the list.
  void LoadFromStreamTL14(TStream& aStream);
  void SaveToStreamTL14(TStream& aStream) const;
  // The older form: entry 0 (the entry/exit class) skipped, then int32
  // character counts and UTF-16 little-endian names.
  void LoadFromStreamTL13(TStream& aStream);

 private:
  TText GetUniqueClassName();

  int32_t fAnchorCounter = 0;
  std::unique_ptr<TAnchorClassCursive> fEntryExitClass;
};

// Refers to the classes of a font's list without owning them.
class TAnchorClassReferenceList : public TAnchorClassList {
 public:
  TAnchorClassReferenceList() : TAnchorClassList(false) {}
};

// A score of one bit per keyword the name holds ("stacked" highest).
uint32_t AnchorClassImportance(const TAnchorClass& aClass);

// A non-owning scratch list of classes (the table optimizer's form too).
using TAnchorClassRefs = std::vector<const TAnchorClass*>;
// Descending importance; classes of equal importance keep their order.
void SortByImportance(TAnchorClassRefs& aClasses);

}  // namespace glyphtide
