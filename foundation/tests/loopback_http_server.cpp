/*
 * Provides a small HTTP server on the loopback address for tests that need a real peer. The
 * constructor binds a free port and starts one thread, which takes connections one after another
 * until it is stopped, has served its maximum or reaches its deadline. For each connection it
 * reads a head and a body, records the request, passes it to the handler and sends back the
 * answer. The recorded list is the state shared with the test's thread and is guarded by a lock.
 * Helpers pick query values and form fields out of a request.
 */
#include "loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace glyphtide::testing {

namespace {

// Applies to each wait for data, not to the request as a whole.
constexpr int kIoTimeoutMs = 5000;
constexpr size_t kMaxRequestBytes = 16 << 20;

// The port is left at 0, so the system picks a free one and getsockname reports which. The caller
// owns the returned descriptor.
int BindLoopback(uint16_t& aPort) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    throw std::runtime_error("bind failed");
  }
  aPort = ntohs(address.sin_port);
  return fd;
}

bool WaitReadable(int aFd, int aTimeoutMs) {
  pollfd fd{aFd, POLLIN, 0};
  return ::poll(&fd, 1, aTimeoutMs) > 0;
}

// Goes through unsigned char because tolower is undefined for negative values.
std::string Lower(std::string aText) {
  std::transform(aText.begin(), aText.end(), aText.begin(), [](unsigned char c) { return std::tolower(c); });
  return aText;
}

// Expects the head without its closing blank line. Names are stored in lower case, so look them up
// that way: "Content-Length: 5" becomes content-length with the value "5". A line without a colon
// is skipped, and a repeated name keeps its last value.
bool ParseHead(const std::string& aHead, THttpRequest& aRequest) {
  size_t lineEnd = aHead.find("\r\n");
  const std::string first = aHead.substr(0, lineEnd);
  const size_t space1 = first.find(' ');
  const size_t space2 = first.find(' ', space1 + 1);
  if (space1 == std::string::npos || space2 == std::string::npos) return false;
  aRequest.fMethod = first.substr(0, space1);
  aRequest.fTarget = first.substr(space1 + 1, space2 - space1 - 1);
  while (lineEnd != std::string::npos && lineEnd + 2 < aHead.size()) {
    const size_t start = lineEnd + 2;
    lineEnd = aHead.find("\r\n", start);
    const std::string line = aHead.substr(start, lineEnd - start);
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    size_t valueStart = colon + 1;
    while (valueStart < line.size() && line[valueStart] == ' ') ++valueStart;
    aRequest.fHeaders[Lower(line.substr(0, colon))] = line.substr(valueStart);
  }
  return true;
}

void SendAll(int aFd, const std::string& aBytes) {
  size_t sent = 0;
  while (sent < aBytes.size()) {
    // MSG_NOSIGNAL keeps a client that has already hung up from killing the test process with
    // SIGPIPE; the send fails instead and the rest is dropped.
    const ssize_t n = ::send(aFd, aBytes.data() + sent, aBytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

}  // namespace

std::string PercentDecode(const std::string& aText) {
  std::string decoded;
  for (size_t i = 0; i < aText.size(); ++i) {
    // Needs two hexadecimal digits after the sign: "%41" becomes "A", while "%4" or "%zz" is
    // copied unchanged. A "+" is not turned into a blank.
    if (aText[i] == '%' && i + 2 < aText.size() && std::isxdigit(static_cast<unsigned char>(aText[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(aText[i + 2]))) {
      decoded += static_cast<char>(std::stoi(aText.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      decoded += aText[i];
    }
  }
  return decoded;
}

// Returns the first match. A missing key, a key without "=" and an empty value all give an empty
// string. Only the value is decoded, so aKey must be given as it is written in the target.
std::string THttpRequest::Query(const std::string& aKey) const {
  const size_t question = fTarget.find('?');
  if (question == std::string::npos) return {};
  std::string query = fTarget.substr(question + 1);
  size_t start = 0;
  while (start <= query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string pair = query.substr(start, end - start);
    const size_t equals = pair.find('=');
    if (pair.substr(0, equals) == aKey)
      return equals == std::string::npos ? "" : PercentDecode(pair.substr(equals + 1));
    start = end + 1;
  }
  return {};
}

std::vector<std::pair<std::string, std::string>> THttpRequest::FormFields() const {
  std::vector<std::pair<std::string, std::string>> fields;
  const auto type = fHeaders.find("content-type");
  if (type == fHeaders.end()) return fields;
  const size_t at = type->second.find("boundary=");
  if (at == std::string::npos) return fields;
  // Skips the nine characters of "boundary="; in the body each delimiter carries two more dashes
  // in front.
  const std::string boundary = "--" + type->second.substr(at + 9);
  size_t pos = fBody.find(boundary);
  while (pos != std::string::npos) {
    const size_t partStart = pos + boundary.size() + 2;  // after CR LF
    // The line break before a delimiter belongs to the delimiter, so it is searched for along with
    // it and stays out of the field's value.
    const size_t next = fBody.find("\r\n" + boundary, partStart);
    if (next == std::string::npos || partStart > fBody.size()) break;
    const std::string part = fBody.substr(partStart, next - partStart);
    const size_t headEnd = part.find("\r\n\r\n");
    const size_t nameAt = part.find("name=\"");
    if (headEnd != std::string::npos && nameAt != std::string::npos && nameAt < headEnd) {
      const size_t nameEnd = part.find('"', nameAt + 6);
      fields.emplace_back(part.substr(nameAt + 6, nameEnd - nameAt - 6), part.substr(headEnd + 4));
    }
    // Steps over that line break, so pos is again at the delimiter's first dash. After the closing
    // delimiter no further one is found and the loop ends.
    pos = next + 2;
  }
  return fields;
}

TLoopbackHttpServer::TLoopbackHttpServer(THandler aHandler, int aMaxRequests, std::chrono::seconds aLifetime)
    : fHandler(std::move(aHandler)),
      fMaxRequests(aMaxRequests),
      fDeadline(std::chrono::steady_clock::now() + aLifetime) {
  fListener = BindLoopback(fPort);
  if (::listen(fListener, 16) != 0) {
    ::close(fListener);
    throw std::runtime_error("listen failed");
  }
  // Started last, because Serve uses the listener, the handler and the limits at once.
  fThread = std::thread([this] { Serve(); });
}

TLoopbackHttpServer::~TLoopbackHttpServer() {
  // The order matters: set the flag, wait for the thread, and only then close the listener, so
  // Serve cannot poll a closed descriptor.
  fStop = true;
  fThread.join();
  ::close(fListener);
}

std::string TLoopbackHttpServer::Address() const { return "http://127.0.0.1:" + std::to_string(fPort) + "/"; }

std::vector<THttpRequest> TLoopbackHttpServer::Requests() {
  // Hands out a copy, as the serving thread may still be appending.
  std::lock_guard guard(fLock);
  return fRequests;
}

void TLoopbackHttpServer::Serve() {
  int served = 0;
  while (!fStop && served < fMaxRequests && std::chrono::steady_clock::now() < fDeadline) {
    // The short wait lets the loop look at the stop flag and the deadline about every 50 ms even
    // when nobody connects.
    if (!WaitReadable(fListener, 50)) continue;
    const int fd = ::accept4(fListener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ServeConnection(fd);
    ::close(fd);
    // Counts connections, including those dropped without a valid request.
    ++served;
  }
}

void TLoopbackHttpServer::ServeConnection(int aFd) {
  std::string data;
  size_t headEnd = std::string::npos;
  size_t wanted = 0;
  char chunk[16384];
  while (data.size() < kMaxRequestBytes) {
    // The 4 is the blank line's CR LF CR LF. With a head of 100 bytes and a content length of 20,
    // reading stops at 124 bytes.
    if (headEnd != std::string::npos && data.size() >= headEnd + 4 + wanted) break;
    if (!WaitReadable(aFd, kIoTimeoutMs)) return;
    const ssize_t n = ::recv(aFd, chunk, sizeof chunk, 0);
    if (n <= 0) return;
    data.append(chunk, static_cast<size_t>(n));
    // Searches all the data so far, since the end of the head may be split between two reads. Once
    // it is found, the head is parsed just to learn the body's length; without that header the
    // body counts as empty.
    if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
      THttpRequest probe;
      if (!ParseHead(data.substr(0, headEnd), probe)) return;
      const auto length = probe.fHeaders.find("content-length");
      wanted = length == probe.fHeaders.end() ? 0 : std::stoul(length->second);
    }
  }
  if (headEnd == std::string::npos) return;
  THttpRequest request;
  ParseHead(data.substr(0, headEnd), request);
  request.fBody = data.substr(headEnd + 4, wanted);
  {
    std::lock_guard guard(fLock);
    // Recorded before the answer goes out, so a client that has its answer will find the request
    // in Requests().
    fRequests.push_back(request);
  }
  const THttpAnswer answer = fHandler(request);
  SendAll(aFd, "HTTP/1.1 " + std::to_string(answer.fStatus) +
                   " Answer\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(answer.fBody.size()) +
                   "\r\nConnection: close\r\n\r\n" + answer.fBody);
}

// Binds a port and releases it at once, which gives a test an address where nothing was listening
// a moment ago.
uint16_t UnusedLoopbackPort() {
  uint16_t port = 0;
  ::close(BindLoopback(port));
  return port;
}

}  // namespace glyphtide::testing
