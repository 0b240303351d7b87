/*
 * Stores, copies and streams a tree of three levels: a list of variable fonts, each owning its
 * subsets, each subset holding four doubles and a set telling which of them were given. Copying,
 * loading and saving start at the list and pass down level by level. Loading builds each level's
 * children in a local vector and hands them over only once the whole level has been read, so an
 * exception midway leaves the target as it was.
 */
#include "variations/vf_subsets.h"

#include "fontdata/font_stream_text.h"
#include "fontdata/project_stream_values.h"
#include "variations/project_stream_checks.h"

namespace glyphtide {

namespace {

constexpr int32_t kDefinitionsVersion = 1;
// The size with an empty name: 4 for the name's length, 32 for the doubles, 4 for the set bits, so
// 40. A longer name only adds to it.
constexpr int64_t kSubsetBytes = 4 + 4 * 8 + 4;
constexpr int64_t kMinDefinitionBytes = 4 + 4 + 4;
constexpr TVFSubsetInclude kIncludeMembers[] = {siUserValue, siUserMinimum, siUserMaximum, siUserDefault};

}  // namespace

// Zero is a valid value, so the set and not the number tells whether a value was given; the other
// setters work likewise.
void TVFSubset::SetUserValue(double aValue) {
  fUserValue = aValue;
  fIncludes.Include(siUserValue);
}

void TVFSubset::SetUserMinimum(double aValue) {
  fUserMinimum = aValue;
  fIncludes.Include(siUserMinimum);
}

void TVFSubset::SetUserMaximum(double aValue) {
  fUserMaximum = aValue;
  fIncludes.Include(siUserMaximum);
}

void TVFSubset::SetUserDefault(double aValue) {
  fUserDefault = aValue;
  fIncludes.Include(siUserDefault);
}

// A set of siUserValue and siUserMaximum gives 1 | 4 = 5.
uint8_t TVFSubset::IncludesBits() const {
  uint8_t bits = 0;
  for (TVFSubsetInclude member : kIncludeMembers) {
    if (fIncludes.Contains(member)) bits |= static_cast<uint8_t>(1u << static_cast<uint8_t>(member));
  }
  return bits;
}

// Replaces the whole set and drops bits that stand for no member: 21 (16 + 4 + 1) leaves
// siUserValue and siUserMaximum, which IncludesBits returns as 5.
void TVFSubset::SetIncludesBits(uint32_t aBits) {
  fIncludes = TVFSubsetIncludes();
  for (TVFSubsetInclude member : kIncludeMembers) {
    if ((aBits & (1u << static_cast<uint8_t>(member))) != 0) fIncludes.Include(member);
  }
}

// Copies the fields directly, since the setters would add all four members to the set.
void TVFSubset::Assign(const TVFSubset& aSource) {
  fName = aSource.fName;
  fUserValue = aSource.fUserValue;
  fUserMinimum = aSource.fUserMinimum;
  fUserMaximum = aSource.fUserMaximum;
  fUserDefault = aSource.fUserDefault;
  fIncludes = aSource.fIncludes;
}

void TVFSubset::LoadFromStream(TStream& aStream) {
  RequireStreamBytes(aStream, kSubsetBytes);
  TText name = ReadString(aStream);
  // The name has a variable length, so the 36 bytes after it need their own check, made before any
  // field is touched.
  RequireStreamBytes(aStream, kSubsetBytes - 4);
  fName = std::move(name);
  fUserValue = ReadDouble(aStream);
  fUserMinimum = ReadDouble(aStream);
  fUserMaximum = ReadDouble(aStream);
  fUserDefault = ReadDouble(aStream);
  SetIncludesBits(static_cast<uint32_t>(ReadInteger(aStream)));
}

// All four doubles are written, even those not in the set, which keeps the part after the name at
// a fixed size.
void TVFSubset::SaveToStream(TStream& aStream) const {
  WriteString(aStream, fName);
  WriteDouble(aStream, fUserValue);
  WriteDouble(aStream, fUserMinimum);
  WriteDouble(aStream, fUserMaximum);
  WriteDouble(aStream, fUserDefault);
  WriteInteger(aStream, IncludesBits());
}

TVFSubset& TVFVariableFont::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseError(u"Subset index out of bounds (%d)", {aIndex});
  return *fSubsets[static_cast<size_t>(aIndex)];
}

TVFSubset& TVFVariableFont::AddSubset() {
  fSubsets.push_back(std::make_unique<TVFSubset>());
  return *fSubsets.back();
}

// Searches from the back so that a later duplicate wins. The font keeps ownership; the pointer
// survives AddSubset but not Assign, which destroys the subsets.
TVFSubset* TVFVariableFont::FindSubset(TTextView aName) const {
  for (auto it = fSubsets.rbegin(); it != fSubsets.rend(); ++it) {
    if ((*it)->Name() == aName) return it->get();
  }
  return nullptr;
}

void TVFVariableFont::Assign(const TVFVariableFont& aSource) {
  // Without this, clearing would destroy the subsets about to be copied.
  if (&aSource == this) return;
  fSubsets.clear();
  fName = aSource.fName;
  fFileName = aSource.fFileName;
  for (const auto& subset : aSource.fSubsets) AddSubset().Assign(*subset);
}

void TVFVariableFont::LoadFromStream(TStream& aStream) {
  RequireStreamBytes(aStream, kMinDefinitionBytes);
  TText name = ReadString(aStream);
  // Room for the file name's length and the subset count.
  RequireStreamBytes(aStream, 8);
  TText fileName = ReadString(aStream);
  const int32_t count = ReadCheckedCount(aStream, kSubsetBytes);
  std::vector<std::unique_ptr<TVFSubset>> read;
  for (int32_t i = 0; i < count; ++i) {
    auto subset = std::make_unique<TVFSubset>();
    subset->LoadFromStream(aStream);
    read.push_back(std::move(subset));
  }
  fName = std::move(name);
  fFileName = std::move(fileName);
  // Names are replaced but subsets are added: a font with two subsets that loads three ends up
  // with five.
  for (auto& subset : read) fSubsets.push_back(std::move(subset));
}

void TVFVariableFont::SaveToStream(TStream& aStream) const {
  WriteString(aStream, fName);
  WriteString(aStream, fFileName);
  WriteInteger(aStream, Count());
  for (const auto& subset : fSubsets) subset->SaveToStream(aStream);
}

TVFVariableFont& TVFVariableFonts::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseError(u"Variable font index out of bounds (%d)", {aIndex});
  return *fFonts[static_cast<size_t>(aIndex)];
}

TVFVariableFont& TVFVariableFonts::Add() {
  fFonts.push_back(std::make_unique<TVFVariableFont>());
  return *fFonts.back();
}

void TVFVariableFonts::Assign(const TVFVariableFonts& aSource) {
  if (&aSource == this) return;
  fFonts.clear();
  for (const auto& font : aSource.fFonts) Add().Assign(*font);
}

void TVFVariableFonts::LoadFromStream(TStream& aStream) {
  RequireStreamBytes(aStream, 4);
  const int32_t version = ReadInteger(aStream);
  // Only higher versions are refused; lower numbers are read in this same layout.
  if (version > kDefinitionsVersion) {
    throw EReadError(SafeFormat(u"Variable font definitions: unsupported version %d", {version}));
  }
  const int32_t count = ReadCheckedCount(aStream, kMinDefinitionBytes);
  std::vector<std::unique_ptr<TVFVariableFont>> read;
  for (int32_t i = 0; i < count; ++i) {
    auto font = std::make_unique<TVFVariableFont>();
    font->LoadFromStream(aStream);
    read.push_back(std::move(font));
  }
  for (auto& font : read) fFonts.push_back(std::move(font));
}

void TVFVariableFonts::SaveToStream(TStream& aStream) const {
  WriteInteger(aStream, kDefinitionsVersion);
  WriteInteger(aStream, Count());
  for (const auto& font : fFonts) font->SaveToStream(aStream);
}

}  // namespace glyphtide
