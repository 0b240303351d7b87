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
  double fAdvanceWidth = 0;
  // The masters with a layer; a layer's "outline" is whether it is non-empty.
  std::vector<const TFontMaster*> fMasters;
  std::vector<bool> fNotEmpty;
  int fInvalidations = 0;

  bool HasDefaultLayer() const override { return fHasDefault; }
  bool DefaultHasOutlines() const override { return fHasOutlines; }
  bool DefaultIsNotEmpty() const override { return fHasOutlines || !fMembers.empty(); }
  std::vector<TGlyphContainer*> DefaultCompositeMembers() const override { return fMembers; }
  double DefaultAdvanceWidth() const override { return fAdvanceWidth; }
  void ResetStates() override { ++fResets; }

  int Find(const TFontMaster& aMaster) const {
    for (size_t i = 0; i < fMasters.size(); ++i)
      if (fMasters[i] == &aMaster) return static_cast<int>(i);
    return -1;
  }
  void DeleteMaster(const TFontMaster& aMaster) override {
    if (const int i = Find(aMaster); i >= 0) {
      fMasters.erase(fMasters.begin() + i);
      fNotEmpty.erase(fNotEmpty.begin() + i);
    }
  }
  void ForceMaster(const TFontMaster& aMaster, bool aInterpolate) override {
    if (Find(aMaster) >= 0) return;
    fMasters.push_back(&aMaster);
    fNotEmpty.push_back(aInterpolate && fHasOutlines);
  }
  void DeleteVarLayers(const TFontMaster& aDefaultMaster) override {
    const bool had = Find(aDefaultMaster) >= 0 && fNotEmpty[static_cast<size_t>(Find(aDefaultMaster))];
    fMasters = {&aDefaultMaster};
    fNotEmpty = {had};
  }
  bool MasterIsNotEmpty(const TFontMaster& aMaster) const override {
    const int i = Find(aMaster);
    return i >= 0 && fNotEmpty[static_cast<size_t>(i)];
  }
  void CopyMasterFrom(const TFontMaster& aMaster, const IGlyphLayers& aSource, const TFontMaster& aSourceMaster,
                      int /*aTagIndex*/) override {
    const int i = Find(aMaster);
    if (i >= 0) fNotEmpty[static_cast<size_t>(i)] = aSource.MasterIsNotEmpty(aSourceMaster);
  }
  int MasterTagIndex(const TFontMaster& /*aMaster*/) const override { return -1; }
  void InvalidateInstance() override { ++fInvalidations; }
};

inline TFakeLayers& GiveLayers(TGlyphContainer& aGlyph) {
  auto layers = std::make_unique<TFakeLayers>();
  TFakeLayers& result = *layers;
  aGlyph.SetLayers(std::move(layers));
  return result;
}

}  // namespace glyphtide::testing
