/*
 * Checks the pass that offers stored reports to the service and records what became of them. For a
 * report the pass asks with its size, uploads the text if accepted, and writes the outcome to a
 * .prd file of the same name, which marks the report as handled. Most tests call RunPass on an
 * upload state directly, with a stop condition that is not met, so no thread is involved. The last
 * two run the real thread, which takes its address from the process-wide setting.
 */
#include "foundation/exception_uploader.h"

#include <filesystem>

#include <unistd.h>

#include "foundation/exception_handler.h"
#include "foundation/string_list.h"
#include "foundation/string_list_files.h"
#include "foundation/tests/xdg_fixture.h"
#include "loopback_http_server.h"

namespace glyphtide {
namespace {

using std::filesystem::path;
using testing::Show;
using namespace std::chrono_literals;

// Reports in a temporary report folder, offered to a loopback test service.
class UploaderTest : public XdgFixture {
 protected:
  // The allowance is needed because the test service speaks plain http. It is process-wide, like
  // the address, so the destructor resets both, and the next test again starts with no address.
  UploaderTest() { TExceptionUploader::AllowLoopbackHttpForTesting(true); }
  ~UploaderTest() override {
    TExceptionUploader::SetServiceAddress(u"");
    TExceptionUploader::AllowLoopbackHttpForTesting(false);
  }

  path Folder() const { return TExceptionHandler::ErrorReportFolder(); }

  // Writes report number aIndex of this program with aLines lines.
  path AddReport(int aIndex, size_t aLines = 3, const std::string& aBase = "Glyphtide") {
    std::filesystem::create_directories(Folder());
    TStringList list;
    // The last letter is outside ASCII, so a wrong encoding or a size counted in bytes would show.
    for (size_t i = 0; i < aLines; ++i) list.Add(u"line " + IntToText(static_cast<long long>(i)) + u" \u010C");
    char time[32];
    // The index becomes the seconds, which keeps names distinct and sorted by index. It must stay
    // within two digits to match the form of a report name.
    std::snprintf(time, sizeof time, "20240101 1200%02d 000", aIndex);
    const path file = Folder() / (aBase + " " + time + ".dat");
    SaveStringListToFile(list, file, teUTF16LE);
    return file;
  }

  static std::string Result(const path& aReport) {
    path result = aReport;
    result.replace_extension(".prd");
    return std::filesystem::exists(result) ? Get(result) : "<none>";
  }

  // Builds a state with its own service object, so the decision, the upload count and the finished
  // flag start fresh and the process-wide address plays no part.
  TErrorReportUploadState State(const std::string& aAddress) {
    return TErrorReportUploadState(Folder(), u"Glyphtide", u"Glyphtide", u"8.0.0.0",
                                   std::make_unique<TErrorReportService>(FromUtf8(aAddress), true));
  }

  static int Count(const std::vector<testing::THttpRequest>& aRequests, const std::string& aMethod) {
    return static_cast<int>(std::count_if(aRequests.begin(), aRequests.end(),
                                          [&](const testing::THttpRequest& r) { return r.fMethod == aMethod; }));
  }
};

// A GET is the question and a POST the upload. The answer repeats the first six characters of the
// data as FormFields returns them, so a result file shows that the text arrived.
testing::THttpAnswer AcceptAll(const testing::THttpRequest& aRequest) {
  if (aRequest.fMethod == "GET") return {200, "Accept"};
  return {200, "Stored " + aRequest.FormFields().at(2).second.substr(0, 6)};
}

TEST_F(UploaderTest, ADiscardMarksEveryReportIgnoredAfterOneQuestion) {
  const path reports[] = {AddReport(1), AddReport(2), AddReport(3)};
  testing::TLoopbackHttpServer server(
      [](const testing::THttpRequest&) {
        return testing::THttpAnswer{200, "Discard"};
      },
      5, 30s);
  auto state = State(server.Address());
  state.RunPass([] { return false; });
  for (const path& report : reports) EXPECT_EQ(Result(report), "Ignored\r\n") << report;
  // One question settles all three reports: after a discard the rest are marked without asking
  // again. The state is not finished by it, unlike after a failed question.
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(state.Decision(), udDiscard);
  EXPECT_FALSE(state.Finished());
}

TEST_F(UploaderTest, AcceptedReportsAreUploadedWithTheirText) {
  const path report = AddReport(1, 2);
  testing::TLoopbackHttpServer server(&AcceptAll, 5, 30s);
  auto state = State(server.Address());
  state.RunPass([] { return false; });
  // The data begins with "line%200", and its first six characters are "line%2".
  EXPECT_EQ(Result(report), "Stored line%2\r\n");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  const std::string text = "line 0 \u010C\r\nline 1 \u010C\r\n";
  // Each line has eight characters and CR LF, so two lines make 20. Counted as UTF-8 bytes it
  // would be 22.
  EXPECT_EQ(requests[0].Query("size"), "20");  // UTF-16 characters, CR LF included
  EXPECT_EQ(requests[0].Query("app"), "Glyphtide");
  const auto fields = requests[1].FormFields();
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(testing::PercentDecode(fields[2].second), text);
}

// A report of 4096 lines is still offered, while one of 4097 is ignored without a question. The
// two requests are the question and the upload for the smaller one.
TEST_F(UploaderTest, TheLineLimitDecidesWithoutAsking) {
  const path atLimit = AddReport(1, 4096);
  const path overLimit = AddReport(2, 4097);
  testing::TLoopbackHttpServer server(&AcceptAll, 5, 30s);
  auto state = State(server.Address());
  state.RunPass([] { return false; });
  EXPECT_EQ(Result(atLimit).rfind("Stored ", 0), 0u);
  EXPECT_EQ(Result(overLimit), "Ignored - Too Large\r\n");
  EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(UploaderTest, TwelveAcceptedReportsGiveTenUploads) {
  std::vector<path> reports;
  for (int i = 1; i <= 12; ++i) reports.push_back(AddReport(i));
  testing::TLoopbackHttpServer server(&AcceptAll, 24, 60s);
  auto state = State(server.Address());
  state.RunPass([] { return false; });
  EXPECT_EQ(state.Uploads(), 10);
  EXPECT_TRUE(state.Finished());
  // The first ten reports get a result and the last two stay untouched, without a result file. The
  // limit ends the pass before an eleventh question, as the ten GETs below confirm.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(Result(reports[i]) == "<none>", i >= 10) << i;
  const auto requests = server.Requests();
  EXPECT_EQ(Count(requests, "GET"), 10);
  EXPECT_EQ(Count(requests, "POST"), 10);
}

// A failed question ends the work of this state but says nothing about the report, so no result is
// written and the report does not count as handled.
TEST_F(UploaderTest, AnUnreachableServiceWritesNoResultFiles) {
  const path report = AddReport(1);
  auto state = State("http://127.0.0.1:" + std::to_string(testing::UnusedLoopbackPort()) + "/");
  state.RunPass([] { return false; });
  EXPECT_EQ(Result(report), "<none>");
  EXPECT_EQ(state.Decision(), udFailed);
  EXPECT_TRUE(state.Finished());
}

// Here the service had accepted, so the failed upload is written down as the result. A report with
// a result file is skipped by a pass, so this one is not sent again.
TEST_F(UploaderTest, AFailedUploadIsRecordedAsAnError) {
  const path report = AddReport(1);
  testing::TLoopbackHttpServer server(
      [](const testing::THttpRequest& aRequest) {
        return aRequest.fMethod == "GET" ? testing::THttpAnswer{200, "Accept"} : testing::THttpAnswer{500, "oops"};
      },
      2, 30s);
  auto state = State(server.Address());
  state.RunPass([] { return false; });
  EXPECT_EQ(Result(report), "Error: HTTP status 500\r\n");
}

// Reports of other programs, handled reports, odd names and links are not offered.
TEST_F(UploaderTest, OnlyThisProgramsOwnReportsAreOffered) {
  const path own = AddReport(1);
  const path handled = AddReport(2);
  // The extension is replaced on a copy, since handled must keep its .dat name for the comparison
  // below.
  Put(path(handled).replace_extension(".prd"), "earlier\r\n");
  AddReport(3, 3, "Typeloom");
  Put(Folder() / "Glyphtide notes.dat", "x");
  const path secret = Root() / "secret.txt";
  Put(secret, "do not send");
  // The link has a perfectly valid report name, so it can only be left out for being a link.
  std::filesystem::create_symlink(secret, Folder() / "Glyphtide 20240101 120009 000.dat");
  // Used for listing only; no pass is run with this address.
  auto state = State("http://127.0.0.1:1/");
  // The handled report is still listed. It is the pass that skips it, which is why the server sees
  // just the question and the upload for the first report.
  EXPECT_EQ(state.ListReports(), (std::vector<path>{own, handled}));
  testing::TLoopbackHttpServer server(&AcceptAll, 4, 30s);
  auto live = State(server.Address());
  live.RunPass([] { return false; });
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(Get(path(handled).replace_extension(".prd")), "earlier\r\n");
}

TEST_F(UploaderTest, TheAddressSettingRefusesPlainHttp) {
  EXPECT_EQ(Show(TExceptionUploader::ServiceAddress()), "");
  // With the allowance off, even the loopback address is refused. The setter throws for a refused
  // address instead of ignoring it.
  TExceptionUploader::AllowLoopbackHttpForTesting(false);
  EXPECT_THROW(TExceptionUploader::SetServiceAddress(u"http://errors.example.com/"), Exception);
  EXPECT_THROW(TExceptionUploader::SetServiceAddress(u"http://127.0.0.1:8/"), Exception);
  TExceptionUploader::SetServiceAddress(u"https://errors.example.com/");
  EXPECT_EQ(Show(TExceptionUploader::ServiceAddress()), "https://errors.example.com/");
}

// With no address set the thread ends at once and sends nothing.
TEST_F(UploaderTest, WithNoAddressNothingIsSent) {
  AddReport(1);
  testing::TLoopbackHttpServer server(&AcceptAll, 2, 10s);
  auto uploader = TThreadEx::Create<TExceptionUploaderInstance>();
  ASSERT_TRUE(uploader->WaitFor(30000));
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(UploaderTest, TheThreadPassesAtOnceAndStopsDuringItsWait) {
  const path report = AddReport(1);
  testing::TLoopbackHttpServer server(&AcceptAll, 2, 30s);
  // The address must be set before the thread is created, because a thread that finds none ends at
  // once.
  TExceptionUploader::SetServiceAddress(FromUtf8(server.Address()));
  auto uploader = TThreadEx::Create<TExceptionUploaderInstance>();
  // Waits up to about 15 seconds for the first result. The file appearing shows that the pass ran
  // right at the start and not after the wait.
  for (int i = 0; i < 3000 && Result(report) == "<none>"; ++i) TThreadEx::Sleep(5);
  EXPECT_EQ(Result(report).rfind("Stored ", 0), 0u);
  // The thread now waits ten minutes; stopping ends the wait at once.
  uploader->Terminate();
  EXPECT_TRUE(uploader->Finished() || uploader->WaitFor(0));
}

}  // namespace
}  // namespace glyphtide
