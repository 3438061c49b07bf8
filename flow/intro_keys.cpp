// The title menu's keys: typing into an entry, moving the selection, the
// volumes and control devices, Esc, and Enter by the selected item's id.
#include "flow/intro_screen.h"

#include "flow/frame_link.h"
#include "flow/menu_rules.h"
#include "flow/menu_tree.h"
#include "flow/policy.h"
#include "flow/session_platform.h"

namespace flow {
namespace {

// Stands for no key pressed. type_into_entry still gets it, so leaving an entry is noticed without
// a key.
constexpr uint8_t no_key = 255;
constexpr int devices_shown = 4;

void play(int sample) { policy::play_sample(sample); }

// Without a link the answer is false, so a local player counts as a guest here.
bool is_host() {
  const frame_link* link = current_frame_link();
  return link && link->is_host;
}

// The item of the current page with the id, or -1.
int item_with_id(const intro_screen& s, int id) {
  for (int i = 0; i < s.current.count; ++i)
    if (s.current.items[i].id == id) return i;
  return -1;
}

// Runs ahead of the menu keys in handle_intro_key. While the selection is not on a text entry it
// clears last_entry, even when no key came.
void type_into_entry(intro_screen& s, uint8_t key) {
  if (s.selection < 0 || s.selected().type != item_entry) {
    s.last_entry = nullptr;
    return;
  }
  if (key == no_key) return;
  const menu_item& it = s.selected();
  // A false answer means the text did not change, so the sound and the costlier rebuild are
  // skipped.
  if (!type_into(entry_text(s, it), &it, s.last_entry, policy::key_char(key, policy::shift_held()))) return;
  play(sample_tick);
  rebuild_item(s, s.selection);
  // Must follow rebuild_item, which sets the slot's outline size; before it the stars would take
  // the size of the old text.
  outline_selected(s);
}

// The tick sounds even when next_selectable found nothing and passed -1; the selection then stays
// where it is.
void select(intro_screen& s, int item) {
  play(sample_tick);
  if (item < 0 || item == s.selection) return;
  s.selection = item;
  outline_selected(s);
}

// Expects one of the two scales to be selected; an id other than the music scale's is taken as the
// effects scale.
void step_volume(intro_screen& s, int direction) {
  const session_platform& p = current_platform();
  const bool music = s.selected().id == id_music_scale;
  const volume_step v = flow::step_volume(music ? p.music_volume() : p.effects_volume(), direction);
  if (v.refused) {
    play(sample_refuse);
    return;
  }
  (music ? p.set_music_volume : p.set_effects_volume)(v.volume);
  const int knob = item_with_id(s, music ? id_music_knob : id_effects_knob);
  if (knob >= 0) {
    menu_slot& m = s.slot_of(knob);
    m.target_x = knob_x(s, v.volume);
    // A knob still sliding in just gets its new target; a knob at rest has its sprite moved here
    // at once.
    if (!m.moving) {
      policy::screen_sprite sprite = policy::get_sprite(m.sprite);
      sprite.x = int16_t(m.target_x);
      policy::put_sprite(m.sprite, sprite);
    }
  }
  play(sample_tick);
}

// assign_device fills at most two moves. With none, neither the sprites nor the outline change.
void step_device(intro_screen& s, int direction) {
  device_move moves[2];
  const int n = assign_device(s.records.settings.control, s.selected().id - id_first_device,
                              direction < 0 ? 0 : 1, moves);
  for (int k = 0; k < n; ++k) {
    const int item = item_with_id(s, id_first_device + moves[k].device);
    if (item < 0) continue;
    menu_slot& m = s.slot_of(item);
    // Starts from where the sprite is drawn now, not from its old target: the other device moved
    // may itself still be under way, and would jump.
    m.previous_x = policy::get_sprite(m.sprite).x;
    m.target_x = moves[k].x;
    m.motion = motion_sideways;
    m.progress = 0;
    m.moving = true;
  }
  // The outline uses target_x, so the stars head for the new column while the icon is still
  // moving.
  if (n) outline_selected(s);
}

void sideways(intro_screen& s, int direction) {
  // Left and right are ignored until the selected item has arrived, so a device cannot be sent on
  // again in mid-move.
  if (s.selection < 0 || s.slot_of(s.selection).moving) return;
  const uint16_t id = s.selected().id;
  if (id == id_music_scale || id == id_effects_scale) step_volume(s, direction);
  else if (s.selected().type == item_device) step_device(s, direction);
}

// The intro ends: the stars leave, the palette fades to black, the page
// fades out; the loop ends when all of it is over.
void finish(intro_screen& s, int result) {
  play(sample_press);
  s.result = result;
  s.ending = true;
  stars_scatter(s.stars);
  const policy::palette_span_t range = policy::usable_palette();
  policy::fade_to_colour(0, policy::start_fade_length, 0, 0, 0, 0x10000, range.first, range.count);
  menu_page_fade_out(s.slots, s.current);
  // The slots are set fading first, while the page still lists them; then the page is handed over
  // and the current one left empty.
  s.fading = std::move(s.current);
  s.current = menu_page{};
  // With no selection handle_intro_key returns before the menu keys, so a second Enter cannot end
  // the intro again.
  s.selection = -1;
}

void start(intro_screen& s, game_start kind) {
  start_game(s.records.settings, kind);
  finish(s, 1);
}

void enter_password(intro_screen& s) {
  const menu_item& it = s.selected();
  // A start outcome ends the intro with 1 without calling start_game, unlike the menu items that
  // start a game.
  switch (password_start(s.records, s.password, is_host())) {
    case password_outcome::start: finish(s, 1); return;
    case password_outcome::network_page:
      play(sample_press);
      change_page(s, network_password_page(), network_password_selection, true);
      return;
    case password_outcome::wrong:
      play(sample_press);
      // A negative push in the item table means the present page goes on the back stack; zero or
      // more means it does not.
      if (it.sub_page) change_page(s, it.sub_page, it.sub_selection, it.push < 0);
      return;
  }
}

// Items with an action of their own are matched by id first; the rest fall through to the tests
// below the switch.
void enter(intro_screen& s) {
  const menu_item& it = s.selected();
  switch (it.id) {
    case id_back: play(sample_press); pop_page(s); return;
    case id_music_scale: case id_effects_scale: play(sample_refuse); return;
    case id_password: enter_password(s); return;
    case id_one_player: start(s, game_start::one_player); return;
    case id_team: start(s, game_start::team); return;
    case id_rivalry: start(s, game_start::rivalry); return;
    case id_network_team: if (policy::network_games) start(s, game_start::network_team); return;
    case id_network_rivalry: if (policy::network_games) start(s, game_start::network_rivalry); return;
    case id_network_name:
      if (!policy::network_games) return;
      play(sample_press);
      if (is_host()) change_page(s, host_page(), host_selection, true);
      else change_page(s, guest_page(), guest_selection, true);
      return;
    case id_greeting_ok:
      play(sample_press);
      // The main menu is put on the stack by hand and the greeting is not pushed, so going back
      // from the fame page leads to the menu.
      if (s.back_count < back_stack_size) s.back[s.back_count++] = {main_menu(), 0};
      change_page(s, fame_page(local_game_mode(s.records.settings)), fame_back_selection, false);
      return;
  }
  // Devices are moved with left and right, so Enter on one of the four is refused.
  if (it.id >= id_first_device && it.id < id_first_device + devices_shown) {
    play(sample_refuse);
  } else if (it.sub_page) {
    play(sample_press);
    change_page(s, it.sub_page, it.sub_selection, it.push < 0);
  } else if (it.id == id_leave) {
    finish(s, 0);
  }
}

void escape(intro_screen& s) {
  play(sample_tick);
  // With nothing to go back to, the quit page opens with the present page pushed, so a second Esc
  // returns to it.
  if (!pop_page(s)) change_page(s, quit_page(), quit_selection, true);
}

}  // namespace

void handle_intro_key(intro_screen& s, uint8_t key) {
  type_into_entry(s, key);
  if (key == no_key || s.selection < 0) return;
  const policy::menu_key_codes& m = policy::menu_keys;
  const policy::session_key_codes& k = policy::session_keys;
  // The search starts one step past the given index: Home passes -1 so that item 0 is tried, and
  // End passes the count so that the last item is.
  if (key == m.up) select(s, next_selectable(s, s.selection, -1));
  else if (key == m.down) select(s, next_selectable(s, s.selection, 1));
  else if (key == m.home) select(s, next_selectable(s, -1, 1));
  else if (key == m.end) select(s, next_selectable(s, s.current.count, -1));
  else if (key == m.left) sideways(s, -1);
  else if (key == m.right) sideways(s, 1);
  else if (key == k.escape) escape(s);
  else if (key == k.enter) enter(s);
}

}  // namespace flow
