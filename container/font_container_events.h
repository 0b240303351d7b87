// How views hear of a container's changes: the listener interface, the
// font-change states and the event manager that calls the listeners inside
// a counted dispatch bracket.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/enum_set.h"
#include "foundation/exceptions.h"

namespace glyphtide {

class TFontContainer;
class TFontContainerEventManager;
class TGlyphListEx;

enum class TFontChangeState : uint8_t {
  fsSettings,
  fsIndexes,
  fsEncoding,
  fsOpenTypeFeatures,
  fsOptions,
  fsValidation,
  fsMasters,
  fsAxes
};
using enum TFontChangeState;
using TFontChangeStates = TEnumSet<TFontChangeState>;

// The glyph lists passed are borrowed and valid only during the call.
class IFontContainerEventListener {
 public:
  virtual ~IFontContainerEventListener() = default;
  virtual void BeginDispatch(TFontContainerEventManager& aSender) = 0;
  virtual void EndDispatch(TFontContainerEventManager& aSender) = 0;
  virtual void FontChanged(TFontContainerEventManager& aSender, TFontChangeStates aFontChangeStates) = 0;
  virtual void GlyphsInserted(TFontContainerEventManager& aSender, TGlyphListEx& aGlyphs) = 0;
  virtual void GlyphsChanged(TFontContainerEventManager& aSender, TGlyphListEx& aGlyphs) = 0;
  virtual void GlyphsDeleted(TFontContainerEventManager& aSender, TGlyphListEx& aGlyphs) = 0;
  virtual void GlyphPropertiesChanged(TFontContainerEventManager& aSender, TGlyphListEx& aGlyphs) = 0;
  virtual void GlyphOutlineSelectionChanged(TFontContainerEventManager& aSender, TGlyphListEx& aGlyphs) = 0;
  virtual void GlyphSyncSelection(TFontContainerEventManager& aSender) = 0;
};

// Listeners are shared: the list holds one reference per registration and a
// dispatch one more while a listener is being called.
using TFontContainerEventListenerRef = std::shared_ptr<IFontContainerEventListener>;

class TFontContainerEventManager : public TObjectEx {
 public:
  static uint32_t LogTag();

  explicit TFontContainerEventManager(TFontContainer& aContainer) : fFontContainer(&aContainer) {}
  ~TFontContainerEventManager() override;
  TFontContainerEventManager(const TFontContainerEventManager&) = delete;
  TFontContainerEventManager& operator=(const TFontContainerEventManager&) = delete;

  TFontContainer& FontContainer() const { return *fFontContainer; }
  int32_t ListenerCount() const { return static_cast<int32_t>(fListeners.size()); }
  int32_t UpdateCount() const { return fUpdateCount; }

  // Registering twice registers twice; removing takes the first registration.
  void AddListener(TFontContainerEventListenerRef aListener);
  void RemoveListener(const IFontContainerEventListener* aListener);

  // Listeners hear BeginDispatch on 0 -> 1 and EndDispatch on 1 -> 0; an
  // unmatched EndDispatch changes nothing.
  void BeginDispatch();
  void EndDispatch();

  // Each calls every listener, the last registered first.
  void DispatchFontChanged(TFontChangeStates aFontChangeStates);
  void DispatchGlyphsInserted(TGlyphListEx& aGlyphs);
  void DispatchGlyphsChanged(TGlyphListEx& aGlyphs);
  void DispatchGlyphsDeleted(TGlyphListEx& aGlyphs);
  void DispatchGlyphPropertiesChanged(TGlyphListEx& aGlyphs);
  void DispatchGlyphOutlineSelectionChanged(TGlyphListEx& aGlyphs);
  void DispatchGlyphSyncSelection();

 private:
  template <class Call>
  void CallListeners(Call aCall);
  void NotifyBracket(bool aBegin);

  int32_t fUpdateCount = 0;
  TFontContainer* fFontContainer;  // not owned
  std::vector<TFontContainerEventListenerRef> fListeners;
};

}  // namespace glyphtide
