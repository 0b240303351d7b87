// The oracles of the update tests: a loopback HTTPS server (Python's
// standard library) with a certificate openssl makes at test time, an
// Ed25519 test key that signs with `openssl pkeyutl -sign -rawin`, and
// `sha256sum`. A missing tool fails the test.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "services/base64.h"
#include "services/installer_signature.h"
#include "testing/test_support.h"
#include "glyphtide_source_dir.h"

extern char** environ;

namespace glyphtide::testing {

// A file that cannot be opened reads as an empty string, so callers that need content must check
// the size.
inline std::string ReadFileBytes(const std::filesystem::path& aFile) {
  std::ifstream file(aFile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Missing parent folders are created and old content is replaced. The stream closes at the end of
// the statement, so a tool started next sees all the bytes.
inline void WriteFileBytes(const std::filesystem::path& aFile, const std::string& aBytes) {
  std::filesystem::create_directories(aFile.parent_path());
  std::ofstream(aFile, std::ios::binary | std::ios::trunc) << aBytes;
}

// Runs a program (searched in PATH) with standard input from aInput and
// standard output into aOutput (both optional); returns its exit code, or
// -1 when it could not start or ran longer than aTimeoutSeconds.
inline int RunTool(const std::vector<std::string>& aArgs, const std::filesystem::path& aInput = {},
                   const std::filesystem::path& aOutput = {}, int aTimeoutSeconds = 60) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Without a path the child inherits this process's own stream.
  if (!aInput.empty()) posix_spawn_file_actions_addopen(&actions, 0, aInput.c_str(), O_RDONLY, 0);
  if (!aOutput.empty())
    posix_spawn_file_actions_addopen(&actions, 1, aOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  // The pointers borrow the strings in aArgs, which live until the call returns. The cast is
  // needed because posix_spawnp takes non-const pointers; the list must end with a null.
  for (const std::string& arg : aArgs) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself and does not set errno.
  if (error != 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(aTimeoutSeconds);
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child is still running, so the loop can check the
  // deadline between short sleeps.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // The killed child still has to be waited for, or it would remain as a zombie.
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A child ended by a signal has no exit code and also counts as -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An Ed25519 key pair made by openssl in aFolder.
class TestSigningKey {
 public:
  explicit TestSigningKey(const std::filesystem::path& aFolder) : fFolder(aFolder) {
    fPrivate = aFolder / "signing.pem";
    fOk = RunTool({"openssl", "genpkey", "-algorithm", "ed25519", "-out", fPrivate.string()}) == 0 &&
          RunTool({"openssl", "pkey", "-in", fPrivate.string(), "-pubout", "-outform", "DER", "-out",
                   (aFolder / "signing.der").string()}) == 0;
    const std::string der = ReadFileBytes(aFolder / "signing.der");
    // The size check must come before the copy, since der.end() - 32 would lie before the start of
    // a shorter string.
    fOk = fOk && der.size() >= 32;
    // The DER form of an Ed25519 public key is a fixed 12-byte header followed by the 32 raw key
    // bytes, so the last 32 are the key.
    if (fOk) std::copy(der.end() - 32, der.end(), fPublic.begin());
  }
  bool Ok() const { return fOk; }
  const TEd25519PublicKey& PublicKey() const { return fPublic; }

  // The base64 signature openssl makes of aMessage; empty on failure.
  TText Sign(const std::string& aMessage) const {
    // The file names are fixed, so each call overwrites the message and signature of the one
    // before.
    const std::filesystem::path input = fFolder / "message.txt";
    const std::filesystem::path output = fFolder / "signature.bin";
    WriteFileBytes(input, aMessage);
    if (RunTool({"openssl", "pkeyutl", "-sign", "-rawin", "-inkey", fPrivate.string(), "-in", input.string(), "-out",
                 output.string()}) != 0)
      return {};
    return Base64Encode(ReadFileBytes(output));
  }

 private:
  std::filesystem::path fFolder;
  std::filesystem::path fPrivate;
  TEd25519PublicKey fPublic{};
  bool fOk = false;
};

// What `sha256sum` says of a file; empty on failure.
inline std::string Sha256Sum(const std::filesystem::path& aFile) {
  TempDir dir;
  const std::filesystem::path output = dir.path() / "sum.txt";
  if (RunTool({"sha256sum", "-b", aFile.string()}, {}, output) != 0) return {};
  const std::string text = ReadFileBytes(output);
  // sha256sum prints the digest, a blank and then the file name; the text before the first blank
  // is the digest.
  return text.substr(0, text.find(' '));
}

// The server runs as long as the object, at most aLifetimeSeconds.
class LoopbackHttpsServer {
 public:
  // aRoutesJson: see loopback_https_server.py.
  LoopbackHttpsServer(const std::filesystem::path& aFolder, const std::string& aRoutesJson, int aLifetimeSeconds = 120)
      : fFolder(aFolder) {
    fCert = aFolder / "cert.pem";
    const std::filesystem::path key = aFolder / "key.pem";
    // The certificate is self-signed, so a client has to be given CAFile() to accept it. It
    // carries the address as a subjectAltName because clients check an IP address against that
    // entry. The key is left without a passphrase so that the server can load it unattended.
    if (RunTool({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                 "-keyout", key.string(), "-out", fCert.string(), "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                 "subjectAltName=IP:127.0.0.1"}) != 0) {
      fFailure = "openssl could not make the test certificate";
      return;
    }
    const std::filesystem::path routes = aFolder / "routes.json";
    WriteFileBytes(routes, aRoutesJson);
    Start(key, routes, aLifetimeSeconds);
  }
  // After a failed start fPid is 0 and is skipped here; kill with 0 would signal this whole
  // process group. The wait after the kill reaps the server.
  ~LoopbackHttpsServer() {
    if (fStdin >= 0) close(fStdin);
    if (fPid > 0) {
      kill(fPid, SIGKILL);
      waitpid(fPid, nullptr, 0);
    }
  }
  // A copy would close the same descriptor and kill the same process a second time.
  LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
  LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

  // Empty when the server runs.
  const std::string& Failure() const { return fFailure; }
  const std::filesystem::path& CAFile() const { return fCert; }
  // The path is appended directly after the port, so it must begin with a slash.
  std::string URL(const std::string& aPath) const { return "https://127.0.0.1:" + std::to_string(fPort) + aPath; }
  int Port() const { return fPort; }

 private:
  void Start(const std::filesystem::path& aKey, const std::filesystem::path& aRoutes, int aLifetime) {
    int input[2], output[2];
    if (pipe(input) != 0 || pipe(output) != 0) {
      fFailure = "no pipes";
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    // The child drops the parent's ends of both pipes. If it kept the write end of its own
    // standard input, it could not see end of file there when the parent closes its end.
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    const std::string script = GLYPHTIDE_SOURCE_DIR + "/services/tests/data/loopback_https_server.py";
    std::vector<std::string> args = {"/usr/bin/python3", script,           fCert.string(),
                                     aKey.string(),      aRoutes.string(), std::to_string(aLifetime)};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int error = posix_spawn(&fPid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    // The parent must give up its copy of the write end. Otherwise the read below would wait
    // forever if the server ended without printing a port.
    close(output[1]);
    // Stored before the error check, so the destructor closes it even when the start failed.
    // Nothing is written to it; it is just held open while the object lives.
    fStdin = input[1];
    if (error != 0) {
      // The pid is unspecified after a failed spawn, so it is reset to the value the destructor
      // ignores.
      fPid = 0;
      close(output[0]);
      fFailure = "/usr/bin/python3 could not start";
      return;
    }
    FILE* portText = fdopen(output[0], "r");
    // This read blocks until the server has printed its port, so the constructor returns with
    // URL() ready for use. Closing the stream also closes output[0].
    if (!portText || std::fscanf(portText, "%d", &fPort) != 1) fFailure = "the server printed no port";
    if (portText) std::fclose(portText);
  }

  std::filesystem::path fFolder;
  std::filesystem::path fCert;
  pid_t fPid = 0;
  int fStdin = -1;
  int fPort = 0;
  std::string fFailure;
};

}  // namespace glyphtide::testing
