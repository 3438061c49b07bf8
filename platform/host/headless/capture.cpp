// The headless back end's part of the capture: its displays, boxes, audio
// and program starts, on the capture folder's files.
#include "platform/host/headless/capture.h"

#include <cinttypes>
#include <cstdio>
#include <mutex>

namespace host::headless::detail {
namespace {

using host::detail::capture_line;
using host::detail::capture_put;

// Writes what a run shows, plays and starts into the capture folder. A display or audio device is
// written when it closes, and capture_finish writes those still open at the end. The record shared
// here numbers the boxes and audio openings and holds the finished flag, under a mutex of its own.
// Display closes and the final write take that mutex with the back end's state lock already held,
// so code holding it must not go on to take the state lock.
struct capture_state {
  std::mutex m;
  bool finished = false;
  int audio_openings = 0;
  int boxes = 0;
};

capture_state& cap() {
  static capture_state c;
  return c;
}

const char* answer_name(box_answer a) {
  switch (a) {
    case box_answer::cancel: return "cancel";
    case box_answer::yes: return "yes";
    case box_answer::no: return "no";
    default: return "ok";
  }
}

// The display's frame through its palette as it stands.
void put_frame(const std::string& name, const display& d) {
  const host::detail::frame& f = d.frame;
  // The width is widened before multiplying, so the product is not computed in int. Rows are
  // packed, one width apart.
  std::vector<uint32_t> rgb(size_t(f.width) * f.height);
  host::detail::frame_to_xrgb(f, rgb.data(), f.width);
  host::detail::capture_ppm(name, f.width, f.height, rgb.data());
}

// One line a widget: "<kind> <x> <y> <w> <h> <rrggbb> <detail>", the detail
// being a text (escaped, "|" before it when centred) or a mark's name.
void put_widgets(const std::string& name, const display& d) {
  // Both tables are indexed by the enum's numeric value, so their order must follow the enums; a
  // new kind or mark needs its name added here, or the index runs past the end.
  static const char* const kinds[] = {"box", "frame", "text", "mark"};
  static const char* const marks[] = {"radio", "radio_dot", "tick", "drop_arrow", "focus", "up_arrow"};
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
  capture_put(name, all.data(), all.size(), true);
}

// Each list: "list <x> <y> <w> <h> <top> <count>", then its lines, escaped.
void put_lists(const std::string& name, const std::vector<widget_list>& lists) {
  std::string all;
  for (const widget_list& l : lists) {
    // The longest line fits: 5 characters for "list ", at most 60 for five ints with their spaces,
    // 20 digits of count and a newline make 86, or 87 with the terminator.
    char head[96];
    std::snprintf(head, sizeof head, "list %d %d %d %d %d %zu\n", l.area.x, l.area.y, l.area.w, l.area.h, l.top,
                  l.lines.size());
    all += head;
    for (const std::string& line : l.lines) all += capture_escape(line) + "\n";
  }
  capture_put(name, all.data(), all.size(), true);
}

// What a frame shows besides its pixels: the widgets over it and what its
// lists hold, beside "<stem>.ppm".
void put_controls(const std::string& stem, const display& d) {
  if (!d.widgets.empty()) put_widgets(stem + ".widgets", d);
  if (!d.lists.empty()) put_lists(stem + ".lists", d.lists);
}

void display_record(display_id id, const display& d) {
  put_frame("display-" + std::to_string(id) + ".ppm", d);
  put_controls("display-" + std::to_string(id), d);
  capture_line("displays.txt", std::to_string(id) + "\t" + std::to_string(d.desc.width) + "x" +
                                   std::to_string(d.desc.height) + "\t" + (d.desc.fullscreen ? "1" : "0") + "\t" +
                                   capture_escape(d.desc.title));
}

void audio_record(const audio_device& a, int opening) {
  std::vector<uint8_t> wav = wav_bytes(a.device, a.captured);
  capture_put("audio-" + std::to_string(opening) + ".wav", wav.data(), wav.size(), true);
}

}  // namespace

bool capturing() { return host::detail::capture_on(); }

void capture_box(uint64_t at_us, const message_box_desc& box, box_answer answer,
                 const std::vector<widget_list>& owner_lists) {
  int number = 0;
  {
    std::lock_guard lock(cap().m);
    // Counted for every box, with lists or without, so the third box writes box-3.lists even if
    // the first two wrote none. The lock keeps two threads from drawing the same number.
    number = ++cap().boxes;
  }
  capture_line("boxes.txt", capture_escape(box.title) + "\t" + capture_escape(box.text) + "\t" + answer_name(answer));
  if (!owner_lists.empty()) put_lists("box-" + std::to_string(number) + ".lists", owner_lists);
  capture_log(at_us, "box", box.title + ": " + box.text);
}

void capture_present(display_id id, uint64_t hash) {
  if (!capturing()) return;
  char line[24];
  // Zero padding keeps every hash 16 digits wide: 0x1f becomes 000000000000001f.
  std::snprintf(line, sizeof line, "%016" PRIx64, hash);
  capture_line("display-" + std::to_string(id) + ".hashes", line);
}

void capture_display_closed(display_id id, const display& d) {
  std::lock_guard lock(cap().m);
  // After the final write this does nothing, so a display already written as still open is not
  // recorded a second time.
  if (!cap().finished) display_record(id, d);
}

void capture_shot(const display& d, const std::string& name) {
  put_frame(name + ".ppm", d);
  put_controls(name, d);
}

void capture_audio_closed(const audio_device& a) {
  capture_state& c = cap();
  std::lock_guard lock(c.m);
  // The number is drawn only when a file is written, so the files count up from 1 without gaps.
  if (!c.finished) audio_record(a, ++c.audio_openings);
}

void capture_program_start(uint64_t at_us, const program_start& p) {
  std::string line = capture_escape(p.program) + "\t" + std::to_string(p.show);
  for (const std::string& a : p.args) line += "\t" + capture_escape(a);
  capture_line("programs.txt", line);
  capture_log(at_us, "program", p.program);
}

void capture_finish(state& s) {
  capture_state& c = cap();
  std::lock_guard lock(c.m);
  if (!capturing() || c.finished) return;
  // Set under the lock before writing, so a second call, such as the exit handler after an overdue
  // run, returns early.
  c.finished = true;
  for (const auto& [id, d] : s.displays) display_record(id, d);
  if (s.audio.open) audio_record(s.audio, ++c.audio_openings);
  capture_log(s.clock, "end", "");
}

}  // namespace host::headless::detail
