// HTTPS GETs and downloads against the loopback server: every answer the
// update service may meet, good and hostile, ends within its time-outs.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gmock/gmock.h>

#include "foundation/system_utils.h"
#include "services/download_thread.h"
#include "services/https_transfer.h"
#include "services/tests/loopback_https.h"
#include "services/update_download_folder.h"

namespace glyphtide {
namespace {

using testing::LoopbackHttpsServer;

constexpr int64_t kMiB = 1 << 20;

// Gives each test its own folder, server and options. The folder is declared before the server, so
// it is destroyed after it and the served file exists as long as the server does.
class HttpsTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 300000 + 3 = 300003 bytes, the size the tests expect; the different ending lets a comparison
    // notice a file that was cut short.
    testing::WriteFileBytes(fDir.path() / "file.bin", std::string(300000, 'x') + "end");
    const std::string file = (fDir.path() / "file.bin").string();
    // Maps each path to the answer the server gives. The raw string is interrupted to put in the
    // path of the file in the temporary folder. The huge answers are 104857600 bytes, which is 100
    // MiB.
    fServer = std::make_unique<LoopbackHttpsServer>(fDir.path(), R"({
      "/file.bin": {"file": ")" + file + R"("},
      "/missing": {"status": 404, "body": "<html>error page</html>"},
      "/to-http": {"status": 302, "location": "http://127.0.0.1:1/file.bin"},
      "/to-file": {"status": 302, "location": "file:///etc/passwd"},
      "/loop": {"status": 302, "location": "/loop"},
      "/to-file-bin": {"status": 301, "location": "/file.bin"},
      "/stall": {"mode": "stall", "body": "0123456789abcdef", "seconds": 30},
      "/overlong": {"mode": "overlong", "body": "0123456789extra bytes past the length", "length": 10},
      "/nolength": {"mode": "nolength", "body": "no content length here"},
      "/huge": {"mode": "generate", "size": 104857600},
      "/huge-nolength": {"mode": "generate", "size": 104857600, "length": false},
      "/ten-million": {"mode": "generate", "size": 10000000}
    })");
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
    // server.
    ASSERT_EQ(fServer->Failure(), "");
    fOptions.CAFile = fServer->CAFile();
    fOptions.ConnectTimeoutSeconds = 5;
    // Short, so that a silent server ends a transfer long before its own stall of 30 seconds is
    // over.
    fOptions.LowSpeedSeconds = 2;
  }

  std::string Get(const std::string& aPath, THttpsTransferOptions aOptions) {
    return HttpsGetToMemory(FromUtf8(fServer->URL(aPath)), aOptions);
  }

  // The message the GET fails with, or "no error".
  std::string Failure(const std::string& aPath, THttpsTransferOptions aOptions) {
    // Catches the transfer's own error type; any other exception passes through and fails the
    // test.
    try {
      Get(aPath, aOptions);
    } catch (const EHttpsTransferError& e) {
      return ToUtf8(e.Message());
    }
    return "no error";
  }

  testing::TempDir fDir;
  std::unique_ptr<LoopbackHttpsServer> fServer;
  THttpsTransferOptions fOptions;
};

TEST_F(HttpsTransferTest, FetchesTheBodyAndFollowsHttpsRedirects) {
  EXPECT_EQ(Get("/file.bin", fOptions).size(), 300003u);
  EXPECT_EQ(Get("/to-file-bin", fOptions).size(), 300003u);
}

TEST_F(HttpsTransferTest, RefusesWhatIsNotSafe) {
  // The text is checked as well as the failure. The redirect to plain HTTP names a port where a
  // connection would most likely fail anyway, so the message is what shows that the protocol
  // itself was refused.
  struct TCase {
    const char* Path;
    const char* Expected;
  };
  const TCase cases[] = {
      {"/missing", "HTTP status 404"},
      {"/to-http", "Protocol \"http\" not supported"},
      {"/to-file", "Protocol \"file\" not supported"},
      {"/loop", "Maximum (5) redirects followed"},
  };
  for (const TCase& c : cases) EXPECT_THAT(Failure(c.Path, fOptions), ::testing::HasSubstr(c.Expected)) << c.Path;
}

TEST_F(HttpsTransferTest, WithoutTheServersCertificateTheCheckFails) {
  THttpsTransferOptions options = fOptions;
  // The file does not exist, so there is nothing to check the server's certificate against; the
  // GET has to fail and must not go on unchecked.
  options.CAFile = fDir.path() / "no-such-ca.pem";
  EXPECT_NE(Failure("/file.bin", options), "no error");
  options.CAFile.clear();  // the system's authorities do not know the test certificate
  EXPECT_THAT(Failure("/file.bin", options),
              ::testing::AnyOf(::testing::HasSubstr("certificate"), ::testing::HasSubstr("SSL")));
}

TEST_F(HttpsTransferTest, PlainHttpIsRefused) {
  // The same port and path as a working GET, with the other scheme.
  const std::string url = "http://127.0.0.1:" + std::to_string(fServer->Port()) + "/file.bin";
  EXPECT_THROW(HttpsGetToMemory(FromUtf8(url), fOptions), EHttpsTransferError);
}

TEST_F(HttpsTransferTest, AStallAfterTheHeadersEndsAtTheLowSpeedLimit) {
  // The server stalls for 30 seconds and the low-speed limit is 2, so an end before 30 seconds
  // shows that the client gave up by itself.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_NE(Failure("/stall", fOptions), "no error");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST_F(HttpsTransferTest, AnswersPastTheCapFailEarly) {
  THttpsTransferOptions options = fOptions;
  // The cap is 1 MiB against bodies of 100 MiB. With a declared length the message speaks of a
  // larger answer; without one the excess shows only as the bytes arrive, so any error will do
  // there.
  options.MaxBytes = kMiB;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THAT(Failure("/huge", options), ::testing::HasSubstr("larger"));
  EXPECT_NE(Failure("/huge-nolength", options), "no error");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST_F(HttpsTransferTest, ABodyPastItsLengthIsCutAtTheLength) {
  // The server announces 10 bytes and sends more; the GET returns the first 10 and reports no
  // error.
  EXPECT_EQ(Get("/overlong", fOptions), "0123456789");
  // Without a length the body ends where the server closes the connection, and that is not an
  // error.
  EXPECT_EQ(Get("/nolength", fOptions), "no content length here");
}

// The worker on the main thread's side: progress and the end as reported.
struct TDownloadRun {
  // Starts as busy, a state no test expects at the end, so a worker that never reports its end is
  // noticed.
  TProgressThreadState State = tfBusy;
  TText Text;
  std::vector<std::pair<TText, int32_t>> Progress;

  // Sets both callbacks before Start, so no report is missed, and waits up to 60 seconds for the
  // worker. The callbacks write into this object, so it has to live until the wait is over. A
  // failing ASSERT leaves this method but not the calling test, which is why callers check State
  // themselves.
  void Run(TDownloadThreadEx& aWorker) {
    aWorker.OnProgress = [this](TProgressThreadEx&, const TText& aText, int32_t aPercent) {
      Progress.emplace_back(aText, aPercent);
    };
    aWorker.OnFinished = [this](TProgressThreadEx&, TProgressThreadState aState, const TText& aText) {
      State = aState;
      Text = aText;
    };
    aWorker.Start();
    ASSERT_TRUE(aWorker.WaitFor(60000));
  }
};

TEST_F(HttpsTransferTest, DownloadsIntoANewFileThatSha256sumAgreesWith) {
  const std::filesystem::path target = fDir.path() / "downloads" / "file.bin";
  // Runs before the download, since the target lies in a subfolder that SetUp does not make.
  PrepareUpdateDownloadFolder(target.parent_path());
  TDownloadThreadEx worker(FromUtf8(fServer->URL("/file.bin")), target, fOptions);
  TDownloadRun run;
  run.Run(worker);
  ASSERT_EQ(run.State, tfCompleted) << testing::Show(run.Text);
  EXPECT_EQ(testing::ReadFileBytes(target), testing::ReadFileBytes(fDir.path() / "file.bin"));
  // The program's own hash is compared with one computed by the test support, so an error in the
  // program's hashing cannot confirm itself.
  EXPECT_EQ(ToUtf8(Sha256OfFile(target)), testing::Sha256Sum(target));
  // The mask keeps the nine read, write and execute bits; what remains must be read and write for
  // the owner and nothing for anyone else.
  EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(HttpsTransferTest, AFailedDownloadLeavesNoFile) {
  const std::filesystem::path target = fDir.path() / "downloads" / "page";
  PrepareUpdateDownloadFolder(target.parent_path());
  // An HTTP error, a time-out and a refused redirect, one after the other with the same target, so
  // the file is looked for after each of them.
  for (const char* path : {"/missing", "/stall", "/to-http"}) {
    TDownloadThreadEx worker(FromUtf8(fServer->URL(path)), target, fOptions);
    TDownloadRun run;
    run.Run(worker);
    EXPECT_EQ(run.State, tfError) << path;
    EXPECT_FALSE(std::filesystem::exists(target)) << path;
  }
}

TEST_F(HttpsTransferTest, ARefusingVerifierFailsTheDownloadAndDeletesTheFile) {
  const std::filesystem::path target = fDir.path() / "downloads" / "file.bin";
  PrepareUpdateDownloadFolder(target.parent_path());
  TDownloadThreadEx worker(FromUtf8(fServer->URL("/file.bin")), target, fOptions);
  int calls = 0;
  // A verifier that returns false turns a complete download into an error, and the text it leaves
  // in aMessage becomes the text of the end report. It is called once: a refusal does not lead to
  // another try.
  worker.Verifier = [&calls](const std::filesystem::path&, TText& aMessage) {
    ++calls;
    aMessage = u"Expected abc but has def";
    return false;
  };
  TDownloadRun run;
  run.Run(worker);
  EXPECT_EQ(run.State, tfError);
  EXPECT_EQ(run.Text, u"Expected abc but has def");
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(worker.VerificationFailed());
  EXPECT_FALSE(std::filesystem::exists(target));
}

// A second download of the same installer that fails, is refused or is
// stopped leaves the first, verified file in place; one that is verified
// replaces it.
TEST_F(HttpsTransferTest, AFailedSecondDownloadKeepsTheFirstFile) {
  const std::filesystem::path target = fDir.path() / "downloads" / "file.bin";
  PrepareUpdateDownloadFolder(target.parent_path());
  // Stands for the file of an earlier download; its content differs from what the server sends, so
  // any overwriting would show.
  testing::WriteFileBytes(target, "the first download");
  const auto refuse = [](const std::filesystem::path&, TText& aMessage) {
    aMessage = u"Expected abc but has def";
    return false;
  };
  struct TCase {
    const char* Path;
    TDownloadThreadEx::TVerifier Verifier;
  };
  // The first two cases fail during the transfer and need no verifier; the third transfers the
  // whole file and is then refused.
  for (const TCase& c : {TCase{"/missing", nullptr}, TCase{"/to-http", nullptr}, TCase{"/file.bin", refuse}}) {
    TDownloadThreadEx worker(FromUtf8(fServer->URL(c.Path)), target, fOptions);
    worker.Verifier = c.Verifier;
    TDownloadRun run;
    run.Run(worker);
    EXPECT_EQ(run.State, tfError) << c.Path;
    EXPECT_EQ(testing::ReadFileBytes(target), "the first download") << c.Path;
    // The bytes are collected under the partial name, and a failed run has to remove that file
    // too.
    EXPECT_FALSE(std::filesystem::exists(PartialDownloadName(target))) << c.Path;
  }
  std::filesystem::path verified;
  TDownloadThreadEx worker(FromUtf8(fServer->URL("/file.bin")), target, fOptions);
  // Records which file it is given. It must be the partial one: the download gets the target's
  // name after the verifier has accepted it, so until then the earlier file stays in place.
  worker.Verifier = [&verified](const std::filesystem::path& aFile, TText&) {
    verified = aFile;
    return testing::ReadFileBytes(aFile).size() == 300003;
  };
  TDownloadRun run;
  run.Run(worker);
  ASSERT_EQ(run.State, tfCompleted) << testing::Show(run.Text);
  EXPECT_EQ(verified, PartialDownloadName(target));
  EXPECT_EQ(testing::ReadFileBytes(target), testing::ReadFileBytes(fDir.path() / "file.bin"));
  EXPECT_FALSE(std::filesystem::exists(PartialDownloadName(target)));
}

TEST_F(HttpsTransferTest, AbortEndsAStalledDownloadAndDeletesTheFile) {
  const std::filesystem::path target = fDir.path() / "downloads" / "stalled";
  PrepareUpdateDownloadFolder(target.parent_path());
  THttpsTransferOptions options = fOptions;
  // Longer than the test may take, so that the low-speed limit cannot end the transfer in place of
  // the abort.
  options.LowSpeedSeconds = 60;
  TDownloadThreadEx worker(FromUtf8(fServer->URL("/stall")), target, options);
  TDownloadRun run;
  // Set by hand because Run would wait for the end, and the abort has to come in between.
  worker.OnFinished = [&run](TProgressThreadEx&, TProgressThreadState aState, const TText&) { run.State = aState; };
  const auto start = std::chrono::steady_clock::now();
  worker.Start();
  // Gives the worker time to connect and reach the stall, so that the abort meets a transfer that
  // is waiting for data.
  TThreadEx::Sleep(300);
  worker.Abort();
  ASSERT_TRUE(worker.WaitFor(20000));
  EXPECT_EQ(run.State, tfAbortedByUser);
  // Well below the server's stall of 30 seconds and the limit of 60, so an end in this time comes
  // from the abort.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(HttpsTransferTest, ProgressOfALongDownloadStaysWithinAHundredPercent) {
  const std::filesystem::path target = fDir.path() / "downloads" / "ten-million";
  PrepareUpdateDownloadFolder(target.parent_path());
  TDownloadThreadEx worker(FromUtf8(fServer->URL("/ten-million")), target, fOptions);
  TDownloadRun run;
  run.Run(worker);
  ASSERT_EQ(run.State, tfCompleted) << testing::Show(run.Text);
  EXPECT_EQ(std::filesystem::file_size(target), 10000000u);
  ASSERT_FALSE(run.Progress.empty());
  // Becomes true once a report names the total: 10000000 / 1024 = 9765.6, shown as 9,766 KB.
  bool withTotal = false;
  for (const auto& [text, percent] : run.Progress) {
    EXPECT_GE(percent, 0);
    EXPECT_LE(percent, 100);
    // Before the headers arrive the length is not known yet.
    withTotal = withTotal || testing::Show(text).find("of 9,766 KB downloaded") != std::string::npos;
  }
  EXPECT_TRUE(withTotal);
}

TEST_F(HttpsTransferTest, WithoutContentLengthThePercentIsZeroAndTheTextHasNoTotal) {
  const std::filesystem::path target = fDir.path() / "downloads" / "unknown";
  PrepareUpdateDownloadFolder(target.parent_path());
  THttpsTransferOptions options = fOptions;
  TDownloadThreadEx worker(FromUtf8(fServer->URL("/nolength")), target, options);
  TDownloadRun run;
  run.Run(worker);
  ASSERT_EQ(run.State, tfCompleted) << testing::Show(run.Text);
  for (const auto& [text, percent] : run.Progress) {
    EXPECT_EQ(percent, 0);
    // The word between the two sizes appears only when the total is known, so it must be missing
    // here.
    EXPECT_THAT(testing::Show(text), ::testing::Not(::testing::HasSubstr(" of ")));
  }
}

}  // namespace
}  // namespace glyphtide

namespace glyphtide {
namespace {

// How long an aborted GET takes to return against a server that takes the
// connection and never answers the TLS greeting.
TEST(HttpsTransferAbort, AnAbortEndsAGetThatWaitsForTheServerAtOnce) {
  // A bare socket that listens but never accepts. The system completes the TCP connection from the
  // backlog, so the client believes it is connected and waits for a TLS answer that does not come.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  // Zeroed, so the port is 0 and bind picks a free one; getsockname below reads back which.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The three rounds below leave their connections unaccepted, and a backlog of 4 has room for
  // them.
  ASSERT_EQ(::listen(listener, 4), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string url = "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/answer";
  // The different delays let the abort arrive at different moments of the connection set-up.
  for (const int abortAfterMs : {50, 300, 700}) {
    SCOPED_TRACE(abortAfterMs);
    THttpsTransferOptions options;
    // Both limits are far above the time allowed below, so a time-out cannot pass for a quick
    // abort.
    options.ConnectTimeoutSeconds = 20;
    options.LowSpeedSeconds = 20;
    THttpsTransfer transfer(options);
    // Atomic because the stopper thread sets it while the GET reads it on this thread.
    std::atomic<bool> stop{false};
    std::chrono::steady_clock::time_point asked;
    std::thread stopper([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(abortAfterMs));
      // Taken just before the flag is set, so the measured time covers the whole reaction to the
      // abort. The variable needs no lock, as it is read after the join.
      asked = std::chrono::steady_clock::now();
      stop = true;
    });
    // The first callback accepts any body bytes; the second is asked during the transfer and ends
    // it by returning true.
    EXPECT_THROW(transfer.Get(
                     FromUtf8(url), [](std::string_view) { return true; },
                     [&](int64_t, int64_t) { return stop.load(); }),
                 EHttpsTransferError);
    const auto ended = std::chrono::steady_clock::now();
    // Comes before asked is read and before the locals that the thread uses go out of scope. The
    // check above is an EXPECT, so the join is reached even when it fails.
    stopper.join();
    // Tells an abort from other failures, which raise the same exception type.
    EXPECT_TRUE(transfer.Aborted());
    // A quarter of the 20 s the server's silence would take. During the TLS
    // set-up curl asks for the abort only about once a second, and a loaded
    // machine under ThreadSanitizer adds a second more.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(ended - asked).count(), 5000);
  }
  ::close(listener);
}

}  // namespace
}  // namespace glyphtide
