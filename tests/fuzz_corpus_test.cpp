// Every seed and every input a fuzzer once broke, run through the same
// properties the fuzz targets check.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "checks.h"

namespace vornel::fuzz {
namespace {

// Each instance runs one Target: its name picks the directory under fuzz/corpus, and an exception
// out of its check is what counts as a broken property.
class FuzzCorpus : public testing::TestWithParam<Target> {};

TEST_P(FuzzCorpus, EveryInputKeepsTheProperties) {
  const std::filesystem::path dir =
      std::filesystem::path(VORNEL_SOURCE_DIR) / "fuzz" / "corpus" / GetParam().name;
  // Counted so that an empty directory fails instead of passing with nothing checked.
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    ++inputs;
    // Caught inside the loop, so one bad input is reported by file name and the rest still run.
    try {
      GetParam().check(bytes.str());
    } catch (const std::exception& e) {
      ADD_FAILURE() << entry.path().filename() << ": " << e.what();
    }
  }
  EXPECT_GT(inputs, 0) << "no corpus in " << dir;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, testing::ValuesIn(targets),
                         [](const testing::TestParamInfo<Target>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace vornel::fuzz
