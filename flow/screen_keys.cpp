/*
 * Turns each pass's key into a screen's next act: an optional dissolve first, then the fade-out,
 * which Escape reaches at once.
 */
#include "flow/screen_keys.h"

#include "flow/policy.h"

namespace flow {
namespace {

constexpr uint8_t no_key = 255;

}  // namespace

uint8_t pass_key(uint8_t typed, bool modifier_held) {
  if (typed != no_key) return typed;
  return modifier_held ? policy::session_keys.space : no_key;
}

screen_act take_screen_key(screen_keys& k, uint8_t key) {
  // A pass without a key must come before the next one counts.
  if (k.phase == keys_taken && key == no_key) k.phase = keys_waiting;
  if (k.phase != keys_waiting || key == no_key) return screen_act::none;
  k.phase = keys_taken;
  if (key != policy::session_keys.escape && k.can_dissolve && !k.dissolved) {
    k.dissolved = true;
    return screen_act::dissolve;
  }
  k.phase = keys_fading;
  return screen_act::fade_out;
}

}  // namespace flow
