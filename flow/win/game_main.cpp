/*
 * Repeats launcher, memory test, optional network link and one game until the launcher is quit or
 * a step fails. The shared records carry the launcher's choices into play_game, and their
 * memory_checked setting decides how mem_need_hook answers. one_game opens what a game needs and
 * closes it again before the launcher takes the screen.
 */
#include "flow/win/game_main.h"

#include "data/archive.h"
#include "data/lang.h"
#include "data/password_texts.h"
#include "flow/game_records.h"
#include "flow/win/game_files.h"
#include "flow/win/launcher.h"
#include "flow/win/net_game.h"
#include "flow/win/registry_records.h"
#include "platform/win32/heap.h"
#include "winlib/app_frame.h"
#include "winlib/input.h"
#include "winlib/music.h"
#include "winlib/palette.h"
#include "winlib/screen.h"

#include <cstring>

namespace flow {
namespace {

constexpr int text_no_memory = 88, text_no_data = 90, text_no_screen = 91;
constexpr size_t memory_test_bytes = 6'000'000;
constexpr int memory_test_shown = 6500;   // what text 88 is told
constexpr int game_flags = graph_fullscreen | graph_background | graph_no_flip | graph_soft_copy | graph_no_reboot;

common::text_table texts;
uint8_t sound_on = 1;
uint8_t net_game_flag = 0;
uint8_t is_host = 0;

lang_texts game_texts() { return lang_texts{texts.text, common::lang_texts_windows}; }

// Answers 1 so that callers can pass it on as the program's exit code. A text missing from the
// table is shown as an empty one.
int game_error(int text, common::format_arg value = {}) {
  winlib::error_box("Game error", texts.text[text] ? texts.text[text] : "", value);
  return 1;
}

// The start-up test: a large block that must be had before a game starts;
// from then on running out of memory is fatal.
bool memory_test() {
  // Cleared before the allocation: after an earlier game it is still 1, and mem_need_hook would
  // then end the program instead of letting heap_new answer null.
  records.settings.memory_checked = 0;
  void* block = win32::heap_new(memory_test_bytes);
  if (!block) return false;
  win32::heap_delete(block);
  records.settings.memory_checked = 1;
  return true;
}

void new_game() {
  records.settings.lives[0] = records.settings.lives[1] = 4;
  records.settings.score[0] = records.settings.score[1] = 0;
}

// One game from the records to the shut-down; false after a "Game error".
bool one_game(int& code) {
  read_registry_records(records);
  // Comes after the registry read, so that progress loaded from there is dropped as well.
  if (!progress_kept()) records.progress = common::level_progress{};
  data::data_archive archive;
  if (!data::arc_open(archive, "vmdemo.dta")) {
    code = game_error(text_no_data, "");
    return false;
  }
  data::load_password_texts(records.passwords);
  set_title("Korvessa");
  if (!initgraph(800, 600, game_flags, 8)) {
    // A failure closes only what is open so far, here the archive.
    data::arc_close(archive);
    code = game_error(text_no_screen);
    return false;
  }
  winlib::setpal_black();
  winlib::mouse_open();
  if (sound_on) sound_start();
  winlib::keyboard_on(0);
  // The result is not looked at: after a failed link too, the records are written, everything is
  // closed and the launcher comes back.
  play_game(records, game_texts());
  write_registry_records(records);
  winlib::keyboard_off();
  winlib::mouse_close();
  closegraph();
  if (sound_on) sound_stop();
  data::arc_close(archive);
  return true;
}

}  // namespace

int mem_need_hook(size_t) {
  if (!records.settings.memory_checked) return 0;
  // fatal_error does not return, so no value follows it.
  winlib::fatal_error("Not enough memory\n");
}

int game_main() {
  win32::_set_new_handler(mem_need_hook);
  if (!data::load_lang(texts, common::lang_file_windows))
    winlib::fatal_error(common::lang_missing_message(common::lang_file_windows).c_str());
  for (;;) {
    game_settings& s = records.settings;
    // The choices go straight into the settings, except sound_on, which one_game reads to start
    // and stop the sound.
    switch (run_launcher(game_texts(), &s.zone, &s.level, &sound_on, &s.players, &s.rivalry)) {
      case launcher_end::quit: return 0;
      case launcher_end::failed: return 1;
      case launcher_end::play: break;
    }
    new_game();
    if (!memory_test()) return game_error(text_no_memory, memory_test_shown);
    // The command line must be exactly this word. It is tested before each game, so the link is
    // started anew every time.
    if (std::strcmp(winlib::get_cmdline(), "net-game") == 0) {
      net_game_flag = 1;
      if (!net_game().start(game_texts(), is_host)) return 0;
    }
    int code = 0;
    if (!one_game(code)) return code;
  }
}

}  // namespace flow
