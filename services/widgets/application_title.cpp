#include "services/widgets/application_title.h"

namespace glyphtide {

namespace {
// Main thread only, like the windows that read it.
TText& Title() {
  static TText title(u"Glyphtide");
  return title;
}
}  // namespace

const TText& ApplicationTitle() { return Title(); }

void SetApplicationTitle(TTextView aTitle) { Title() = TText(aTitle); }

}  // namespace glyphtide
