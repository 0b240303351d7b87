/*
 * Covers the logging client from the bytes of one pipe message up to the static collector. The
 * layout test compares the packed record with one made by Python, and the pipe tests send such a
 * record to a real server in a temporary runtime folder. The collector tests then show that
 * ordinary messages neither queue nor create files, while a fatal one is written as an error
 * report.
 */
#include "foundation/log_client.h"

#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "foundation/exception_handler.h"
#include "foundation/named_pipe_server.h"
#include "foundation/string_list.h"
#include "foundation/string_list_files.h"
#include "foundation/tests/xdg_fixture.h"

namespace glyphtide {
namespace {

using testing::Show;

TEST(PipeMessage, LayoutIsPackedLittleEndian) {
  TNamedPipeObject object;
  object.ConnectID = 0x01020304;
  object.ThreadID = 7;
  object.Time = -2;
  object.MessageType = mtAlert;
  object.Tag = 9999;
  // The embedded null ends the message, so "cut" is dropped and two characters are sent.
  object.LogMessage = TText(u"h\u010C") + u'\0' + u"cut";
  const std::string bytes = BuildPipeMessage(object);
  std::string hex;
  for (unsigned char c : bytes) hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
  // Python's struct module packs the same record.
  std::string expected;
  // The "<" in the pack format means little-endian without padding. The fields take 4+4+4+8+2+4+4
  // = 30 bytes and two UTF-16 characters add 4, which gives the leading 34.
  ASSERT_EQ(testing::RunPython(
                "import struct\n"
                "b = struct.pack('<IIIqHII', 34, 0x01020304, 7, -2, 6, 9999, 2) + 'h\\u010c'.encode('utf-16-le')\n"
                "print(b.hex(), end='')\n",
                expected),
            0);
  EXPECT_EQ(hex, expected);
  TNamedPipeObject back;
  ASSERT_TRUE(ParsePipeMessage(bytes, back));
  EXPECT_EQ(Show(back.LogMessage), "h\u010C");
  EXPECT_EQ(back.Tag, 9999u);
  EXPECT_EQ(back.Time, -2);
  EXPECT_FALSE(ParsePipeMessage(bytes.substr(0, bytes.size() - 1), back));
  // One byte less than the 30-byte header, so even the fixed fields are incomplete.
  EXPECT_FALSE(ParsePipeMessage(bytes.substr(0, 29), back));
}

class PipeClientTest : public ::testing::Test {
 protected:
  testing::TempDir runtime;
  // Declared after runtime because its initializer reads that folder's path; members are built in
  // declaration order.
  testing::ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", runtime.path().string()};
};

TEST_F(PipeClientTest, SendsOneRequestAndReturnsTheReply) {
  // Created before the client sends, so the pipe already exists by then. The request is declared
  // outside the thread so it can be examined after the join.
  TNamedPipeServer server(u"QV_LogServer_1", pmMessage);
  TNamedPipeObject request;
  std::thread serve([&] {
    // An ASSERT in here leaves only the lambda, not the test.
    const int fd = server.Accept(10000);
    ASSERT_GE(fd, 0);
    // Room for the largest request, 30 + 2 * 8096 = 16222 bytes, since a single recv has to return
    // the whole message.
    std::string bytes(20000, '\0');
    const ssize_t n = ::recv(fd, bytes.data(), bytes.size(), 0);
    ASSERT_GT(n, 0);
    ASSERT_TRUE(ParsePipeMessage(bytes.substr(0, static_cast<size_t>(n)), request));
    TNamedPipeObject reply;
    reply.LogMessage = u"pong " + IntToText(static_cast<long long>(request.LogMessage.size()));
    const std::string answer = BuildPipeMessage(reply);
    ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    ::close(fd);
  });
  TPipeClient client(u"", u"QV_LogServer_1");
  EXPECT_EQ(Show(client.PipeName()), "\\\\.\\pipe\\QV_LogServer_1");
  TNamedPipeObject object;
  object.Tag = 300;
  object.LogMessage = TText(9000, u'x');
  // The 9000 characters are cut to 8096 before sending, and the cut is made in the caller's
  // object, as the size check below shows.
  EXPECT_EQ(Show(client.SendMessage(object)), "pong 8096");
  // The server thread writes request, so it may be read only after this join.
  serve.join();
  EXPECT_EQ(object.LogMessage.size(), 8096u);
  EXPECT_EQ(request.Tag, 300u);
}

TEST_F(PipeClientTest, NoServerOrAnotherMachineGivesAnEmptyReply) {
  TNamedPipeObject object;
  object.LogMessage = u"hello";
  EXPECT_EQ(Show(TPipeClient(u"", u"QV_LogServer_1").SendMessage(object)), "");
  EXPECT_EQ(Show(TPipeClient(u"otherhost", u"QV_LogServer_1").SendMessage(object)), "");
}

class LogCollectorTest : public XdgFixture {
 protected:
  LogCollectorTest() {
    // The handler's build time and report count are static and outlive a test, so the destructor
    // puts the build time back and clears the count again.
    fSavedBuild = TExceptionHandler::BuildTime();
    TExceptionHandler::SetBuildTime(TExceptionHandler::StartTime());
    TExceptionHandler::ResetReportCount();
  }
  ~LogCollectorTest() override {
    TExceptionHandler::SetBuildTime(fSavedBuild);
    TExceptionHandler::ResetReportCount();
  }
  // Every file below the test's folders.
  std::vector<std::filesystem::path> Files() const {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Root())) {
      // Sockets are included so that an opened pipe would be noticed as well as a written file.
      if (entry.is_regular_file() || entry.is_socket()) files.push_back(entry.path());
    }
    return files;
  }
  TDateTime fSavedBuild;
};

TEST_F(LogCollectorTest, TagNumbersAreStable) {
  const uint32_t first = TLogCollector::RegLogTag(u"LogCollectorTest.Tag");
  EXPECT_GE(first, 1000u);
  EXPECT_EQ(TLogCollector::RegLogTag(u"logcollectortest.TAG"), first);
  // Both classes share one numbering, so a name registered through either gives the same tag.
  EXPECT_EQ(TObjectEx::RegLogTag(u"LogCollectorTest.Tag"), first);
  EXPECT_EQ(TLogCollector::RegLogTag(u"LogCollectorTest.Other"), first + 1);
  EXPECT_TRUE(TLogCollector::HasInstance());
  EXPECT_TRUE(TLogCollector::Instance().Active());
}

TEST_F(LogCollectorTest, MessagesLeaveNoTrace) {
  TLogCollector::LogString(u"a message", 0);
  TLogCollector::LogError(u"an error");
  TLogCollector::LogError(u"an error %d", {5});
  TLogCollector::LogWarning(u"a warning %s", {u"x"});
  TLogCollector::WatchValue(u"value", 5);
  TLogCollector::TouchCounter(u"counter");
  TLogCollector::CleanUp();
  TLogClient& client = TLogCollector::Instance();
  // The static calls above could bypass the queue; this one goes through the instance itself.
  client.LogString(u"queued?", 0);
  EXPECT_EQ(client.QueuedCount(), 0u);
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(TExceptionHandler::ReportCount(), 0);
}

TEST_F(LogCollectorTest, AFatalMessageBecomesAnErrorReport) {
  TLogCollector::LogFatal(u"Font %s lost its glyphs", {u"Hand"});
  const std::filesystem::path report = TExceptionHandler::LastReportFile();
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report.parent_path(), TExceptionHandler::ErrorReportFolder());
  TStringList lines;
  LoadStringListFromFile(lines, report);
  EXPECT_NE(lines.Text().find(u"Font Hand lost its glyphs"), TText::npos);
}

}  // namespace
}  // namespace glyphtide
