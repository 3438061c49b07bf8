/*
 * Generates the sample set on first use and hands its contents to the tests. Plain files are read
 * straight from the folder. Members are looked up by name alone, so an open_archives object must
 * be alive around each member read.
 */
#include "sample_folder.h"

#include "fixtures/temp_folder.h"
#include "tools/sample-data/sample_set.h"

#include <fstream>
#include <iterator>

namespace sample_test {

const std::string& set_folder() {
  static temp_folder folder;
  static const bool written = [] {
    sample::write_sample_set(folder.path());
    return true;
  }();
  (void)written;
  return folder.path();
}

fixtures::bytes plain_file(const std::string& name) {
  std::ifstream in(set_folder() + "/" + name, std::ios::binary);
  return fixtures::bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

open_archives::open_archives(const std::vector<std::string>& names) {
  for (const std::string& n : names) {
    archives_.push_back(std::make_unique<data::data_archive>());
    // One failure marks the whole object, yet the remaining names are still tried.
    if (!data::arc_open(*archives_.back(), (set_folder() + "/" + n).c_str())) all_open_ = false;
  }
}

fixtures::bytes read_member(const std::string& name) {
  const data::arc_handle h = data::arc_fopen(name.c_str());
  if (h == -1) return {};
  fixtures::bytes out;
  uint8_t buffer[4096];
  // A count of 0 or less ends the loop, so a failed read returns the bytes gathered so far.
  for (int32_t n; (n = data::arc_fread(h, buffer, sizeof buffer)) > 0;) out.insert(out.end(), buffer, buffer + n);
  data::arc_fclose(h);
  return out;
}

}  // namespace sample_test
