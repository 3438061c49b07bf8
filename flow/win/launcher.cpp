/*
 * Shows the window in one loop: launcher_command, hooked into the message handling, stores the
 * pressed button in choice, and run_launcher moves the stars until choice changes. Waiting time is
 * turned into ticks by launcher_ticks, so the stars' speed does not depend on how often the loop
 * runs. The controls are read once, after Play and while their window still exists; remembered
 * then restores them at the next showing. The stars use a file-level sprite array that outlives
 * each scene.
 */
#include "flow/win/launcher.h"

#include "common/format.h"
#include "data/archive.h"
#include "platform/win32/controls.h"
#include "platform/win32/shell.h"
#include "winlib/app_frame.h"
#include "winlib/clock.h"
#include "winlib/draw_state.h"
#include "winlib/graph_state.h"
#include "winlib/i_session.h"
#include "winlib/palette.h"
#include "winlib/picture.h"
#include "winlib/screen.h"
#include "winlib/spriteset.h"
#include "winlib/text.h"

namespace flow {

// Zone and level count from 0, one below the numbers in the text: "Zone 2 ... Level 9" is 1 and 8.
// The order matters, since the list's index is used directly as the index here.
const launcher_level launcher_levels[launcher_level_count] = {
    {"Zone 1 (Castle) - Level 1", 0, 0}, {"Zone 2 (Forest) - Level 9", 1, 8}, {"Zone 3 (Cave) - Level 10", 2, 9},
    {"Zone 4 (Village) - Level 4", 3, 3}, {"Zone 5 (Final) - Level 5", 4, 4},
};

namespace {

using namespace win32;

constexpr int window_width = 320, window_height = 280;
constexpr int window_flags = graph_background | graph_no_menu_items;
constexpr int star_count = 12;
// A star's full cycle: 1.0 while its frames go up and 1.0 while they go down.
constexpr int32_t phase_turn = 0x20000;   // 2.0
constexpr int32_t tick_cap = 26214;       // 0.4 s
constexpr int text_game_error_data = 90, text_game_error_screen = 91;
constexpr const char* archive_name = "vmdemo.dta";

// Kept from one Play to the next showing.
struct remembered_t {
  uint8_t entry = 0, two_players = 0, rivalry = 0, sounds_off = 0;
} remembered;

enum : uint8_t { choice_none = 0, choice_play = 1, choice_quit = 2 };
// Kept at file level because the hook's fixed parameters leave no other way to tell the loop in
// run_launcher.
uint8_t choice = choice_none;
HWND quit_button = nullptr, help_button = nullptr, play_button = nullptr;

launcher_star stars[star_count];
winlib::i_sprite star_sprites[star_count];

struct controls_t {
  HWND level_list, one_player, two_players, network, team, rivalry, sounds_off;
};

// The menu argument, which for a child window is its number, stays null, so launcher_command has
// to tell the buttons apart by their handles.
HWND child(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, HWND parent) {
  return CreateWindowEx(0, cls, text, style | WS_CHILD | WS_VISIBLE, x, y, w, h, parent, nullptr,
                        winlib::get_instance(), nullptr);
}

controls_t create_controls(HWND window) {
  const int width = int(graph_state.width);
  controls_t c{};
  // The height of 140 includes the opened list, as combo boxes count it.
  c.level_list = child("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_BORDER | WS_GROUP | WS_TABSTOP,
                       (width - 220) / 2, 60, 220, 140, window);
  // The radio buttons are children of their group box, so their places count from its corner, and
  // choosing one clears only the others in the same box. That keeps the players and the mode
  // independent.
  HWND players = child("BUTTON", "", BS_GROUPBOX | WS_BORDER, 20, 120, 140, 60, window);
  c.one_player = child("BUTTON", "1 player", BS_AUTORADIOBUTTON, 0, 0, 140, 20, players);
  c.two_players = child("BUTTON", "2 players", BS_AUTORADIOBUTTON, 0, 20, 140, 20, players);
  c.network = child("BUTTON", "Network game", BS_RADIOBUTTON | WS_DISABLED, 0, 40, 140, 20, players);
  HWND mode = child("BUTTON", "", BS_GROUPBOX | WS_BORDER, 190, 120, 120, 40, window);
  c.team = child("BUTTON", "Team game", BS_AUTORADIOBUTTON, 0, 0, 120, 20, mode);
  c.rivalry = child("BUTTON", "Rivalry game", BS_AUTORADIOBUTTON | WS_DISABLED, 0, 20, 120, 20, mode);
  c.sounds_off = child("BUTTON", "Sounds off", BS_AUTOCHECKBOX | WS_BORDER, 20, 200, 140, 20, window);
  quit_button = child("BUTTON", "Quit", BS_PUSHBUTTON | WS_TABSTOP, 40, 230, 60, 30, window);
  help_button = child("BUTTON", "Help", BS_PUSHBUTTON, (width - 60) / 2, 230, 60, 30, window);
  play_button = child("BUTTON", "Play", BS_DEFPUSHBUTTON | WS_TABSTOP, 220, 230, 60, 30, window);
  return c;
}

void check(HWND button, bool on) { SendMessage(button, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }
bool checked(HWND button) { return SendMessage(button, BM_GETCHECK, 0, 0) == LRESULT(BST_CHECKED); }

void show_remembered(const controls_t& c) {
  for (const launcher_level& l : launcher_levels)
    SendMessage(c.level_list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(l.text));
  // Must follow the adding of the texts, since selecting an index the list does not have yet
  // leaves nothing selected. The list has no sort style, so its order is that of launcher_levels.
  SendMessage(c.level_list, CB_SETCURSEL, remembered.entry, 0);
  check(remembered.two_players ? c.two_players : c.one_player, true);
  check(remembered.rivalry ? c.rivalry : c.team, true);
  // A new check box starts unchecked, so only the checked case needs a message.
  if (remembered.sounds_off) check(c.sounds_off, true);
}

void place_star(winlib::i_sprite& s) {
  s.x = int16_t(winlib::rnd(graph_state.width));
  s.y = int16_t(winlib::rnd(graph_state.height));
}

void start_stars(winlib::i_session& scene, winlib::spriteset& set) {
  winlib::i_session::create(scene, star_sprites, star_count, 0);
  winlib::i_session::attach(scene, set);
  for (launcher_star& star : stars) {
    star.slot = winlib::i_session::geti(scene);
    winlib::i_sprite& s = scene.sprites[star.slot];
    place_star(s);
    s.z = 0;
    s.flags |= winlib::sprite_visible;
    // A random start anywhere in the cycle keeps the stars from twinkling in step.
    star.phase = int32_t(winlib::rnd(phase_turn));
    // From 1310 to 2619 a tick, so a cycle of 131072 takes about 51 to 101 ticks.
    star.speed = 0x51E + int32_t(winlib::rnd(0x51E));
    s.mask = uint16_t(star_frame(star.phase));
  }
}

void tick_stars(winlib::i_session& scene) {
  for (launcher_star& star : stars) {
    winlib::i_sprite& s = scene.sprites[star.slot];
    // The jump falls between two frames 0: at these speeds the last phase before the turn and the
    // first one after it both round to 0.
    if (star_step(star)) place_star(s);
    s.mask = uint16_t(star_frame(star.phase));
    s.flags |= winlib::sprite_redraw;
  }
}

void game_error(lang_texts texts, int text, const char* name) {
  winlib::error_box("Game error", texts[text], common::format_arg(name));
}

// The launcher's picture and sets, freed however the showing ends.
struct launcher_files {
  data::data_archive archive;
  winlib::picture picture;
  winlib::spriteset stars, font;

  bool load() {
    if (!data::arc_open(archive, archive_name)) return false;
    const bool ok = winlib::picture::open(picture, "vmlaunch.pic", 0) && winlib::spriteset::load(stars, "vmlaunch.spr") &&
                    winlib::spriteset::load(font, "f7s1.spr");
    // The archive is open only during loading. It is closed on both outcomes, before the result is
    // answered.
    data::arc_close(archive);
    return ok;
  }
};

void draw_background(launcher_files& f) {
  winlib::picture::remap(f.picture);
  winlib::spriteset::remap_shared(f.stars);
  winlib::spriteset::remap_shared(f.font);
  winlib::setfont(f.font);
  winlib::palette_pool_reset();
  winlib::picture::remap(f.picture);
  winlib::picture::draw(f.picture, 0, 0);
  winlib::setpal(winlib::pool_palette);
  winlib::text_align(common::align_centre);
  winlib::text_print_at("Please select level to play:", int(graph_state.width) / 2, 30, 0x10000);
  // The caption is printed before this copy, so it becomes part of the background that the stars
  // move over.
  copy_to_bgnd(0, 0, int32_t(graph_state.width), int32_t(graph_state.height));
  dodraws();
}

void read_play(const controls_t& c, uint8_t* zone, uint8_t* level, uint8_t* sound_on, uint8_t* players,
               uint8_t* rivalry) {
  launcher_checks checks{checked(c.two_players), checked(c.rivalry), checked(c.sounds_off),
                         int(SendMessage(c.level_list, CB_GETCURSEL, 0, 0))};
  // Starts from the caller's values, because apply_play leaves zone and level alone when the list
  // has no valid choice.
  launcher_choice out{*zone, *level, *sound_on, *players, *rivalry};
  apply_play(checks, out);
  *zone = out.zone;
  *level = out.level;
  *sound_on = out.sound_on;
  *players = out.players;
  *rivalry = out.rivalry;
  remembered.two_players = checks.two_players;
  remembered.rivalry = checks.rivalry;
  remembered.sounds_off = checks.sounds_off;
  // Without the test, the -1 of an empty choice would be kept as 255 and asked for at the next
  // showing.
  if (checks.entry >= 0 && checks.entry < launcher_level_count) remembered.entry = uint8_t(checks.entry);
}

}  // namespace

void apply_play(const launcher_checks& checks, launcher_choice& choice) {
  choice.players = checks.two_players ? 2 : 1;
  choice.rivalry = checks.rivalry ? 1 : 0;
  choice.sound_on = checks.sounds_off ? 0 : 1;
  // Guards the table: -1 would read before its first entry.
  if (checks.entry >= 0 && checks.entry < launcher_level_count) {
    choice.zone = launcher_levels[checks.entry].zone;
    choice.level = launcher_levels[checks.entry].level;
  }
}

int star_frame(int32_t phase) {
  // Rounds to the nearest sixth, 0x8000 being one half. Phase 0x8000 gives 3; phase 0x18000, half
  // way down, gives 6 - 3 = 3; phase 0x10000 gives the peak, 6.
  auto round6 = [](int32_t p) { return int((int64_t(p) * 6 + 0x8000) >> 16); };
  return phase < 0x10000 ? round6(phase) : 6 - round6(phase - 0x10000);
}

bool star_step(launcher_star& star) {
  star.phase += star.speed;
  if (star.phase < phase_turn) return false;
  // Subtracting instead of clearing keeps the overshoot: 130000 + 2000 goes round to 928. One
  // subtraction is enough because a speed is far below a full cycle.
  star.phase -= phase_turn;
  return true;
}

// The remainder stays below one clock tick between calls. Two waits of two and a half ticks each
// give 2 and then 3, so no time is lost to rounding.
int launcher_ticks(int32_t& remainder, int32_t elapsed) {
  remainder += elapsed;
  const int ticks = remainder / winlib::clock_tick;
  remainder %= winlib::clock_tick;
  return ticks;
}

LRESULT launcher_command(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // For a control's message the high word is the notification and lparam is the control's handle;
  // other notifications, such as those of the level list, are ignored.
  if (message != WM_COMMAND || HIWORD(wparam) != BN_CLICKED) return 0;
  const HWND from = reinterpret_cast<HWND>(lparam);
  if (from == play_button) choice = choice_play;
  else if (from == quit_button) choice = choice_quit;
  else if (from == help_button) ShellExecute(window, "open", "notepad.exe", "korva.nfo", "", SW_SHOW);
  return 0;
}

launcher_end run_launcher(lang_texts texts, uint8_t* zone, uint8_t* level, uint8_t* sound_on, uint8_t* players,
                          uint8_t* rivalry) {
  if (!initgraph(window_width, window_height, window_flags, 8)) {
    game_error(texts, text_game_error_screen, "");
    return launcher_end::failed;
  }
  set_title("Korvessa demonstration");
  clear_screen();
  winlib::palette_pool_reset();
  launcher_files files;
  if (!files.load()) {
    // The window is closed first, so the error box does not appear over an empty launcher.
    closegraph();
    game_error(texts, text_game_error_data, archive_name);
    return launcher_end::failed;
  }
  draw_background(files);

  winlib::i_session scene;
  start_stars(scene, files.stars);
  const controls_t controls = create_controls(winlib::game_window());
  show_remembered(controls);
  // Set only once the buttons exist, since the hook compares against their handles.
  const msg_hook_fn previous_hook = set_msg_hook(launcher_command);
  dodraws();
  // The last showing's choice is still stored here and would end the loop before its first pass.
  choice = choice_none;
  int32_t remainder = 0;
  // Reset just before the loop, so the time spent on loading and drawing does not count as star
  // ticks.
  winlib::clock_reset();

  while (choice == choice_none) {
    winlib::pump_messages();
    const int ticks = launcher_ticks(remainder, winlib::clock_wait(winlib::clock_tick, tick_cap));
    for (int t = 0; t < ticks && choice == choice_none; ++t) tick_stars(scene);
    winlib::i_session::redraw(scene);
    dodraws();
  }
  // Has to come before closegraph, after which the control handles are no longer valid. Quit skips
  // it, so neither the caller's values nor the remembered ones change.
  if (choice == choice_play) read_play(controls, zone, level, sound_on, players, rivalry);

  // The earlier hook is back in place before the window goes and the button handles are cleared.
  set_msg_hook(previous_hook);
  winlib::picture::close(files.picture);
  winlib::spriteset::free(files.stars);
  winlib::spriteset::free(files.font);
  closegraph();   // the controls go with the window
  // The records outlive the scene: their sprites are given back, or the
  // next showing would find all twelve taken.
  for (const launcher_star& star : stars) winlib::i_session::freei(scene, star.slot);
  winlib::i_session::destroy(scene);
  quit_button = help_button = play_button = nullptr;
  return choice == choice_play ? launcher_end::play : launcher_end::quit;
}

}  // namespace flow
