// The update service beside its peers on one machine: a download from the
// loopback HTTPS server beside `curl -o` (Debian's curl), and the
// installer's SHA-256 beside `sha256sum`. Interleaved rounds; medians,
// minima and the ratios of the medians.
//   update_compare [megabytes] [rounds]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_statistics.h"
#include "foundation/system_utils.h"
#include "services/download_thread.h"
#include "services/https_transfer.h"
#include "services/tests/loopback_https.h"
#include "services/update_download_folder.h"

namespace {

using namespace glyphtide;

// The rate is worked out from the median: 200 MB in a median of 0.5 s prints 400.0 MB/s.
void Print(const char* aName, const std::vector<double>& aSeconds, double aMegabytes) {
  const double median = bench::Median(aSeconds);
  std::printf("%-24s median %8.3f s (%7.1f MB/s)   min %8.3f s\n", aName, median, aMegabytes / median,
              bench::Minimum(aSeconds));
}

// Our download: the worker as the update dialog runs it, from start to end.
double OurDownload(const std::string& aURL, const std::filesystem::path& aTarget,
                   const THttpsTransferOptions& aOptions) {
  // The clock covers making the worker, its whole run and its destruction at the end of the
  // lambda.
  return bench::SecondsOf([&] {
    TDownloadThreadEx worker(FromUtf8(aURL), aTarget, aOptions);
    worker.Start();
    worker.WaitFor();
    // Stops the program, since the short time of a failed download would otherwise count as a fast
    // one.
    if (worker.FinishedState() != tfCompleted) {
      std::fprintf(stderr, "download failed: %s\n", ToUtf8(worker.FinishedText()).c_str());
      std::exit(1);
    }
  });
}

double CurlDownload(const std::string& aURL, const std::filesystem::path& aTarget, const std::filesystem::path& aCA) {
  return bench::SecondsOf([&] {
    // The time includes starting the curl process. With -f an HTTP error status becomes a failing
    // exit code, so an error page is not timed as a download; --cacert makes curl accept the
    // loopback server's certificate.
    if (glyphtide::testing::RunTool({"curl", "-s", "-f", "--cacert", aCA.string(), "-o", aTarget.string(), aURL}, {}, {}, 600) !=
        0) {
      std::fprintf(stderr, "curl failed\n");
      std::exit(1);
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  const long megabytes = argc > 1 ? std::max(1L, std::atol(argv[1])) : 200;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  glyphtide::testing::TempDir dir;
  // Decimal megabytes, as in the printed rates: 200 becomes a size of 200000000 bytes, spliced
  // into the JSON below as a number.
  const std::string size = std::to_string(megabytes * 1000000);
  glyphtide::testing::LoopbackHttpsServer server(dir.path(), R"({"/big.bin": {"mode": "generate", "size": )" + size + "}}", 3600);
  if (!server.Failure().empty()) {
    std::fprintf(stderr, "%s\n", server.Failure().c_str());
    return 1;
  }
  THttpsTransferOptions options;
  // The same CA file goes to curl, so both sides check the server against the same certificate.
  options.CAFile = server.CAFile();
  const std::filesystem::path folder = dir.path() / "downloads";
  PrepareUpdateDownloadFolder(folder);
  const std::filesystem::path ours = folder / "ours.bin";
  const std::filesystem::path theirs = folder / "curl.bin";
  const std::string url = server.URL("/big.bin");
  // Results come back in the order of the lambdas: index 0 is ours, index 1 is curl. Each side
  // writes to one path of its own in every round.
  const std::vector<std::vector<double>> downloads = bench::RunInterleaved(
      rounds,
      {[&] { return OurDownload(url, ours, options); }, [&] { return CurlDownload(url, theirs, server.CAFile()); }});
  const double mb = static_cast<double>(megabytes);
  std::printf("download of %ld MB from the loopback HTTPS server, %d rounds\n", megabytes, rounds);
  Print("TDownloadThreadEx", downloads[0], mb);
  Print("curl -o", downloads[1], mb);
  // Throughput is the inverse of time, so curl's time stands on top: 2.0 s for curl and 1.6 s for
  // ours give 1.25x.
  std::printf("throughput ours / curl: %.2fx (goal >= 0.9x)\n\n",
              bench::Median(downloads[1]) / bench::Median(downloads[0]));

  TText digest;
  std::string sum;
  // Both sides hash ours.bin, the file our own download left, so the downloads have to come first.
  const std::vector<std::vector<double>> digests =
      bench::RunInterleaved(rounds, {[&] { return bench::SecondsOf([&] { digest = Sha256OfFile(ours); }); },
                                     [&] { return bench::SecondsOf([&] { sum = glyphtide::testing::Sha256Sum(ours); }); }});
  // Each round overwrites digest and sum, so this compares the values of the last round. The
  // comparison is by text, so both must use the same letter case for hex digits.
  if (ToUtf8(digest) != sum) {
    std::fprintf(stderr, "the digests differ: %s, %s\n", ToUtf8(digest).c_str(), sum.c_str());
    return 1;
  }
  std::printf("SHA-256 of the %ld MB file, %d rounds\n", megabytes, rounds);
  Print("Sha256OfFile", digests[0], mb);
  Print("sha256sum", digests[1], mb);
  // Here times are divided directly, ours on top, so unlike the download ratio a lower figure is
  // better.
  std::printf("time ours / sha256sum: %.2fx (goal <= 1.1x)\n", bench::Median(digests[0]) / bench::Median(digests[1]));
  return 0;
}
