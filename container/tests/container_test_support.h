// Fixtures of the container tests: a font with n glyphs and a stand-in for
// the glyph's master layers.
#pragma once

#include <vector>

#include "container/font_container.h"
#include "fontdata/font_data_module.h"

namespace glyphtide::testing {

inline void EnsureFontData() {
  if (!GlobalDataModule()) InitFontData();
}

// Master layers as far as the glyph asks about them.
class TFakeLayers : public IGlyphLayers {
 public:
  bool fHasDefault = true;
  bool fHasOutlines = false;
  std::vector<TGlyphContainer*> fMembers;
  int fResets = 0;

  bool HasDefaultLayer() const override { return fHasDefault; }
  bool DefaultHasOutlines() const override { return fHasOutlines; }
  bool DefaultIsNotEmpty() const override { return fHasOutlines || !fMembers.empty(); }
  std::vector<TGlyphContainer*> DefaultCompositeMembers() const override { return fMembers; }
  void ResetStates() override { ++fResets; }
};

inline TFakeLayers& GiveLayers(TGlyphContainer& aGlyph) {
  auto layers = std::make_unique<TFakeLayers>();
  TFakeLayers& result = *layers;
  aGlyph.SetLayers(std::move(layers));
  return result;
}

}  // namespace glyphtide::testing
