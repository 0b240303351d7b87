// The member glyphs of every layer of one font's glyphs, read once, and the
// change report's member walks answered from them while they stand:
// whether some glyph below is in gsChanging (TGlyphContainer::
// HasChangingDependancy), and the cached member change and changed
// dependency answers of glyphs and their layers, with the same states and
// outline changes as the walks over the elements.
// The answers are the walks' only where a walk would enter every member
// without refusal (no member reaches back to itself, no nesting or fanning
// out past the walk's limits) and every member is a glyph of the font named
// through the font's own view; Usable() tells.
#pragma once

#include <cstdint>
#include <vector>

namespace glyphtide {

class TFontContainer;
class TGlyphContainer;
class TGlyphLayerMaster;

class TChangingMembers {
 public:
  explicit TChangingMembers(const TFontContainer& aFont);

  bool Usable() const { return fUsable; }
  // The members read still stand: no member structure changed since they
  // were read or confirmed, and the font holds the same glyphs in order.
  bool Holds(const TFontContainer& aFont) const;
  // Takes the members as standing after changes known to leave them.
  void Confirm();

  // The member walk's answer for the glyph at aIndex; only when Usable().
  // Kept from call to call while no glyph enters gsChanging.
  bool HasChangingMember(int32_t aIndex);
  // Forgets the kept answers, as glyphs may have entered gsChanging.
  void ForgetChangingAnswers();

  // As TGlyphContainer::HasMemberChanges, TGlyphLayers::HasMemberChanges
  // and TGlyphLayers::HasChangedDependancy of the glyph at aIndex; only
  // while Usable() and Holds().
  bool GlyphMemberChanges(int32_t aIndex);
  bool LayersMemberChanges(int32_t aIndex);
  bool LayersChangedDependancy(int32_t aIndex);
  // As TGlyphContainer::UpdateGlyphMemberFlags; only while Usable() and Holds().
  void UpdateGlyphMemberFlags(int32_t aIndex);

 private:
  // What a walk entering the glyph meets: nesting and members entered.
  struct TReach {
    int32_t Depth = 0;
    int64_t Visits = 0;
  };
  // One layer and the end of its members in fMembers (they start at the
  // previous layer's end, or the glyph's first member).
  struct TLayerMembers {
    TGlyphLayerMaster* Layer;
    int32_t End;
  };
  enum class TMark : uint8_t { None, Open, Done };

  bool CollectMembers(const TFontContainer& aFont);
  bool WithinWalkLimits();
  // False on a member reaching back to itself or nesting past the limit.
  bool Reach(int32_t aIndex, int32_t aLevel);
  bool GlyphChangedDependancy(int32_t aIndex);

  std::vector<TGlyphContainer*> fGlyphs;
  std::vector<int32_t> fFirst;       // per glyph: its first member in fMembers, one more entry at the end
  std::vector<int32_t> fFirstLayer;  // per glyph: its first layer in fLayers, one more entry at the end
  std::vector<TLayerMembers> fLayers;
  std::vector<int32_t> fMembers;  // member glyph indexes of all layers, as often as they occur
  std::vector<TReach> fReach;
  std::vector<TMark> fMarks;
  std::vector<uint8_t> fClear;  // nothing below is changing
  uint64_t fEpoch = 0;
  bool fUsable = false;
};

}  // namespace glyphtide
