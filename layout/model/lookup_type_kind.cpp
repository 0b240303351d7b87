/*
 * Translates the internal lookup-type codes into names, OpenType numbers, classes and icons
 * through one constant table. Rows are found by their code and not by index, because the codes
 * have gaps. The range tests decide which table a code belongs to, and the number functions build
 * on them.
 */
#include "layout/model/lookup_type_kind.h"

#include <array>

namespace glyphtide {

namespace {

struct TLookupTypeInfo {
  TLookupTypeKind fCode;
  const char16_t* fName;
  // Zero for the unknown and extension rows, which stand for no single LookupType.
  int32_t fNumber;  // the OpenType LookupType in its table
  const char16_t* fClass;
  int32_t fIcon;
};

// Code and OpenType number often differ: MarkToBase is code 3 but type 4, and CursiveAttachment is
// code 7 but type 3. Each code from 1 to 8 and 11 to 17 must keep a row, as the number functions
// dereference the result of Find for these ranges unchecked.
constexpr std::array<TLookupTypeInfo, 17> kLookupTypes = {{
    {0, u"Unknown", 0, u"", 3},
    {1, u"SingleAdjustment", 1, u"TGPOSSingleLookup", 4},
    {2, u"PairAdjustment", 2, u"TGPOSPairLookup", 5},
    {3, u"MarkToBase", 4, u"TGPOSMarkToXXXLookup", 6},
    {4, u"MarkToMark", 6, u"TGPOSMarkToMarkLookup", 7},
    {5, u"ChainedContextPositioning", 8, u"TGPOSChainedContextLookup", 10},
    {6, u"MarkToLigature", 5, u"TGPOSMarkToLigatureLookup", 8},
    {7, u"CursiveAttachment", 3, u"TGPOSCursiveLookup", 9},
    {8, u"ContextPositioning", 7, u"", 3},
    {11, u"SingleSubstitution", 1, u"TGSUBSingleLookup", 11},
    {12, u"MultipleSubstitution", 2, u"TGSUBMultipleLookup", 12},
    {13, u"Alternate", 3, u"TGSUBAlternateLookup", 13},
    {14, u"Ligature", 4, u"TGSUBLigatureLookup", 14},
    {15, u"ChainingContext", 6, u"TGSUBChainedContextLookup", 15},
    {16, u"Context", 5, u"", 3},
    {17, u"ReverseChainingContext", 8, u"TGSUBRevChainingContextLookup", 3},
    {255, u"Extension", 0, u"", 3},
}};

// Null for a code without a row, such as 9, 10 or 18.
const TLookupTypeInfo* Find(TLookupTypeKind aCode) {
  for (const TLookupTypeInfo& info : kLookupTypes)
    if (info.fCode == aCode) return &info;
  return nullptr;
}

}  // namespace

TText LookupTypeName(TLookupTypeKind aCode) {
  const TLookupTypeInfo* info = Find(aCode);
  return info ? TText(info->fName) : TText();
}

bool IsGPOSLookupType(TLookupTypeKind aCode) { return aCode >= 1 && aCode <= 8; }
bool IsGSUBLookupType(TLookupTypeKind aCode) { return aCode >= 11 && aCode <= 17; }
bool IsContextLookupType(TLookupTypeKind aCode) {
  return aCode == 5 || aCode == 8 || aCode == 15 || aCode == 16 || aCode == 17;
}
bool IsUnknownLookupType(TLookupTypeKind aCode) { return aCode == 0; }

// The range test runs first and keeps Find from returning null here. Code 12 gives 0 from this
// function and 2 from the GSUB one.
int32_t GPOSLookupTypeNumber(TLookupTypeKind aCode) { return IsGPOSLookupType(aCode) ? Find(aCode)->fNumber : 0; }
int32_t GSUBLookupTypeNumber(TLookupTypeKind aCode) { return IsGSUBLookupType(aCode) ? Find(aCode)->fNumber : 0; }

void SplitLookupType(TLookupTypeKind aCode, int32_t& aTable, int32_t& aNumber) {
  // Everything that is not GPOS is reported as table 1, including unknown and extension, so table
  // 1 alone does not prove a GSUB lookup: code 0 gives table 1 and number 0.
  aTable = IsGPOSLookupType(aCode) ? 0 : 1;
  aNumber = aTable == 0 ? GPOSLookupTypeNumber(aCode) : GSUBLookupTypeNumber(aCode);
}

int32_t LookupTypeNumber(TLookupTypeKind aCode) {
  int32_t table = 0, number = 0;
  SplitLookupType(aCode, table, number);
  return number;
}

int32_t LayoutIconIndex(int32_t aIconNumber) { return aIconNumber + kLayoutIconBase; }

int32_t LookupTypeIconIndex(TLookupTypeKind aCode) {
  const TLookupTypeInfo* info = Find(aCode);
  // A code without a row gets the same icon as the Unknown row: 180 + 3 = 183.
  return LayoutIconIndex(info ? info->fIcon : 3);
}

TAbstractFeatureSetLookupClass LookupTypeClass(TLookupTypeKind aCode) {
  const TLookupTypeInfo* info = Find(aCode);
  // Empty both for a code without a row and for rows with no class, such as 8 and 16. Otherwise
  // the view points at a string literal and stays valid for the whole run.
  return info ? TAbstractFeatureSetLookupClass(info->fClass) : TAbstractFeatureSetLookupClass();
}

}  // namespace glyphtide
