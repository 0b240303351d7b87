/*
 * Turns a link kind into an address by table lookup and hands addresses to one replaceable opener,
 * which falls back to launching through the system. The opener is shared state behind a mutex:
 * callers copy it under the lock and run the copy after release, so an opener may itself call
 * SetWebLinkOpener without a deadlock. OpenWebAddress checks the scheme first, while table links
 * and local pages go straight to the opener.
 */
#include "services/web_links.h"

#include <array>
#include <mutex>

#include "foundation/maker_web_address.h"
#include "foundation/system_utils.h"
#include "foundation/text_paths.h"

namespace glyphtide {

namespace {

struct TWebLink {
  int32_t Kind;
  // Null marks the entry that is not a web page; WebLinkAddress then returns kSupportMail.
  const char16_t* Page;  // after the maker's web address
};

constexpr std::array<TWebLink, 14> kWebLinks = {{
    {wlHome, u"/"},
    {wlSupport, u"/support"},
    {wlNews, u"/news"},
    {wlPurchase, u"/glyphtide/buy"},
    {wlUpgrade, u"/glyphtide/upgrade"},
    {wlDownload, u"/glyphtide/download"},
    {wlOfficialDownload, u"/download"},
    {wlForum, u"/forum"},
    {wlNone, u"/"},
    {wlTypeloom, u"/typeloom"},
    {wlTypeloomFaq, u"/typeloom/faq"},
    {wlTypeloomManual, u"/typeloom/manual/8"},
    {wlRackmere, u"/rackmere"},
    {wlSupportMail, nullptr},
}};

constexpr char16_t kSupportMail[] = u"mailto:support@quorvane.com";
// The platform family of the query: neither "win" nor "mac" here.
constexpr char16_t kPlatform[] = u"other";
constexpr char16_t kProductCode[] = u"gt";

std::mutex gOpenerLock;
TWebLinkOpener gOpener;

bool DefaultOpener(const TText& aAddress) { return TSystemUtils::LaunchFile(ToPath(aAddress)); }

TWebLinkOpener CurrentOpener() {
  std::lock_guard lock(gOpenerLock);
  return gOpener ? gOpener : TWebLinkOpener(DefaultOpener);
}

}  // namespace

TText WebLinkAddress(int32_t aKind) {
  for (const TWebLink& link : kWebLinks) {
    if (link.Kind != aKind) continue;
    return link.Page ? kMakerWebAddress + TText(link.Page) : TText(kSupportMail);
  }
  return kMakerWebAddress + TText(u"/");
}

TText OpenWebLinkQuery() {
  return TText(u"plt=") + kPlatform + u"&prod=" + kProductCode + u"&ver=" + TSystemUtils::AppVersion();
}

bool OpenWebLink(int32_t aKind, bool aWithQuery) {
  TText address = WebLinkAddress(aKind);
  if (aWithQuery && aKind != wlSupportMail) address += u"?" + OpenWebLinkQuery();
  return CurrentOpener()(address);
}

bool IsOpenableWebAddress(TTextView aAddress) {
  const size_t colon = aAddress.find(u':');
  if (colon == TTextView::npos) return false;
  TText scheme(aAddress.substr(0, colon));
  for (char16_t& c : scheme) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return scheme == u"http" || scheme == u"https" || scheme == u"mailto";
}

bool OpenWebAddress(const TText& aAddress) {
  return IsOpenableWebAddress(aAddress) && CurrentOpener()(aAddress);
}

bool OpenLocalPage(const std::filesystem::path& aFile) { return CurrentOpener()(FromPath(aFile)); }

// The result is empty when the default was in effect, so passing it back later restores the
// default too.
TWebLinkOpener SetWebLinkOpener(TWebLinkOpener aOpener) {
  std::lock_guard lock(gOpenerLock);
  TWebLinkOpener previous = std::move(gOpener);
  gOpener = std::move(aOpener);
  return previous;
}

}  // namespace glyphtide
