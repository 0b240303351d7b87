/*
 * Checks the client that asks a service whether it wants a report of a given size and then uploads
 * the text. The address rule and the percent encoding are tested on their own. The other tests run
 * real HTTP requests against a loopback server whose handler picks the answer. Ask is a GET with
 * the query fields app, ver and size, while Upload is a POST with the form fields app, ver and
 * data. A failure comes back as udFailed or false, not as an exception.
 */
#include "foundation/error_report_service.h"

#include "loopback_http_server.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;
using namespace std::chrono_literals;

TEST(ErrorReportService, OnlyHttpsAddressesOrTheLoopbackForTests) {
  struct Case {
    const char16_t* address;
    bool allowed;
    bool allowedWithLoopback;
  } cases[] = {
      {u"", false, false},
      {u"https://errors.example.com/", true, true},
      {u"HTTPS://errors.example.com/reports", true, true},
      {u"http://errors.example.com/", false, false},
      {u"http://127.0.0.1:8080/", false, true},
      {u"http://localhost:8080/", false, false},
      {u"http://127.0.0.2/", false, false},
      {u"http://user@127.0.0.1/", false, false},
      {u"http://127.0.0.1@errors.example.com/", false, false},
      {u"https://errors.example.com/?x=1", false, false},
      {u"ftp://127.0.0.1/", false, false},
      {u"file:///etc/passwd", false, false},
      {u"not an address", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsAllowedServiceAddress(c.address, false), c.allowed) << Show(c.address);
    EXPECT_EQ(IsAllowedServiceAddress(c.address, true), c.allowedWithLoopback) << Show(c.address);
  }
}

TEST(ErrorReportService, PercentEncodingOfFormValues) {
  EXPECT_EQ(PercentEncodeFormValue(u"Az09-._"), "Az09-._");
  EXPECT_EQ(PercentEncodeFormValue(u"a b%c~\r\n"), "a%20b%25c%7E%0D%0A");
  // Encoding works on UTF-8 bytes: U+010C gives two escapes, and U+1F600, a surrogate pair in
  // UTF-16, gives one sequence of four bytes.
  EXPECT_EQ(PercentEncodeFormValue(u"\u010C\U0001F600"), "%C4%8C%F0%9F%98%80");
}

TEST(ErrorReportService, AsksAndUploadsOverHttp) {
  testing::TLoopbackHttpServer server(
      [](const testing::THttpRequest& aRequest) {
        // The size decides the answer, so the two Ask calls below, with 5 and 6, cover both
        // decisions in one run.
        if (aRequest.fMethod == "GET")
          return testing::THttpAnswer{200, aRequest.Query("size") == "5" ? "Accept" : "Discard"};
        return testing::THttpAnswer{200, "Thanks #7"};
      },
      4, 30s);
  TErrorReportService service(FromUtf8(server.Address()), true);
  EXPECT_EQ(service.Ask(u"Glyph tide", u"8.0.0.0", 5), udAccept);
  EXPECT_EQ(service.Ask(u"Glyphtide", u"8.0.0.0", 6), udDiscard);
  TText answer;
  ASSERT_TRUE(service.Upload(u"Glyphtide", u"8.0.0.0", u"line 1\r\n\u010C 100%\r\n", answer)) << Show(answer);
  EXPECT_EQ(Show(answer), "Thanks #7");

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].fTarget.substr(0, requests[0].fTarget.find('?')), "/error.php");
  EXPECT_EQ(requests[0].Query("app"), "Glyph tide");
  EXPECT_EQ(requests[0].Query("ver"), "8.0.0.0");
  EXPECT_EQ(requests[0].fHeaders.at("user-agent"), "Mozilla/3.0 (compatible; Quorvane)");
  EXPECT_EQ(requests[2].fMethod, "POST");
  EXPECT_EQ(requests[2].fTarget, "/error.php");
  EXPECT_EQ(requests[2].fHeaders.at("user-agent"), "Mozilla/3.0 (compatible; Quorvane)");
  const auto fields = requests[2].FormFields();
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0], (std::pair<std::string, std::string>{"app", "Glyphtide"}));
  EXPECT_EQ(fields[1], (std::pair<std::string, std::string>{"ver", "8.0.0.0"}));
  EXPECT_EQ(fields[2].first, "data");
  // The value still carries its escapes as FormFields returns it, so one more decoding is needed
  // to get the uploaded text back.
  EXPECT_EQ(fields[2].second, "line%201%0D%0A%C4%8C%20100%25%0D%0A");
  EXPECT_EQ(testing::PercentDecode(fields[2].second), "line 1\r\n\u010C 100%\r\n");
}

TEST(ErrorReportService, UnexpectedAnswersAndErrorsFail) {
  testing::TLoopbackHttpServer server(
      [](const testing::THttpRequest& aRequest) {
        // The answer must match exactly: a trailing line feed already makes it a failure. In the
        // next case the body is right but status 500 overrules it.
        if (aRequest.Query("size") == "1") return testing::THttpAnswer{200, "Accept\n"};
        if (aRequest.Query("size") == "2") return testing::THttpAnswer{500, "Accept"};
        return testing::THttpAnswer{503, "busy"};
      },
      3, 30s);
  TErrorReportService service(FromUtf8(server.Address()), true);
  EXPECT_EQ(service.Ask(u"Glyphtide", u"8", 1), udFailed);
  EXPECT_EQ(service.Ask(u"Glyphtide", u"8", 2), udFailed);
  TText answer;
  EXPECT_FALSE(service.Upload(u"Glyphtide", u"8", u"data", answer));
  // After a failed upload the answer parameter carries the reason instead of the server's text,
  // here not "busy".
  EXPECT_EQ(Show(answer), "HTTP status 503");

  TErrorReportService unreachable(FromUtf8("http://127.0.0.1:" + std::to_string(testing::UnusedLoopbackPort()) + "/"),
                                  true);
  EXPECT_EQ(unreachable.Ask(u"Glyphtide", u"8", 1), udFailed);
  EXPECT_FALSE(unreachable.Upload(u"Glyphtide", u"8", u"data", answer));
  // Only the presence of a reason is checked, since its wording is not fixed when no connection is
  // made.
  EXPECT_FALSE(answer.empty());
}

// Without the loopback allowance the same address sends nothing.
TEST(ErrorReportService, APlainHttpAddressSendsNothing) {
  testing::TLoopbackHttpServer server(
      [](const testing::THttpRequest&) {
        return testing::THttpAnswer{200, "Accept"};
      },
      2, 5s);
  TErrorReportService service(FromUtf8(server.Address()), false);
  EXPECT_EQ(service.Ask(u"Glyphtide", u"8", 1), udFailed);
  TText answer;
  EXPECT_FALSE(service.Upload(u"Glyphtide", u"8", u"data", answer));
  EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
}  // namespace glyphtide
