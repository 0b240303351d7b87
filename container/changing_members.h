// Whether some glyph a glyph's layers refer to, at any depth, is in
// gsChanging (TGlyphContainer::HasChangingDependancy), answered for the
// glyphs of one font from each glyph's direct members while no glyph enters
// gsChanging: a glyph found with nothing changing below it keeps so.
// The answers are the member walk's only where that walk would enter every
// member without refusal (no member reaches back to itself, no nesting or
// fanning out past the walk's limits) and every member is a glyph of the
// font named through the font's own view; Usable() tells.
#pragma once

#include <cstdint>
#include <vector>

namespace glyphtide {

class TFontContainer;
class TGlyphContainer;

class TChangingMembers {
 public:
  explicit TChangingMembers(const TFontContainer& aFont);

  bool Usable() const { return fUsable; }
  // The member walk's answer for the glyph at aIndex; only when Usable().
  bool HasChangingMember(int32_t aIndex);

 private:
  // What a walk entering the glyph meets: nesting and members entered.
  struct TReach {
    int32_t Depth = 0;
    int64_t Visits = 0;
  };
  enum class TMark : uint8_t { None, Open, Done };

  bool CollectMembers(const TFontContainer& aFont);
  bool WithinWalkLimits();
  // False on a member reaching back to itself or nesting past the limit.
  bool Reach(int32_t aIndex, int32_t aLevel);

  std::vector<const TGlyphContainer*> fGlyphs;
  std::vector<int32_t> fFirst;    // per glyph: its first member in fMembers, one more entry at the end
  std::vector<int32_t> fMembers;  // member glyph indexes of all layers, as often as they occur
  std::vector<TReach> fReach;
  std::vector<TMark> fMarks;
  std::vector<uint8_t> fClear;  // nothing below is changing
  bool fUsable = false;
};

}  // namespace glyphtide
