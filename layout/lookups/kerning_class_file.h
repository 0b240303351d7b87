// Kerning class definitions: named glyph groups of one font with the side
// of a kerning pair they serve and the earlier groups they include, and the
// text file that lists them, one class a line in four columns separated by
// ";": name, side ("l", "r" or anything else for both), members (characters,
// "$" and a hexadecimal code point, "@" and an earlier class), unread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "container/glyph_container_list.h"
#include "foundation/exceptions.h"
#include "foundation/object_list.h"
#include "foundation/streams.h"
#include "foundation/text.h"

namespace glyphtide {

class TFontContainer;
class TFontKerningClasses;

enum class TFontKernDirection : uint8_t { fkdBoth, fkdLeft, fkdRight };
using enum TFontKernDirection;

class TFontKerningClass : public TObjectEx {
 public:
  TFontKerningClass();
  ~TFontKerningClass() override;
  TFontKerningClass(const TFontKerningClass&) = delete;
  TFontKerningClass& operator=(const TFontKerningClass&) = delete;

  // Each glyph once, in the order added; not owned.
  TGlyphContainerList& Glyphs() { return fGlyphs; }
  const TGlyphContainerList& Glyphs() const { return fGlyphs; }
  const TText& Name() const { return fName; }
  void SetName(TText aName) { fName = std::move(aName); }
  TFontKernDirection Direction() const { return fDirection; }
  void SetDirection(TFontKernDirection aValue) { fDirection = aValue; }
  // Classes of the same list that this one includes; not owned.
  TFontKerningClasses& SubClasses() { return *fSubClasses; }
  const TFontKerningClasses& SubClasses() const { return *fSubClasses; }

 private:
  TGlyphContainerList fGlyphs;
  TText fName;
  TFontKernDirection fDirection = fkdBoth;
  std::unique_ptr<TFontKerningClasses> fSubClasses;
};

class TFontKerningClasses : public TObjectList<TFontKerningClass> {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(Exception)

  // Owns its classes exactly when a font is given.
  explicit TFontKerningClasses(TFontContainer* aFontContainer);

  TFontContainer* FontContainer() const { return fFontContainer; }
  // When set, format problems raise; otherwise they are skipped.
  bool Strict() const { return fStrict; }
  void SetStrict(bool aValue) { fStrict = aValue; }
  // The 1-based line being read.
  int32_t LineNumber() const { return fLineNumber; }

  void LoadFromFile(const std::filesystem::path& aFileName);
  // Appends the classes the text defines; classes already listed stay and
  // may be named as sub-classes.
  void LoadFromStream(TStream& aStream);
  // Writes every class so that reading the text into an empty list of the
  // same font gives the same classes. Raises before writing anything when a
  // class cannot be written: a name the format cannot hold, or a sub-class
  // that is not an earlier class of the list. Glyphs without a code point
  // of their own are left out.
  void SaveToFile(const std::filesystem::path& aFileName) const;
  void SaveToStream(TStream& aStream) const;
  // The text SaveToStream writes, one line a class.
  TText SaveToText() const;

  // The first class of exactly that name; nil when none.
  TFontKerningClass* FindClassByName(TTextView aName) const;
  // Builds one class from a line's columns.
  void AddClass(TTextView aName, TFontKernDirection aDirection, TTextView aMembers);
  // Raises the message in strict mode; does nothing otherwise.
  void ReportError(TTextView aFormat, const TFormatArgs& aArgs) const;

 protected:
  void Notify(TFontKerningClass* aItem, TObjectListNotification aAction) override;

 private:
  // What a class being read holds already, so that a long line stays linear.
  struct TMemberSets {
    std::unordered_set<const TGlyphContainer*> Glyphs;
    std::unordered_set<const TFontKerningClass*> SubClasses;
  };
  // Adds the member aItem at position aPosition; false when the member list
  // of the line ends here.
  bool AddMember(TFontKerningClass& aClass, TMemberSets& aSeen, TTextView aItem, int32_t aPosition);
  bool AddCodePoint(TFontKerningClass& aClass, TMemberSets& aSeen, int64_t aCodePoint);
  void ParseLine(TTextView aLine);

  TFontContainer* fFontContainer;  // not owned
  bool fStrict = false;
  int32_t fLineNumber = 0;
  // The first class of each name; rebuilt after a class leaves the list.
  mutable std::unordered_map<TText, TFontKerningClass*> fNameIndex;
  mutable bool fNameIndexValid = true;
};

}  // namespace glyphtide
