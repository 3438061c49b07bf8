// Runs a real program of the system as its own process on the headless host,
// with an input script (KORVA_SCRIPT) and a capture folder (KORVA_CAPTURE),
// and reads back what it captured.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// Where the build puts the programs; "<build>/bin/<name>".
std::filesystem::path program_path(const std::string& name);

struct run_request {
  std::filesystem::path program;
  std::vector<std::string> args;
  std::filesystem::path folder;      // the current folder; the program's own folder when empty
  std::string script;                // the input script; none when empty
  // Set in the program's environment on top of the test's own, which keeps
  // KORVA_HOST=headless; an empty value removes the variable.
  std::vector<std::pair<std::string, std::string>> env;
  int real_seconds = 120;            // a program still running then is killed
};

struct image {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;   // 0x00RRGGBB, row after row
  uint32_t at(int x, int y) const { return rgb[size_t(y) * width + x]; }
  bool empty() const { return rgb.empty(); }
};

// What a list control held (platform/host/widgets.h): all its lines.
struct list {
  int x = 0, y = 0, w = 0, h = 0;
  int top = 0;                      // the first line shown
  std::vector<std::string> lines;
};
using lists = std::vector<list>;

struct box {
  std::string title, text, answer;
  e2e::lists lists;   // what the lists of its owner window held as it showed
};

// One of the shapes the controls drew over a display (platform/host/widgets.h).
struct widget {
  std::string kind;   // box, frame, text, mark
  int x = 0, y = 0, w = 0, h = 0;
  uint32_t rgb = 0;
  std::string text;   // a text's characters, or a mark's name
};
using widgets = std::vector<widget>;

struct program_start {
  std::string program;
  int show = 0;
  std::vector<std::string> args;
};

struct display {
  int id = 0;
  int width = 0, height = 0;
  bool fullscreen = false;
  std::string title;             // at its close (or the program's end)
  std::vector<uint64_t> hashes;  // one per present
  image last;                    // the last frame
  widgets controls;              // drawn over the last frame
  e2e::lists lists;              // what its lists held then
};

struct run_result {
  int exit_code = -1;            // -1 when killed or ended by a signal
  bool killed = false;           // still running after real_seconds
  std::string out, err;          // standard output and error
  std::filesystem::path capture;
  std::vector<box> boxes;
  std::vector<display> displays;   // in the order they closed
  std::vector<program_start> programs;   // started (headless: asked for)
  std::vector<std::string> log;    // the lines of log.txt

  // The displays of a title, in the order they closed.
  std::vector<const display*> titled(const std::string& title) const;
  // A frame the script took with `shot` and the controls over it; empty
  // when there is none.
  image shot(const std::string& name) const;
  widgets shot_controls(const std::string& name) const;
  lists shot_lists(const std::string& name) const;
  // The bytes of audio-N.wav; empty when there is none.
  std::vector<uint8_t> audio(int opening) const;
  // What the test's failure messages show: exit, standard error, boxes, log.
  std::string summary() const;
};

// A fresh copy of the build's bin folder (the programs and the sample data,
// without caches, window positions or records), for a run that may change
// files beside the program; it lives as long as the test program.
std::filesystem::path copy_of_bin();

// The labels of the radio buttons and check boxes drawn checked.
std::vector<std::string> checked_labels(const widgets& controls);
// Whether a text is drawn among the controls.
bool shows_text(const widgets& controls, const std::string& text);

// A program started and not yet waited for.
struct running_program {
  int pid = -1;
  int real_seconds = 0;
  std::filesystem::path capture, out, err;
  std::string start_error;   // why it could not start
};

// Starts the program; its capture folder is a fresh one that lives as long
// as the test program. `finish` waits for it and reads what it captured.
running_program start_program(const run_request& request);
run_result finish(running_program& program);
// Both at once.
run_result run_program(const run_request& request);

// Waits in real time for a file to appear (a program running on its own
// makes it); false when it has not after `seconds`.
bool wait_for_file(const std::filesystem::path& path, int seconds);

// A binary PPM as written to the capture; empty when unreadable.
image read_ppm(const std::filesystem::path& path);

// The unescaped form of a capture text.
std::string unescape(const std::string& text);

// The samples of a 16-bit PCM WAV file (the data chunk), empty for anything else.
struct wav {
  int rate = 0, channels = 0;
  std::vector<uint8_t> samples;   // interleaved 16-bit little-endian
};
wav read_wav(const std::vector<uint8_t>& file);

}  // namespace e2e
