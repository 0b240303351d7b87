/*
 * Tells registered listeners about changes to a font container. Each Dispatch method wraps one
 * listener method in a call, and CallListeners runs it for the listeners between BeginDispatch and
 * EndDispatch. These count their nesting in fUpdateCount, so a caller can put its own pair around
 * several dispatches and the listeners hear a single begin and a single end.
 */
#include "container/font_container_events.h"

#include <algorithm>

#include "container/glyph_list_ex.h"
#include "foundation/thread_ids.h"

namespace glyphtide {

uint32_t TFontContainerEventManager::LogTag() {
  // Registered once, on the first call, and reused afterwards.
  static const uint32_t tag = RegLogTag(u"FontContainerEvents");
  return tag;
}

TFontContainerEventManager::~TFontContainerEventManager() {
  Check(fListeners.empty(), u"Not all listeners of TFontContainerEventManager have unregistered!");
}

void TFontContainerEventManager::AddListener(TFontContainerEventListenerRef aListener) {
  // A null reference is ignored, so the calling loops need no test for one.
  if (aListener) fListeners.push_back(std::move(aListener));
}

void TFontContainerEventManager::RemoveListener(const IFontContainerEventListener* aListener) {
  // Compares the object's address; a listener that is not in the list changes nothing.
  const auto it = std::find_if(fListeners.begin(), fListeners.end(),
                               [&](const TFontContainerEventListenerRef& aEntry) { return aEntry.get() == aListener; });
  if (it != fListeners.end()) fListeners.erase(it);
}

void TFontContainerEventManager::NotifyBracket(bool aBegin) {
  // The thread matters only when there is someone to call.
  if (!fListeners.empty()) Check(IsMainThread(), u"Dispatching must be performed in main thread!");
  LogDebug(aBegin ? u"Dispatching BeginDispatch to %d listeners" : u"Dispatching EndDispatch to %d listeners",
           {ListenerCount()});
  for (size_t i = 0; i < fListeners.size(); ++i) {
    // Keeps the listener alive for the length of the call, even if it leaves the list meanwhile.
    const TFontContainerEventListenerRef listener = fListeners[i];
    if (aBegin)
      listener->BeginDispatch(*this);
    else
      listener->EndDispatch(*this);
  }
}

void TFontContainerEventManager::BeginDispatch() {
  // The count goes up before the listeners are called, so a dispatch started from inside their
  // BeginDispatch counts as nested and sends no second bracket.
  if (fUpdateCount++ == 0) NotifyBracket(true);
}

void TFontContainerEventManager::EndDispatch() {
  if (!Check(fUpdateCount > 0, u"Begin-End Dispatch out of order!")) return;
  // The count is already 0 when the listeners hear the end, so a dispatch they start from there
  // opens a new bracket.
  if (--fUpdateCount == 0) NotifyBracket(false);
}

// The list is read again at every step, so a listener may unregister
// during its call; the local reference keeps it alive until it returns.
template <class Call>
void TFontContainerEventManager::CallListeners(Call aCall) {
  BeginDispatch();
  try {
    // Signed, so that counting down past index 0 ends the loop.
    for (int64_t i = static_cast<int64_t>(fListeners.size()) - 1; i >= 0; --i) {
      // Fits the index to a list that shrank during the last call: if five listeners became two
      // while index 3 was called, the next index 2 is lowered to 1. An emptied list gives -1.
      i = std::min(i, static_cast<int64_t>(fListeners.size()) - 1);
      if (i < 0) break;
      const TFontContainerEventListenerRef listener = fListeners[static_cast<size_t>(i)];
      aCall(*listener);
    }
  } catch (...) {
    EndDispatch();
    throw;
  }
  EndDispatch();
}

void TFontContainerEventManager::DispatchFontChanged(TFontChangeStates aFontChangeStates) {
  LogDebug(u"Dispatching GlyphIndexesChanged to %d listeners", {ListenerCount()});
  CallListeners([&](IFontContainerEventListener& aListener) { aListener.FontChanged(*this, aFontChangeStates); });
}

// All listeners get the same list object, so a change one makes to it is seen by those called
// after it.
void TFontContainerEventManager::DispatchGlyphsInserted(TGlyphListEx& aGlyphs) {
  LogDebug(u"Dispatching GlyphsInserted (%d glyphs) to %d listeners", {aGlyphs.Count(), ListenerCount()});
  CallListeners([&](IFontContainerEventListener& aListener) { aListener.GlyphsInserted(*this, aGlyphs); });
}

void TFontContainerEventManager::DispatchGlyphsChanged(TGlyphListEx& aGlyphs) {
  LogDebug(u"Dispatching GlyphsChanged (%d glyphs) to %d listeners", {aGlyphs.Count(), ListenerCount()});
  CallListeners([&](IFontContainerEventListener& aListener) { aListener.GlyphsChanged(*this, aGlyphs); });
}

void TFontContainerEventManager::DispatchGlyphsDeleted(TGlyphListEx& aGlyphs) {
  LogDebug(u"Dispatching GlyphsDeleted (%d glyphs) to %d listeners", {aGlyphs.Count(), ListenerCount()});
  CallListeners([&](IFontContainerEventListener& aListener) { aListener.GlyphsDeleted(*this, aGlyphs); });
}

void TFontContainerEventManager::DispatchGlyphPropertiesChanged(TGlyphListEx& aGlyphs) {
  LogDebug(u"Dispatching GlyphPropertiesChanged (%d glyphs) to %d listeners", {aGlyphs.Count(), ListenerCount()});
  CallListeners([&](IFontContainerEventListener& aListener) { aListener.GlyphPropertiesChanged(*this, aGlyphs); });
}

void TFontContainerEventManager::DispatchGlyphOutlineSelectionChanged(TGlyphListEx& aGlyphs) {
  LogDebug(u"Dispatching GlyphOutlineSelectionChanged (%d glyphs) to %d listeners",
           {aGlyphs.Count(), ListenerCount()});
  CallListeners(
      [&](IFontContainerEventListener& aListener) { aListener.GlyphOutlineSelectionChanged(*this, aGlyphs); });
}

// Carries no glyphs; a listener has only the sender to ask for the current state.
void TFontContainerEventManager::DispatchGlyphSyncSelection() {
  LogDebug(u"Dispatching GlyphSyncSelection to %d listeners", {ListenerCount()});
  CallListeners([&](IFontContainerEventListener& aListener) { aListener.GlyphSyncSelection(*this); });
}

}  // namespace glyphtide
