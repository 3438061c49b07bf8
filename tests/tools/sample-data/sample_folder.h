// The sample set, written once for the whole test program into a private
// folder, and the archives of it opened for a test.
#pragma once

#include "data/archive.h"
#include "fixtures/bytes.h"

#include <memory>
#include <string>
#include <vector>

namespace sample_test {

// The folder holding the generated set (made at the first call).
const std::string& set_folder();
// The bytes of a plain file of the set.
fixtures::bytes plain_file(const std::string& name);

// The named archives of the set open (newest last) while it lives.
class open_archives {
 public:
  explicit open_archives(const std::vector<std::string>& names);
  bool all_open() const { return all_open_; }

 private:
  std::vector<std::unique_ptr<data::data_archive>> archives_;
  bool all_open_ = true;
};

// A member (or plain file) read whole through the archive layer; empty when
// it cannot be opened.
fixtures::bytes read_member(const std::string& name);

}  // namespace sample_test
