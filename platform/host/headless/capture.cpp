// The capture folder: appended line by line with plain writes, so that what
// is written is on disk even when the program ends without its clean-ups.
#include "platform/host/headless/capture.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace host::headless::detail {
namespace {

struct capture_state {
  std::mutex m;
  std::string folder;   // "" while not capturing
  bool finished = false;
  int audio_openings = 0;
};

capture_state& cap() {
  static capture_state c;
  return c;
}

bool write_all(int fd, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= size_t(w);
  }
  return true;
}

// Appends to (or, when `replace`, rewrites) a file of the capture folder.
void put(const std::string& name, const void* data, size_t n, bool replace) {
  capture_state& c = cap();
  if (c.folder.empty()) return;
  std::string path = c.folder + "/" + name;
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (replace ? O_TRUNC : O_APPEND);
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) return;
  write_all(fd, data, n);
  ::close(fd);
}

void put_line(const std::string& name, const std::string& line) {
  std::string l = line + "\n";
  put(name, l.data(), l.size(), false);
}

std::string seconds(uint64_t us) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%" PRIu64 ".%06" PRIu64, us / 1000000, us % 1000000);
  return buf;
}

const char* answer_name(box_answer a) {
  switch (a) {
    case box_answer::cancel: return "cancel";
    case box_answer::yes: return "yes";
    case box_answer::no: return "no";
    default: return "ok";
  }
}

// A binary PPM of the display's frame through its palette as it stands.
void put_frame(const std::string& name, const display& d) {
  const host::detail::frame& f = d.frame;
  std::vector<uint32_t> rgb(size_t(f.width) * f.height);
  host::detail::frame_to_xrgb(f, rgb.data(), f.width);
  std::string head = "P6\n" + std::to_string(f.width) + " " + std::to_string(f.height) + "\n255\n";
  std::vector<uint8_t> bytes(head.begin(), head.end());
  bytes.reserve(head.size() + rgb.size() * 3);
  for (uint32_t p : rgb) {
    bytes.push_back(uint8_t(p >> 16));
    bytes.push_back(uint8_t(p >> 8));
    bytes.push_back(uint8_t(p));
  }
  put(name, bytes.data(), bytes.size(), true);
}

// One line a widget: "<kind> <x> <y> <w> <h> <rrggbb> <detail>", the detail
// being a text (escaped, "|" before it when centred) or a mark's name.
void put_widgets(const std::string& name, const display& d) {
  static const char* const kinds[] = {"box", "frame", "text", "mark"};
  static const char* const marks[] = {"radio", "radio_dot", "tick", "drop_arrow", "focus"};
  std::string all;
  for (const widget& w : d.widgets) {
    char head[96];
    std::snprintf(head, sizeof head, "%s %d %d %d %d %02x%02x%02x ", kinds[int(w.kind)], w.area.x, w.area.y,
                  w.area.w, w.area.h, w.colour.r, w.colour.g, w.colour.b);
    all += head;
    if (w.kind == widget_kind::text) all += (w.centred ? "|" : "") + capture_escape(w.text);
    if (w.kind == widget_kind::mark) all += marks[int(w.mark)];
    all += "\n";
  }
  put(name, all.data(), all.size(), true);
}

void display_record(display_id id, const display& d) {
  put_frame("display-" + std::to_string(id) + ".ppm", d);
  if (!d.widgets.empty()) put_widgets("display-" + std::to_string(id) + ".widgets", d);
  put_line("displays.txt", std::to_string(id) + "\t" + std::to_string(d.desc.width) + "x" +
                               std::to_string(d.desc.height) + "\t" + (d.desc.fullscreen ? "1" : "0") + "\t" +
                               capture_escape(d.desc.title));
}

void audio_record(const audio_device& a, int opening) {
  std::vector<uint8_t> wav = wav_bytes(a.device, a.captured);
  put("audio-" + std::to_string(opening) + ".wav", wav.data(), wav.size(), true);
}

}  // namespace

std::string capture_escape(const std::string& text) {
  std::string out;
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

bool capture_start(const std::string& folder, std::string& error) {
  if (folder.empty() || folder.size() > 3000) {
    error = "KORVA_CAPTURE must name a folder";
    return false;
  }
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
    error = "cannot create the capture folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  struct stat st{};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || ::access(folder.c_str(), W_OK) != 0) {
    error = "the capture folder " + folder + " is no folder this program can write";
    return false;
  }
  capture_state& c = cap();
  std::lock_guard lock(c.m);
  c.folder = folder;
  return true;
}

bool capturing() {
  std::lock_guard lock(cap().m);
  return !cap().folder.empty();
}

void capture_log(uint64_t at_us, const std::string& kind, const std::string& detail) {
  std::lock_guard lock(cap().m);
  put_line("log.txt", seconds(at_us) + "\t" + kind + "\t" + capture_escape(detail));
}

void capture_box(uint64_t at_us, const message_box_desc& box, box_answer answer) {
  std::lock_guard lock(cap().m);
  put_line("boxes.txt", capture_escape(box.title) + "\t" + capture_escape(box.text) + "\t" + answer_name(answer));
  put_line("log.txt", seconds(at_us) + "\tbox\t" + capture_escape(box.title + ": " + box.text));
}

void capture_present(display_id id, uint64_t hash) {
  std::lock_guard lock(cap().m);
  char line[24];
  std::snprintf(line, sizeof line, "%016" PRIx64, hash);
  put_line("display-" + std::to_string(id) + ".hashes", line);
}

void capture_display_closed(display_id id, const display& d) {
  std::lock_guard lock(cap().m);
  if (!cap().finished) display_record(id, d);
}

void capture_shot(const display& d, const std::string& name) {
  std::lock_guard lock(cap().m);
  put_frame(name + ".ppm", d);
  if (!d.widgets.empty()) put_widgets(name + ".widgets", d);
}

void capture_audio_closed(const audio_device& a) {
  capture_state& c = cap();
  std::lock_guard lock(c.m);
  if (!c.finished) audio_record(a, ++c.audio_openings);
}

void capture_program_start(uint64_t at_us, const program_start& p) {
  std::lock_guard lock(cap().m);
  std::string line = capture_escape(p.program) + "\t" + std::to_string(p.show);
  for (const std::string& a : p.args) line += "\t" + capture_escape(a);
  put_line("programs.txt", line);
  put_line("log.txt", seconds(at_us) + "\tprogram\t" + capture_escape(p.program));
}

void capture_finish(state& s) {
  capture_state& c = cap();
  std::lock_guard lock(c.m);
  if (c.folder.empty() || c.finished) return;
  c.finished = true;
  for (const auto& [id, d] : s.displays) display_record(id, d);
  if (s.audio.open) audio_record(s.audio, ++c.audio_openings);
  put_line("log.txt", seconds(s.clock) + "\tend\t");
}

}  // namespace host::headless::detail
