/*
 * Sends one log message over a local named pipe and returns the text of the reply. The message is
 * packed into a fixed header followed by UTF-16 code units, written, and the answer is read and
 * unpacked by the same layout. Connecting, writing and reading each have a time limit, and a
 * failure at any step gives an empty text.
 */
#include "foundation/pipe_client.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include "foundation/named_pipes.h"
#include "foundation/thread_ex.h"

namespace glyphtide {

namespace {

constexpr uint32_t kWaitForPipeMs = 1000;
constexpr uint32_t kReplyTimeoutMs = 500;
constexpr uint32_t kReplyBufferSize = 16222;

template <class T>
void Put(std::string& aBytes, T aValue) {
  // Lowest byte first whatever the machine's byte order: a 16-bit 0x0141 becomes 41 01. Get
  // reverses this and leaves the bounds check to its caller.
  for (size_t i = 0; i < sizeof(T); ++i) aBytes += static_cast<char>((static_cast<uint64_t>(aValue) >> (8 * i)) & 0xFF);
}

template <class T>
T Get(std::string_view aBytes, size_t aOffset) {
  uint64_t value = 0;
  for (size_t i = 0; i < sizeof(T); ++i) value |= uint64_t{static_cast<unsigned char>(aBytes[aOffset + i])} << (8 * i);
  return static_cast<T>(value);
}

// Connects within the wait time; a missing pipe fails at once.
bool ConnectWithin(TNamedPipeClientSocket& aSocket, TTextView aPipe) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitForPipeMs);
  for (;;) {
    if (aSocket.Connect(aPipe)) return true;
    // Reads the errno of the failed Connect, so no call that may change it can come between the
    // two.
    if (errno == ENOENT || std::chrono::steady_clock::now() >= deadline) return false;
    TThreadEx::Sleep(20);
  }
}

}  // namespace

std::string BuildPipeMessage(const TNamedPipeObject& aObject) {
  // The text ends before its first NUL; without one, find gives npos and substr keeps it all.
  const TTextView text = TTextView(aObject.LogMessage).substr(0, aObject.LogMessage.find(u'\0'));
  std::string bytes;
  Put(bytes, static_cast<uint32_t>(kPipeMessageHeaderSize + 2 * text.size()));
  Put(bytes, aObject.ConnectID);
  Put(bytes, aObject.ThreadID);
  Put(bytes, aObject.Time);
  Put(bytes, static_cast<uint16_t>(aObject.MessageType));
  Put(bytes, aObject.Tag);
  Put(bytes, static_cast<uint32_t>(text.size()));
  for (char16_t c : text) Put(bytes, static_cast<uint16_t>(c));
  return bytes;
}

bool ParsePipeMessage(std::string_view aBytes, TNamedPipeObject& aObject) {
  if (aBytes.size() < kPipeMessageHeaderSize) return false;
  const uint32_t count = Get<uint32_t>(aBytes, 26);
  // The limit on count comes first, and size_t keeps the doubling from wrapping in 32 bits. Extra
  // bytes after the text are accepted. aObject is not touched until all checks have passed.
  if (count > kMaxLogMessageLength || kPipeMessageHeaderSize + 2 * size_t{count} > aBytes.size()) return false;
  const uint16_t type = Get<uint16_t>(aBytes, 20);
  if (type > static_cast<uint16_t>(mtAlert)) return false;
  aObject.ConnectID = Get<uint32_t>(aBytes, 4);
  aObject.ThreadID = Get<uint32_t>(aBytes, 8);
  aObject.Time = Get<int64_t>(aBytes, 12);
  aObject.MessageType = static_cast<TMessageType>(type);
  aObject.Tag = Get<uint32_t>(aBytes, 22);
  aObject.LogMessage.resize(count);
  for (uint32_t i = 0; i < count; ++i) aObject.LogMessage[i] = Get<uint16_t>(aBytes, kPipeMessageHeaderSize + 2 * i);
  return true;
}

TPipeClient::TPipeClient(TTextView aServer, TTextView aPipe)
    : fServer(aServer.empty() ? TText(u".") : TText(aServer)), fPipe(aPipe) {
  fPipeName = SafeFormat(u"\\\\%s\\pipe\\%s", {fServer, fPipe});
}

TText TPipeClient::SendMessage(TNamedPipeObject& aNamedPipeObject) {
  // Shortens the caller's own object, not a copy.
  if (aNamedPipeObject.LogMessage.size() > kMaxLogMessageLength)
    aNamedPipeObject.LogMessage.resize(kMaxLogMessageLength);
  if (fServer != u"." || !IsValidPipeName(fPipe)) return {};
  // Declared outside the try block so that it outlives the socket: WriteNP does not copy the
  // bytes, and a write that timed out may still be using them until Disconnect.
  const std::string request = BuildPipeMessage(aNamedPipeObject);
  try {
    TNamedPipeClientSocket socket;
    if (!ConnectWithin(socket, fPipe)) return {};
    TText reply;
    socket.WriteNP(request.data(), static_cast<uint32_t>(request.size()));
    if (socket.WriteStatus().fOpCompleted->WaitFor(kReplyTimeoutMs) == wrSignaled) {
      socket.UpdateWriteResult();
      if (socket.WriteStatus().fResult) {
        socket.ReadNP(kReplyBufferSize);
        TNamedPipeRWStatus& read = socket.ReadStatus();
        if (read.fOpCompleted->WaitFor(kReplyTimeoutMs) == wrSignaled) {
          socket.UpdateReadResult();
          TNamedPipeObject answer;
          if (read.fResult &&
              ParsePipeMessage({static_cast<const char*>(read.fBuffer), read.fBytesTransferred}, answer)) {
            // Copied out of the answer, so it stays valid after the socket and its read buffer are
            // gone.
            reply = answer.LogMessage;
          }
        }
      }
    }
    socket.Disconnect();
    return reply;
  } catch (const Exception&) {
    return {};
  }
}

}  // namespace glyphtide
