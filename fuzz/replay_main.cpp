// The main of a fuzz target outside the sanitizer build: it runs the target
// once over every input file named (folders are read through), as
// libFuzzer's main does with -runs=0. Arguments starting with '-' are
// libFuzzer's options and are ignored. A corpus named but holding no input
// fails: a replay that ran nothing has shown nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* aArgc, char*** aArgv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize);

namespace {

bool ReadInput(const std::filesystem::path& aPath, std::vector<uint8_t>& aBytes) {
  std::ifstream file(aPath, std::ios::binary);
  if (!file) return false;
  aBytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return true;
}

// The files named: a folder stands for its files, in name order.
// aNamed counts the files and folders named.
std::vector<std::filesystem::path> Inputs(int aArgc, char** aArgv, int& aNamed) {
  std::vector<std::filesystem::path> inputs;
  aNamed = 0;
  for (int i = 1; i < aArgc; ++i) {
    std::string argument = aArgv[i];
    if (argument.starts_with('-')) continue;
    ++aNamed;
    if (!std::filesystem::is_directory(argument)) {
      inputs.emplace_back(argument);
      continue;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(argument))
      if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    inputs.insert(inputs.end(), files.begin(), files.end());
  }
  return inputs;
}

}  // namespace

int main(int aArgc, char** aArgv) {
  LLVMFuzzerInitialize(&aArgc, &aArgv);
  int named = 0;
  std::vector<std::filesystem::path> inputs = Inputs(aArgc, aArgv, named);
  if (named > 0 && inputs.empty()) {
    std::fprintf(stderr, "no input in the corpus named: a replay must run at least one\n");
    return 1;
  }
  std::vector<uint8_t> bytes;
  for (const auto& input : inputs) {
    if (!ReadInput(input, bytes)) {
      std::fprintf(stderr, "cannot read %s\n", input.c_str());
      return 1;
    }
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  std::printf("ran %zu inputs\n", inputs.size());
  return 0;
}
