// The Linux form of the program's named pipes: a pipe named N is the
// Unix-domain socket N in a folder of the user's own that no one else may
// enter ($XDG_RUNTIME_DIR/glyphtide-pipes, else /tmp/glyphtide-pipes-<uid>).
// Byte pipes are stream sockets, message pipes sequenced-packet sockets.
#pragma once

#include <filesystem>

#include "foundation/exceptions.h"

namespace glyphtide {

enum class TPipeMode { pmMessage, pmByte };
using enum TPipeMode;

// True when the text is not empty and holds neither a backslash nor
// anything that would leave the pipe folder ("/", NUL, "." and "..").
bool IsValidPipeName(TTextView aName);

// The socket path of a pipe name; creates the pipe folder when missing.
// False (with errno set) when the folder is not ours alone or the path is
// too long for a socket address.
bool NamedPipePath(TTextView aName, std::filesystem::path& aPath);

// The server end of a named pipe: listens on the pipe's socket until freed,
// and hands out one connected end per client.
class TNamedPipeServer : public TObjectEx {
 public:
  // Raises Exception with the system's message when the pipe cannot be made.
  TNamedPipeServer(TTextView aName, TPipeMode aType);
  ~TNamedPipeServer() override;
  TNamedPipeServer(const TNamedPipeServer&) = delete;
  TNamedPipeServer& operator=(const TNamedPipeServer&) = delete;

  // The connected end for the next client, or -1 (errno set) when none
  // connected within aTimeoutMs. The caller owns the descriptor, which is
  // blocking and closed on exec.
  int Accept(uint32_t aTimeoutMs);

 private:
  std::filesystem::path fPath;
  int fListener = -1;
};

}  // namespace glyphtide
