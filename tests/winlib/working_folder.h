// A private temporary folder that is the current folder while a test runs:
// the screen writes its position files and shots to the current folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures/temp_folder.h"

class working_folder {
 public:
  working_folder() : old_(std::filesystem::current_path()) {
    if (ok()) std::filesystem::current_path(dir_.path());
  }
  ~working_folder() { std::filesystem::current_path(old_); }
  bool ok() const { return !dir_.path().empty(); }

  static std::vector<uint8_t> bytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

 private:
  temp_folder dir_;
  std::filesystem::path old_;
};
