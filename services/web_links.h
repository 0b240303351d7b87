// The maker's web pages by kind, opened with an optional query that tells
// the page which platform, product and version asks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "foundation/text.h"

namespace glyphtide {

// The kinds of OpenWebLink; any other value opens the home page.
enum TWebLinkKind : int32_t {
  wlHome = 0,
  wlSupport = 1,
  wlNews = 2,
  wlPurchase = 3,
  wlUpgrade = 4,
  wlDownload = 5,
  wlOfficialDownload = 6,
  wlForum = 7,
  wlNone = 8,  // the home page
  wlTypeloom = 9,
  wlTypeloomFaq = 10,
  wlTypeloomManual = 11,
  wlRackmere = 12,
  wlSupportMail = 13,  // a "mailto:" address; never gets a query
};

// The address of a kind, without query.
TText WebLinkAddress(int32_t aKind);
// "plt=other&prod=gt&ver=" and the program's version.
TText OpenWebLinkQuery();
// Opens the page of the kind, with "?" and the query when asked for (not for
// the mail address); true when the address could be handed on.
bool OpenWebLink(int32_t aKind, bool aWithQuery);

// True for an address of the schemes "http:", "https:" and "mailto:" (in any
// letter case): the only ones a link of shown text may open.
bool IsOpenableWebAddress(TTextView aAddress);
// Opens such an address through the opener; false for any other.
bool OpenWebAddress(const TText& aAddress);

// Opens a page of the program's own (a help page) through the opener; false
// when it could not be handed on.
bool OpenLocalPage(const std::filesystem::path& aFile);

// What opens an address; by default TSystemUtils::LaunchFile. Returns the
// opener it replaces; an empty one restores the default.
using TWebLinkOpener = std::function<bool(const TText& aAddress)>;
TWebLinkOpener SetWebLinkOpener(TWebLinkOpener aOpener);

}  // namespace glyphtide
