// Fixtures of the container tests: a font with n glyphs and glyphs with a
// default master layer whose outline, members and advance the test sets.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "container/font_container.h"
#include "fontdata/font_data_module.h"
#include "variations/font_master.h"

namespace glyphtide::testing {

inline void EnsureFontData() {
  if (!GlobalDataModule()) InitFontData();
}

// A new axis of the font with its tag's defaults and the given range.
inline TVariationAxis& AddAxis(TFontContainer& aFont, const char* aTag, double aMin, double aDef, double aMax,
                               bool aGlobal = false) {
  TVariationAxis& axis = aFont.AddVariationAxis(-1, aGlobal);
  axis.InitByTag(TTag(aTag));
  axis.minValue = aMin;
  axis.defaultValue = aDef;
  axis.maxValue = aMax;
  return axis;
}

// The font's default master, added when the font has none.
inline TFontMaster& EnsureDefaultMaster(TFontContainer& aFont) {
  TFontMasters& masters = aFont.FontMasters();
  return masters.DefaultMaster() != nullptr ? *masters.DefaultMaster() : masters.AddDefault();
}

// The glyph's layer of the default master, added when missing.
inline TGlyphLayerMaster& GiveLayers(TGlyphContainer& aGlyph) {
  return aGlyph.Layers()->ForceMaster(EnsureDefaultMaster(*aGlyph.FontContainer()), false);
}

// A closed quadratic square path.
inline void AddSquare(TOutlineBase& aOutline, double aLeft, double aBottom, double aSize) {
  TContour& contour = aOutline.Elements().AddPath(bcQuadraticTTF)->Contour();
  contour.AddNewPointDouble(aLeft, aBottom, true);
  contour.AddNewPointDouble(aLeft, aBottom + aSize, true);
  contour.AddNewPointDouble(aLeft + aSize, aBottom + aSize, true);
  contour.AddNewPointDouble(aLeft + aSize, aBottom, true);
  aOutline.Changed();
}

// Members bound to the glyphs as they are (cycles included).
inline void SetMembers(TGlyphLayerMaster& aLayer, const std::vector<TGlyphContainer*>& aMembers) {
  for (TGlyphContainer* member : aMembers)
    aLayer.Outline().Elements().AddComponent()->Component().BindGlyph(member, member->GlyphIndex());
  aLayer.Outline().Changed();
}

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

}  // namespace glyphtide::testing
