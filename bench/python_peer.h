// A Python program run beside ours as the peer of a comparison: Debian's
// python3 started on a script text or file with the given arguments, its
// standard input and output connected to us, standard error passed through.
// A peer either prints its figures and ends (ReadAll, ReadLines, ReadNumbers) or answers one
// line for every request line (Ask).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace glyphtide::bench {

class TPythonPeer {
 public:
  // Runs aScript, the program's text.
  static TPythonPeer Script(std::string_view aScript, const std::vector<std::string>& aArguments);
  // Runs the program in the file aPath.
  static TPythonPeer File(const std::string& aPath, const std::vector<std::string>& aArguments);

  TPythonPeer(TPythonPeer&& aOther) noexcept;
  TPythonPeer& operator=(TPythonPeer&&) = delete;
  TPythonPeer(const TPythonPeer&) = delete;
  ~TPythonPeer();

  // The next line without its end; raises std::runtime_error when the peer
  // ended before writing one.
  std::string ReadLine();
  // Sends aRequest and a line end, then reads the answer line.
  std::string Ask(std::string_view aRequest);
  // Everything up to the peer's end; raises when the peer fails.
  std::string ReadAll();
  // Every line up to the peer's end; raises when the peer fails.
  std::vector<std::string> ReadLines();
  // Every line up to the peer's end, each a number; raises when the peer
  // fails or prints nothing.
  std::vector<double> ReadNumbers();
  // Closes the peer's input and waits for it; raises when it failed.
  void Finish();

 private:
  explicit TPythonPeer(std::vector<std::string> aArgv);
  bool FillBuffer();
  int Wait();

  pid_t fPid = -1;
  int fToPeer = -1;
  int fFromPeer = -1;
  std::string fBuffer;
};

}  // namespace glyphtide::bench
