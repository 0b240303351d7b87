// Automatic positioning of a composite's members on every layer of the
// composite, through the glyphs' anchors and the font's kerning.
#pragma once

namespace glyphtide {

class TFontContainer;
class TGlyphContainer;
class TOutlineElements;

// The members aElements (the composite's main outline's, copied to each of
// its layers) placed along the pen on every layer of aComposite: bases
// joined by cursive anchors or kerned (aFont.MemberKerning), marks on the
// preceding base through a shared anchor class; the members' anchors are
// carried to the composite and its advance is the sum of the pen advances.
void PositionCompositeMembers(TFontContainer& aFont, TGlyphContainer& aComposite, const TOutlineElements& aElements);

}  // namespace glyphtide
