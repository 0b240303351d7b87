// A small HTTP/1.1 server for tests, on 127.0.0.1 only. It answers each
// request through a handler, closes every connection after one answer, and
// stops by itself after a number of requests or a lifetime, whichever ends
// first (or when it is freed).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace glyphtide::testing {

struct THttpRequest {
  std::string fMethod;
  std::string fTarget;
  std::map<std::string, std::string> fHeaders;  // names in lower case
  std::string fBody;

  // The value of a query key of the target, percent-decoded.
  std::string Query(const std::string& aKey) const;
  // The fields of a multipart form body: name and raw value, in order.
  std::vector<std::pair<std::string, std::string>> FormFields() const;
};

struct THttpAnswer {
  int fStatus = 200;
  std::string fBody;
};

std::string PercentDecode(const std::string& aText);

class TLoopbackHttpServer {
 public:
  using THandler = std::function<THttpAnswer(const THttpRequest& aRequest)>;

  TLoopbackHttpServer(THandler aHandler, int aMaxRequests, std::chrono::seconds aLifetime);
  ~TLoopbackHttpServer();
  TLoopbackHttpServer(const TLoopbackHttpServer&) = delete;
  TLoopbackHttpServer& operator=(const TLoopbackHttpServer&) = delete;

  uint16_t Port() const { return fPort; }
  // "http://127.0.0.1:<port>/"
  std::string Address() const;
  std::vector<THttpRequest> Requests();

 private:
  void Serve();
  void ServeConnection(int aFd);

  THandler fHandler;
  int fMaxRequests;
  std::chrono::steady_clock::time_point fDeadline;
  int fListener = -1;
  uint16_t fPort = 0;
  std::atomic<bool> fStop{false};
  std::mutex fLock;
  std::vector<THttpRequest> fRequests;
  std::thread fThread;
};

// A loopback port on which nothing listens.
uint16_t UnusedLoopbackPort();

}  // namespace glyphtide::testing
