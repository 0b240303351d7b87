/*
 * Drives a named pipe client against a server in the same process, in a temporary runtime folder.
 * A typical test opens the pair, starts a read or write that may still be pending when the call
 * returns, waits for the fOpCompleted event and then has the client collect the result into its
 * status object. The rest covers names, the rights of the pipe folder, refused connections and the
 * ownership of status buffers.
 */
#include "foundation/named_pipes.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

// Runs the call and returns the message of the Exception it raises, or a fixed text, so that a
// missing exception shows up as a failed comparison.
template <class F>
std::string PipeMessageOf(F&& aCall) {
  try {
    aCall();
  } catch (const Exception& e) {
    return Show(e.Message());
  }
  return "<nothing raised>";
}

std::string ReceivedText(TNamedPipeRWStatus& aStatus) {
  return std::string(static_cast<const char*>(aStatus.fBuffer), aStatus.fBytesTransferred);
}

// A private pipe folder per test, a server for one pipe and a client on it.
class NamedPipeTest : public ::testing::Test {
 protected:
  void Open(TPipeMode aType, TPipeMode aClientReadMode = pmByte) {
    // The server must exist before the client connects, and the read mode is set before Connect,
    // which applies it and fails if the pipe does not support it.
    server = std::make_unique<TNamedPipeServer>(u"test-pipe", aType);
    client.Config().fReadMode = aClientReadMode;
    ASSERT_TRUE(client.Connect(u"test-pipe"));
    serverEnd = server->Accept(5000);
    ASSERT_GE(serverEnd, 0);
  }
  // A test that closes serverEnd itself must set it to -1, or the descriptor would be closed twice
  // here.
  void TearDown() override {
    if (client.Connected()) client.Disconnect();
    if (serverEnd >= 0) ::close(serverEnd);
  }
  void Send(const std::string& aBytes) {
    ASSERT_EQ(::send(serverEnd, aBytes.data(), aBytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(aBytes.size()));
  }
  // Waits for the read to complete and collects it.
  void CompleteRead() {
    // The tests read fResult and the buffer only after UpdateReadResult, which collects the
    // outcome once the event is signaled.
    ASSERT_EQ(client.ReadStatus().fOpCompleted->WaitFor(10000), wrSignaled);
    client.UpdateReadResult();
  }

  // Members are built in this order and destroyed in reverse: XDG_RUNTIME_DIR points to the
  // temporary folder before a server or client is made, and the folder object outlives both.
  testing::TempDir runtime;
  testing::ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", runtime.path().string()};
  std::unique_ptr<TNamedPipeServer> server;
  TNamedPipeClientSocket client;
  int serverEnd = -1;
};

TEST(NamedPipeNames, ValidNames) {
  struct Case {
    const char16_t* name;
    bool valid;
  } cases[] = {{u"QV_LogServer_1", true}, {u"{1A2B}", true}, {u"", false},  {u"a\\b", false},
               {u"a/b", false},           {u"..", false},    {u".", false}, {u"..x", true}};
  for (const Case& c : cases) EXPECT_EQ(IsValidPipeName(c.name), c.valid) << Show(c.name);
  // The explicit length 3 keeps the embedded zero in the view; without it the text would end after
  // a.
  EXPECT_FALSE(IsValidPipeName(TTextView(u"a\0b", 3)));
}

TEST_F(NamedPipeTest, ConnectRefusesBadNamesAndReportsMissingPipes) {
  EXPECT_EQ(PipeMessageOf([&] { client.Connect(u"a\\b"); }), ".Connect: Invalid pipe name \"a\\b\"");
  EXPECT_FALSE(client.Connect(u"nobody-listens"));
  EXPECT_FALSE(client.Connected());
  EXPECT_FALSE(client.SocketError().empty());
}

TEST_F(NamedPipeTest, ThePipeFolderIsTheUsersAlone) {
  Open(pmByte);
  struct stat info;
  ASSERT_EQ(::stat((runtime.path() / "glyphtide-pipes").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(Show(client.PipeName()), "\\\\.\\pipe\\test-pipe");
  EXPECT_EQ(PipeMessageOf([&] { client.Connect(u"test-pipe"); }), ".Connect: Already connected");
}

TEST_F(NamedPipeTest, AnOpenFolderOfSomeoneElseIsRefused) {
  const auto folder = runtime.path() / "glyphtide-pipes";
  ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
  // mkdir applies the umask, so chmod is needed to really open the folder to everyone.
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  EXPECT_THROW(TNamedPipeServer(u"test-pipe", pmByte), Exception);
  EXPECT_FALSE(client.Connect(u"test-pipe"));
}

TEST_F(NamedPipeTest, ReadingWithoutAConnectionRaisesNotConnected) {
  try {
    client.ReadNP(16);
    FAIL() << "nothing raised";
  } catch (const ENamedPipeNotConnected& e) {
    EXPECT_EQ(Show(e.Message()), "TNamedPipeClientSocket.Not connected");
  }
  EXPECT_THROW(client.WriteNP("x", 1), ENamedPipeNotConnected);
}

TEST_F(NamedPipeTest, ReadsDataThatIsAlreadyThere) {
  Open(pmByte);
  Send("hello");
  client.ReadNP(2048);
  CompleteRead();
  EXPECT_TRUE(client.ReadStatus().fResult);
  EXPECT_EQ(client.ReadStatus().fStatus, ssReady);
  EXPECT_EQ(ReceivedText(client.ReadStatus()), "hello");
}

TEST_F(NamedPipeTest, APendingReadCompletesWhenDataArrives) {
  Open(pmByte);
  client.ReadNP(2048);
  EXPECT_EQ(client.ReadStatus().fStatus, ssBusy);
  // While the first read is pending a second one is refused, and the refusal leaves the first
  // intact: its data still arrives below.
  EXPECT_EQ(PipeMessageOf([&] { client.ReadNP(2048); }), "Read: Socket is not idle or ready");
  EXPECT_EQ(client.ReadStatus().fOpCompleted->WaitFor(0), wrTimeout);
  Send("late");
  CompleteRead();
  EXPECT_TRUE(client.ReadStatus().fResult);
  EXPECT_EQ(ReceivedText(client.ReadStatus()), "late");
  // The next read starts from ready.
  Send("again");
  client.ReadNP(2048);
  CompleteRead();
  EXPECT_EQ(ReceivedText(client.ReadStatus()), "again");
}

TEST_F(NamedPipeTest, TheEndOfThePipeFailsTheRead) {
  Open(pmByte);
  client.ReadNP(2048);
  ::close(serverEnd);
  serverEnd = -1;
  CompleteRead();
  EXPECT_FALSE(client.ReadStatus().fResult);
  EXPECT_EQ(client.ReadStatus().fStatus, ssError);
  EXPECT_FALSE(client.SocketError().empty());
}

TEST_F(NamedPipeTest, DisconnectCancelsAPendingRead) {
  Open(pmByte);
  client.ReadNP(2048);
  client.Disconnect();
  EXPECT_FALSE(client.Connected());
  // Waiting 0 ms shows that Disconnect has already signaled the event, so a thread waiting on it
  // is not left hanging.
  EXPECT_EQ(client.ReadStatus().fOpCompleted->WaitFor(0), wrSignaled);
  EXPECT_EQ(client.ReadStatus().fStatus, ssError);
  EXPECT_THROW(client.ReadNP(16), ENamedPipeNotConnected);
}

TEST_F(NamedPipeTest, AMessageLongerThanTheBufferArrivesWhole) {
  Open(pmMessage, pmMessage);
  // 5000 bytes take more than two buffers of 2048. The repeating alphabet would show swapped
  // pieces, as 2048 is no multiple of 26, and the second message must not run into the first.
  std::string message(5000, 'm');
  for (size_t i = 0; i < message.size(); ++i) message[i] = static_cast<char>('a' + i % 26);
  Send(message);
  Send("next");
  client.ReadNP(2048);
  CompleteRead();
  EXPECT_TRUE(client.ReadStatus().fResult);
  EXPECT_EQ(ReceivedText(client.ReadStatus()), message);
  client.ReadNP(2048);
  CompleteRead();
  EXPECT_EQ(ReceivedText(client.ReadStatus()), "next");
}

TEST_F(NamedPipeTest, MessageReadModeNeedsAMessagePipe) {
  server = std::make_unique<TNamedPipeServer>(u"test-pipe", pmByte);
  EXPECT_EQ(PipeMessageOf([&] { client.Connect(u"test-pipe"); }).rfind("Connect: Failed to set pipe read mode: ", 0), 0u);
  EXPECT_FALSE(client.Connected());
}

TEST_F(NamedPipeTest, WritesReachTheServerEvenWhenThePipeIsFull) {
  Open(pmByte);
  std::string big(4 << 20, 'w');
  big.back() = 'z';
  // The reader starts only after WriteNP returns, so the call must come back with bytes still
  // pending instead of waiting until all 4 MiB are taken.
  client.WriteNP(big.data(), static_cast<uint32_t>(big.size()));
  std::string received;
  std::thread reader([&] {
    char chunk[65536];
    while (received.size() < big.size()) {
      const ssize_t n = ::recv(serverEnd, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      received.append(chunk, static_cast<size_t>(n));
    }
  });
  ASSERT_EQ(client.WriteStatus().fOpCompleted->WaitFor(10000), wrSignaled);
  client.UpdateWriteResult();
  reader.join();
  EXPECT_TRUE(client.WriteStatus().fResult);
  EXPECT_EQ(client.WriteStatus().fBytesTransferred, big.size());
  EXPECT_EQ(received, big);
}

TEST(NamedPipeRWStatus, BufferRules) {
  TNamedPipeRWStatus status;
  EXPECT_EQ(PipeMessageOf([&] { status.SetBuffer(nullptr, 77, true); }),
            "Buffer (SetBuffer) is nil while expecting 77 bytes!");
  void* block = nullptr;
  uint32_t size = 12;
  EXPECT_EQ(PipeMessageOf([&] { status.GetBuffer(block, size, false); }),
            "Buffer (GetBuffer) is nil while expecting 12 bytes!");
  void* owned = GetMemoryRetry(8);
  EXPECT_EQ(status.SetBuffer(owned, 8, true), owned);
  // With true the block passes to the caller: fBuffer becomes null, size changes from 12 to 8, and
  // the caller frees the block.
  status.GetBuffer(block, size, true);
  EXPECT_EQ(block, owned);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(status.fBuffer, nullptr);
  std::free(block);
}

}  // namespace
}  // namespace glyphtide
