/*
 * Keeps two machines in step by exchanging short messages in a fixed order over the bound link. In
 * a frame the guest sends its key and controls, then blocks until four bytes come back: the key's
 * origin, the key, the host's controls and the ticks. The host reads the guest's pair first, and
 * holds its answer in s.frame_state until send_frame_state or type_message sends it. Failures end
 * in link_failed, which stops the session, so callers only have to pass the false on.
 */
#include "flow/frame_link.h"

#include "common/format.h"
#include "flow/policy.h"
#include "flow/session_keys.h"
#include "flow/session_platform.h"
#include "flow/session_rules.h"
#include "world/controls.h"
#include "world/object_table.h"
#include "world/scene.h"
#include "world/text_object.h"
#include "world/text_scene.h"

#include <string>

namespace flow {
namespace {

const frame_link* bound = nullptr;

// The most ticks a host may ask for: 0.2 s of the Windows clock.
constexpr int max_peer_ticks = 11;
constexpr uint8_t control_mask = 0x1F;   // left, up, right, down, fire
constexpr uint8_t no_key = 255;
constexpr size_t message_capacity = 1024;

constexpr int32_t typing_lifetime = 300;
constexpr int32_t half_scale = 0x8000;
constexpr size_t typed_max = 72;
constexpr int screen_width = 800;

// Answers false so that a failing exchange can record the result and return in one expression.
bool link_failed(zone_session& s) {
  s.result = result_link_failed;
  s.more_levels = false;
  s.frame_loop = false;
  return false;
}

bool send(zone_session& s, const uint8_t* data, size_t size, bool timeout) {
  static const uint8_t empty = 0;
  // Every send carries at least one byte.
  if (size == 0) {
    // This happens when the host ends a frame in which type_message has already sent and emptied
    // the state.
    data = &empty;
    size = 1;
  }
  return bound->send(bound->self, data, size, timeout) || link_failed(s);
}

// Receives one message of at least `size` bytes into `data`.
bool receive(zone_session& s, uint8_t* data, size_t size, bool timeout) {
  uint8_t in[message_capacity];
  const int n = bound->receive(bound->self, in, sizeof in, timeout);
  // A longer message is accepted and its tail ignored; one too short to fill `data` counts as a
  // broken link.
  if (n < 0 || size_t(n) < size || size_t(n) > sizeof in) return link_failed(s);
  for (size_t i = 0; i < size; ++i) data[i] = in[i];
  return true;
}

bool send_pending_state(zone_session& s) {
  const bool ok = send(s, s.frame_state, s.frame_state_size, true);
  s.frame_state_size = 0;
  return ok;
}

// The typed text's width as drawn now.
int typed_width(int slot) {
  const world::game_object* o = world::man_at(slot);
  // Without an object or a sprite the width is 0, so the width limit in type_message does not
  // block typing.
  if (!o || o->sprite < 0) return 0;
  const world::text_scene& t = world::bound_text_scene();
  return t.metrics(t.self, world::scene_get(o->sprite).mask).width;
}

// The text is not edited in place: the old object is removed and a new one spawned, so the slot
// may change and the caller must keep the answer.
int replace_typed(int slot, const std::string& text, int32_t scale) {
  if (world::game_object* o = world::man_at(slot)) world::remove_man(o);
  return world::man_slot(world::spawn<world::text_object>(400, 200, text.c_str(), typing_lifetime, scale));
}

void present_level(const zone_session& s) {
  const session_platform& p = current_platform();
  p.redraw(s.clip_height, false);
  p.present();
}

}  // namespace

const frame_link* bind_frame_link(const frame_link* link) {
  const frame_link* before = bound;
  bound = link;
  return before;
}

const frame_link* current_frame_link() { return bound; }

bool network_game(const zone_session& s) { return policy::network_games && s.records.settings.network; }

int local_player(const zone_session&) { return bound && !bound->is_host ? 1 : 0; }

bool exchange_frame_input(zone_session& s, uint8_t& key, bool& from_peer, int& ticks) {
  if (!bound) return link_failed(s);
  // Each machine reads the control device set for the player number it plays, not always player
  // one's.
  s.local_controls = world::read_controls(s.records.settings.control[local_player(s)]);
  from_peer = false;
  if (!bound->is_host) {
    const uint8_t input[2] = {key, s.local_controls};
    uint8_t state[4];
    if (!send(s, input, sizeof input, true) || !receive(s, state, sizeof state, true)) return false;
    // The ticks drive the guest's frame, so a count outside 1 to 11 is refused instead of being
    // clamped.
    if (state[3] < 1 || state[3] > max_peer_ticks) return link_failed(s);
    key = state[1];
    // The first byte is written from the host's side: 1 means the guest typed the key. Here it is
    // turned round, so 0 with a real key means it came from the peer, and with 1 the guest gets
    // its own key back.
    from_peer = state[0] == 0 && key != no_key;
    s.remote_controls = state[2] & control_mask;
    ticks = state[3];
    return true;
  }
  uint8_t input[2];
  if (!receive(s, input, sizeof input, true)) return false;
  s.remote_controls = input[1] & control_mask;
  // When both machines have a key in the same frame, the guest's wins and the host's is dropped,
  // so both act on a single key.
  if (input[0] != no_key) {
    key = input[0];
    from_peer = true;
  }
  // Only the host waits for the clock; sending its ticks along makes both machines advance the
  // frame by the same time.
  ticks = frame_ticks(current_platform().wait_ticks());
  s.frame_state[0] = from_peer ? 1 : 0;
  s.frame_state[1] = key;
  s.frame_state[2] = s.local_controls;
  s.frame_state[3] = uint8_t(ticks);
  s.frame_state_size = 4;
  return true;
}

bool send_frame_state(zone_session& s) { return !bound || !bound->is_host || send_pending_state(s); }

bool type_message(zone_session& s, bool typed_here) {
  if (!bound) return link_failed(s);
  const session_platform& p = current_platform();
  const policy::session_key_codes& k = policy::session_keys;
  // The guest is still blocked in exchange_frame_input, waiting for the state that carries the
  // key, so it must go out before the first typing message.
  if (bound->is_host && !send_pending_state(s)) return false;

  // The other machine's player: the host shows player two, the guest player one.
  const char* other = s.names[bound->is_host ? 1 : 0];
  std::string header = common::format_checked(s.texts[typed_here ? 85 : 84], {other}).text;
  show_message(s, 400, 140, header.c_str(), typing_lifetime);
  present_level(s);
  int typed_slot = replace_typed(-1, "", scale_one);

  std::string text;
  for (;;) {
    uint8_t pair[2];
    if (typed_here) {
      bool shift = false;
      pair[0] = p.wait_key(&shift);
      pair[1] = shift ? 1 : 0;
      // The pair is sent before it is acted on, so both machines run the same edits below. No
      // time-out applies, as the player may pause for any length of time.
      if (!send(s, pair, sizeof pair, false)) return false;
    } else if (!receive(s, pair, sizeof pair, false)) {
      return false;
    }
    const uint8_t key = pair[0];
    if (key == k.enter) break;
    if (key == k.escape) {
      text.clear();
      break;
    }
    if (key == k.backspace) {
      // A letter is taken only while the text has fewer than 72 characters and is drawn narrower
      // than 720 pixels; otherwise the key is ignored.
      if (!text.empty()) text.pop_back();
    } else if (char c = policy::key_char(key, pair[1] & 1);
               c && text.size() < typed_max && typed_width(typed_slot) < screen_width - 80) {
      text += c;
    }
    typed_slot = replace_typed(typed_slot, text, half_scale);
    present_level(s);
  }

  if (world::game_object* o = world::man_at(typed_slot)) world::remove_man(o);
  // The lifetime grows with the length: 1 letter gives 103, 36 give 230 and the full 72 give 360.
  if (text.empty()) dismiss_message(s);
  else show_message(s, 400, 140, text.c_str(), int32_t(100 + text.size() * 260 / typed_max), half_scale);

  s.frame_state_size = 0;
  if (bound->is_host) {
    // Restarted so that the time spent typing does not count as ticks of the next frame.
    p.restart_clock();
    return true;
  }
  uint8_t end_of_frame;
  // The guest has no state left to take in this frame, but must consume the single byte of the
  // host's send_frame_state, or its next exchange would read that instead.
  return receive(s, &end_of_frame, 1, true);
}

}  // namespace flow
