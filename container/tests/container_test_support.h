// Fixtures of the container tests: a font with n glyphs and a stand-in for
// the glyph's master layers.
#pragma once

#include <functional>
#include <memory>
#include <string>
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

  TGlyphType fGlyphType = gtEmpty;
  TIntMetrics fIntMetrics;
  TGlyphType DefaultGlyphType() const override { return fHasDefault ? fGlyphType : gtEmpty; }
  TIntMetrics DefaultIntMetrics() const override { return fHasDefault ? fIntMetrics : TIntMetrics{}; }

  TCombinedStates fCombined;
  bool fMemberChanges = false;
  int fDependencyQuestions = 0;
  TCombinedStates CalcCombinedStates() override { return fCombined; }
  bool HasChangedDependancy() override {
    ++fDependencyQuestions;
    return false;
  }
  bool HasMemberChanges() override { return fMemberChanges; }
};

// Records every call as a line: "Begin", "Font 0,3,7" (state ordinals),
// "Inserted a,b" (glyph names), ..., "Sync", "End". OnDeleted, when set,
// runs inside GlyphsDeleted (a listener that fails or unregisters).
class TRecordingListener : public IFontContainerEventListener {
 public:
  explicit TRecordingListener(std::string aName = {}) : fName(std::move(aName)) {}
  std::string fName;
  std::vector<std::string>* fShared = nullptr;  // a log shared by several listeners
  std::vector<std::string> fCalls;
  std::function<void()> OnDeleted;

  void BeginDispatch(TFontContainerEventManager&) override { Record("Begin"); }
  void EndDispatch(TFontContainerEventManager&) override { Record("End"); }
  void FontChanged(TFontContainerEventManager&, TFontChangeStates aStates) override {
    std::string text = "Font";
    const char* separator = " ";
    for (int i = 0; i < 8; ++i)
      if (aStates.Contains(static_cast<TFontChangeState>(i))) {
        text += separator + std::to_string(i);
        separator = ",";
      }
    Record(text);
  }
  void GlyphsInserted(TFontContainerEventManager&, TGlyphListEx& aGlyphs) override { Record(List("Inserted", aGlyphs)); }
  void GlyphsChanged(TFontContainerEventManager&, TGlyphListEx& aGlyphs) override { Record(List("Changed", aGlyphs)); }
  void GlyphsDeleted(TFontContainerEventManager&, TGlyphListEx& aGlyphs) override {
    Record(List("Deleted", aGlyphs));
    if (OnDeleted) OnDeleted();
  }
  void GlyphPropertiesChanged(TFontContainerEventManager&, TGlyphListEx& aGlyphs) override {
    Record(List("Properties", aGlyphs));
  }
  void GlyphOutlineSelectionChanged(TFontContainerEventManager&, TGlyphListEx& aGlyphs) override {
    Record(List("Selection", aGlyphs));
  }
  void GlyphSyncSelection(TFontContainerEventManager&) override { Record("Sync"); }

 private:
  void Record(std::string aLine) {
    if (fShared) fShared->push_back(fName + aLine);
    fCalls.push_back(std::move(aLine));
  }
  static std::string List(std::string aText, TGlyphListEx& aGlyphs) {
    const char* separator = " ";
    for (const TGlyphContainer* glyph : aGlyphs) {
      aText += separator;
      for (char16_t c : glyph->Name()) aText += static_cast<char>(c);
      separator = ",";
    }
    return aText;
  }
};

// Registers a new recording listener; the caller unregisters it.
inline std::shared_ptr<TRecordingListener> Listen(TFontContainer& aFont) {
  auto listener = std::make_shared<TRecordingListener>();
  aFont.AddListener(listener);
  return listener;
}

inline TFakeLayers& GiveLayers(TGlyphContainer& aGlyph) {
  auto layers = std::make_unique<TFakeLayers>();
  TFakeLayers& result = *layers;
  aGlyph.SetLayers(std::move(layers));
  return result;
}

}  // namespace glyphtide::testing
