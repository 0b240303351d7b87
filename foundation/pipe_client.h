// The log messages of the program and the client that sends one of them
// over a named pipe to a log server and returns the server's reply.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/exceptions.h"

namespace glyphtide {

enum class TMessageType : uint16_t { mtCommand, mtInfo, mtWatch, mtCounterTouch, mtCounterRelease, mtSystem, mtAlert };
using enum TMessageType;

struct TNamedPipeObject {
  uint32_t ConnectID = 0;
  uint32_t ThreadID = 0;
  int64_t Time = 0;
  TMessageType MessageType = mtInfo;
  uint32_t Tag = 0;
  TText LogMessage;
};

using TNamedPipeObjectList = std::vector<std::unique_ptr<TNamedPipeObject>>;

// The pipe message, little-endian and packed: total size (30 + 2 x count),
// ConnectID, ThreadID, Time, MessageType (16 bits), Tag, character count,
// then the text in UTF-16 up to its first NUL.
constexpr size_t kPipeMessageHeaderSize = 30;
constexpr size_t kMaxLogMessageLength = 8096;
std::string BuildPipeMessage(const TNamedPipeObject& aObject);
// False when the bytes are not one whole message.
bool ParsePipeMessage(std::string_view aBytes, TNamedPipeObject& aObject);

class TPipeClient : public TObjectEx {
 public:
  // "\\<server>\pipe\<pipe>"; an empty server is the local machine ".".
  TPipeClient(TTextView aServer, TTextView aPipe);

  // Cuts the object's text to 8096 characters, sends it and returns the
  // reply's text; empty when the pipe is missing or busy for 1000 ms, when
  // no reply comes within 500 ms, or on any failure. Only pipes of the
  // local machine are reached.
  TText SendMessage(TNamedPipeObject& aNamedPipeObject);

  const TText& PipeName() const { return fPipeName; }

 private:
  TText fPipeName;
  TText fServer;
  TText fPipe;
};

}  // namespace glyphtide
