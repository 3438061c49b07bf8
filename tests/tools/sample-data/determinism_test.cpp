// Two runs of the generator write the same bytes.
#include "sample_folder.h"

#include "fixtures/temp_folder.h"
#include "tools/sample-data/sample_set.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Binary mode keeps the bytes as stored, with no newline translation. A file that cannot be opened
// reads as empty.
fixtures::bytes read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return fixtures::bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SampleSetRuns, TwoRunsWriteIdenticalBytes) {
  temp_folder second;
  sample::write_sample_set(second.path());
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(second.path())) {
    const std::filesystem::path first = std::filesystem::path(sample_test::set_folder()) / entry.path().filename();
    EXPECT_EQ(read(entry.path()), read(first)) << entry.path().filename();
    ++files;
  }
  // The loop sees only what the second folder holds, so the count is what catches a listed file
  // that was never written.
  EXPECT_EQ(files, sample::sample_files().size());
}

}  // namespace
