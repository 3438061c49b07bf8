/*
 * Keeps the path of one capture folder and writes files in it. capture_open checks the folder and
 * switches capturing on; until then capture_put, through which the line, log and picture writers
 * all go, returns without doing anything. Each write opens and closes its file, and its failure is
 * not reported to the caller.
 */
#include "platform/host/detail/capture_files.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace host::detail {
namespace {

// Guards `folder`. capture_put holds it for the whole write, so that lines from two threads do not
// mix and two rewrites do not share a .part file.
std::mutex folder_lock;
std::string folder;   // "" while not capturing

bool write_all(int fd, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    // An interrupted write is tried again and a short one goes on from where it stopped; 0 bytes
    // written counts as failure, or the loop could spin.
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= size_t(w);
  }
  return true;
}

}  // namespace

bool capture_open(const std::string& path, std::string& error) {
  if (path.empty() || path.size() > 3000) {
    error = "KORVA_CAPTURE must name a folder";
    return false;
  }
  // An existing path passes here, whatever it is; the stat below turns away one that is no folder.
  if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
    error = "cannot create the capture folder " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || ::access(path.c_str(), W_OK) != 0) {
    error = "the capture folder " + path + " is no folder this program can write";
    return false;
  }
  std::lock_guard lock(folder_lock);
  folder = path;
  return true;
}

bool capture_on() {
  std::lock_guard lock(folder_lock);
  return !folder.empty();
}

void capture_put(const std::string& name, const void* data, size_t n, bool replace) {
  std::lock_guard lock(folder_lock);
  if (folder.empty()) return;
  const std::string path = folder + "/" + name;
  // A file written whole appears whole: it is written aside, then renamed.
  const std::string target = replace ? path + ".part" : path;
  int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (replace ? O_TRUNC : O_APPEND), 0644);
  if (fd < 0) return;
  const bool ok = write_all(fd, data, n);
  ::close(fd);
  // On failure the .part file is removed, and an earlier file under the final name stays as it
  // was.
  if (replace && (!ok || ::rename(target.c_str(), path.c_str()) != 0)) ::unlink(target.c_str());
}

void capture_line(const std::string& name, const std::string& line) {
  std::string l = line + "\n";
  capture_put(name, l.data(), l.size(), false);
}

std::string capture_seconds(uint64_t us) {
  char buf[32];
  // The zero padding keeps the fraction right: 1000005 gives 1.000005.
  std::snprintf(buf, sizeof buf, "%" PRIu64 ".%06" PRIu64, us / 1000000, us % 1000000);
  return buf;
}

void capture_log(uint64_t at_us, const std::string& kind, const std::string& detail) {
  capture_line("log.txt", capture_seconds(at_us) + "\t" + kind + "\t" + capture_escape(detail));
}

void capture_ppm(const std::string& name, int width, int height, const uint32_t* rgb) {
  std::string head = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  std::vector<uint8_t> bytes(head.begin(), head.end());
  const size_t n = size_t(width) * size_t(height);
  bytes.reserve(head.size() + n * 3);
  for (size_t i = 0; i < n; ++i) {
    bytes.push_back(uint8_t(rgb[i] >> 16));
    bytes.push_back(uint8_t(rgb[i] >> 8));
    bytes.push_back(uint8_t(rgb[i]));
  }
  capture_put(name, bytes.data(), bytes.size(), true);
}

std::string capture_escape(const std::string& text) {
  std::string out;
  // The backslash is escaped too, so that a tab and a backslash followed by a t stay distinct.
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace host::detail
