#include "net/net_game.h"

#include "flow/frame_link.h"
#include "flow/game_records.h"
#include "flow/win/net_game.h"
#include "net/messages.h"
#include "net/net_buffer.h"
#include "platform/host/host.h"
#include "winlib/app_frame.h"
#include "winlib/clock.h"
#include "winlib/draw_state.h"
#include "winlib/fade.h"
#include "winlib/input.h"
#include "winlib/palette.h"
#include "winlib/screen.h"
#include "winlib/spriteset.h"
#include "winlib/text.h"

#include <cstdlib>
#include <cstring>

namespace net {
namespace {

constexpr uint8_t vk_return = 0x0D, vk_escape = 0x1B;
constexpr int text_x = 400, text_high_y = 260, text_low_y = 310;
constexpr int32_t fade_in_length = 13107, fade_out_length = 19660, whole = 0x10000;
// The fade to black is asked for again while its stream is busy, for at
// most this long (host time); then the palette goes black at once.
constexpr uint64_t fade_refusals_us = 1'000'000;
// How often the connection screen asks for the peer.
constexpr uint64_t poll_interval_us = 20'000;

flow::lang_texts texts;
uint8_t host_side = 0;
net_buffer buffer;

int text_y(int text) { return text == text_no_link || text == text_waiting ? text_high_y : text_low_y; }

// Draws the text centred on a cleared screen in "logofont.spr" and brings
// its colours in (faded or at once); the font goes, the picture stays.
void show_text(int text, bool fade_in) {
  winlib::spriteset font;
  winlib::spriteset::load(font, "logofont.spr");
  ::clear_screen();
  if (font.valid()) {
    winlib::setfont(font);
    winlib::text_align(1);
    winlib::text_print_at(texts[text], text_x, text_y(text), whole);
  }
  ::dodraws();
  const winlib::palette_range_t r = winlib::palette_range;
  if (font.palette.size() == 768) {
    if (fade_in) winlib::palstream_palette(0, fade_in_length, font.palette.data(), whole, r.first, r.count);
    else winlib::setpal(font.palette.data());
  }
  winlib::spriteset::release_shared(font);
}

void fade_to_black() {
  const winlib::palette_range_t r = winlib::palette_range;
  const uint64_t start = host::now_us();
  while (!winlib::palstream_color(0, fade_out_length, 0, 0, 0, whole, r.first, r.count)) {
    if (host::now_us() - start >= fade_refusals_us) {
      winlib::palstream_stop(0);
      winlib::setpal_black();
      return;
    }
    winlib::pump_messages();
    winlib::clock_raw();   // a poll: the clock moves on
  }
  winlib::palstream_wait(0);
  winlib::palstream_stop(0);
}

bool send_buffer(int wait) {
  const size_t n = buffer.length() ? buffer.length() : 1;
  const bool sent = dplm_send(game_link(), buffer.base, n, wait) == 1;
  buffer.reset();
  return sent;
}

// A 4-byte hello or answer that comes late is dropped: no message of the
// start exchange can be one.
bool receive_buffer(int wait) {
  for (;;) {
    const int n = dplm_receive(game_link(), buffer.base, net_buffer_size, wait);
    if (n < 0) return false;
    if (is_hello_or_answer(buffer.base, size_t(n))) continue;
    buffer.received(size_t(n));
    return true;
  }
}

void take_name(char (&to)[name_size], const char* from) {
  std::memcpy(to, from, name_size);
  to[name_size - 1] = 0;
}

bool host_exchange(flow::game_settings& s) {
  start_msg m;
  take_name(m.name, s.names[0]);
  m.seed = uint32_t(winlib::clock_raw());
  m.zone = s.zone;
  m.level = s.level;
  m.rivalry = s.rivalry;
  buffer.reset();
  put_start_msg(buffer, m);
  if (!send_buffer(1) || !receive_buffer(1)) return false;
  start_reply reply;
  if (!get_start_reply(buffer, reply)) return false;
  take_name(s.names[1], reply.name);
  buffer.reset();
  winlib::rnd_seed(m.seed);
  return true;
}

bool guest_exchange(flow::game_settings& s) {
  if (!receive_buffer(1)) return false;
  start_msg m;
  if (!get_start_msg(buffer, m)) return false;
  take_name(s.names[0], m.name);
  s.zone = m.zone;
  s.level = m.level;
  s.rivalry = m.rivalry;
  buffer.reset();
  start_reply reply;
  take_name(reply.name, s.names[1]);
  put_start_reply(buffer, reply);
  if (!send_buffer(1)) return false;
  winlib::rnd_seed(m.seed);
  return true;
}

// The zone session's and the screens' link: the game link, one message at
// a time.
bool frame_send(void*, const uint8_t* data, size_t size, bool timeout) {
  return dplm_send(game_link(), data, size, timeout ? 1 : 0) == 1;
}
int frame_receive(void*, uint8_t* data, size_t capacity, bool timeout) {
  return dplm_receive(game_link(), data, capacity, timeout ? 1 : 0);
}
flow::frame_link frame{nullptr, false, frame_send, frame_receive};


// The test entry point of a network game: KORVA_NET_SAME_MACHINE "host" or
// "guest" opens the same-machine link in that part and makes the game a
// network game. Nothing else selects that back end or that game.
int same_machine_part() {
  const char* part = std::getenv("KORVA_NET_SAME_MACHINE");
  if (!part) return -1;
  if (std::strcmp(part, "host") == 0) return 1;
  if (std::strcmp(part, "guest") == 0) return 0;
  return -1;
}

}  // namespace

void set_game_side(flow::lang_texts t, uint8_t is_host) {
  texts = t;
  host_side = is_host;
  frame.is_host = is_host != 0;
}

bool net_start(flow::lang_texts t, uint8_t& is_host) {
  if (const int part = same_machine_part(); part >= 0) {
    is_host = uint8_t(part);
    const bool opened = dplm_open(game_link(), same_machine_mode, is_host);
    set_game_side(t, is_host);
    flow::records.settings.network = opened;
    return opened;
  }
  const bool opened = dplm_open(game_link(), 0, is_host);
  set_game_side(t, is_host);
  if (!opened) winlib::error_box("Game error", t[text_no_link]);
  return opened;
}

bool net_connect_screen() {
  dplm_link& link = game_link();
  if (!link.open) {
    show_text(text_no_link, true);
    winlib::wait_key();
    fade_to_black();
    return false;
  }
  show_text(text_waiting, true);
  bool connected = false;
  for (;;) {
    if (dplm_poll(link)) {
      connected = true;
      break;
    }
    if (winlib::get_key(1) == vk_escape) {
      dplm_disconnect(link);
      break;
    }
    if (!link.open || link.failed) break;
    detail::wait_slice();
    // A person waits here too: the host's clock moves on to their keys.
    host::wait_event(host::now_us() + poll_interval_us);
  }
  if (connected) {
    winlib::palstream_stop(0);
    show_text(text_connected, false);
    winlib::clock_reset();
    buffer.alloc();
  }
  fade_to_black();
  return connected;
}

bool net_start_exchange() {
  flow::game_settings& s = flow::records.settings;
  s.players = 2;
  if (!buffer.users) return false;
  return host_side ? host_exchange(s) : guest_exchange(s);
}

void net_close_game() {
  dplm_link& link = game_link();
  show_text(text_game_over, true);
  bool closed = true;
  if (buffer.users) {
    if (host_side) {
      buffer.reset();
      put_close_msg(buffer);
      send_buffer(1);
    } else {
      closed = receive_buffer(1) && get_close_msg(buffer);
    }
  }
  if (!closed) winlib::error_box("Connection error", "can't close connection");
  buffer.free();
  dplm_disconnect(link);
  fade_to_black();
}

void net_error_screen() {
  buffer.free();
  show_text(text_link_failed, true);
  for (;;) {
    const uint8_t key = winlib::wait_key();
    if (key == vk_escape || key == vk_return) break;
  }
  fade_to_black();
}

void bind_network_game() {
  flow::bind_net_game({net_start, net_connect_screen, net_start_exchange, net_close_game, net_error_screen});
  flow::bind_frame_link(&frame);
}

}  // namespace net
