// The feature set's list of all glyph classes, with the built-in class 0:
// look-ups by glyph, id, name and content, creation on demand, unique
// naming, copying, clean-up, the fast glyph-id mode and the class section
// of the project and undo streams.
//
// Sections: glyph_class_list.cpp (look-ups, creation, copying, clean-up,
// fast mode), glyph_class_list_naming.cpp, glyph_class_list_streams.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "foundation/text_hash.h"
#include "layout/model/glyph_class.h"

namespace glyphtide {

struct TGlyphClassListCaches;

class TGlyphIdList;
class TOTLFExplorerGroup;

enum class TGlyphClassCleanFlag : uint8_t { gcfSingleOnly, gcfDeleteMarked, gcfEmpty };
using enum TGlyphClassCleanFlag;
using TGlyphClassCleanFlags = TEnumSet<TGlyphClassCleanFlag>;

class TGlyphClassList : public TFeatureSetObjectList<TGlyphClass> {
 public:
  // One index slot per 16-bit glyph id.
  static constexpr int32_t kFastGlyphIdSlots = 65536;

  TGlyphClassList(TOpenTypeFeatureSet* aFeatureSet, bool aOwnsObjects);
  ~TGlyphClassList() override;

  TGlyphClass* Class0() const { return fClass0.get(); }
  bool IsReadOnly() const { return fIsReadOnly; }
  void SetIsReadOnly(bool aValue) { fIsReadOnly = aValue; }
  // The number of classes whose source is not gcsSingle.
  int32_t NonAutoCount() const;

  // Look-ups; none changes anything.
  // Class 0 for -1, else the class at aIndex (out of range raises).
  TGlyphClass* GetItem(int32_t aIndex) const;
  // Frees the class at aIndex when the list owns its classes.
  void SetItem(int32_t aIndex, std::unique_ptr<TGlyphClass> aValue);
  // The class at the position that another list's class has as its id.
  TGlyphClass* GetClass(const TGlyphClass& aClass) const;
  // The first class that is not a single-glyph class with that name.
  TGlyphClass* GetClassByName(TTextView aName) const;
  TGlyphClass* GetClassByFullName(TTextView aName) const;
  // Letters A to Z without case; class 0 only when so named in the list.
  TGlyphClass* GetClassByNameCI(TTextView aName) const;
  bool FindByGlyph(const TGlyphContainer* aGlyph, TGlyphClass*& aClass) const;
  bool FindByGlyphId(int32_t aGlyphId, TGlyphClass*& aClass) const;
  bool FindByGlyphName(TTextView aGlyphName, TGlyphClass*& aClass) const;
  TGlyphClass* FindClassByGlyph(const TGlyphContainer* aGlyph) const;
  bool FindByClass(const TGlyphClass& aSearchClass, TGlyphClass*& aFoundClass) const;
  // The number of glyph entries of all classes together.
  int32_t GetCount() const;
  bool IsInFastGlyphId() const { return fSinglesInSync > 0; }

  // Creation on demand.
  // A class of this list's set, not put into the list.
  std::unique_ptr<TGlyphClass> AddGlyphClass(TGlyphClassSource aSource, TTextView aName);
  TGlyphClass* ForceByName(TTextView aName);
  // An equal class found: aClass is freed, aResult is the found class and
  // the answer false; else aClass is appended and the answer true.
  bool ForceByClass(std::unique_ptr<TGlyphClass> aClass, TGlyphClass*& aResult);
  bool ForceByGlyphIds(const TGlyphIdList& aGlyphIds, TGlyphClass*& aResult);
  TGlyphClass* ForceByGlyph(TGlyphContainer* aGlyph);
  // An invalid id stands for glyph 0.
  TGlyphClass* ForceByGlyphId(int32_t aGlyphId);
  bool ForceByGlyphName(TTextView aGlyphName, TGlyphClass*& aGlyphClass);
  // "@name" finds a class, a bare glyph name that glyph's single-glyph class.
  bool ForceFullByName(TTextView aName, TGlyphClass*& aGlyphClass);

  // Naming (glyph_class_list_naming.cpp).
  void CreateUniqueAutoClassName(TGlyphClass& aClass, TTextView aPrefix);
  // Appends a class that is in no list yet under the name
  // CreateUniqueAutoClassName would give it there: the name index takes it
  // once, under that name.
  TGlyphClass* AddUniqueAutoNamed(std::unique_ptr<TGlyphClass> aClass, TTextView aPrefix);
  void CreateUniqueContextClassName(TGlyphClass& aClass);
  void CreateUniqueM2XClassName(TGlyphClass& aClass, bool aM2B, bool aBase);
  void ForceUniqueCI();
  void ForceValidNames();
  int32_t M2XCounter(bool aM2B, bool aBase) const;

  // Copying.
  void Assign(const TGlyphClassList& aSource);
  void Merge(const TGlyphClassList& aSource);
  void AssignByRef(const TGlyphClassList& aList);
  // Appends the referenced classes of aList that this list lacks.
  void AssignReferenced(const TGlyphClassList& aList);

  // Reference counting and clean-up.
  void ReferenceClasses(bool aIncludeSingle) const;
  void RemoveUnreferenced(TGlyphClass* aGlyphClass);
  void CalculateClassDeletionFlags() const;
  void CleanClasses(TGlyphClassCleanFlags aCleanFlags);
  // Drops aClass from the sub-class lists of every class.
  void RemoveSubClassReferences(const TGlyphClass* aClass) const;

  // A class item for every class, in order, that is not a single-glyph
  // class and holds aGlyph.
  void BuildExplorer(TOTLFExplorerGroup& aOTLFExplorerGroup, const TGlyphContainer* aGlyph) const;

  // Fast glyph-id mode: nested brackets; the outermost rebuilds the index.
  void BeginFastGlyphId();
  void EndFastGlyphId();
  void RebuildSingles();

  // Streams (glyph_class_list_streams.cpp).
  void LoadFromProjectStream(TStream& aStream) override;
  void SaveToProjectStream(TStream& aStream) const override;
  void LoadFromUndoStream(TStream& aStream) override;
  void SaveToUndoStream(TStream& aStream) const override;
  void UpgradeSingleClasses();

 protected:
  void Notify(TGlyphClass* aItem, TObjectListNotification aAction) override;

 private:
  // The name index behind GetClassByName: every class of the list that is not
  // a single-glyph class, under the name it had when it was entered. It is
  // trusted only while no object has been renamed and no class has changed
  // its kind since (NameEpoch), else it is rebuilt on the next look-up.
  struct TNameIndex {
    // The classes under one name in the order they were entered; most names
    // have one.
    struct THolders {
      TGlyphClass* First = nullptr;
      std::vector<TGlyphClass*> Later;
      bool Holds(const TGlyphClass* aClass) const;
      void Add(TGlyphClass* aClass);
      // Takes out the first entry of aClass; true when none is left.
      bool RemoveFirstOf(const TGlyphClass* aClass);
    };
    std::unordered_map<TText, THolders, TTextHash, std::equal_to<>> ByName;
    // Each indexed class's name: the key of its entry in ByName.
    std::unordered_map<const TGlyphClass*, const TText*> NameOf;
    uint64_t Epoch = 0;
    bool Valid = false;
  };

  TGlyphClass* AppendSingle(int32_t aGlyphId);
  void CreateUniqueClassName(TGlyphClass& aClass, TTextView aPrefix, int32_t* aCounter);
  // The unique name for aClass and what taking it moves on (a counter or
  // the stem's memo); aName gives the name to the class.
  void NameUniquely(const TGlyphClass& aClass, TTextView aPrefix, int32_t* aCounter,
                    const std::function<void(TText)>& aName);
  void RenameClass(TGlyphClass& aClass, TText aName);
  const TNameIndex& NameIndex() const;
  void IndexAdd(TGlyphClass* aClass) const;
  void IndexRemove(const TGlyphClass* aClass) const;
  void ForgetSingle(const TGlyphClass* aClass);
  void RemoveClassAt(int32_t aIndex);
  void MarkReferencedSubClasses() const;
  TGlyphClassListCaches& Caches() const;

  std::unique_ptr<TGlyphClass> fClass0;
  int32_t fM2BBCounter = 0;
  int32_t fM2BMCounter = 0;
  int32_t fM2MBCounter = 0;
  int32_t fM2MMCounter = 0;
  int32_t fSinglesInSync = 0;
  // Allocated when fast mode is first entered.
  std::unique_ptr<std::array<TGlyphClass*, kFastGlyphIdSlots>> fSingles;
  bool fIsReadOnly = false;
  mutable TNameIndex fNameIndex;
  // What makes many classes in linear time (glyph_class_list_caches.h),
  // made on first use by Caches().
  mutable std::unique_ptr<TGlyphClassListCaches> fCaches;
};

}  // namespace glyphtide
