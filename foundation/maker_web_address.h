// The maker's web address: the default template title, the web links and
// the description of generated fonts all name it.
#pragma once

namespace glyphtide {

inline constexpr char16_t kMakerWebAddress[] = u"https://www.quorvane.com";

}  // namespace glyphtide
