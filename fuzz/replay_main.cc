// Runs a fuzz harness over saved inputs without libFuzzer, so that the
// corpora run with the everyday compiler as ordinary tests: every file
// named, and every file in every folder named, once each. A fault shows as
// the harness's own abort or a sanitizer's report; otherwise it prints how
// many inputs ran.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool Replay(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", file.string().c_str());
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Every input is found first, by its absolute path: a harness may change
  // the working directory.
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    const std::filesystem::path named = std::filesystem::absolute(argv[i], error);
    if (!error && std::filesystem::is_directory(named, error)) {
      for (const auto& entry : std::filesystem::directory_iterator(named, error)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
    } else if (!error) {
      files.push_back(named);
    }
    if (error) {
      std::fprintf(stderr, "cannot list %s: %s\n", argv[i], error.message().c_str());
      return 1;
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "no inputs\n");
    return 1;
  }
  for (const auto& file : files) {
    if (!Replay(file)) return 1;
  }
  std::printf("%zu inputs replayed\n", files.size());
  return 0;
}
