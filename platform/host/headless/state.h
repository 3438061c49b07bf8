// The headless back end's state, shared by its files. One mutex guards it;
// it is never held while a timer or audio callback runs, so callbacks may
// call back into the host.
#pragma once

#include "platform/host/detail/frame.h"
#include "platform/host/detail/script.h"
#include "platform/host/detail/timers.h"
#include "platform/host/host.h"
#include "platform/host/programs.h"
#include "platform/host/widgets.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace host::headless::detail {

struct display {
  display_desc desc;
  host::detail::frame frame;     // as last presented, with its palette
  std::vector<uint64_t> hashes;  // one per present
  bool minimized = false;   // until shown again
  std::vector<widget> widgets;   // drawn over the frame (by SDL; kept here)
  std::vector<widget_list> lists;   // what the list controls over it hold
};

struct audio_device {
  bool open = false;
  audio_format device;
  audio_callback cb;
  uint64_t opened_at = 0;      // virtual instant of audio_open
  uint64_t frames_pulled = 0;
  std::vector<uint8_t> captured;
  uint64_t generation = 0;     // changes on open and close, so a pull in
                               // flight can tell its device is gone
};

struct state {
  std::mutex m;
  uint64_t clock = 0;
  host::detail::timer_table timers;
  std::multimap<uint64_t, event> script;   // equal times keep their order
  bool woken = false;
  std::map<display_id, display> displays;
  display_id next_display = 1;
  display_id focus = 0;
  size desktop{1920, 1080};
  audio_device audio;
  controller_state controllers[max_controllers];
  std::optional<host::detail::script_run> run;   // the program's input script
  std::vector<program_start> program_starts;     // taken instead of started
};

state& st();

// Moves the clock forward to `t` (never back) and brings in what that makes
// due: scripted events and audio. Called with the lock held; the lock is
// released while the audio callback runs.
void move_clock(std::unique_lock<std::mutex>& lock, uint64_t t);

// Moves the clock to `target_us`, running the timers due on the way.
void advance_to(uint64_t target_us);

// Delivers scripted events due by now (lock held).
void deliver_script(state& s);
// Plays the program's input script up to now, and ends a run that outlived
// it (lock held).
void play_program_script(state& s);
// Pulls audio up to the clock (lock held, released around the callback).
void pull_audio(std::unique_lock<std::mutex>& lock);
// Updates the controller state from an event entering the queue (lock held).
void apply_controller_event(state& s, const event& e);

// Forgetting, for reset() (lock held).
void clear_audio(state& s);

// A WAV file of the samples in the device's format; empty when too long.
std::vector<uint8_t> wav_bytes(const audio_format& a, const std::vector<uint8_t>& samples);

// Queues an event from the back end (lock held): aimed at the focused
// display when it names none.
void enqueue(state& s, event e);

}  // namespace host::headless::detail
