// The internal lookup-type codes: 0 unknown, 1 to 8 the GPOS kinds, 11 to
// 17 the GSUB kinds, 255 extension. They are stored in project streams and
// are not the OpenType LookupType numbers.
#pragma once

#include <cstdint>

#include "foundation/text.h"
#include "layout/model/lookup_classes.h"

namespace glyphtide {

using TLookupTypeKind = int32_t;

// The table a lookup belongs to.
enum class TLookupType : uint8_t { ltGSUB, ltGPOS };
using enum TLookupType;

inline constexpr TLookupTypeKind kLookupCursiveAttachment = 7;
inline constexpr int32_t kLayoutIconBase = 180;

TText LookupTypeName(TLookupTypeKind aCode);
bool IsGPOSLookupType(TLookupTypeKind aCode);
bool IsGSUBLookupType(TLookupTypeKind aCode);
bool IsContextLookupType(TLookupTypeKind aCode);
bool IsUnknownLookupType(TLookupTypeKind aCode);
int32_t GPOSLookupTypeNumber(TLookupTypeKind aCode);
int32_t GSUBLookupTypeNumber(TLookupTypeKind aCode);
// Table 0 is GPOS, 1 GSUB.
void SplitLookupType(TLookupTypeKind aCode, int32_t& aTable, int32_t& aNumber);
int32_t LookupTypeNumber(TLookupTypeKind aCode);
int32_t LayoutIconIndex(int32_t aIconNumber);
int32_t LookupTypeIconIndex(TLookupTypeKind aCode);
// The class created for the code; empty when the code has none.
TAbstractFeatureSetLookupClass LookupTypeClass(TLookupTypeKind aCode);

}  // namespace glyphtide
