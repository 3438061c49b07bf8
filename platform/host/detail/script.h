// The input script of a program run by a test (KORVA_SCRIPT): its statements
// parsed into steps, and the run that plays them on the host's clock.
//
// The script is sequential: each step happens when the one before it is
// done, `wait` moves the script's time on, and a step that names a window
// holds until a display of that title is open. A program still running
// `timeout` after the script's last step (or while a window it waits for
// has not opened in that time) is overdue; the back end then ends it.
#pragma once

#include "platform/host/dialog.h"
#include "platform/host/host.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host::detail {

enum class script_op {
  wait,        // us
  window,      // title: holds until it is open
  key_down,    // vk
  key_up,      // vk
  text,        // ch
  mouse_move,  // title, x, y
  mouse_down,  // title, x, y, button
  mouse_up,    // title, x, y, button
  close,       // title
  answer,      // answer: queued for the next message box
  shot,        // title, name: the display's frame into the capture
  mouse_wheel, // title, x, y, notches
  activate,    // title: the application gains the focus
  deactivate,  // title: the application loses it
};

struct script_step {
  script_op op = script_op::wait;
  int line = 0;          // in the script file, for messages
  uint64_t us = 0;
  uint8_t vk = 0;
  char32_t ch = 0;
  std::string title;
  std::string name;
  int x = 0, y = 0, button = 1;
  int notches = 0;       // mouse_wheel: positive away from the user
  box_answer answer = box_answer::ok;
};

constexpr uint64_t script_default_timeout_us = 30'000'000;
// How long `key` and each key of `type` are held down.
constexpr uint64_t script_key_hold_us = 50'000;
// The exit code of a run that outlived its script.
constexpr int script_overdue_exit = 124;

struct script {
  std::vector<script_step> steps;
  uint64_t timeout_us = script_default_timeout_us;
};

// Parses a script; false with "line N: ..." in `error` at the first fault.
bool parse_script(std::string_view text, script& out, std::string& error);

// What a back end lets a run do.
struct script_hooks {
  std::function<display_id(const std::string& title)> find;   // 0 when not open
  std::function<void(const event&)> emit;                     // time_us set
  std::function<void(box_answer)> answer;
  std::function<void(display_id, const std::string& name)> shot;
  std::function<void(const script_step&, uint64_t at)> played;   // optional
};

struct script_run {
  script steps;
  size_t next = 0;
  uint64_t due = 0;          // when the next step may happen
  uint64_t progress = 0;     // when the last step happened
  bool blocked = false;      // the next step waits for its window
};

// Plays every step that is due by `now`.
void script_advance(script_run& run, uint64_t now, const script_hooks& hooks);

// The instant the run next needs the clock: its next due step, or, finished
// or waiting for a window, the instant it becomes overdue.
uint64_t script_wake_at(const script_run& run);
bool script_overdue(const script_run& run, uint64_t now);
// A step as a line of the capture's log: "line 4: key-down 0x0D".
std::string script_step_text(const script_step& s);
// Why the run is overdue, for the message that ends the program.
std::string script_overdue_reason(const script_run& run);

}  // namespace host::detail
