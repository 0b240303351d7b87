/*
 * Turns a pipe name into a socket path inside a per-user folder and listens there. The constructor
 * checks the name, then the folder and the path length, and then creates, binds and listens on the
 * socket; a failure in these steps raises an exception. Accept waits with a time limit and hands
 * out connected descriptors. The destructor closes the listener and removes the socket file, which
 * closing alone would leave behind.
 */
#include "foundation/named_pipe_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "foundation/text_paths.h"
#include "foundation/wait_handles.h"

namespace glyphtide {

namespace {

std::filesystem::path PipeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/') return std::filesystem::path(runtime) / "glyphtide-pipes";
  return std::filesystem::path("/tmp") / ("glyphtide-pipes-" + std::to_string(::getuid()));
}

// Creates the folder when missing and accepts it only when it is a real
// folder of ours that no one else can enter.
bool EnsurePrivateFolder(const std::filesystem::path& aFolder) {
  if (::mkdir(aFolder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info;
  // lstat does not follow links, so a symbolic link under this name is refused even when it leads
  // to a folder of ours.
  if (::lstat(aFolder.c_str(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
    errno = EACCES;
    return false;
  }
  return true;
}

}  // namespace

bool IsValidPipeName(TTextView aName) {
  if (aName.empty() || aName == u"." || aName == u"..") return false;
  // The length 3 is given because a view built from the literal alone would end at the NUL and not
  // search for it.
  return aName.find_first_of(TTextView(u"\\/\0", 3)) == TTextView::npos;
}

bool NamedPipePath(TTextView aName, std::filesystem::path& aPath) {
  const std::filesystem::path folder = PipeFolder();
  if (!EnsurePrivateFolder(folder)) return false;
  aPath = folder / ToPath(aName);
  // A path as long as the array is refused too, which leaves room for the closing NUL.
  if (aPath.native().size() >= sizeof(sockaddr_un{}.sun_path)) {
    errno = ENAMETOOLONG;
    return false;
  }
  return true;
}

TNamedPipeServer::TNamedPipeServer(TTextView aName, TPipeMode aType) {
  if (!IsValidPipeName(aName)) RaiseError(u"Invalid pipe name \"" + TText(aName) + u"\"");
  if (!NamedPipePath(aName, fPath)) RaiseError(SystemErrorMessage(errno));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, fPath.c_str(), fPath.native().size());
  fListener = ::socket(AF_UNIX, (aType == pmByte ? SOCK_STREAM : SOCK_SEQPACKET) | SOCK_CLOEXEC, 0);
  if (fListener < 0) RaiseError(SystemErrorMessage(errno));
  // One instance per name, as the pipes of the program are made: a name in
  // use is an error, not a takeover.
  if (::bind(fListener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fListener, 4) != 0) {
    // Saved first because close may overwrite errno.
    const int error = errno;
    ::close(fListener);
    fListener = -1;
    fPath.clear();
    RaiseError(SystemErrorMessage(error));
  }
}

TNamedPipeServer::~TNamedPipeServer() {
  if (fListener >= 0) ::close(fListener);
  if (!fPath.empty()) ::unlink(fPath.c_str());
}

int TNamedPipeServer::Accept(uint32_t aTimeoutMs) {
  pollfd fd{fListener, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&fd, 1, aTimeoutMs == INFINITE ? -1 : static_cast<int>(aTimeoutMs));
  } while (ready < 0 && errno == EINTR);
  // poll returns 0 on a timeout without setting errno, which the caller reads.
  if (ready == 0) errno = ETIMEDOUT;
  if (ready <= 0) return -1;
  return ::accept4(fListener, nullptr, nullptr, SOCK_CLOEXEC);
}

}  // namespace glyphtide
