/*
 * Checks which address each kind of link leads to and which addresses may be opened at all. The
 * fixture swaps in an opener that records the address and returns fAccept, so no browser or mail
 * program starts and a refusal can be simulated.
 */
#include "services/web_links.h"

#include <set>

#include "foundation/maker_web_address.h"
#include "foundation/system_utils.h"
#include "testing/test_support.h"

namespace glyphtide::testing {
namespace {

// Records the addresses instead of opening them.
class WebLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetWebLinkOpener([this](const TText& aAddress) {
      fOpened.push_back(Show(aAddress));
      return fAccept;
    });
  }
  // The installed opener captures the fixture's pointer, so it has to be replaced before the
  // fixture is destroyed.
  void TearDown() override { SetWebLinkOpener({}); }

  std::vector<std::string> fOpened;
  bool fAccept = true;
};

TEST_F(WebLinkTest, OpensThePageOfTheKind) {
  const std::string home = Show(kMakerWebAddress) + "/";
  const std::string query = "?plt=other&prod=gt&ver=" + Show(TSystemUtils::AppVersion());
  const struct {
    int32_t kind;
    bool withQuery;
    std::string address;
  } cases[] = {
      {wlSupportMail, true, "mailto:support@quorvane.com"},
      {wlSupport, true, Show(kMakerWebAddress) + "/support" + query},
      {wlSupport, false, Show(kMakerWebAddress) + "/support"},
      {wlNone, false, home},
      {99, false, home},
      {-1, true, home + query},
      {wlHome, true, home + query},
  };
  for (const auto& c : cases) {
    fOpened.clear();
    EXPECT_TRUE(OpenWebLink(c.kind, c.withQuery));
    EXPECT_EQ(fOpened, std::vector<std::string>{c.address}) << c.kind;
  }
  // A refusal by the opener must reach the caller as false.
  fAccept = false;
  EXPECT_FALSE(OpenWebLink(wlForum, false));
}

TEST_F(WebLinkTest, AnAddressOpensOnlyForWebAndMailSchemes) {
  const struct {
    const char16_t* address;
    bool opens;
  } cases[] = {
      {u"https://quorvane.com/faq", true}, {u"HTTP://quorvane.com", true}, {u"MailTo:support@quorvane.com", true},
      {u"file:///etc/passwd", false},     {u"javascript:alert(1)", false}, {u"/etc/passwd", false},
      {u"", false},                       {u"https", false},               {u"httpx://quorvane.com", false},
  };
  for (const auto& c : cases) {
    fOpened.clear();
    EXPECT_EQ(OpenWebAddress(c.address), c.opens) << Show(c.address);
    EXPECT_EQ(fOpened.size(), c.opens ? 1u : 0u) << Show(c.address);
  }
}

TEST_F(WebLinkTest, EveryKindHasItsOwnPageButTheHomePageTwice) {
  std::set<std::string> addresses;
  // Walks the kinds as consecutive numbers, so a new kind between the two ends is covered without
  // changing the test. wlNone is left out of the set because it shares the home page's address and
  // would count as a duplicate.
  for (int32_t kind = wlHome; kind <= wlSupportMail; ++kind) {
    const std::string address = Show(WebLinkAddress(kind));
    if (kind != wlNone) {
      EXPECT_TRUE(addresses.insert(address).second) << kind << " " << address;
    }
    if (kind != wlSupportMail) {
      EXPECT_TRUE(address.starts_with(Show(kMakerWebAddress) + "/")) << kind;
    }
  }
  EXPECT_EQ(WebLinkAddress(wlNone), WebLinkAddress(wlHome));
}

TEST(WebLinkQuery, NamesPlatformProductAndVersion) {
  EXPECT_EQ(Show(OpenWebLinkQuery()), "plt=other&prod=gt&ver=" + Show(TSystemUtils::AppVersion()));
  // Position 0 means that the program's version begins with the build's version; more may follow
  // it.
  EXPECT_EQ(Show(TSystemUtils::AppVersion()).find(GLYPHTIDE_VERSION), 0u);
}

}  // namespace
}  // namespace glyphtide::testing
