/*
 * Keeps the clipboard pointer in an atomic, so one thread can set it while another reads it.
 */
#include "layout/shaping/text_clipboard.h"

#include <atomic>

namespace glyphtide {

namespace {
std::atomic<ITextClipboard*> gTextClipboard{nullptr};
}  // namespace

ITextClipboard* TextClipboard() { return gTextClipboard.load(); }

void SetTextClipboard(ITextClipboard* aClipboard) { gTextClipboard.store(aClipboard); }

}  // namespace glyphtide
