// The whole sample set: every file the programs read from their folder, the
// archives built with their members. The same bytes on every run.
#pragma once

#include "tools/sample-data/named_file.h"

#include <string>
#include <vector>

namespace sample {

// A file of the list that the generator cannot write yet (its writer does not
// exist): a member of an archive, or a plain file when `member` is empty.
struct pending_file {
  std::string file;
  std::string member;
};

// The files beside the programs, archives included, in a fixed order.
file_list sample_files();
// What the list holds that is not written yet.
std::vector<pending_file> pending_files();

// Writes every file into `folder` (made when missing); each file is written
// under a temporary name and renamed over the old one. Throws
// std::runtime_error naming the file that could not be written.
void write_sample_set(const std::string& folder);

}  // namespace sample
