// Subset definitions: variable fonts to be cut out of the font's design
// space, each with a name, a file name and per axis an optional
// restriction that pins the axis or narrows its range and default.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/enum_set.h"
#include "foundation/exceptions.h"
#include "foundation/streams.h"
#include "foundation/text.h"

namespace glyphtide {

enum class TVFSubsetInclude : uint8_t { siUserValue, siUserMinimum, siUserMaximum, siUserDefault };
using enum TVFSubsetInclude;
using TVFSubsetIncludes = TEnumSet<TVFSubsetInclude>;

// The restriction of one axis, named by the axis's English name. Writing a
// value adds its member to Includes.
class TVFSubset : public TObjectEx {
 public:
  const TText& Name() const { return fName; }
  void SetName(TTextView aName) { fName = TText(aName); }
  double UserValue() const { return fUserValue; }
  void SetUserValue(double aValue);
  double UserMinimum() const { return fUserMinimum; }
  void SetUserMinimum(double aValue);
  double UserMaximum() const { return fUserMaximum; }
  void SetUserMaximum(double aValue);
  double UserDefault() const { return fUserDefault; }
  void SetUserDefault(double aValue);
  TVFSubsetIncludes Includes() const { return fIncludes; }
  void SetIncludes(TVFSubsetIncludes aIncludes) { fIncludes = aIncludes; }
  // The set as its byte: bit i for member i.
  uint8_t IncludesBits() const;
  void SetIncludesBits(uint32_t aBits);

  void Assign(const TVFSubset& aSource);
  // Name, four doubles, int32 set bits; a short stream raises EReadError
  // with the subset unchanged.
  void LoadFromStream(TStream& aStream);
  void SaveToStream(TStream& aStream) const;

 private:
  TText fName;
  double fUserValue = 0;
  double fUserMinimum = 0;
  double fUserMaximum = 0;
  double fUserDefault = 0;
  TVFSubsetIncludes fIncludes;
};

class TVFVariableFont : public TObjectEx {
 public:
  const TText& Name() const { return fName; }
  void SetName(TTextView aName) { fName = TText(aName); }
  const TText& FileName() const { return fFileName; }
  void SetFileName(TTextView aName) { fFileName = TText(aName); }
  int32_t Count() const { return static_cast<int32_t>(fSubsets.size()); }
  TVFSubset& Items(int32_t aIndex) const;

  TVFSubset& AddSubset();
  // The last subset of exactly that name; none when absent.
  TVFSubset* FindSubset(TTextView aName) const;
  void Assign(const TVFVariableFont& aSource);
  // Name, file name, int32 count, the subsets; loading appends the subsets
  // read, and a damaged stream raises EReadError with nothing changed.
  void LoadFromStream(TStream& aStream);
  void SaveToStream(TStream& aStream) const;

 private:
  TText fName;
  TText fFileName;
  std::vector<std::unique_ptr<TVFSubset>> fSubsets;
};

// The definitions in the order in which the fonts are cut.
class TVFVariableFonts : public TObjectEx {
 public:
  int32_t Count() const { return static_cast<int32_t>(fFonts.size()); }
  TVFVariableFont& Items(int32_t aIndex) const;
  TVFVariableFont& Add();
  void Clear() { fFonts.clear(); }

  void Assign(const TVFVariableFonts& aSource);
  // int32 version (1 written), int32 count, the definitions. Loading
  // appends. A version above 1 raises EReadError "unsupported version", as
  // does a damaged stream; the list stays as it was.
  void LoadFromStream(TStream& aStream);
  void SaveToStream(TStream& aStream) const;

 private:
  std::vector<std::unique_ptr<TVFVariableFont>> fFonts;
};

}  // namespace glyphtide
