// Composite glyphs whose members expand past what one glyph may hold: more
// than 65,535 points (the most maxp and the glyph checkers accept), more
// than 65,535 members, or members nested deeper than the member walks go.
// Thirty glyphs of two references each to the next expand to 2^30 members;
// each glyph's expansion is worked out once, from its members' sums.
#pragma once

#include <cstdint>
#include <functional>

namespace glyphtide {

class TOutlineBase;

inline constexpr int64_t kMaxCompositePoints = 0xFFFF;
inline constexpr int64_t kMaxCompositeMembers = 0xFFFF;

// The expansion a composite glyph may have.
struct TCompositeLimits {
  int64_t Points = kMaxCompositePoints;
  int64_t Members = kMaxCompositeMembers;
};

// aOutline gives the outline of a glyph index (nullptr for none); the member
// graph must be free of cycles (RemoveCompositeCycles). Every glyph past a
// limit loses its outline, with a warning naming it and the limit. Answers
// the number of glyphs refused.
int32_t RefuseOversizedComposites(int32_t aGlyphCount, const std::function<TOutlineBase*(int32_t)>& aOutline,
                                  const TCompositeLimits& aLimits = {});

}  // namespace glyphtide
