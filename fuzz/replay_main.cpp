// Runs a fuzz target's entry point over every file of the corpus folders
// given, outside libFuzzer: the corpus tests of `make test`. An input that
// breaks a property is named and fails the run; so does an empty corpus.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  int inputs = 0;
  int broken = 0;
  for (int i = 1; i < argc; ++i) {
    for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
      const std::string bytes = contents(entry.path());
      ++inputs;
      try {
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", entry.path().string().c_str(), e.what());
        ++broken;
      }
    }
  }
  if (inputs == 0) {
    std::fprintf(stderr, "no corpus to run\n");
    return 1;
  }
  std::printf("%d inputs, %d broke a property\n", inputs, broken);
  return broken == 0 ? 0 : 1;
}
